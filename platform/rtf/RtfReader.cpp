#include "platform/rtf/RtfReader.h"

#include "platform/Cp1252.h"
#include "platform/rtf/RtfCodePage.h"
#include "platform/rtf/RtfFormat.h"

#include <QtCore/QHash>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextOption>
#include <algorithm>
#include <limits>
#include <map>
#include <vector>

namespace {

// Groups nested deeper than this share the state of the deepest one: deeply nested
// input costs no memory per level.
constexpr int kMaxStateDepth = 512;
// Rich-edit controls accept sizes up to 1638 points.
constexpr int kMaxHalfPoints = 3276;
constexpr int kDefaultHalfPoints = 24;

enum class Dest { Normal, Skip, FontTable, ColorTable };

struct CharProps
{
    int font = -1; // font table number; -1 is the default font
    int halfPoints = kDefaultHalfPoints;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int script = 0; // 0 normal, 1 superscript, 2 subscript
    int foreground = 0; // colour table index; an auto entry means no colour
    int highlight = 0;
    bool hidden = false;
    bool operator==(const CharProps &) const = default;
};

enum class Align { Left, Center, Right, Justify };

struct ParProps
{
    Align align = Align::Left;
    bool rtl = false;
    int sl = 0;
    int slmult = 0;
    int li = 0, ri = 0, fi = 0, sb = 0, sa = 0;
    QList<QTextOption::Tab> tabs;
    QTextOption::TabType nextTabType = QTextOption::LeftTab;
};

struct Group
{
    Dest dest = Dest::Normal;
    CharProps chr;
    ParProps par;
    int uc = 1; // characters to skip after \uN
};

struct FontDef
{
    QString name;
    QByteArray pendingName;
    int charset = -1;
    int codePage = 0; // \cpg; 0 = from the charset
    QFont::StyleHint hint = QFont::AnyStyle;
};

struct ColorDef
{
    bool automatic = true;
    int r = 0, g = 0, b = 0;
};

class Reader
{
public:
    Reader(const QByteArray &in, QTextDocument &doc) : m_in(in), m_doc(doc), m_cursor(&doc) {}
    void Run();

private:
    // Tokens
    void ControlWord(const QByteArray &word, bool hasParam, int param);
    void ControlSymbol(char c);
    void PlainByte(uint8_t b);

    // Text
    void AppendByte(uint8_t b);
    void AppendChar(QChar ch);
    void FlushBytes();
    void FlushText();
    void Paragraph();
    void FinishBlock();
    void PrepareRun();
    bool Skipping();

    // Tables
    void FontTableWord(const QByteArray &word, bool hasParam, int param);
    void FontTableByte(uint8_t b);
    void ColorTableWord(const QByteArray &word, int param);
    void ColorTableByte(uint8_t b);

    Group &State() { return m_stack.back(); }
    int CodePageOfDef(const FontDef *def) const;
    const FontDef *FontOf(int font) const;
    QTextCharFormat CharFormatOf(const CharProps &p) const;
    QTextBlockFormat BlockFormatOf(const ParProps &p) const;
    CharProps PlainProps() const;

    const QByteArray &m_in;
    QTextDocument &m_doc;
    QTextCursor m_cursor;
    std::vector<Group> m_stack;
    int m_overflow = 0; // groups opened beyond kMaxStateDepth

    std::map<int, FontDef> m_fonts;
    int m_currentFontDef = -1;
    std::vector<ColorDef> m_colors;
    ColorDef m_currentColor;
    int m_defaultFont = 0;
    int m_ansiCodePage = kCp1252;

    int m_skipChars = 0; // fallback characters still to skip after \uN
    bool m_blockPending = false; // a \par was read; its next block opens with the next text

