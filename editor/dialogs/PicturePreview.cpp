/*
 * Decodes picture files into small images and shows one beside the lists of a file dialog. AddTo
 * connects the dialog's current file to ShowFile, which loads the thumbnail, stores the name and
 * the picture's full size, and has Retranslate set the captions from that size. An empty stored
 * size means that no picture is shown: it brings the "(None)" text and disables the button.
 * ShowLarge decodes the stored file again at a larger size instead of stretching the thumbnail.
 */
#include "editor/dialogs/PicturePreview.h"

#include "editor/language/LanguageDispatcher.h"
#include "editor/services/DialogServices.h"
#include "platform/picture/Picture.h"

#include <QtCore/QFileInfo>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtGui/QImageReader>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>
#include <exception>

namespace {

// A caption of the picture dialogs in the active language, keyed like the file dialogs'.
QString Caption(const char *english)
{
    return TLanguageDispatcher::Instance().Text(QStringLiteral("frmVelmoraMain"),
                                                QStringLiteral("FileDialog.") + QLatin1String(english),
                                                QLatin1String(english));
}

// Keeps the proportions and never enlarges. The lower bound of 1 is for very thin pictures: 1000 x
// 2 fitted to 180 would come out as 180 x 0 and becomes 180 x 1.
QSize Fit(const QSize &size, int side)
{
    if (size.width() <= side && size.height() <= side)
        return size;
    return size.scaled(side, side, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

// Pictures larger than this are decoded straight to the size asked for.
constexpr qint64 kWholeDecodeLimit = 40'000'000;

} // namespace

TPicturePreview::TPicturePreview(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PicturePanel"));
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("PictureLabel"));
    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("ImageCtrl"));
    m_image->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    m_image->setAlignment(Qt::AlignCenter);
    // A fixed square keeps the panel's size the same while pictures of different shapes come and
    // go.
    m_image->setFixedSize(PreviewSide + 2 * m_image->frameWidth() + 4, PreviewSide + 2 * m_image->frameWidth() + 4);
    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("PreviewButton"));
    connect(m_button, &QPushButton::clicked, this, &TPicturePreview::ShowLarge);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 0, 0, 0);
    layout->addWidget(m_label);
    layout->addWidget(m_image);
    layout->addWidget(m_button, 0, Qt::AlignLeft);
    layout->addStretch(1);
    // Sets the first captions and disables the button; ShowFile lets an empty name past its
    // same-name check, which would otherwise return here.
    ShowFile(QString());
}

