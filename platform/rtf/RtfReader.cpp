/*
 * Turns RTF, or plain 1252 text, into the content of a QTextDocument. A loop takes tokens one by
 * one; braces push and pop a stack of formatting states, and control words are looked up in a
 * table of handlers that mostly change the top state. Text takes a longer path: raw bytes wait
 * until their code page is settled, are decoded into pending text, and enter the document when the
 * format changes or the paragraph ends. Font and colour tables are gathered on the way and
 * resolved when a run is inserted, so a cache of finished formats must be dropped whenever they
 * change.
 */
#include "platform/rtf/RtfReader.h"

#include "platform/Cp1252.h"
#include "platform/rtf/RtfCodePage.h"
#include "platform/rtf/RtfFormat.h"
#include "platform/rtf/RtfTokenizer.h"

#include <QtCore/QHash>
#include <QtCore/QHashFunctions>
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
// In half points, as \fs counts: 12 points.
constexpr int kDefaultHalfPoints = 24;
// No real document declares this many fonts; a table beyond it costs time and memory
// per font for nothing.
constexpr size_t kMaxFonts = 256;
// Stored lengths (line spacing, indents, tab stops, space before and after) are kept
// within 22 inches, the most a rich-edit control takes: a larger one would ask the
// layout for lines and pages no label holds, and take it forever at a high zoom.
constexpr int kMaxTwips = 31680;

// What the content of a group is taken for. Nested groups inherit it, so a skipped destination is
// skipped with everything inside it.
enum class Dest { Normal, Skip, FontTable, ColorTable };

// Both the key of the format cache and the test for a new run: a field left out of the comparison
// would let text take on the wrong format.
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

// Values stay in twips as read; BlockFormatOf converts them when the paragraph ends.
struct ParProps
{
    Align align = Align::Left;
    bool rtl = false;
    int sl = 0;
    int slmult = 0;
    int li = 0, ri = 0, fi = 0, sb = 0, sa = 0;
    QList<QTextOption::Tab> tabs;
    // Set by a tab kind word for the next \tx alone, which puts it back to left.
    QTextOption::TabType nextTabType = QTextOption::LeftTab;
};

// Copied at an opening brace and dropped at the closing one, which is how formatting set inside a
// group ends with it.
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
    // Bytes of the name wait here, since the code page they need comes from words of the same
    // definition.
    QByteArray pendingName;
    // -1 while no \fcharset was read; the document's code page then applies.
    int charset = -1;
    int codePage = 0; // \cpg; 0 = from the charset
    QFont::StyleHint hint = QFont::AnyStyle;
};

struct ColorDef
{
    // Cleared by the first \red, \green or \blue, so an entry without them means no colour rather
    // than black.
    bool automatic = true;
    int r = 0, g = 0, b = 0;
};

// Must draw on no field that operator== ignores, or equal keys could hash apart and the cache
// would miss.
size_t qHash(const CharProps &p, size_t seed = 0)
{
    return qHashMulti(seed, p.font, p.halfPoints, p.bold, p.italic, p.underline, p.strike, p.script, p.foreground,
                      p.highlight, p.hidden);
}

class Reader;
using WordHandler = void (Reader::*)(const RtfToken &token, int arg);

// What a control word does, and whether it stands for a character (it then takes the
// place of one of the fallback characters that follow "\uN").
struct WordEntry
{
    WordHandler handler;
    int arg = 0;
    bool isText = true;
};

// Meant for a single Run on one document, which it holds by reference: m_done and the tables are
// not reset for another.
class Reader
{
public:
    Reader(const QByteArray &in, QTextDocument &doc) : m_tokens(in), m_doc(doc), m_cursor(&doc) {}
    void Run();

private:
    void Word(const RtfToken &t);
    void Symbol(char c);
    void PlainByte(uint8_t b);
    void CloseGroup();
    void Finish();

