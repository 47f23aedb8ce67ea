// A rich-text box that zooms: its QTextDocument is laid out at the text's own sizes and
// shown through a scaled view, so runs with explicit point sizes grow and shrink with the
// zoom (a QTextEdit cannot do that). The clipboard carries RTF ("text/rtf") both ways.
#pragma once

#include <QtGui/QTextCursor>
#include <QtGui/QTextFormat>
#include <QtWidgets/QGraphicsView>

class QGraphicsScene;
class QMimeData;
class QTextDocument;
class QTextDocumentFragment;
class TRichMemoItem;

class TRichMemo : public QGraphicsView
{
    Q_OBJECT
public:
    explicit TRichMemo(QWidget *parent = nullptr);
    ~TRichMemo() override;

    // The text; owned by the box.
    QTextDocument *Document() const { return m_document; }
    QTextCursor TextCursor() const;
    void SetTextCursor(const QTextCursor &cursor);

    // Zoom in percent (25..500).
    int Zoom() const { return m_zoom; }
    void SetZoom(int percent);

    // The colour behind the text.
    QColor BackColor() const { return m_back; }
    void SetBackColor(const QColor &color);

    void Undo();
    void Redo();
    void Cut();
    void Copy();
    void Paste();
    bool CanPaste() const;

    // The selection as clipboard data: RTF and plain text.
    static QMimeData *MimeFromFragment(const QTextDocumentFragment &fragment);
    // Inserts clipboard data at the cursor (RTF first, else plain text); false when there
    // was nothing to insert or it was too large.
    bool InsertMime(const QMimeData &mime);

    // Largest clipboard text taken, in bytes of RTF or characters of plain text.
    static constexpr qsizetype kMaxPastedText = 4 * 1024 * 1024;

Q_SIGNALS:
    // The caret or the selection moved (typing, clicks, keys, undo).
    void SelectionChanged();
    // After Undo or Redo.
    void UndoneOrRedone();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    friend class TRichMemoItem;
    void CursorMoved();
    void LayoutText();
    // Remembers the format of the text's first character while there is text.
    void NoteFirstFormat();
    // A text emptied by the user keeps the format of what was deleted for what is typed
    // next (an empty text would otherwise fall back to the box's default font).
    void KeepFormatWhenEmptied();
    // Around a key or an input method's text: what it inserts takes the character sets of
    // its scripts.
    void BeginTyping();
    void EndTyping();

    QGraphicsScene *m_scene;
    QTextDocument *m_document;
    TRichMemoItem *m_item;
    int m_zoom = 100;
    QColor m_back = Qt::white;
    int m_lastPosition = -1;
    int m_lastAnchor = -1;
    QTextCharFormat m_firstFormat;
    bool m_typing = false;
    int m_typedFrom = -1;
    int m_typedTo = -1;
};
