// The formatted text of one text object: the RTF it was given, kept byte for byte
// until the text is edited, and a QTextDocument built from it when first needed.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <memory>

class QTextDocument;

class RichTextValue
{
public:
    RichTextValue();
    explicit RichTextValue(const QByteArray &rtf);
    RichTextValue(const RichTextValue &other);
    RichTextValue &operator=(const RichTextValue &other);
    RichTextValue(RichTextValue &&other) noexcept;
    RichTextValue &operator=(RichTextValue &&other) noexcept;
    ~RichTextValue();

    // The RTF: the bytes last set while the text is unedited, else the document as
    // written by WriteRtf. Text set that is not RTF comes back written as RTF.
    QByteArray Rtf() const;
    void SetRtf(const QByteArray &rtf);

    // True while Rtf() gives the bytes last set, unchanged.
    bool KeepsSource() const;

    // The formatted text, read from the RTF on first use.
    const QTextDocument &Document() const;
    // The formatted text for editing: the first change to its content or formats drops
    // the kept bytes, so Rtf() then writes the edited text.
    QTextDocument &Edit();

    // The text without formats, paragraphs joined by "\n".
    QString PlainText() const;

private:
    struct State;
    std::unique_ptr<State> d;
};