    // Control word handlers (arg: a character, a value or a kind, per table entry)
    void DoDestination(const RtfToken &, int dest);
    void DoAnsiCodePage(const RtfToken &t, int);
    void DoFixedCodePage(const RtfToken &, int codePage);
    void DoDefaultFont(const RtfToken &t, int);
    void DoDefaultTab(const RtfToken &t, int);
    void DoUnicodeSkip(const RtfToken &t, int);
    void DoUnicode(const RtfToken &t, int);
    void DoCharacter(const RtfToken &, int ch);
    void DoParagraph(const RtfToken &, int);
    void DoCell(const RtfToken &, int);
    void DoPlain(const RtfToken &, int);
    void DoCharFlag(const RtfToken &t, int which);
    void DoUnderlineNone(const RtfToken &, int);
    void DoFont(const RtfToken &t, int);
    void DoFontSize(const RtfToken &t, int);
    void DoForeground(const RtfToken &t, int);
    void DoHighlight(const RtfToken &t, int);
    void DoScript(const RtfToken &, int script);
    void DoScriptStep(const RtfToken &t, int script);
    void DoParagraphDefault(const RtfToken &, int);
    void DoAlign(const RtfToken &, int align);
    void DoDirection(const RtfToken &, int rtl);
    void DoParagraphValue(const RtfToken &t, int which);
    void DoTabKind(const RtfToken &, int kind);
    void DoTabStop(const RtfToken &t, int);
    static const QHash<QByteArrayView, WordEntry> &WordTable();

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
    void FontTableWord(const RtfToken &t);
    void FontTableByte(uint8_t b);
    void ColorTableWord(const RtfToken &t);
    void ColorTableByte(uint8_t b);

    // Needs the base group that Run pushes first; CloseGroup never pops that one.
    Group &State() { return m_stack.back(); }
    int CodePageOfDef(const FontDef *def) const;
    const FontDef *FontOf(int font) const;
    const QTextCharFormat &CharFormatOf(const CharProps &p);
    QTextBlockFormat BlockFormatOf(const ParProps &p) const;

    RtfTokenizer m_tokens;
    QTextDocument &m_doc;
    QTextCursor m_cursor;
    std::vector<Group> m_stack;
    int m_overflow = 0; // groups opened beyond kMaxStateDepth
    bool m_done = false; // the document group has closed

    std::map<int, FontDef> m_fonts;
    // -1 while no font is being defined; the words and bytes of a font table are then ignored.
    int m_currentFontDef = -1;
    std::vector<ColorDef> m_colors;
    ColorDef m_currentColor;
    int m_defaultFont = 0;
    int m_ansiCodePage = kCp1252;
    // Runs of one paragraph often switch between a few formats thousands of times: each
    // is built once.
    QHash<CharProps, QTextCharFormat> m_formats;

    int m_skipChars = 0; // fallback characters still to skip after \uN
    bool m_blockPending = false; // a \par was read; its next block opens with the next text

    QByteArray m_bytes; // \'hh bytes not yet decoded
    int m_bytesCodePage = kCp1252;
    QString m_text; // text not yet inserted
    // The properties that the pending bytes and text were read with. They may already differ from
    // the top state, which the next character is compared against.
    CharProps m_textProps;
};

// Destinations whose content is not text of the document.
constexpr const char *kSkippedDestinations[] = {
    "pict", "object", "objdata", "result", "info", "stylesheet", "header", "headerl", "headerr",
    "headerf", "footer", "footerl", "footerr", "footerf", "footnote", "fldinst", "xe", "tc", "txe",
    "filetbl", "listtable", "listoverridetable", "revtbl", "rsidtbl", "themedata",
    "colorschememapping", "latentstyles", "datastore", "datafield", "shp", "shpinst", "shppict",
    "nonshppict", "template", "private", "bkmkstart", "bkmkend", "annotation", "atnid",
    "atnauthor", "comment", "doccomm", "author", "operator", "title", "subject", "keywords",
    "company", "buptim", "creatim", "printim", "revtim", "nextfile", "generator", "fontemb",
    "fontfile", "pgdsctbl", "mmathPr", "xmlnstbl", "wgrffmtfilter", "pnseclvl", "pn",
};

