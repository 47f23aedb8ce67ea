/*
 * Turns a QTextDocument into RTF bytes. The body is built first, block by block and fragment by
 * fragment, because formatting a run is what enters its font and colours in the tables; the header
 * with the finished tables is then put in front of it. Table indexes are written into the body at
 * once, so entries may only be appended, never moved. The last written run state carries over from
 * run to run and across paragraphs, so that only changes are written. Text is escaped in the code
 * page of its run's font.
 */
#include "platform/rtf/RtfWriter.h"

#include "platform/DelphiMath.h"
#include "platform/rtf/RtfCodePage.h"
#include "platform/rtf/RtfFormat.h"

#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtGui/QTextFragment>
#include <algorithm>
#include <vector>

namespace {

// Family, charset and hint together make one font table entry, so a family used with two charsets
// gets two entries.
struct FontKey
{
    QString family;
    int charset = 0;
    QFont::StyleHint hint = QFont::AnyStyle;
    bool operator==(const FontKey &) const = default;
};

// Character formatting in the units RTF uses. Font and size start at -1, which no real run has, so
// the first run always writes both.
struct RunProps
{
    int font = -1;
    int halfPoints = -1;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    // 0 is normal, 1 superscript, 2 subscript.
    int script = 0;
    // Both colours are colour table indexes; 0 is the automatic entry and stands for "not set".
    int foreground = 0;
    int highlight = 0;
};

struct ParaProps
{
    int align = 0; // 0 left, 1 centre, 2 right, 3 justified
    bool rtl = false;
    // A positive sl is a minimum height and a negative one an exact height, both in twips; with
    // slmult 1 it is a multiple of single spacing, where 240 is one line.
    int sl = 0;
    int slmult = 0;
    int li = 0, ri = 0, fi = 0, sb = 0, sa = 0;
    QList<QTextOption::Tab> tabs;
    bool operator==(const ParaProps &) const = default;
};

void Hex(QByteArray &out, uint8_t b)
{
    static const char digits[] = "0123456789abcdef";
    out += "\\'";
    out += digits[b >> 4];
    out += digits[b & 15];
}

// Adds no blank after the number, so the caller must end the word itself before text that could be
// read as part of it.
void Word(QByteArray &out, const char *word, int param)
{
    out += '\\';
    out += word;
    out += QByteArray::number(param);
}

class Writer
{
public:
    explicit Writer(const QTextDocument &doc) : m_doc(doc) {}
    QByteArray Run();

private:
    FontKey KeyOf(const QTextCharFormat &f, const QString &text) const;
    int FontIndex(const FontKey &key);
    int ColorIndex(const QColor &c);
    RunProps PropsOf(const QTextCharFormat &f, const QString &text);
    ParaProps ParaOf(const QTextBlockFormat &b) const;
    void WriteRunDelta(QByteArray &out, const RunProps &p);
    void WritePara(QByteArray &out, const ParaProps &p);

    const QTextDocument &m_doc;
    std::vector<FontKey> m_fonts;
    std::vector<QColor> m_colors; // after the automatic entry 0
    // What the body written so far has set. It must change only together with the output, or later
    // runs leave out words they need.
    RunProps m_state;
};

FontKey Writer::KeyOf(const QTextCharFormat &f, const QString &text) const
{
    FontKey key;
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty())
        key.family = families.first();
    else if (f.hasProperty(QTextFormat::FontFamily))
        key.family = f.stringProperty(QTextFormat::FontFamily);
    else
        key.family = m_doc.defaultFont().family();
    // A charset stored in the format wins over one derived from the text, so the same text can
    // land in different font entries.
    key.charset = f.hasProperty(RtfCharsetProperty) ? f.intProperty(RtfCharsetProperty) : CharsetForText(text);
    key.hint = f.hasProperty(QTextFormat::FontStyleHint) ? f.fontStyleHint() : QFont::AnyStyle;
    return key;
}

// The position in m_fonts is the number written after \f, and an equal key reuses its entry.
int Writer::FontIndex(const FontKey &key)
{
    auto it = std::find(m_fonts.begin(), m_fonts.end(), key);
    if (it != m_fonts.end())
        return int(it - m_fonts.begin());
    m_fonts.push_back(key);
    return int(m_fonts.size()) - 1;
}

int Writer::ColorIndex(const QColor &c)
{
    const QColor rgb = c.toRgb();
    // rgb() leaves out the alpha, so a half-transparent red and a solid one share an entry. The
    // result is one more than the position because entry 0 is the automatic colour.
    for (size_t i = 0; i < m_colors.size(); ++i)
        if (m_colors[i].rgb() == rgb.rgb())
            return int(i) + 1;
    m_colors.push_back(rgb);
    return int(m_colors.size());
}

