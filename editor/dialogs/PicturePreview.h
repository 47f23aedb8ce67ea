// The picture panel of the picture file dialogs: "Picture:" with the chosen picture's size
// above a small preview ("(None)" when no picture is chosen), and a "Preview" button that
// shows the picture larger in a window of its own.
#pragma once

#include <QtCore/QString>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

class QFileDialog;
class QLabel;
class QPushButton;

class TPicturePreview : public QWidget
{
    Q_OBJECT
public:
    // The side of the square the small preview fits into, in pixels.
    static constexpr int PreviewSide = 180;

    explicit TPicturePreview(QWidget *parent = nullptr);

    // Shows the picture of a file; anything that is not a readable picture (a folder,
    // a missing or damaged file) shows "(None)".
    void ShowFile(const QString &fileName);
    QString FileName() const { return m_fileName; }
    // The picture's own size in pixels; empty when none is shown.
    QSize PictureSize() const { return m_size; }

    QLabel *PictureLabel() const { return m_label; }
    QLabel *ImageCtrl() const { return m_image; }
    QPushButton *PreviewButton() const { return m_button; }

    // The picture of a file scaled to fit maxSide (never enlarged), with its own size in
    // fullSize; a null image when the file cannot be read as a picture.
    static QImage LoadPicture(const QString &fileName, int maxSide, QSize *fullSize = nullptr);

    // Adds the panel to a file dialog (beside its lists) and keeps it on the dialog's
    // current file.
    static TPicturePreview *AddTo(QFileDialog &dialog);

private:
    void ShowLarge();
    void Retranslate();

    QString m_fileName;
    QSize m_size;
    QLabel *m_label;
    QLabel *m_image;
    QPushButton *m_button;
};