// Every kind of underline draws as one.
constexpr const char *kUnderlines[] = {
    "ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulldash", "ulth", "ulthd",
    "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave", "ulw", "ulwave",
};

enum CharFlag { FlagBold, FlagItalic, FlagUnderline, FlagStrike, FlagHidden };
// The order must match the fields array in DoParagraphValue, which is indexed by these values.
enum ParValue { ValueSl, ValueSlMult, ValueLi, ValueRi, ValueFi, ValueSb, ValueSa };

// The keys are views that copy nothing, so words added must be string literals or otherwise live
// as long as the program.
const QHash<QByteArrayView, WordEntry> &Reader::WordTable()
{
    static const QHash<QByteArrayView, WordEntry> table = [] {
        QHash<QByteArrayView, WordEntry> t;
        auto add = [&t](const char *word, WordHandler handler, int arg = 0, bool isText = true) {
            t.insert(QByteArrayView(word), WordEntry{handler, arg, isText});
        };
        // Destinations and document settings: no character of the text.
        add("fonttbl", &Reader::DoDestination, int(Dest::FontTable), false);
        add("colortbl", &Reader::DoDestination, int(Dest::ColorTable), false);
        for (const char *w : kSkippedDestinations)
            add(w, &Reader::DoDestination, int(Dest::Skip), false);
        add("ansicpg", &Reader::DoAnsiCodePage, 0, false);
        add("mac", &Reader::DoFixedCodePage, 10000, false);
        add("pc", &Reader::DoFixedCodePage, 437, false);
        add("pca", &Reader::DoFixedCodePage, 850, false);
        add("deff", &Reader::DoDefaultFont, 0, false);
        add("deftab", &Reader::DoDefaultTab, 0, false);
        add("uc", &Reader::DoUnicodeSkip, 0, false);
        // Not marked as text because DoUnicode counts itself as a fallback character; marking it
        // would count it twice.
        add("u", &Reader::DoUnicode, 0, false);

        // Characters
        struct Special
        {
            const char *word;
            char16_t ch;
        };
        // \line becomes U+2028, which breaks the line without ending the paragraph.
        static constexpr Special specials[] = {
            {"tab", u'\t'},     {"line", 0x2028},      {"emdash", 0x2014},    {"endash", 0x2013},
            {"lquote", 0x2018}, {"rquote", 0x2019},    {"ldblquote", 0x201C}, {"rdblquote", 0x201D},
            {"bullet", 0x2022}, {"emspace", 0x2003},   {"enspace", 0x2002},   {"qmspace", 0x2005},
            {"zwj", 0x200D},    {"zwnj", 0x200C},      {"ltrmark", 0x200E},   {"rtlmark", 0x200F},
            {"zwbo", 0x200B},   {"zwnbo", 0xFEFF},
        };
        for (const Special &s : specials)
            add(s.word, &Reader::DoCharacter, s.ch);
        for (const char *w : {"par", "sect", "page", "row", "nestrow"})
            add(w, &Reader::DoParagraph);
        add("cell", &Reader::DoCell);
        add("nestcell", &Reader::DoCell);

        // Character formatting
        add("plain", &Reader::DoPlain);
        add("b", &Reader::DoCharFlag, FlagBold);
        add("i", &Reader::DoCharFlag, FlagItalic);
        for (const char *w : kUnderlines)
            add(w, &Reader::DoCharFlag, FlagUnderline);
        add("ulnone", &Reader::DoUnderlineNone);
        for (const char *w : {"strike", "striked", "strikedl"})
            add(w, &Reader::DoCharFlag, FlagStrike);
        add("v", &Reader::DoCharFlag, FlagHidden);
        add("f", &Reader::DoFont);
        add("fs", &Reader::DoFontSize);
        add("cf", &Reader::DoForeground);
        add("highlight", &Reader::DoHighlight);
        add("cb", &Reader::DoHighlight);
        add("super", &Reader::DoScript, 1);
        add("sub", &Reader::DoScript, 2);
        add("nosupersub", &Reader::DoScript, 0);
        add("up", &Reader::DoScriptStep, 1);
        add("dn", &Reader::DoScriptStep, 2);

        // Paragraph formatting
        add("pard", &Reader::DoParagraphDefault);
        add("ql", &Reader::DoAlign, int(Align::Left));
        add("qc", &Reader::DoAlign, int(Align::Center));
        add("qr", &Reader::DoAlign, int(Align::Right));
        add("qj", &Reader::DoAlign, int(Align::Justify));
        add("qd", &Reader::DoAlign, int(Align::Justify));
        add("rtlpar", &Reader::DoDirection, 1);
        add("ltrpar", &Reader::DoDirection, 0);
        add("sl", &Reader::DoParagraphValue, ValueSl);
        add("slmult", &Reader::DoParagraphValue, ValueSlMult);
        add("li", &Reader::DoParagraphValue, ValueLi);
        add("ri", &Reader::DoParagraphValue, ValueRi);
        add("fi", &Reader::DoParagraphValue, ValueFi);
        add("sb", &Reader::DoParagraphValue, ValueSb);
        add("sa", &Reader::DoParagraphValue, ValueSa);
        add("tqr", &Reader::DoTabKind, int(QTextOption::RightTab));
        add("tqc", &Reader::DoTabKind, int(QTextOption::CenterTab));
        add("tqdec", &Reader::DoTabKind, int(QTextOption::DelimiterTab));
        add("tx", &Reader::DoTabStop);
        // Every other word (languages, view settings, document settings) has no effect
        // on the text shown.
        return t;
    }();
    return table;
}

