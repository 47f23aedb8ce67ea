/*
 * Renders a label into page images and shows them in a modal window, one page at a time. Execute
 * fills the window's TPreview through PrintLabel before the window is shown, and showEvent then
 * picks page 1. ShowPage, the two view actions and resizeEvent lead to DrawView, which composes
 * the page into m_buffer; PaintBox only copies that buffer to the screen. The window prints
 * nothing itself: its result tells the caller whether Print was chosen.
 */
#include "editor/preview/PrintPreview.h"

#include "editor/language/WindowTranslator.h"

#include "editor/services/DialogServices.h"
#include "model/services/ModelServices.h"
#include "model/settings/RegistryCenter.h"
#include "model/layouts/PrintLayout.h"
#include "platform/DelphiMath.h"
#include "printing/renderer/PrintLabel.h"

#include <QtGui/QAction>
#include <QtGui/QActionGroup>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

namespace {
// Fills both the scroll area around the paint box and the buffer inside it, so no edge shows
// between them.
const QColor kMedGray(0xA0, 0xA0, 0xA4);
} // namespace

class TfrmPrintPreview::PaintBox : public QWidget
{
public:
    explicit PaintBox(TfrmPrintPreview *owner) : QWidget(nullptr), m_owner(owner)
    {
        setObjectName(QStringLiteral("PaintBox1"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Scrolling costs only this copy. Until DrawView has run once, the buffer is a null image
        // and nothing is drawn.
        QPainter painter(this);
        painter.drawImage(0, 0, m_owner->m_buffer);
    }

private:
    TfrmPrintPreview *m_owner;
};

TfrmPrintPreview::TfrmPrintPreview(PrintTarget &printer, QWidget *parent) : QDialog(parent), m_preview(printer)
{
    setObjectName(QStringLiteral("frmPrintPreview"));
    setWindowTitle(QStringLiteral("Print Preview"));
    // The window opens maximised; where no window manager maximises it (or it is restored),
    // it still takes the screen's room.
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(Qt::WindowMaximized);

    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("ToolBar1"));
    // The action goes on the window as well as on the toolbar, so its shortcut does not depend on
    // the toolbar being visible.
    auto makeAction = [this, toolbar](const char *name, const QString &caption, const QString &hint) {
        auto *action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(hint);
        action->setStatusTip(hint);
        toolbar->addAction(action);
        addAction(action);
        return action;
    };
    APrevPage = makeAction("APrevPage", QStringLiteral("Previous page"), QStringLiteral("Previous page"));
    APrevPage->setShortcut(QKeySequence(Qt::Key_PageUp));
    ANextPage = makeAction("ANextPage", QStringLiteral("Next page"), QStringLiteral("Next page"));
    ANextPage->setShortcut(QKeySequence(Qt::Key_PageDown));
    toolbar->addSeparator();
    AActual = makeAction("AActual", QStringLiteral("Actual size page view"), QStringLiteral("Actual size page view"));
    AFull = makeAction("AFull", QStringLiteral("Full page view"), QStringLiteral("Full page view"));
    // The group is exclusive by default, so checking one view unchecks the other and FullPage
    // needs to look at AFull alone.
    auto *group = new QActionGroup(this);
    for (QAction *a : {AActual, AFull}) {
        a->setCheckable(true);
        group->addAction(a);
    }
    AActual->setChecked(true);
    toolbar->addSeparator();
    APrint = makeAction("APrint", QStringLiteral("Print"), QStringLiteral("Print now"));
    AClose = makeAction("AClose", QStringLiteral("Close"), QStringLiteral("Close preview"));
    AClose->setShortcut(QKeySequence(Qt::Key_Escape));

    m_scrollBox = new QScrollArea(this);
    m_scrollBox->setObjectName(QStringLiteral("ScrollBox1"));
    m_paintBox = new PaintBox(this);
    m_scrollBox->setWidget(m_paintBox);
    QPalette palette = m_scrollBox->palette();
    palette.setColor(QPalette::Window, kMedGray);
    m_scrollBox->setPalette(palette);
    m_scrollBox->setBackgroundRole(QPalette::Window);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(m_scrollBox, 1);

    connect(APrevPage, &QAction::triggered, this, [this] { ShowPage(m_preview.PageIndex() - 1); });
    connect(ANextPage, &QAction::triggered, this, [this] { ShowPage(m_preview.PageIndex() + 1); });
    connect(AActual, &QAction::triggered, this, [this] { DrawView(); });
    connect(AFull, &QAction::triggered, this, [this] { DrawView(); });
    connect(APrint, &QAction::triggered, this, &QDialog::accept);
    connect(AClose, &QAction::triggered, this, &QDialog::reject);

    auto *translator = new TWindowTranslator(this);
    translator->CaptureDesign();
    translator->Apply();
}

TfrmPrintPreview::~TfrmPrintPreview() = default;

bool TfrmPrintPreview::FullPage() const
{
    return AFull->isChecked();
}

void TfrmPrintPreview::ShowPage(int index)
{
    const int count = m_preview.PageCount();
    // With a count of 0 the upper bound of the clamp would lie below the lower one, which
    // std::clamp does not permit.
    if (count == 0)
        return;
    m_preview.SetPageIndex(std::clamp(index, 1, count));
    DrawView();
}

void TfrmPrintPreview::DrawView()
{
    const QImage page = m_preview.CurrentPage();
    // A page fitted to the height needs no vertical scroll bar, which would only shrink the
    // room it was fitted to; a wide page in a narrow window still scrolls sideways.
    m_scrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollBox->setVerticalScrollBarPolicy(FullPage() ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    // Read after the policies are set, since a visible scroll bar takes its room from the
    // viewport.
    const QSize client = m_scrollBox->viewport()->size();
    int w = page.width();
    int h = page.height();
    if (FullPage() && page.height() > 0) {
        // The 40 leaves 20 pixels above and below the page, so the box comes out as high as the
        // viewport. With a viewport of 800 x 600 and a page of 2100 x 2970, h is 560, w is 396 and
        // x, further down, is 202. The lower bound of 1 keeps a very low window from giving a
        // height of zero or less.
        h = std::max(client.height() - 40, 1);
        w = DelphiRoundInt(double(h) * page.width() / page.height());
    }
    const QSize box(std::max(w + 40, client.width()), h + 40);
    m_paintBox->resize(box);
    m_buffer = QImage(box, QImage::Format_RGB32);
    m_buffer.fill(kMedGray);
    QPainter painter(&m_buffer);
    const int x = (box.width() - w) / 2;
    // The shadow has the page's size, moved 5 pixels right and down, and is drawn first so that
    // frame and page cover most of it. Both corners are inclusive, hence the -1.
    painter.fillRect(QRect(QPoint(x + 5, 25), QPoint(x + w + 5 - 1, h + 25 - 1)), Qt::black);
    // The frame reaches one pixel beyond the page on each side; the page then covers its inside.
    painter.fillRect(QRect(QPoint(x - 1, 19), QPoint(x + w + 1 - 1, h + 21 - 1)), Qt::black);
    if (!page.isNull()) {
        if (FullPage())
            painter.drawImage(QRect(x, 20, w, h), page.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        else
            painter.drawImage(QPoint(x, 20), page);
    }
    painter.end();
    m_paintBox->update();
    APrevPage->setEnabled(m_preview.PageIndex() > 1);
    ANextPage->setEnabled(m_preview.PageIndex() < m_preview.PageCount());
}

void TfrmPrintPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ShowPage(1);
}

void TfrmPrintPreview::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Fitted size and centring depend on the viewport, so the view is composed anew with the page
    // index kept. Without pages there is nothing to lay out.
    if (m_preview.PageCount() > 0)
        DrawView();
}

bool TfrmPrintPreview::Execute(const TCDLabel &label, const TPrintLayout &layout, PrintTarget &printer,
                               TCustomFields *fields, QWidget *parent)
{
    TfrmPrintPreview window(printer, parent);
    const TPrintResult result = PrintLabel(label, layout, 1, window.Preview(), fields);
    // Saved before the result is checked, so a cancelled render also changes the remembered
    // layout.
    SetSetting(QStringLiteral("LastPrintLayout"), layout.Name);
    // A cancelled render has no pages to show.
    if (result != TPrintResult::Printed || window.Preview().PageCount() == 0)
        return false;
    return Dialogs().RunModal(window) == QDialog::Accepted;
}
