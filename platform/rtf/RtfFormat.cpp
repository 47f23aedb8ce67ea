/*
 * Keeps the character set of each run as a property of its format, and converts between twips and
 * pixels. The main work is deciding sets after an edit: every paragraph the edit touches is copied
 * into a flat list of characters, several passes settle letters, then digits, then the other
 * neutral characters, and the differences are gathered. The document is changed after that, in one
 * edit block, so that reading its fragments and altering their formats do not mix.
 */
#include "platform/rtf/RtfFormat.h"

#include "platform/DelphiMath.h"
#include "platform/ScreenMetrics.h"
#include "platform/rtf/RtfCodePage.h"

#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextFragment>
#include <algorithm>
#include <vector>

int RtfCharsetOf(const QTextCharFormat &format)
{
    return format.hasProperty(RtfCharsetProperty) ? format.intProperty(RtfCharsetProperty) : kAnsiCharset;
}

// At 96 pixels per inch, 720 twips are 48 pixels.
double TwipsToPixels(int twips)
{
    return twips * double(ScreenPPI()) / 1440.0;
}

int PixelsToTwips(double pixels)
{
    return DelphiRoundInt(pixels * 1440.0 / ScreenPPI());
}

namespace {

// One UTF-16 unit of a paragraph, with its position in the document, so that the passes can look
// at neighbours across fragment borders.
struct ScriptedChar
{
    int position;
    QChar ch;
    int charset; // as it is
    int decided; // as it becomes; kNeutralCharset while undecided
};

} // namespace