void Reader::Run()
{
    m_doc.clear();
    m_cursor = QTextCursor(&m_doc);
    // One edit block: the document lays itself out once, not after every run.
    m_cursor.beginEditBlock();
    // A base state below the document group, so that State() works before the first brace. The
    // document group is therefore the second entry, which CloseGroup relies on.
    m_stack.push_back(Group{});
    while (!m_done) {
        const RtfToken t = m_tokens.Next();
        switch (t.kind) {
        // Input that ends without its closing brace is finished like a complete one.
        case RtfToken::End:
            Finish();
            break;
        case RtfToken::GroupOpen:
            FlushBytes();
            m_skipChars = 0;
            // Beyond the limit braces are merely counted, so that their closing ones still match.
            // Formatting set in such groups lands in the deepest stored state.
            if (int(m_stack.size()) >= kMaxStateDepth)
                ++m_overflow;
            else
                m_stack.push_back(m_stack.back());
            break;
        case RtfToken::GroupClose:
            CloseGroup();
            break;
        case RtfToken::Word:
            Word(t);
            break;
        case RtfToken::Symbol:
            Symbol(t.symbol);
            break;
        case RtfToken::Byte:
            PlainByte(t.byte);
            break;
        case RtfToken::Binary:
            // A whole binary block counts as one fallback character.
            if (m_skipChars > 0)
                --m_skipChars;
            break;
        }
    }
    m_cursor.endEditBlock();
}

void Reader::CloseGroup()
{
    FlushBytes();
    m_skipChars = 0;
    // Uncounted groups are the innermost, so their braces close before a stored state may be
    // popped.
    if (m_overflow > 0) {
        --m_overflow;
        return;
    }
    // Two entries are the base and the document group. A stray closing brace before the document
    // group opened ends the reading too.
    if (m_stack.size() <= 2) {
        // The document group closes: its last paragraph takes the formatting in force
        // here, and whatever follows the brace is no part of the text.
        Finish();
        return;
    }
    const Dest closing = State().dest;
    m_stack.pop_back();
    // Fonts often sit in groups of their own inside the table; closing one of those keeps the
    // current definition, and leaving the table ends it.
    if (closing == Dest::FontTable && State().dest != Dest::FontTable)
        m_currentFontDef = -1;
}

