#include "editor/texteditor/RichMemo.h"

#include "editor/services/DialogServices.h"
#include "platform/rtf/RtfFormat.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <QtCore/QMimeData>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainterPath>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtGui/QTextDocumentFragment>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsSceneMouseEvent>
#include <QtWidgets/QGraphicsTextItem>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionGraphicsItem>
#include <algorithm>

namespace {

const QString kRtfMime = QStringLiteral("text/rtf");

// Ctrl (without Alt) with a key of the numeric keypad that would type a character.
bool IsCommandKeypadKey(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers mods = event.modifiers();
    return mods.testFlag(Qt::KeypadModifier) && mods.testFlag(Qt::ControlModifier) &&
           !mods.testFlag(Qt::AltModifier) && !event.text().isEmpty();
}

} // namespace

// The text item: editing as QGraphicsTextItem does it, with the clipboard, undo and redo
// keys routed through the box (RTF on the clipboard; the dialog hears of undo), and every
// caret move reported.
class TRichMemoItem : public QGraphicsTextItem
{
public:
    explicit TRichMemoItem(TRichMemo *memo) : m_memo(memo) {}

    // The item answers clicks in the whole box, also in the empty part below the last line,
    // so that such a click puts the caret on the nearest place instead of taking the focus
    // away from the text.
    QRectF boundingRect() const override { return QGraphicsTextItem::boundingRect().united(m_area); }
    QPainterPath shape() const override
    {
        QPainterPath path;
        path.addRect(boundingRect());
        return path;
    }
    bool contains(const QPointF &point) const override { return boundingRect().contains(point); }
    void SetArea(const QRectF &area)
    {
        if (area == m_area)
            return;
        prepareGeometryChange();
        m_area = area;
    }

    // Without the dashed frame of a focused or selected item: the box is the frame.
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override
    {
        QStyleOptionGraphicsItem plain(*option);
        plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        QGraphicsTextItem::paint(painter, &plain, widget);
    }

protected:
    // Below the last line the nearest place is on that line (the text's own hit test would
    // give the end of the text).
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override
    {
        IntoText(event);
        QGraphicsTextItem::mousePressEvent(event);
    }
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override
    {
        IntoText(event);
        QGraphicsTextItem::mouseMoveEvent(event);
    }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override
    {
        IntoText(event);
        QGraphicsTextItem::mouseReleaseEvent(event);
    }
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override
    {
        IntoText(event);
        QGraphicsTextItem::mouseDoubleClickEvent(event);
    }
    bool sceneEvent(QEvent *event) override
    {
        const bool result = QGraphicsTextItem::sceneEvent(event);
        m_memo->CursorMoved();
        return result;
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->matches(QKeySequence::Copy))
            m_memo->Copy();
        else if (event->matches(QKeySequence::Cut))
            m_memo->Cut();
        else if (event->matches(QKeySequence::Paste))
            m_memo->Paste();
        else if (event->matches(QKeySequence::Undo))
            m_memo->Undo();
        else if (event->matches(QKeySequence::Redo))
            m_memo->Redo();
        else if (IsCommandKeypadKey(*event)) {
            // Ctrl with a keypad key is a command, never typing (Qt's text item would insert
            // the keypad's "+" or "-" because the keypad flag hides the Ctrl from it).
            event->ignore();
            return;
        } else {
            const bool hadText = !document()->isEmpty();
            m_memo->BeginTyping();
            QGraphicsTextItem::keyPressEvent(event);
            m_memo->EndTyping();
            if (hadText)
                m_memo->KeepFormatWhenEmptied();
            return;
        }
        event->accept();
    }
    // Text composed by an input method is typed text too.
    void inputMethodEvent(QInputMethodEvent *event) override
    {
        m_memo->BeginTyping();
        QGraphicsTextItem::inputMethodEvent(event);
        m_memo->EndTyping();
    }

private:
    void IntoText(QGraphicsSceneMouseEvent *event) const
    {
        const QTextDocument *doc = document();
        const double bottom = doc->size().height() - doc->documentMargin() - 1;
        QPointF pos = event->pos();
        if (pos.y() > bottom) {
            pos.setY(std::max(0.0, bottom));
            event->setPos(pos);
        }
    }

    TRichMemo *m_memo;
    QRectF m_area;
};