    QByteArray m_bytes; // \'hh bytes not yet decoded
    int m_bytesCodePage = kCp1252;
    QString m_text; // text not yet inserted
    CharProps m_textProps;
};

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Destinations whose content is not text of the document.
bool IsSkippedDestination(const QByteArray &w)
{
    static const char *const names[] = {
        "pict", "object", "objdata", "result", "info", "stylesheet", "header", "headerl", "headerr",
        "headerf", "footer", "footerl", "footerr", "footerf", "footnote", "fldinst", "xe", "tc", "txe",
        "filetbl", "listtable", "listoverridetable", "revtbl", "rsidtbl", "themedata",
        "colorschememapping", "latentstyles", "datastore", "datafield", "shp", "shpinst", "shppict",
        "nonshppict", "template", "private", "bkmkstart", "bkmkend", "annotation", "atnid",
        "atnauthor", "comment", "doccomm", "author", "operator", "title", "subject", "keywords",
        "company", "buptim", "creatim", "printim", "revtim", "nextfile", "generator", "fontemb",
        "fontfile", "pgdsctbl", "mmathPr", "xmlnstbl", "wgrffmtfilter", "pnseclvl", "pn",
    };
    for (const char *n : names)
        if (w == n)
            return true;
    return false;
}

void Reader::Run()
{
    m_doc.clear();
    m_cursor = QTextCursor(&m_doc);
    m_stack.push_back(Group{});
    const qsizetype n = m_in.size();
    qsizetype i = 0;
    while (i < n) {
        const char c = m_in[i];
        if (c == '{') {
            ++i;
            FlushBytes();
            m_skipChars = 0;
            if (int(m_stack.size()) >= kMaxStateDepth)
                ++m_overflow;
            else
                m_stack.push_back(m_stack.back());
        } else if (c == '}') {
            ++i;
            FlushBytes();
            m_skipChars = 0;
            if (m_overflow > 0) {
                --m_overflow;
            } else if (m_stack.size() > 1) {
                const Dest closing = State().dest;
                m_stack.pop_back();
                if (closing == Dest::FontTable && State().dest != Dest::FontTable)
                    m_currentFontDef = -1;
            }
            // A brace closing the outermost group ends nothing else; text after it is read.
        } else if (c == '\\') {
            ++i;
            if (i >= n)
                break;
            const char d = m_in[i];
            if (IsLetter(d)) {
                const qsizetype start = i;
                while (i < n && IsLetter(m_in[i]))
                    ++i;
                QByteArray word = m_in.mid(start, std::min<qsizetype>(i - start, 32));
                bool hasParam = false;
                bool negative = false;
                qint64 value = 0;
                if (i < n && m_in[i] == '-' && i + 1 < n && m_in[i + 1] >= '0' && m_in[i + 1] <= '9') {
                    negative = true;
                    ++i;
                }
                while (i < n && m_in[i] >= '0' && m_in[i] <= '9') {
                    hasParam = true;
                    if (value < std::numeric_limits<int>::max())
                        value = value * 10 + (m_in[i] - '0');
                    ++i;
                }
                value = std::min<qint64>(value, std::numeric_limits<int>::max());
                const int param = int(negative ? -value : value);
                if (i < n && m_in[i] == ' ')
                    ++i;
                if (word == "bin") {
                    // Binary data: skipped whole, whatever its bytes look like.
                    const qsizetype len = hasParam && param > 0 ? param : 0;
                    i += std::min<qsizetype>(len, n - i);
                    if (m_skipChars > 0)
                        --m_skipChars;
                    continue;
                }
                ControlWord(word, hasParam, param);
            } else if (d == '\'') {
                const int hi = i + 1 < n ? HexValue(m_in[i + 1]) : -1;
                const int lo = i + 2 < n ? HexValue(m_in[i + 2]) : -1;
                if (hi >= 0 && lo >= 0) {
                    i += 3;
                    PlainByte(uint8_t(hi * 16 + lo));
                } else {
                    ++i;
                }
            } else if (d == '\r' || d == '\n') {
                ++i;
                ControlWord("par", false, 0);
            } else {
                ++i;
                ControlSymbol(d);
            }
        } else if (c == '\r' || c == '\n' || c == '\0') {
            ++i;
        } else {
            ++i;
            PlainByte(uint8_t(c));
        }
    }
    FlushText();
    // A \par that ends the text closes its last paragraph; it opens no empty one.
    if (!m_blockPending)
        FinishBlock();
}

bool Reader::Skipping()
{
    if (m_skipChars > 0) {
        --m_skipChars;
        return true;
    }
    return false;
}

void Reader::PlainByte(uint8_t b)
{
    switch (State().dest) {
    case Dest::Skip:
        return;
    case Dest::FontTable:
        FontTableByte(b);
        return;
    case Dest::ColorTable:
        ColorTableByte(b);
        return;
    case Dest::Normal:
        break;
    }
    if (Skipping())
        return;
    if (b == '\t') {
        AppendChar(QChar(u'\t'));
        return;
    }
    if (b < 0x20)
        return;
    AppendByte(b);
}

void Reader::ControlSymbol(char c)
{
    if (c == '*') {
        // An optional destination this reader does not know: skipped whole.
        State().dest = Dest::Skip;
        return;
    }
    const Dest dest = State().dest;
    if (dest == Dest::FontTable) {
        if (c == '\\' || c == '{' || c == '}')
            FontTableByte(uint8_t(c));
        return;
    }
    if (dest != Dest::Normal)
        return;
    if (Skipping())
        return;
    switch (c) {
    case '\\':
    case '{':
    case '}':
        AppendByte(uint8_t(c));
        break;
    case '~':
        AppendChar(QChar(0x00A0));
        break;
    case '_':
        AppendChar(QChar(0x2011));
        break;
    case '-':
        AppendChar(QChar(0x00AD));
        break;
    default:
        break;
    }
}

void Reader::ControlWord(const QByteArray &w, bool hasParam, int param)
{
    Group &g = State();
    if (g.dest == Dest::Skip)
        return;

    // Destinations
    if (w == "fonttbl") {
        g.dest = Dest::FontTable;
        return;
    }
    if (w == "colortbl") {
        g.dest = Dest::ColorTable;
        m_colors.clear();
        m_currentColor = ColorDef{};
        return;
    }
    if (IsSkippedDestination(w)) {
        g.dest = Dest::Skip;
        return;
    }
    if (g.dest == Dest::FontTable) {
        FontTableWord(w, hasParam, param);
        return;
    }
    if (g.dest == Dest::ColorTable) {
        ColorTableWord(w, param);
        return;
    }

    // Document settings
    if (w == "ansicpg") {
        if (param > 0)
            m_ansiCodePage = param;
        return;
    }
    if (w == "mac") {
        m_ansiCodePage = 10000;
        return;
    }
    if (w == "pc") {
        m_ansiCodePage = 437;
        return;
    }
    if (w == "pca") {
        m_ansiCodePage = 850;
        return;
    }
    if (w == "deff") {
        m_defaultFont = param;
        return;
    }
    if (w == "deftab") {
        if (param > 0) {
            QTextOption option = m_doc.defaultTextOption();
            option.setTabStopDistance(TwipsToPixels(param));
            m_doc.setDefaultTextOption(option);
        }
        return;
    }
    if (w == "uc") {
        g.uc = std::clamp(param, 0, 16);
        return;
    }

    // Characters
    if (w == "u") {
        if (m_skipChars > 0) {
            --m_skipChars;
            return;
        }
        int code = param < 0 ? param + 65536 : param;
        if (code < 0 || code > 0xFFFF)
            code = 0xFFFD;
        AppendChar(QChar(char16_t(code)));
        m_skipChars = g.uc;
        return;
    }
    if (Skipping())
        return;

    struct Special
    {
        const char *word;
        char16_t ch;
    };
    static const Special specials[] = {
        {"tab", u'\t'},     {"line", 0x2028},      {"emdash", 0x2014},    {"endash", 0x2013},
        {"lquote", 0x2018}, {"rquote", 0x2019},    {"ldblquote", 0x201C}, {"rdblquote", 0x201D},
        {"bullet", 0x2022}, {"emspace", 0x2003},   {"enspace", 0x2002},   {"qmspace", 0x2005},
        {"zwj", 0x200D},    {"zwnj", 0x200C},      {"ltrmark", 0x200E},   {"rtlmark", 0x200F},
        {"zwbo", 0x200B},   {"zwnbo", 0xFEFF},
    };
    for (const Special &s : specials) {
        if (w == s.word) {
            AppendChar(QChar(s.ch));
            return;
        }
    }
    if (w == "par" || w == "sect" || w == "page" || w == "row" || w == "nestrow") {
        Paragraph();
        return;
    }
    if (w == "cell" || w == "nestcell") {
        // Table cells become tab-separated text of one paragraph per row.
        AppendChar(QChar(u'\t'));
        return;
    }

    CharProps &c = g.chr;
    const bool on = !hasParam || param != 0;
    if (w == "plain") {
        c = PlainProps();
    } else if (w == "b") {
        c.bold = on;
    } else if (w == "i") {
        c.italic = on;
    } else if (w == "ul" || w == "uld" || w == "uldash" || w == "uldashd" || w == "uldashdd" || w == "uldb"
               || w == "ulhwave" || w == "ulldash" || w == "ulth" || w == "ulthd" || w == "ulthdash"
               || w == "ulthdashd" || w == "ulthdashdd" || w == "ulthldash" || w == "ululdbwave" || w == "ulw"
               || w == "ulwave") {
        c.underline = on;
    } else if (w == "ulnone") {
        c.underline = false;
    } else if (w == "strike" || w == "striked") {
        c.strike = on;
    } else if (w == "v") {
        c.hidden = on;
    } else if (w == "f") {
        c.font = param;
    } else if (w == "fs") {
        if (hasParam)
            c.halfPoints = std::clamp(param, 1, kMaxHalfPoints);
    } else if (w == "cf") {
        c.foreground = param;
    } else if (w == "highlight" || w == "cb") {
        c.highlight = param;
    } else if (w == "super") {
        c.script = 1;
    } else if (w == "sub") {
        c.script = 2;
    } else if (w == "nosupersub") {
        c.script = 0;
    } else if (w == "up") {
        c.script = hasParam && param == 0 ? 0 : 1;
    } else if (w == "dn") {
        c.script = hasParam && param == 0 ? 0 : 2;
    } else {
        ParProps &p = g.par;
        if (w == "pard") {
            p = ParProps{};
        } else if (w == "ql") {
            p.align = Align::Left;
        } else if (w == "qc") {
            p.align = Align::Center;
        } else if (w == "qr") {
            p.align = Align::Right;
        } else if (w == "qj" || w == "qd") {
            p.align = Align::Justify;
        } else if (w == "rtlpar") {
            p.rtl = true;
        } else if (w == "ltrpar") {
            p.rtl = false;
        } else if (w == "sl") {
            p.sl = param;
        } else if (w == "slmult") {
            p.slmult = param;
        } else if (w == "li") {
            p.li = param;
        } else if (w == "ri") {
            p.ri = param;
        } else if (w == "fi") {
            p.fi = param;
        } else if (w == "sb") {
            p.sb = param;
        } else if (w == "sa") {
            p.sa = param;
        } else if (w == "tqr") {
            p.nextTabType = QTextOption::RightTab;
        } else if (w == "tqc") {
            p.nextTabType = QTextOption::CenterTab;
        } else if (w == "tqdec") {
            p.nextTabType = QTextOption::DelimiterTab;
        } else if (w == "tx") {
            if (param >= 0 && p.tabs.size() < 64) {
                QTextOption::Tab tab(TwipsToPixels(param), p.nextTabType,
                                     p.nextTabType == QTextOption::DelimiterTab ? QChar(u'.') : QChar());
                p.tabs.append(tab);
            }
            p.nextTabType = QTextOption::LeftTab;
        }
        // Every other word (languages, view settings, document settings) has no effect
        // on the text shown.
    }
}

void Reader::FontTableWord(const QByteArray &w, bool hasParam, int param)
{
    if (w == "f") {
        m_currentFontDef = param;
        m_fonts[param] = FontDef{};
        return;
    }
    auto it = m_fonts.find(m_currentFontDef);
    if (it == m_fonts.end())
        return;
    FontDef &f = it->second;
    if (w == "fcharset")
        f.charset = std::clamp(param, 0, 255);
    else if (w == "cpg")
        f.codePage = param;
    else if (w == "froman")
        f.hint = QFont::Serif;
    else if (w == "fswiss")
        f.hint = QFont::SansSerif;
    else if (w == "fmodern")
        f.hint = QFont::TypeWriter;
    else if (w == "fscript")
        f.hint = QFont::Cursive;
    else if (w == "fdecor")
        f.hint = QFont::Decorative;
    else if (w == "u" && hasParam) {
        // A Unicode character in a font name: kept as UTF-8 until the name ends.
        const int code = param < 0 ? param + 65536 : param;
        f.name += DecodeCodePage(CodePageOfDef(&f), f.pendingName);
        f.pendingName.clear();
        f.name += QChar(char16_t(code));
        m_skipChars = State().uc;
    }
}

void Reader::FontTableByte(uint8_t b)
{
    if (Skipping())
        return;
    auto it = m_fonts.find(m_currentFontDef);
    if (it == m_fonts.end())
        return;
    FontDef &f = it->second;
    if (b == ';') {
        f.name += DecodeCodePage(CodePageOfDef(&f), f.pendingName);
        f.name = f.name.trimmed();
        f.pendingName.clear();
        return;
    }
    if (f.pendingName.size() < 256)
        f.pendingName.append(char(b));
}

void Reader::ColorTableWord(const QByteArray &w, int param)
{
    const int v = std::clamp(param, 0, 255);
    if (w == "red") {
        m_currentColor.r = v;
        m_currentColor.automatic = false;
    } else if (w == "green") {
        m_currentColor.g = v;
        m_currentColor.automatic = false;
    } else if (w == "blue") {
        m_currentColor.b = v;
        m_currentColor.automatic = false;
    }
}

void Reader::ColorTableByte(uint8_t b)
{
    if (b != ';')
        return;
    if (m_colors.size() < 4096)
        m_colors.push_back(m_currentColor);
    m_currentColor = ColorDef{};
}

const FontDef *Reader::FontOf(int font) const
{
    auto it = m_fonts.find(font < 0 ? m_defaultFont : font);
    if (it == m_fonts.end() && font >= 0)
        it = m_fonts.find(m_defaultFont);
    return it == m_fonts.end() ? nullptr : &it->second;
}

int Reader::CodePageOfDef(const FontDef *def) const
{
    if (!def)
        return m_ansiCodePage;
    if (def->codePage > 0)
        return def->codePage;
    return def->charset < 0 ? m_ansiCodePage : CodePageOfCharset(def->charset, m_ansiCodePage);
}

CharProps Reader::PlainProps() const
{
    return CharProps{};
}

void Reader::AppendByte(uint8_t b)
{
    if (State().chr.hidden)
        return;
    PrepareRun();
    const int effective = CodePageOfDef(FontOf(m_textProps.font));
    if (!m_bytes.isEmpty() && effective != m_bytesCodePage)
        FlushBytes();
    m_bytesCodePage = effective;
    m_bytes.append(char(b));
}

void Reader::AppendChar(QChar ch)
{
    const char16_t u = ch.unicode();
    if (u == u'\r' || u == u'\n' || u == 0)
        return;
    if (u == 0x2029) {
        Paragraph();
        return;
    }
    if (u == 0x000B) {
        ch = QChar(0x2028);
    } else if (u == 0xFDD0 || u == 0xFDD1 || u == 0xFFFC || (u < 0x20 && u != u'\t')) {
        // Characters the text document reserves for frames and objects.
        ch = QChar(0xFFFD);
    }
    if (State().chr.hidden)
        return;
    PrepareRun();
    FlushBytes();
    m_text += ch;
}

void Reader::PrepareRun()
{
    if (!(State().chr == m_textProps) || m_blockPending) {
        FlushText();
        m_textProps = State().chr;
    }
    if (m_blockPending) {
        m_cursor.insertBlock();
        m_blockPending = false;
    }
}

void Reader::FlushBytes()
{
    if (m_bytes.isEmpty())
        return;
    m_text += DecodeCodePage(m_bytesCodePage, m_bytes);
    m_bytes.clear();
}

void Reader::FlushText()
{
    FlushBytes();
    if (m_text.isEmpty())
        return;
    // A lone surrogate left by a broken \u pair is replaced, never inserted.
    for (qsizetype k = 0; k < m_text.size(); ++k) {
        const QChar ch = m_text.at(k);
        if (ch.isHighSurrogate() && k + 1 < m_text.size() && m_text.at(k + 1).isLowSurrogate()) {
            ++k;
            continue;
        }
        if (ch.isSurrogate())
            m_text[k] = QChar(0xFFFD);
    }
    m_cursor.insertText(m_text, CharFormatOf(m_textProps));
    m_text.clear();
}

void Reader::Paragraph()
{
    FlushText();
    if (m_blockPending)
        m_cursor.insertBlock();
    FinishBlock();
    m_blockPending = true;
}

void Reader::FinishBlock()
{
    m_cursor.setBlockFormat(BlockFormatOf(State().par));
    if (m_cursor.block().length() <= 1)
        m_cursor.setBlockCharFormat(CharFormatOf(State().chr));
}

QTextCharFormat Reader::CharFormatOf(const CharProps &p) const
{
    QTextCharFormat f;
    int charset = kAnsiCharset;
    if (const FontDef *def = FontOf(p.font)) {
        if (!def->name.isEmpty()) {
            f.setFontFamilies(QStringList{def->name});
            f.setFontStyleHint(def->hint);
        }
        if (def->charset >= 0)
            charset = def->charset;
    }
    f.setProperty(RtfCharsetProperty, charset);
    f.setFontPointSize(p.halfPoints / 2.0);
    f.setFontWeight(p.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(p.italic);
    f.setFontUnderline(p.underline);
    f.setFontStrikeOut(p.strike);
    if (p.script == 1)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (p.script == 2)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    auto colorAt = [this](int index, QColor &out) {
        if (index < 0 || index >= int(m_colors.size()) || m_colors[size_t(index)].automatic)
            return false;
        const ColorDef &c = m_colors[size_t(index)];
        out = QColor(c.r, c.g, c.b);
        return true;
    };
    QColor color;
    if (colorAt(p.foreground, color))
        f.setForeground(color);
    if (colorAt(p.highlight, color))
        f.setBackground(color);
    return f;
}

QTextBlockFormat Reader::BlockFormatOf(const ParProps &p) const
{
    QTextBlockFormat b;
    switch (p.align) {
    case Align::Left: b.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute); break;
    case Align::Right: b.setAlignment(Qt::AlignRight | Qt::AlignAbsolute); break;
    case Align::Center: b.setAlignment(Qt::AlignHCenter); break;
    case Align::Justify: b.setAlignment(Qt::AlignJustify); break;
    }
    b.setLayoutDirection(p.rtl ? Qt::RightToLeft : Qt::LeftToRight);
    if (p.sl > 0 && p.slmult == 1)
        b.setLineHeight(p.sl / 2.4, QTextBlockFormat::ProportionalHeight);
    else if (p.sl > 0)
        b.setLineHeight(TwipsToPixels(p.sl), QTextBlockFormat::MinimumHeight);
    else if (p.sl < 0)
        b.setLineHeight(TwipsToPixels(-p.sl), QTextBlockFormat::FixedHeight);
    if (p.li)
        b.setLeftMargin(TwipsToPixels(p.li));
    if (p.ri)
        b.setRightMargin(TwipsToPixels(p.ri));
    if (p.fi)
        b.setTextIndent(TwipsToPixels(p.fi));
    if (p.sb)
        b.setTopMargin(TwipsToPixels(p.sb));
    if (p.sa)
        b.setBottomMargin(TwipsToPixels(p.sa));
    if (!p.tabs.isEmpty())
        b.setTabPositions(p.tabs);
    return b;
}

} // namespace

bool LooksLikeRtf(const QByteArray &bytes)
{
    qsizetype i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    return bytes.mid(i, 5) == "{\\rtf";
}

void ReadRtf(const QByteArray &rtf, QTextDocument &doc)
{
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    QTextOption option = doc.defaultTextOption();
    option.setTabStopDistance(TwipsToPixels(720)); // rich-edit default: half an inch
    doc.setDefaultTextOption(option);
    if (LooksLikeRtf(rtf)) {
        Reader reader(rtf, doc);
        reader.Run();
    } else {
        doc.clear();
        QTextCursor cursor(&doc);
        const QStringList lines = Cp1252ToString(rtf).split(u'\n');
        for (qsizetype k = 0; k < lines.size(); ++k) {
            if (k > 0)
                cursor.insertBlock();
            QString line;
            for (QChar ch : lines[k]) {
                const char16_t u = ch.unicode();
                if (u >= 0x20 || u == u'\t')
                    line += ch;
            }
            cursor.insertText(line);
        }
    }
    doc.setUndoRedoEnabled(undo);
    doc.setModified(false);
}