// The range is half open: the character at to is not part of the edit. Characters outside it can
// still change, namely neutral ones touching it and ideographs before its kana.
bool GiveScriptCharsets(QTextDocument &doc, int from, int to, bool joinPrevious)
{
    from = std::max(0, from);
    // characterCount includes the final paragraph separator: "abc" counts 4, so to is at most 3.
    // An empty document leaves an empty range.
    to = std::min(to, doc.characterCount() - 1);
    if (from >= to)
        return false;
    std::vector<std::pair<int, int>> changes; // position, set; in order
    // Whole paragraphs are read even when the edit covers a part, since neighbours outside it
    // influence the result.
    for (QTextBlock block = doc.findBlock(from); block.isValid() && block.position() < to; block = block.next()) {
        std::vector<ScriptedChar> chars;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid())
                continue;
            const int charset = RtfCharsetOf(frag.charFormat());
            const QString text = frag.text();
            for (qsizetype k = 0; k < text.size(); ++k)
                chars.push_back({frag.position() + int(k), text.at(k), charset, kNeutralCharset});
        }
        const int n = int(chars.size());
        auto inEdit = [&](int i) { return chars[size_t(i)].position >= from && chars[size_t(i)].position < to; };
        // Ideographs of a text with kana are Japanese, with Hangul Korean.
        int ideographs = kGb2312Charset;
        for (const ScriptedChar &c : chars) {
            const int script = ScriptCharset(c.ch, kAnsiCharset);
            if (script == kShiftJisCharset || script == kHangulCharset) {
                ideographs = script;
                // Kana settles the matter. After Hangul the search goes on, because kana further
                // along would still win.
                if (script == kShiftJisCharset)
                    break;
            }
        }
        // Letters: those of the edit by their script, each typed after the one before it;
        // the others keep theirs.
        int previous = kNeutralCharset;
        for (ScriptedChar &c : chars) {
            const bool edited = c.position >= from && c.position < to;
            // Following the previous letter keeps a word in one set: after U+0151 got 238, a typed
            // "a" stays in 238, which holds it too. The first letter of a paragraph starts from
            // its own set.
            int current = edited && previous != kNeutralCharset ? previous : c.charset;
            // An ideograph that would become 134 merely because the current set is not a CJK one
            // takes the paragraph's choice instead. The wide range is a cheap first test.
            if (c.ch.unicode() >= 0x3400 && c.ch.unicode() <= 0xFAFF && ScriptCharset(c.ch, current) == kGb2312Charset
                && current != kGb2312Charset)
                current = ideographs;
            const int script = ScriptCharset(c.ch, current);
            if (script != kNeutralCharset) {
                // Letters outside the edit keep their set, yet still become the previous letter
                // for those typed after them.
                c.decided = edited ? script : c.charset;
                previous = c.decided;
            }
        }
        // Ideographs typed before the kana that follow them were Japanese after all.
        auto ideograph = [&](int i) {
            const char16_t u = chars[size_t(i)].ch.unicode();
            return (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF) || (u >= 0xF900 && u <= 0xFAFF);
        };
        for (int i = 0; i < n; ++i) {
            if (!inEdit(i) || chars[size_t(i)].decided != kShiftJisCharset || ideograph(i))
                continue;
            // Runs back to the first character that is not an ideograph of set 134, even past the
            // start of the edit: two ideographs in 134 become 128 once kana is typed behind them.
            for (int j = i - 1; j >= 0 && ideograph(j) && chars[size_t(j)].decided == kGb2312Charset; --j)
                chars[size_t(j)].decided = kShiftJisCharset;
        }
        // Neutral characters of the edit, and those touching it, are decided anew.
        std::vector<bool> redo(size_t(n), false);
        for (int i = 0; i < n; ++i) {
            if (chars[size_t(i)].decided != kNeutralCharset || !inEdit(i))
                continue;
            redo[size_t(i)] = true;
        }
        // From each edited character, runs of neutral ones on both sides are marked, so a blank
        // left before newly typed Hebrew is reconsidered as well.
        for (int i = 0; i < n; ++i) {
            if (!inEdit(i))
                continue;
            for (int j = i - 1; j >= 0 && chars[size_t(j)].decided == kNeutralCharset; --j)
                redo[size_t(j)] = true;
            for (int j = i + 1; j < n && chars[size_t(j)].decided == kNeutralCharset; ++j)
                redo[size_t(j)] = true;
        }
        // Neutral characters left alone keep their own set and count as neighbours.
        for (int i = 0; i < n; ++i)
            if (!redo[size_t(i)] && chars[size_t(i)].decided == kNeutralCharset)
                chars[size_t(i)].decided = chars[size_t(i)].charset;
        // Digits follow the letters before them (digits after Hebrew stay Hebrew).
        for (int i = 0; i < n; ++i) {
            if (!redo[size_t(i)] || !chars[size_t(i)].ch.isDigit())
                continue;
            // Undecided blanks are passed over, and earlier digits already have their set: in a
            // Hebrew word, a blank and "12", the 1 gets 177 from the word and the 2 from the 1.
            // Digits with nothing decided before them are left to the next pass.
            for (int j = i - 1; j >= 0; --j)
                if (chars[size_t(j)].decided != kNeutralCharset) {
                    chars[size_t(i)].decided = chars[size_t(j)].decided;
                    break;
                }
        }
        const bool rtlParagraph = block.blockFormat().layoutDirection() == Qt::RightToLeft;
        for (int i = 0; i < n; ++i) {
            ScriptedChar &c = chars[size_t(i)];
            if (!redo[size_t(i)] || c.decided != kNeutralCharset)
                continue;
            // Other neutral characters being redone are looked through even if this pass has just
            // decided them, so that a row of blanks sees the same two neighbours and its result
            // does not depend on the order.
            int before = kNeutralCharset;
            int after = kNeutralCharset;
            for (int j = i - 1; j >= 0 && before == kNeutralCharset; --j)
                before = redo[size_t(j)] && !chars[size_t(j)].ch.isDigit() ? kNeutralCharset : chars[size_t(j)].decided;
            for (int j = i + 1; j < n && after == kNeutralCharset; ++j)
                after = redo[size_t(j)] && !chars[size_t(j)].ch.isDigit() ? kNeutralCharset : chars[size_t(j)].decided;
            // Between Latin (0) and Hebrew (177), a blank becomes 0 in a left-to-right paragraph
            // and 177 in a right-to-left one. Differing sets of the same direction give the one
            // before.
            if (before == kNeutralCharset && after == kNeutralCharset)
                c.decided = c.charset;
            else if (after == kNeutralCharset || before == after)
                c.decided = before == kNeutralCharset ? after : before;
            else if (before == kNeutralCharset)
                c.decided = after;
            else if (IsRightToLeftCharset(before) != IsRightToLeftCharset(after))
                c.decided = IsRightToLeftCharset(after) == rtlParagraph ? after : before;
            else
                c.decided = before;
        }
        for (const ScriptedChar &c : chars)
            if (c.decided != kNeutralCharset && c.decided != c.charset)
                changes.emplace_back(c.position, c.decided);
    }
    // Returning before a cursor opens an edit block leaves no empty undo step.
    if (changes.empty())
        return false;
    QTextCursor cursor(&doc);
    if (joinPrevious)
        cursor.joinPreviousEditBlock();
    else
        cursor.beginEditBlock();
    for (size_t i = 0; i < changes.size();) {
        size_t j = i + 1;
        // Joins neighbours of equal set into one merge. A run cannot cross paragraphs, as the
        // separator between them leaves a gap in the positions.
        while (j < changes.size() && changes[j].first == changes[j - 1].first + 1 && changes[j].second == changes[i].second)
            ++j;
        cursor.setPosition(changes[i].first);
        cursor.setPosition(changes[j - 1].first + 1, QTextCursor::KeepAnchor);
        QTextCharFormat set;
        // The format holds this one property, so merging it leaves font, size and colours as they
        // are.
        set.setProperty(RtfCharsetProperty, changes[i].second);
        cursor.mergeCharFormat(set);
        i = j;
    }
    cursor.endEditBlock();
    return true;
}