TRichMemo::TRichMemo(QWidget *parent)
    : QGraphicsView(parent), m_scene(new QGraphicsScene(this)), m_document(new QTextDocument(this)),
      m_item(new TRichMemoItem(this))
{
    setScene(m_scene);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFrameShape(QFrame::StyledPanel);
    setFocusPolicy(Qt::StrongFocus);
    m_document->setDocumentMargin(2);
    m_item->setDocument(m_document);
    m_item->setTextInteractionFlags(Qt::TextEditorInteraction);
    m_scene->addItem(m_item);
    // A click beside the item never takes the focus from it.
    m_scene->setStickyFocus(true);
    m_scene->setFocusItem(m_item);
    SetBackColor(m_back);
    connect(m_document->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { LayoutText(); });
    connect(m_document, &QTextDocument::contentsChanged, this, [this] {
        NoteFirstFormat();
        CursorMoved();
    });
    connect(m_document, &QTextDocument::contentsChange, this, [this](int position, int, int added) {
        if (!m_typing || added <= 0)
            return;
        m_typedFrom = m_typedFrom < 0 ? position : std::min(m_typedFrom, position);
        m_typedTo = std::max(m_typedTo, position + added);
    });
}

void TRichMemo::BeginTyping()
{
    m_typing = true;
    m_typedFrom = -1;
    m_typedTo = -1;
}

void TRichMemo::EndTyping()
{
    m_typing = false;
    if (m_typedFrom < 0)
        return;
    // What is typed in a script takes that script's character set, in the same undo step.
    if (GiveScriptCharsets(*m_document, m_typedFrom, m_typedTo, true)) {
        // Typing goes on in the set of the character before the caret.
        QTextCursor caret = m_item->textCursor();
        if (!caret.hasSelection() && caret.position() > 0) {
            QTextCursor before(m_document);
            before.setPosition(caret.position() - 1);
            before.setPosition(caret.position(), QTextCursor::KeepAnchor);
            QTextCharFormat format = caret.charFormat();
            format.setProperty(RtfCharsetProperty, RtfCharsetOf(before.charFormat()));
            caret.setCharFormat(format);
            m_item->setTextCursor(caret);
        }
    }
    m_typedFrom = m_typedTo = -1;
}

TRichMemo::~TRichMemo()
{
    // The item goes before the document it shows.
    m_scene->removeItem(m_item);
    delete m_item;
}

QTextCursor TRichMemo::TextCursor() const
{
    return m_item->textCursor();
}

void TRichMemo::SetTextCursor(const QTextCursor &cursor)
{
    m_item->setTextCursor(cursor);
    CursorMoved();
}

void TRichMemo::SetZoom(int percent)
{
    m_zoom = std::clamp(percent, 25, 500);
    setTransform(QTransform::fromScale(m_zoom / 100.0, m_zoom / 100.0));
    LayoutText();
}

void TRichMemo::SetBackColor(const QColor &color)
{
    m_back = color;
    setBackgroundBrush(color);
    viewport()->update();
}

void TRichMemo::LayoutText()
{
    // The text wraps at the box's width as seen at the zoom.
    const double scale = m_zoom / 100.0;
    const double width = std::max(20.0, (viewport()->width() - 1) / scale);
    if (std::abs(m_item->textWidth() - width) > 0.5)
        m_item->setTextWidth(width);
    const QSizeF size = m_document->size();
    const QRectF area(0, 0, width, std::max(size.height(), viewport()->height() / scale));
    m_scene->setSceneRect(area);
    m_item->SetArea(area);
}

void TRichMemo::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    LayoutText();
}

bool TRichMemo::focusNextPrevChild(bool)
{
    return false; // Tab types a tab
}

void TRichMemo::focusInEvent(QFocusEvent *event)
{
    QGraphicsView::focusInEvent(event);
    m_scene->setFocusItem(m_item);
}

void TRichMemo::keyPressEvent(QKeyEvent *event)
{
    // Whatever was clicked in the box, typing goes into the text.
    if (m_scene->focusItem() != m_item)
        m_scene->setFocusItem(m_item, Qt::OtherFocusReason);
    QGraphicsView::keyPressEvent(event);
}