QImage TPicturePreview::LoadPicture(const QString &fileName, int maxSide, QSize *fullSize)
{
    if (fullSize)
        *fullSize = QSize();
    const QFileInfo info(fileName);
    if (fileName.isEmpty() || !info.isFile())
        return {};
    // The extension alone chooses between the program's readers and Qt's.
    const int code = Picture::TypeCodeOfExtension(info.suffix());
    const PictureClass cls = Picture::ClassOfTypeCode(code);
    QImage image;
    QSize size;
    try {
        if (cls == PictureClass::Pcx || cls == PictureClass::Tga || cls == PictureClass::Metafile ||
            cls == PictureClass::Pdf) {
            // Formats Qt does not read go through the program's own readers.
            Picture picture;
            picture.LoadFromFile(fileName, code);
            size = QSize(picture.Width(), picture.Height());
            // A vector picture is drawn at the fitted size at once, while a bitmap comes whole and
            // is reduced below.
            image = picture.IsVector() ? picture.RenderedImage(Fit(size, maxSide)) : picture.Image();
        } else {
            QImageReader reader(fileName);
            reader.setAutoTransform(true);
            size = reader.size();
            // A JPEG decodes straight to the small size; other formats decode whole (a
            // scaled palette picture would come out hatched) unless they are huge. A
            // picture of one bit per pixel always decodes whole: Qt's scaling turns it
            // into a black-and-white hatch, and whole it takes one bit per pixel.
            const bool oneBit = reader.imageFormat() == QImage::Format_Mono ||
                                reader.imageFormat() == QImage::Format_MonoLSB;
            // The product is taken in 64 bits, as width times height can pass an int. A PNG of
            // 8000 x 5000, exactly at the limit, still decodes whole; one of 8000 x 5001 is
            // decoded to 180 x 112 for the small preview.
            if (size.isValid() && !oneBit &&
                (reader.format() == "jpeg" || qint64(size.width()) * size.height() > kWholeDecodeLimit))
                reader.setScaledSize(Fit(size, maxSide));
            image = reader.read();
            // The reader's size is the one before the rotation stored in the file, so a quarter
            // turn swaps it: 4000 x 3000 is reported as 3000 x 4000. A size taken from the decoded
            // image is already turned.
            if (!size.isValid())
                size = image.size();
            else if (reader.transformation() & QImageIOHandler::TransformationRotate90)
                size.transpose();
        }
    } catch (const std::exception &) {
        // A reader that throws counts as an unreadable file; fullSize keeps the empty size set at
        // the start.
        return {};
    }
    if (image.isNull())
        return {};
    if (fullSize)
        *fullSize = size;
    // A picture of few colours is picked down to a few times the size first, which keeps
    // its colours and the memory small, then converted for the smooth step.
    if (image.depth() < 8 && (image.width() > 4 * maxSide || image.height() > 4 * maxSide))
        image = image.scaled(Fit(image.size(), 4 * maxSide), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                          : QImage::Format_RGB32);
    if (image.width() > maxSide || image.height() > maxSide)
        image = image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

void TPicturePreview::ShowFile(const QString &fileName)
{
    if (fileName == m_fileName && !fileName.isEmpty())
        return;
    m_fileName = fileName;
    const QImage image = LoadPicture(fileName, PreviewSide, &m_size);
    if (image.isNull()) {
        m_size = QSize();
        m_image->setPixmap(QPixmap());
    } else {
        m_image->setPixmap(QPixmap::fromImage(image));
    }
    Retranslate();
}

void TPicturePreview::Retranslate()
{
    const QString picture = Caption("Picture:");
    m_label->setText(m_size.isEmpty() ? picture
                                      : picture + QStringLiteral(" %1 x %2").arg(m_size.width()).arg(m_size.height()));
    // A QLabel holds either a text or a pixmap, so setting the text while a picture is shown would
    // remove the picture.
    if (m_size.isEmpty())
        m_image->setText(Caption("(None)"));
    m_button->setText(Caption("Preview"));
    m_button->setEnabled(!m_size.isEmpty());
}

void TPicturePreview::ShowLarge()
{
    if (m_size.isEmpty())
        return;
    QScreen *screen = this->screen();
    const QSize room = screen ? screen->availableSize() * 0.8 : QSize(1024, 768);
    // The longer side of the room bounds both directions, so a picture can be taller than the room
    // and then scrolls: with a room of 1536 x 864, one of 3000 x 3000 is shown at 1536 x 1536.
    const QImage image = LoadPicture(m_fileName, std::max(room.width(), room.height()));
    if (image.isNull())
        return;
    QDialog window(this->window());
    window.setObjectName(QStringLiteral("PreviewWindow"));
    window.setWindowTitle(Caption("Preview"));
    auto *picture = new QLabel(&window);
    picture->setObjectName(QStringLiteral("Image"));
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(QPixmap::fromImage(image));
    auto *scroll = new QScrollArea(&window);
    scroll->setWidget(picture);
    scroll->setWidgetResizable(true);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    window.resize(image.size().boundedTo(room).expandedTo(QSize(200, 150)) + QSize(4, 4));
    Dialogs().RunModal(window);
}

TPicturePreview *TPicturePreview::AddTo(QFileDialog &dialog)
{
    auto *preview = new TPicturePreview(&dialog);
    // Takes a new column at the right edge, over the height of all existing rows, so no widget of
    // the dialog has to move.
    if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout()))
        grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
    else if (dialog.layout())
        dialog.layout()->addWidget(preview);
    connect(&dialog, &QFileDialog::currentChanged, preview, &TPicturePreview::ShowFile);
    const QStringList selected = dialog.selectedFiles();
    // The signal reports only later changes, so a file already selected is shown here.
    if (!selected.isEmpty())
        preview->ShowFile(selected.first());
    return preview;
}
