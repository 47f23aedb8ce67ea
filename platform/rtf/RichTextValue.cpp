#include "platform/rtf/RichTextValue.h"

#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <QtGui/QTextDocument>

struct RichTextValue::State
{
    QByteArray source;
    bool keepsSource = true;
    QByteArray written; // WriteRtf of the edited document, valid while writtenValid
    bool writtenValid = false;
    // Last, so it goes first: its signals reach only a whole state.
    std::unique_ptr<QTextDocument> doc;

    QTextDocument &Build()
    {
        if (!doc) {
            doc = std::make_unique<QTextDocument>();
            doc->setDocumentMargin(0);
            ReadRtf(source, *doc);
            // The lambda holds this state, which lives as long as the document does.
            QObject::connect(doc.get(), &QTextDocument::contentsChanged, doc.get(), [this] {
                keepsSource = false;
                writtenValid = false;
            });
        }
        return *doc;
    }
};

RichTextValue::RichTextValue() : d(std::make_unique<State>()) {}

RichTextValue::RichTextValue(const QByteArray &rtf) : RichTextValue()
{
    SetRtf(rtf);
}

RichTextValue::RichTextValue(const RichTextValue &other) : RichTextValue(other.Rtf()) {}

RichTextValue &RichTextValue::operator=(const RichTextValue &other)
{
    if (this != &other)
        SetRtf(other.Rtf());
    return *this;
}

RichTextValue::RichTextValue(RichTextValue &&other) noexcept : d(std::move(other.d))
{
    other.d = std::make_unique<State>();
}

RichTextValue &RichTextValue::operator=(RichTextValue &&other) noexcept
{
    if (this != &other) {
        d = std::move(other.d);
        other.d = std::make_unique<State>();
    }
    return *this;
}

RichTextValue::~RichTextValue() = default;

QByteArray RichTextValue::Rtf() const
{
    if (d->keepsSource)
        return d->source;
    if (!d->writtenValid) {
        d->written = WriteRtf(d->Build());
        d->writtenValid = true;
    }
    return d->written;
}

void RichTextValue::SetRtf(const QByteArray &rtf)
{
    d = std::make_unique<State>();
    d->source = rtf;
    if (!rtf.isEmpty() && !LooksLikeRtf(rtf)) {
        // Plain text is kept as the document it becomes, and written as RTF.
        d->Build();
        d->keepsSource = false;
        d->source.clear();
    }
}

bool RichTextValue::KeepsSource() const
{
    return d->keepsSource;
}

const QTextDocument &RichTextValue::Document() const
{
    return d->Build();
}

QTextDocument &RichTextValue::Edit()
{
    return d->Build();
}

QString RichTextValue::PlainText() const
{
    return d->Build().toPlainText();
}
