// The album chooser: when a CDDB server knows several albums for a disc, the user picks
// one of the reply's match lines.
#pragma once

#include <QtWidgets/QDialog>

class QComboBox;
class QLabel;
class QPushButton;

class TfrmChooseAlbum : public QDialog
{
public:
    explicit TfrmChooseAlbum(QWidget *parent = nullptr);

    QLabel *Label1;
    QComboBox *ComboBox1;
    QPushButton *Button3; // OK
    QPushButton *Button4; // Cancel
};

// Offers the match lines of a 210 or 211 reply (its status line and terminator left
// out), the first one selected. The chosen line on OK; empty on Cancel or when the
// reply lists no match.
QString SelectAlbum(QWidget *parent, const QString &reply);
