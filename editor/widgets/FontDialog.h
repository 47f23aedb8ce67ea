// The font dialog: face, style, size, strike-out and underline, colour and character set,
// with a sample of the choice. Texts keep a colour and a Windows character set per run,
// which Qt's own font dialog cannot choose.
#pragma once

#include "platform/TColor.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TWindowTranslator;

struct TFontChoice
{
    QString Name;
    double Size = 10.0; // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    TColor Color = 0;
    int Charset = 0; // Windows character set: 0 Western, 161 Greek, 204 Cyrillic, 177 Hebrew, ...
};

class TFontDialog : public QDialog
{
    Q_OBJECT
public:
    // ownFaces: the faces the text already names; they are accepted although the system
    // may lack them (it draws them with a face it substitutes). maxSize: the largest size
    // in points the caller keeps.
    TFontDialog(const TFontChoice &initial, const QStringList &ownFaces, int maxSize = 1638,
                QWidget *parent = nullptr);
    ~TFontDialog() override;

    // What the controls show (valid after OK).
    TFontChoice Choice() const;

    // The character sets a face offers, in list order; a set the text already has is
    // offered as well (see the constructor).
    static QList<int> CharsetsOf(const QString &family);
    // The name the list shows for a character set ("Western", "Greek", ...).
    static QString CharsetName(int charset);
    // The sixteen colours of the colour box, in its order.
    static const QList<TColor> &BoxColors();

    QLineEdit *FontEdit = nullptr;
    QListWidget *FontList = nullptr;
    QListWidget *StyleList = nullptr;
    QLineEdit *SizeEdit = nullptr;
    QListWidget *SizeList = nullptr;
    QCheckBox *StrikeOutBox = nullptr;
    QCheckBox *UnderlineBox = nullptr;
    QComboBox *ColorBox = nullptr;
    QComboBox *ScriptBox = nullptr;
    QLabel *Sample = nullptr;
    QPushButton *OkB = nullptr;
    QPushButton *CancelB = nullptr;

protected:
    // OK checks the face and the size; a bad one is named and the dialog stays open.
    void done(int result) override;

private:
    void FontTyped(const QString &text);
    void FontChosen();
    void SizeTyped(const QString &text);
    void FillScripts(int keep);
    void SetColor(TColor color);
    void UpdateSample();
    bool TypedSize(double &size) const;
    // The face typed as the list or the text's own faces spell it; empty when neither has it.
    QString KnownFace(const QString &typed) const;
    QString Text(const char *id) const;

    TWindowTranslator *m_translator = nullptr;
    QStringList m_ownFaces;
    int m_maxSize;
    int m_initialCharset;
};