void TRichMemo::CursorMoved()
{
    const QTextCursor c = m_item->textCursor();
    if (c.position() == m_lastPosition && c.anchor() == m_lastAnchor)
        return;
    m_lastPosition = c.position();
    m_lastAnchor = c.anchor();
    // Keep the caret's line in sight.
    const QRectF block = m_document->documentLayout()->blockBoundingRect(c.block());
    if (block.isValid())
        ensureVisible(m_item->mapRectToScene(block), 0, 0);
    Q_EMIT SelectionChanged();
}

void TRichMemo::NoteFirstFormat()
{
    for (QTextBlock b = m_document->begin(); b.isValid(); b = b.next()) {
        const QTextBlock::iterator first = b.begin();
        if (!first.atEnd()) {
            m_firstFormat = first.fragment().charFormat();
            return;
        }
    }
}

void TRichMemo::KeepFormatWhenEmptied()
{
    if (!m_document->isEmpty() || !m_firstFormat.isValid() || m_document->begin().charFormat() == m_firstFormat)
        return;
    // Part of the edit that emptied the text, so that one undo brings both back.
    QTextCursor edit(m_document);
    edit.joinPreviousEditBlock();
    edit.setBlockCharFormat(m_firstFormat);
    edit.endEditBlock();
    QTextCursor caret = m_item->textCursor();
    caret.setCharFormat(m_firstFormat);
    m_item->setTextCursor(caret);
}

void TRichMemo::Undo()
{
    QTextCursor c = m_item->textCursor();
    m_document->undo(&c);
    m_item->setTextCursor(c);
    CursorMoved();
    Q_EMIT UndoneOrRedone();
}

void TRichMemo::Redo()
{
    QTextCursor c = m_item->textCursor();
    m_document->redo(&c);
    m_item->setTextCursor(c);
    CursorMoved();
    Q_EMIT UndoneOrRedone();
}

QMimeData *TRichMemo::MimeFromFragment(const QTextDocumentFragment &fragment)
{
    QTextDocument piece;
    QTextCursor(&piece).insertFragment(fragment);
    auto *mime = new QMimeData;
    mime->setData(kRtfMime, WriteRtf(piece));
    mime->setText(fragment.toPlainText());
    return mime;
}

void TRichMemo::Copy()
{
    const QTextCursor c = m_item->textCursor();
    if (c.hasSelection())
        QGuiApplication::clipboard()->setMimeData(MimeFromFragment(c.selection()));
}

void TRichMemo::Cut()
{
    QTextCursor c = m_item->textCursor();
    if (!c.hasSelection())
        return;
    Copy();
    c.removeSelectedText();
    m_item->setTextCursor(c);
    KeepFormatWhenEmptied();
    CursorMoved();
}

bool TRichMemo::CanPaste() const
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    return mime && (mime->hasFormat(kRtfMime) || mime->hasText());
}

void TRichMemo::Paste()
{
    if (const QMimeData *mime = QGuiApplication::clipboard()->mimeData())
        InsertMime(*mime);
}

bool TRichMemo::InsertMime(const QMimeData &mime)
{
    const bool rich = mime.hasFormat(kRtfMime);
    if (!rich && !mime.hasText())
        return false;
    const QByteArray rtf = rich ? mime.data(kRtfMime) : QByteArray();
    QString plain = rich ? QString() : mime.text();
    // A label's text is a few lines; one of hundreds of megabytes would take long to lay out.
    if (const qsizetype size = rich ? rtf.size() : plain.size(); size > kMaxPastedText) {
        Dialogs().ShowError(this, tr("The text on the clipboard is too large to paste (%1 MB; at most %2 MB).")
                                      .arg(size >> 20)
                                      .arg(kMaxPastedText >> 20));
        return false;
    }
    QTextCursor c = m_item->textCursor();
    c.beginEditBlock();
    const int from = c.selectionStart();
    if (rich) {
        QTextDocument piece;
        ReadRtf(rtf, piece);
        c.insertFragment(QTextDocumentFragment(&piece));
    } else {
        plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        c.insertText(plain);
    }
    c.endEditBlock();
    // Pasted text takes the character sets of its scripts, as typed text does.
    GiveScriptCharsets(*m_document, from, c.position(), true);
    SetTextCursor(c);
    return true;
}