// With "a\par" the pending paragraph is dropped and one remains; with "a\par\par" the second \par
// has already inserted an empty one, so two remain.
void Reader::Finish()
{
    FlushText();
    // A \par that ends the text closes its last paragraph; it opens no empty one.
    if (!m_blockPending)
        FinishBlock();
    m_done = true;
}

// Uses up one fallback character when it answers true, so it must be called once per character and
// not as a mere query.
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
    // The destination comes first: bytes of a skipped group do not count as fallback characters,
    // and the font table does its own counting.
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

void Reader::Symbol(char c)
{
    if (c == '*') {
        // An optional destination this reader does not know: skipped whole.
        State().dest = Dest::Skip;
        return;
    }
    const Dest dest = State().dest;
    if (dest == Dest::FontTable) {
        // Escaped braces and backslashes can belong to a font name.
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
        // Added as a byte, not as a character: in a multi-byte code page such as 932, 0x5C, 0x7B
        // or 0x7D can be the second half of a character and must be decoded with the byte before
        // it.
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

void Reader::Word(const RtfToken &t)
{
    const Dest dest = State().dest;
    // Holds for destination words as well, so after \* even a known one does not bring the group
    // back.
    if (dest == Dest::Skip)
        return;
    const auto &table = WordTable();
    const auto it = table.constFind(t.word);
    const WordEntry *entry = it == table.constEnd() ? nullptr : &it.value();
    if (entry && entry->handler == &Reader::DoDestination) {
        (this->*entry->handler)(t, entry->arg);
        return;
    }
    if (dest == Dest::FontTable) {
        FontTableWord(t);
        return;
    }
    if (dest == Dest::ColorTable) {
        ColorTableWord(t);
        return;
    }
    // An unknown word does nothing and does not use up a fallback character.
    if (!entry)
        return;
    // A formatting word met while skipping counts as one fallback character and is not applied.
    if (entry->isText && Skipping())
        return;
    (this->*entry->handler)(t, entry->arg);
}

void Reader::DoDestination(const RtfToken &, int dest)
{
    // Needs no undoing: closing the group brings back the outer destination.
    State().dest = Dest(dest);
    // A new colour table replaces the former one, and cached formats hold colours resolved from
    // that.
    if (State().dest == Dest::ColorTable) {
        m_colors.clear();
        m_currentColor = ColorDef{};
        m_formats.clear();
    }
}

void Reader::DoAnsiCodePage(const RtfToken &t, int)
{
    if (t.param > 0)
        m_ansiCodePage = t.param;
}

void Reader::DoFixedCodePage(const RtfToken &, int codePage)
{
    m_ansiCodePage = codePage;
}

void Reader::DoDefaultFont(const RtfToken &t, int)
{
    m_defaultFont = t.param;
    // Formats cached for font -1, or for an undeclared font, were built from the former default.
    m_formats.clear();
}

void Reader::DoDefaultTab(const RtfToken &t, int)
{
    // Zero and negative values leave the half inch that ReadRtf set beforehand.
    if (t.param > 0) {
        QTextOption option = m_doc.defaultTextOption();
        option.setTabStopDistance(TwipsToPixels(std::min(t.param, kMaxTwips)));
        m_doc.setDefaultTextOption(option);
    }
}

void Reader::DoUnicodeSkip(const RtfToken &t, int)
{
    State().uc = std::clamp(t.param, 0, 16);
}

void Reader::DoUnicode(const RtfToken &t, int)
{
    if (m_skipChars > 0) {
        --m_skipChars;
        return;
    }
    int code = t.param < 0 ? t.param + 65536 : t.param;
    if (code < 0 || code > 0xFFFF)
        code = 0xFFFD;
    AppendChar(QChar(char16_t(code)));
    m_skipChars = State().uc;
}

void Reader::DoCharacter(const RtfToken &, int ch)
{
    AppendChar(QChar(char16_t(ch)));
}

void Reader::DoParagraph(const RtfToken &, int)
{
    Paragraph();
}

void Reader::DoCell(const RtfToken &, int)
{
    // Table cells become tab-separated text of one paragraph per row.
    AppendChar(QChar(u'\t'));
}

void Reader::DoPlain(const RtfToken &, int)
{
    // Returns to font -1, the default one, and to 12 points. Paragraph settings are kept apart and
    // stay.
    State().chr = CharProps{};
}

void Reader::DoCharFlag(const RtfToken &t, int which)
{
    // \b and \b1 switch on, \b0 switches off.
    const bool on = !t.hasParam || t.param != 0;
    CharProps &c = State().chr;
    switch (which) {
    case FlagBold: c.bold = on; break;
    case FlagItalic: c.italic = on; break;
    case FlagUnderline: c.underline = on; break;
    case FlagStrike: c.strike = on; break;
    case FlagHidden: c.hidden = on; break;
    }
}

void Reader::DoUnderlineNone(const RtfToken &, int)
{
    State().chr.underline = false;
}

void Reader::DoFont(const RtfToken &t, int)
{
    // Stored unchecked: FontOf deals with numbers the table does not declare.
    State().chr.font = t.param;
}

void Reader::DoFontSize(const RtfToken &t, int)
{
    // \fs without a number changes nothing. The lower limit keeps the size above zero.
    if (t.hasParam)
        State().chr.halfPoints = std::clamp(t.param, 1, kMaxHalfPoints);
}

void Reader::DoForeground(const RtfToken &t, int)
{
    State().chr.foreground = t.param;
}

void Reader::DoHighlight(const RtfToken &t, int)
{
    State().chr.highlight = t.param;
}

void Reader::DoScript(const RtfToken &, int script)
{
    State().chr.script = script;
}

void Reader::DoScriptStep(const RtfToken &t, int script)
{
    State().chr.script = t.hasParam && t.param == 0 ? 0 : script;
}

void Reader::DoParagraphDefault(const RtfToken &, int)
{
    // Clears tab stops, direction and a pending tab kind along with the indents.
    State().par = ParProps{};
}

void Reader::DoAlign(const RtfToken &, int align)
{
    State().par.align = Align(align);
}

void Reader::DoDirection(const RtfToken &, int rtl)
{
    State().par.rtl = rtl != 0;
}

void Reader::DoParagraphValue(const RtfToken &t, int which)
{
    ParProps &p = State().par;
    // In the order of ParValue, as which is the index.
    int *fields[] = {&p.sl, &p.slmult, &p.li, &p.ri, &p.fi, &p.sb, &p.sa};
    // Space before and after cannot be negative, while a negative \sl means an exact height and a
    // negative \fi a hanging first line. \slmult is a switch, not a length, and is not limited.
    const bool spaceAround = which == ValueSb || which == ValueSa;
    *fields[which] = which == ValueSlMult ? t.param : std::clamp(t.param, spaceAround ? 0 : -kMaxTwips, kMaxTwips);
}

void Reader::DoTabKind(const RtfToken &, int kind)
{
    State().par.nextTabType = QTextOption::TabType(kind);
}

void Reader::DoTabStop(const RtfToken &t, int)
{
    ParProps &p = State().par;
    // Negative stops, and those after the first 64, are dropped.
    if (t.param >= 0 && p.tabs.size() < 64) {
        QTextOption::Tab tab(TwipsToPixels(std::min(t.param, kMaxTwips)), p.nextTabType,
                             p.nextTabType == QTextOption::DelimiterTab ? QChar(u'.') : QChar());
        p.tabs.append(tab);
    }
    // Reset even when the stop was dropped, so that its kind does not pass to the next one.
    p.nextTabType = QTextOption::LeftTab;
}

void Reader::FontTableWord(const RtfToken &t)
{
    const QByteArrayView w = t.word;
    const int param = t.param;
    // Cached formats contain font names and character sets, which these words may change.
    m_formats.clear();
    if (w == "f") {
        // Beyond this many fonts a table is no real document's: later ones are ignored.
        if (m_fonts.size() >= kMaxFonts && !m_fonts.count(param)) {
            m_currentFontDef = -1;
            return;
        }
        m_currentFontDef = param;
        // Declaring a number again starts its definition afresh. This is still possible when the
        // table is full, because no entry is added.
        m_fonts[param] = FontDef{};
        return;
    }
    auto it = m_fonts.find(m_currentFontDef);
    // Reached by words before the first \f and by those of a font beyond the limit.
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
    else if (w == "u" && t.hasParam) {
        // A Unicode character in a font name: kept as UTF-8 until the name ends.
        const int code = param < 0 ? param + 65536 : param;
        // Bytes read so far come before this character in the name, so they are decoded and added
        // first.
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
        // The code page is looked up at the semicolon, when \fcharset or \cpg of this font has
        // normally been read.
        f.name += DecodeCodePage(CodePageOfDef(&f), f.pendingName);
        f.name = f.name.trimmed();
        f.pendingName.clear();
        m_formats.clear();
        return;
    }
    // Limits what a name without its semicolon can gather; further bytes are dropped.
    if (f.pendingName.size() < 256)
        f.pendingName.append(char(b));
}

void Reader::ColorTableWord(const RtfToken &t)
{
    const QByteArrayView w = t.word;
    const int v = std::clamp(t.param, 0, 255);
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

// Each semicolon closes one entry. In "{\colortbl;\red255\green0\blue0;}" the first closes an
// automatic entry 0 and the second makes red entry 1, which \cf1 then selects.
void Reader::ColorTableByte(uint8_t b)
{
    if (b != ';')
        return;
    // Entries past the limit are not stored; an index pointing at one gives no colour.
    if (m_colors.size() < 4096)
        m_colors.push_back(m_currentColor);
    m_currentColor = ColorDef{};
    m_formats.clear();
}

// An undeclared number falls back to the default font. Null is returned when that is not declared
// either, and callers must allow for it.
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
    // \cpg wins over \fcharset, and the document's \ansicpg serves fonts that have neither.
    if (def->codePage > 0)
        return def->codePage;
    return def->charset < 0 ? m_ansiCodePage : CodePageOfCharset(def->charset, m_ansiCodePage);
}

void Reader::AppendByte(uint8_t b)
{
    // Hidden text is dropped before PrepareRun, so it does not open a pending paragraph.
    if (State().chr.hidden)
        return;
    // Must come before the code page is worked out: it inserts text of the former run and moves
    // m_textProps to the current font.
    PrepareRun();
    const int effective = CodePageOfDef(FontOf(m_textProps.font));
    // Bytes of two code pages must not be decoded together.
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
    // The Unicode paragraph separator acts like \par.
    if (u == 0x2029) {
        Paragraph();
        return;
    }
    // Other control characters mean nothing in a text.
    if (u < 0x20 && u != u'\t')
        return;
    if (u == 0xFDD0 || u == 0xFDD1 || u == 0xFFFC) {
        // Characters the text document reserves for frames and objects.
        ch = QChar(0xFFFD);
    }
    if (State().chr.hidden)
        return;
    PrepareRun();
    // Bytes still waiting stand before this character, so they must reach m_text first.
    FlushBytes();
    m_text += ch;
}

void Reader::PrepareRun()
{
    // The old text must be inserted with the old properties before they are replaced.
    if (!(State().chr == m_textProps) || m_blockPending) {
        FlushText();
        m_textProps = State().chr;
    }
    // The paragraph announced by the last \par is opened here, now that there is text for it.
    if (m_blockPending) {
        m_cursor.insertBlock();
        m_blockPending = false;
    }
}

void Reader::FlushBytes()
{
    if (m_bytes.isEmpty())
        return;
    // Decoded as one piece, because a character may span two \'hh tokens: in code page 932,
    // \'82\'a0 is the single character U+3042.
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
        // A complete pair is stepped over whole. Halves separated by a change of format end up in
        // different insertions and are each replaced.
        if (ch.isHighSurrogate() && k + 1 < m_text.size() && m_text.at(k + 1).isLowSurrogate()) {
            ++k;
            continue;
        }
        if (ch.isSurrogate())
            m_text[k] = QChar(0xFFFD);
    }
    // Uses the properties the text was read with; the top state may have moved on since.
    m_cursor.insertText(m_text, CharFormatOf(m_textProps));
    m_text.clear();
}

// A paragraph takes the settings in force at its \par, not those at its start. The next block
// waits for text, another \par or the end.
void Reader::Paragraph()
{
    FlushText();
    // The former \par has had no text after it, so its empty paragraph is inserted now.
    if (m_blockPending)
        m_cursor.insertBlock();
    FinishBlock();
    m_blockPending = true;
}

void Reader::FinishBlock()
{
    // Replaces the whole format, so nothing remains of what insertBlock carried over from the
    // paragraph before.
    m_cursor.setBlockFormat(BlockFormatOf(State().par));
    // A length of 1 is the separator alone. An empty paragraph has no run to give it a height, so
    // its own character format must carry the font.
    if (m_cursor.block().length() <= 1)
        m_cursor.setBlockCharFormat(CharFormatOf(State().chr));
}

// The reference points into the cache and must be used before another format is added or the cache
// is cleared.
const QTextCharFormat &Reader::CharFormatOf(const CharProps &p)
{
    auto cached = m_formats.constFind(p);
    if (cached != m_formats.constEnd())
        return cached.value();
    // Adds an empty entry and fills it in place; nothing called below touches the cache, so the
    // reference holds.
    QTextCharFormat &f = m_formats[p];
    int charset = kAnsiCharset;
    if (const FontDef *def = FontOf(p.font)) {
        if (!def->name.isEmpty()) {
            f.setFontFamilies(QStringList{def->name});
            f.setFontStyleHint(def->hint);
        }
        if (def->charset >= 0)
            charset = def->charset;
    }
    // Set even without a declared font, as 0, so that runs read from RTF carry an explicit set.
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
    // Indexes outside the table and automatic entries leave the colour unset, so the default of
    // whatever draws the text applies. \cf0 usually lands here, entry 0 being commonly empty.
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
    // Without AlignAbsolute, Qt would swap left and right in a right-to-left paragraph.
    case Align::Left: b.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute); break;
    case Align::Right: b.setAlignment(Qt::AlignRight | Qt::AlignAbsolute); break;
    case Align::Center: b.setAlignment(Qt::AlignHCenter); break;
    case Align::Justify: b.setAlignment(Qt::AlignJustify); break;
    }
    b.setLayoutDirection(p.rtl ? Qt::RightToLeft : Qt::LeftToRight);
    // With \slmult1 the value counts in 240ths of a line: 240 / 2.4 is 100 percent, and 360 gives
    // 150. Otherwise a positive value is a least height and a negative one an exact height.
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

// Leading blanks are allowed. Empty or shorter input gives a shorter piece, which does not match.
bool LooksLikeRtf(const QByteArray &bytes)
{
    qsizetype i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    return bytes.mid(i, 5) == "{\\rtf";
}

// Replaces the former content of doc. Input that is not RTF is read as 1252 text, one paragraph
// per line.
void ReadRtf(const QByteArray &rtf, QTextDocument &doc)
{
    const bool undo = doc.isUndoRedoEnabled();
    // Loading is not to be undone step by step. Switching undo off also clears the history doc
    // had.
    doc.setUndoRedoEnabled(false);
    QTextOption option = doc.defaultTextOption();
    // Set before reading, so that \deftab can override it and a reused document does not keep its
    // former distance.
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
                // Drops the "\r" of "\r\n" line ends along with other control characters; tabs
                // stay.
                if (u >= 0x20 || u == u'\t')
                    line += ch;
            }
            cursor.insertText(line);
        }
    }
    doc.setUndoRedoEnabled(undo);
    // Comes last, since filling the document marks it as modified.
    doc.setModified(false);
}