RunProps Writer::PropsOf(const QTextCharFormat &f, const QString &text)
{
    RunProps p;
    p.font = FontIndex(KeyOf(f, text));
    const double points = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize()
                                                                    : m_doc.defaultFont().pointSizeF();
    // RTF counts size in half points: 10.5 points become 21. The lower bound keeps zero or
    // negative sizes out of the file.
    p.halfPoints = std::max(1, DelphiRoundInt(points * 2));
    // RTF's bold is only on or off, so weights from DemiBold up count as bold and lighter ones as
    // plain.
    p.bold = f.fontWeight() >= QFont::DemiBold;
    p.italic = f.fontItalic();
    p.underline = f.fontUnderline();
    p.strike = f.fontStrikeOut();
    p.script = f.verticalAlignment() == QTextCharFormat::AlignSuperScript ? 1
               : f.verticalAlignment() == QTextCharFormat::AlignSubScript ? 2
                                                                            : 0;
    // A transparent brush is no colour: RTF would make it black.
    auto painted = [&f](QTextFormat::Property property) {
        const QBrush brush = f.brushProperty(property);
        return f.hasProperty(property) && brush.style() != Qt::NoBrush && brush.color().alpha() > 0;
    };
    if (painted(QTextFormat::ForegroundBrush))
        p.foreground = ColorIndex(f.foreground().color());
    if (painted(QTextFormat::BackgroundBrush))
        p.highlight = ColorIndex(f.background().color());
    return p;
}

ParaProps Writer::ParaOf(const QTextBlockFormat &b) const
{
    ParaProps p;
    p.rtl = b.layoutDirection() == Qt::RightToLeft;
    const Qt::Alignment a = b.alignment();
    if (a & Qt::AlignHCenter)
        p.align = 1;
    else if (a & Qt::AlignJustify)
        p.align = 3;
    else
        p.align = (a & Qt::AlignRight) ? 2 : 0;
    // Alignment without AlignAbsolute follows the direction; RTF's is absolute.
    if (p.rtl && !(a & Qt::AlignAbsolute) && (p.align == 0 || p.align == 2))
        p.align = 2 - p.align;
    switch (b.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        // The height is a percentage, and 100 percent is 240 units: 150 percent gives 360.
        p.sl = DelphiRoundInt(b.lineHeight() * 2.4);
        p.slmult = 1;
        break;
    case QTextBlockFormat::MinimumHeight:
        p.sl = PixelsToTwips(b.lineHeight());
        break;
    case QTextBlockFormat::FixedHeight:
        // The minus sign marks an exact height; without it the line could still grow, as for
        // MinimumHeight above.
        p.sl = -PixelsToTwips(b.lineHeight());
        break;
    // Other types leave sl at 0, and WritePara then writes no line spacing.
    default:
        break;
    }
    p.li = PixelsToTwips(b.leftMargin());
    p.ri = PixelsToTwips(b.rightMargin());
    p.fi = PixelsToTwips(b.textIndent());
    p.sb = PixelsToTwips(b.topMargin());
    p.sa = PixelsToTwips(b.bottomMargin());
    p.tabs = b.tabPositions();
    return p;
}

void Writer::WritePara(QByteArray &out, const ParaProps &p)
{
    // Resets the paragraph to its defaults, so below only values that differ from them need
    // writing, and nothing of the previous paragraph remains.
    out += "\\pard";
    if (p.rtl)
        out += "\\rtlpar";
    // The word for the kind of tab applies to the \tx that follows, so it has to come first; a
    // left tab has none.
    for (const QTextOption::Tab &tab : p.tabs) {
        if (tab.type == QTextOption::RightTab)
            out += "\\tqr";
        else if (tab.type == QTextOption::CenterTab)
            out += "\\tqc";
        else if (tab.type == QTextOption::DelimiterTab)
            out += "\\tqdec";
        Word(out, "tx", PixelsToTwips(tab.position));
    }
    if (p.align == 1)
        out += "\\qc";
    else if (p.align == 2)
        out += "\\qr";
    else if (p.align == 3)
        out += "\\qj";
    if (p.li)
        Word(out, "li", p.li);
    if (p.ri)
        Word(out, "ri", p.ri);
    if (p.fi)
        Word(out, "fi", p.fi);
    if (p.sb)
        Word(out, "sb", p.sb);
    if (p.sa)
        Word(out, "sa", p.sa);
    if (p.sl) {
        Word(out, "sl", p.sl);
        Word(out, "slmult", p.slmult);
    }
}

void Writer::WriteRunDelta(QByteArray &out, const RunProps &p)
{
    // m_state starts as the reader's plain state, so the first run writes only what
    // differs from it, and font and size always.
    const RunProps &s = m_state;
    if (p.foreground != s.foreground)
        Word(out, "cf", p.foreground);
    if (p.highlight != s.highlight)
        Word(out, "highlight", p.highlight);
    if (p.bold != s.bold)
        out += p.bold ? "\\b" : "\\b0";
    if (p.italic != s.italic)
        out += p.italic ? "\\i" : "\\i0";
    if (p.underline != s.underline)
        out += p.underline ? "\\ul" : "\\ulnone";
    if (p.strike != s.strike)
        out += p.strike ? "\\strike" : "\\strike0";
    if (p.script != s.script)
        out += p.script == 1 ? "\\super" : p.script == 2 ? "\\sub" : "\\nosupersub";
    if (p.font != s.font)
        Word(out, "f", p.font);
    if (p.halfPoints != s.halfPoints)
        Word(out, "fs", p.halfPoints);
    m_state = p;
}

QByteArray Writer::Run()
{
    QByteArray body;
    ParaProps lastPara;
    bool firstPara = true;
    for (QTextBlock block = m_doc.begin(); block.isValid(); block = block.next()) {
        const ParaProps para = ParaOf(block.blockFormat());
        // Text after a control word needs a blank to end the word.
        bool needBlank = false;
        // Paragraph settings stay in force after \par, so a paragraph like the one before it
        // writes nothing here.
        if (firstPara || !(para == lastPara)) {
            WritePara(body, para);
            lastPara = para;
            needBlank = true;
        }
        firstPara = false;
        bool empty = true;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid() || frag.text().isEmpty())
                continue;
            empty = false;
            const QString text = frag.text();
            const RunProps props = PropsOf(frag.charFormat(), text);
            const qsizetype before = body.size();
            WriteRunDelta(body, props);
            // Without the blank, "\b" before "old" would read as the word "\bold". When no word
            // was written, the blank must stay away, as it would be text.
            if (needBlank || body.size() != before)
                body += ' ';
            needBlank = false;
            // PropsOf has just entered this font, so the index is valid. The bytes must be in the
            // code page of the charset that the font table states for it.
            body += RtfEscapeText(text, CodePageOfCharset(m_fonts[size_t(props.font)].charset));
        }
        // A block without text still writes its character format, so an empty line keeps its font
        // and size.
        if (empty) {
            const QTextCharFormat mark = block.charFormat();
            const qsizetype before = body.size();
            WriteRunDelta(body, PropsOf(mark, QString()));
            if (needBlank || body.size() != before)
                body += ' ';
        }
        // The line end is no text, but it ends the word \par when the next paragraph starts
        // directly with letters.
        body += "\\par\r\n";
    }

    // \deff0 in the header needs an entry 0 to point to.
    if (m_fonts.empty())
        m_fonts.push_back(FontKey{m_doc.defaultFont().family(), 0, QFont::AnyStyle});

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl";
    // Entries go out in index order, matching the \f numbers already in the body.
    for (size_t i = 0; i < m_fonts.size(); ++i) {
        const FontKey &f = m_fonts[i];
        out += "{\\f" + QByteArray::number(qulonglong(i));
        switch (f.hint) {
        case QFont::Serif: out += "\\froman"; break;
        case QFont::SansSerif: out += "\\fswiss"; break;
        case QFont::TypeWriter: out += "\\fmodern"; break;
        case QFont::Cursive: out += "\\fscript"; break;
        case QFont::Decorative: out += "\\fdecor"; break;
        default: out += "\\fnil"; break;
        }
        out += "\\fcharset" + QByteArray::number(f.charset) + ' ';
        QString name = f.family;
        // A semicolon ends a font table entry, so one inside the name would cut it short.
        name.remove(u';');
        out += RtfEscapeText(name, CodePageOfCharset(f.charset));
        out += ";}";
    }
    out += "}\r\n";
    if (!m_colors.empty()) {
        // The lone semicolon is the empty entry 0, the automatic colour; the first of m_colors
        // thus becomes \cf1.
        out += "{\\colortbl ;";
        for (const QColor &c : m_colors)
            out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue"
                   + QByteArray::number(c.blue()) + ';';
        out += "}\r\n";
    }
    out += "\\viewkind4\\uc1";
    out += body;
    out += "}\r\n";
    return out;
}

} // namespace

// Works on UTF-16 units one by one. The order of the tests matters: tab and line feed must be
// caught before the branch that drops control characters.
QByteArray RtfEscapeText(const QString &text, int codePage)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u == u'\t') {
            out += "\\tab ";
        } else if (u == 0x2028 || u == 0x2029 || u == u'\n') {
            out += "\\line ";
        } else if (u < 0x20 || u == 0xFFFC) {
            // Control characters and object places (pictures pasted into an editor) have
            // no text to write.
            continue;
        } else if (u < 0x80) {
            out += char(u);
        } else if (const int b = EncodeCodePageChar(codePage, ch); b >= 0x80) {
            Hex(out, uint8_t(b));
        } else {
            Word(out, "u", u >= 0x8000 ? int(u) - 65536 : int(u));
            out += '?';
        }
    }
    return out;
}

QByteArray WriteRtf(const QTextDocument &doc)
{
    // Each call takes a new Writer, since the tables and the run state must start empty.
    return Writer(doc).Run();
}
