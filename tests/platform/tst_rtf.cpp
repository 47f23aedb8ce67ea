/*
 * Checks the RTF reader, the writer, the code page tables and the RichTextValue that rests on
 * them, using Qt Test. A test reads bytes or a fixture into a QTextDocument, or builds one with a
 * cursor, and the helpers flatten its formats into short strings, so a failed comparison prints a
 * readable difference. Slots ending in _data fill a table, and the slot of the same name runs once
 * for each row. Several tests write the document and read it back, so the reader and writer are
 * also held to each other. The expected strings follow the exact spelling of the helpers: changing
 * a helper's output means changing the rows.
 */
#include "platform/rtf/RichTextValue.h"
#include "platform/rtf/RtfCodePage.h"
#include "platform/rtf/RtfFormat.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include "TestPaths.h"

#include <QtCore/QFile>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextFragment>
#include <QtTest/QTest>

using namespace Qt::StringLiterals;

namespace {

// The macro must expand to a string literal, because it is joined to the path next to it at
// compile time. A fixture that can't be opened aborts the whole run, so it can't pass for an empty
// document.
QByteArray Fixture(const QString &name)
{
    QFile f(QStringLiteral(VELMORA_FIXTURES "/rtf/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

// The name is #rrggbb without alpha, so two colours that differ only in transparency look the same
// in the dumps.
QString ColorName(const QBrush &b)
{
    return b.style() == Qt::NoBrush ? QString() : b.color().name();
}

// One line per run: the formats the reader and writer must carry.
QString DescribeRun(const QTextCharFormat &f)
{
    // The parts come in a fixed order: family, size, flags, colours, character set. Bold red 12 pt
    // Arial on yellow gives "Arial 12 b fg#ff0000 bg#ffff00 cs0".
    QStringList parts;
    const QStringList families = f.fontFamilies().toStringList();
    // Only the first family is shown, and "?" stands for a format that names none. A size that was
    // not set prints as 0.
    parts << (families.isEmpty() ? QStringLiteral("?") : families.first());
    parts << QString::number(f.fontPointSize());
    // Weights from DemiBold upwards count as bold, so the dump does not tell a semi-bold run from
    // a bold one.
    if (f.fontWeight() >= QFont::DemiBold)
        parts << QStringLiteral("b");
    if (f.fontItalic())
        parts << QStringLiteral("i");
    if (f.fontUnderline())
        parts << QStringLiteral("u");
    if (f.fontStrikeOut())
        parts << QStringLiteral("s");
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        parts << QStringLiteral("sup");
    if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        parts << QStringLiteral("sub");
    // The test is whether the property is present, not what colour it holds: a run in the
    // automatic colour has no "fg" part at all, while explicit black would show as fg#000000.
    if (f.hasProperty(QTextFormat::ForegroundBrush))
        parts << QStringLiteral("fg") + ColorName(f.foreground());
    if (f.hasProperty(QTextFormat::BackgroundBrush))
        parts << QStringLiteral("bg") + ColorName(f.background());
    parts << QStringLiteral("cs%1").arg(RtfCharsetOf(f));
    return parts.join(u' ');
}

// Alignment is always printed; the other parts appear only when they are set, so a plain paragraph
// is just "left" or "left abs".
QString DescribeBlock(const QTextBlock &block)
{
    const QTextBlockFormat f = block.blockFormat();
    QStringList parts;
    const Qt::Alignment a = f.alignment();
    parts << ((a & Qt::AlignHCenter)   ? QStringLiteral("center")
              : (a & Qt::AlignJustify) ? QStringLiteral("justify")
              : (a & Qt::AlignRight)   ? QStringLiteral("right")
                                       : QStringLiteral("left"));
    // Qt mirrors left and right in a right-to-left paragraph unless AlignAbsolute is set, so
    // "right rtl" and "right abs rtl" are opposite sides and the flag has to show.
    if ((a & Qt::AlignAbsolute))
        parts << QStringLiteral("abs");
    if (f.layoutDirection() == Qt::RightToLeft)
        parts << QStringLiteral("rtl");
    // Proportional heights are percentages, while minimum and fixed heights are lengths. Single
    // line height prints nothing, which differs from an explicit "lh100%".
    if (f.lineHeightType() == QTextBlockFormat::ProportionalHeight)
        parts << QStringLiteral("lh%1%").arg(f.lineHeight());
    else if (f.lineHeightType() == QTextBlockFormat::MinimumHeight)
        parts << QStringLiteral("min%1").arg(f.lineHeight());
    else if (f.lineHeightType() == QTextBlockFormat::FixedHeight)
        parts << QStringLiteral("fixed%1").arg(f.lineHeight());
    // The order is left, right, first line. One value other than zero prints all three, so a
    // hanging indent reads like "indent24/12/-12".
    if (f.leftMargin() || f.rightMargin() || f.textIndent())
        parts << QStringLiteral("indent%1/%2/%3").arg(f.leftMargin()).arg(f.rightMargin()).arg(f.textIndent());
    if (f.topMargin() || f.bottomMargin())
        parts << QStringLiteral("space%1/%2").arg(f.topMargin()).arg(f.bottomMargin());
    // Tabs are listed in stored order, not sorted. The number after the colon is Qt's tab type: 0
    // left, 1 right, 2 centre.
    for (const QTextOption::Tab &t : f.tabPositions())
        parts << QStringLiteral("tab%1:%2").arg(t.position).arg(int(t.type));
    return parts.join(u' ');
}

// The whole document: blocks with their formats, runs with theirs.
QStringList Dump(const QTextDocument &doc)
{
    // Two documents with equal dumps agree in text, paragraph formats and run formats, as far as
    // the two describing helpers show them.
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        out << QStringLiteral("[") + DescribeBlock(b) + QStringLiteral("]");
        // A block's length counts its paragraph separator, so 1 means no text. Such a block has no
        // fragments, and its font is found only in the block's own character format.
        if (b.length() <= 1)
            out << QStringLiteral("  (empty) ") + DescribeRun(b.charFormat());
        for (auto it = b.begin(); !it.atEnd(); ++it)
            out << QStringLiteral("  \"") + it.fragment().text() + QStringLiteral("\" ")
                       + DescribeRun(it.fragment().charFormat());
    }
    return out;
}

// The first fragment that holds the needle wins, so the needle must lie inside one run. When
// nothing matches, the default format comes back, which DescribeRun shows with "?" and size 0, so
// the comparison fails visibly.
QTextCharFormat FormatOfText(const QTextDocument &doc, const QString &needle)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(needle))
                return it.fragment().charFormat();
    return QTextCharFormat();
}

// Line separators inside a paragraph stay in its text; only real paragraphs make new entries.
QStringList Blocks(const QTextDocument &doc)
{
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        out << b.text();
    return out;
}

// A one-paragraph text in a font of the set charset.
void FillInSet(QTextDocument &doc, const QString &text, int charset, bool rtl)
{
    QTextCursor c(&doc);
    QTextBlockFormat b;
    b.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    // The block format goes on the empty document's one block before the text, so the direction is
    // already set when the character sets are decided.
    c.setBlockFormat(b);
    QTextCharFormat f;
    // The character set is the only property given; no family or size is needed for these tests.
    f.setProperty(RtfCharsetProperty, charset);
    c.insertText(text, f);
}

// "text:set|text:set": the runs of one character set.
QString SetRuns(const QTextDocument &doc)
{
    QStringList runs;
    QString run;
    // On the first character the set differs from this starting value, but the run is still empty,
    // so nothing is put out for it.
    int set = -2;
    // A run is not closed at a paragraph end or where another format changes, only where the
    // character set changes.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            for (QChar ch : it.fragment().text()) {
                const int cs = RtfCharsetOf(it.fragment().charFormat());
                // The finished run is labelled with the old set before that is replaced. "ABC " in
                // set 1 followed by Hebrew letters puts out "ABC :1" and starts anew.
                if (cs != set && !run.isEmpty()) {
                    runs << run + QStringLiteral(":%1").arg(set);
                    run.clear();
                }
                set = cs;
                run += ch;
            }
    // The last run has no change after it to close it, so it is added here. A document without
    // text gives an empty string.
    if (!run.isEmpty())
        runs << run + QStringLiteral(":%1").arg(set);
    return runs.join(u'|');
}

} // namespace

// The class has no fields: each test builds its own documents.
class TestRtf : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row names a fixture, a piece of text inside one run, and the DescribeRun string
    // expected for that run.
    void readRuns_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<QString>("expected");
        QTest::newRow("colour, highlight, bold")
            << "formats.rtf" << "Red bold" << "Arial 12 b fg#ff0000 bg#ffff00 cs0";
        QTest::newRow("auto colour, highlight 0") << "formats.rtf" << " plain " << "Arial 12 cs0";
        QTest::newRow("second font, 18 pt italic") << "formats.rtf" << "Times italic" << "Times New Roman 18 i cs0";
        QTest::newRow("underline") << "formats.rtf" << "underlined" << "Times New Roman 18 u cs0";
        QTest::newRow("strike") << "formats.rtf" << "struck" << "Times New Roman 18 s cs0";
        // The paragraph holds "H2O x2", and the first match is taken, so this row checks the 2 of
        // H2O.
        QTest::newRow("subscript") << "formats.rtf" << "2" << "Times New Roman 18 sub cs0";
        QTest::newRow("small courier") << "formats.rtf" << "small courier" << "Courier New 8 cs0";
        QTest::newRow("placeholder run") << "formats.rtf" << "%%NAME%%" << "Arial 10 fg#0000ff cs0";
        QTest::newRow("hebrew run") << "rtl.rtf" << QString::fromUtf8("שלום") << "Arial 12 cs177";
        QTest::newRow("arabic run") << "rtl.rtf" << QString::fromUtf8("العربية") << "Arial 12 cs178";
        QTest::newRow("latin run beside hebrew") << "rtl.rtf" << " abc" << "Arial 12 cs0";
        // The letters and the reported set are checked apart: the Cyrillic text must be found in a
        // run that still reports set 0.
        QTest::newRow("font without charset, document code page")
            << "other-program.rtf" << QString::fromUtf8("Привет") << "Verdana 14 fg#008000 cs0";
        QTest::newRow("group ends bold") << "other-program.rtf" << "bold" << "Arial 14 b fg#008000 cs0";
        QTest::newRow("plain resets") << "other-program.rtf" << QString::fromUtf8("да") << "Times New Roman 10 cs204";
    }
    void readRuns()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, needle);
        QFETCH(QString, expected);
        QTextDocument doc;
        ReadRtf(Fixture(fixture), doc);
        QCOMPARE(DescribeRun(FormatOfText(doc, needle)), expected);
    }

    // Texts and formats are parallel lists with one entry for each paragraph, empty ones included.
    // "abs" goes with left and right only; centred and justified paragraphs carry no such flag.
    void readBlocks_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("formats");
        QTest::newRow("formats") << "formats.rtf"
                                 << QStringList{"Red bold on yellow plain Times italic",
                                                "underlined struck H2O x2 small courier",
                                                "justified blue %%NAME%%"}
                                 << QStringList{"center lh150%", "center lh150%", "justify"};
        QTest::newRow("right-to-left")
            << "rtl.rtf"
            << QStringList{QString::fromUtf8("שלום abc"), QString::fromUtf8("אב left"),
                           QString::fromUtf8("العربية"), QString::fromUtf8("אבגx")}
            << QStringList{"right abs rtl", "left abs rtl", "center rtl", "right abs"};
        QTest::newRow("code pages")
            << "codepages.rtf"
            << QStringList{QString::fromUtf8("café €"), QString::fromUtf8("йом"), QString::fromUtf8("αβγ"),
                           QString::fromUtf8("šč"), QString::fromUtf8("ığ"), QString::fromUtf8("ąš"),
                           QString::fromUtf8("é")}
            << QStringList{"left abs", "left abs", "left abs", "left abs", "left abs", "left abs", "left abs"};
        QTest::newRow("stylesheet, info and tables of another program")
            << "other-program.rtf" << QStringList{QString::fromUtf8("Привет bold"), QString::fromUtf8("да")}
            << QStringList{"center", "left abs"};
        QTest::newRow("skipped destinations, pict with bin")
            << "destinations.rtf" << QStringList{"beforeafter end"} << QStringList{"left abs"};
        // The U+2028 in "triple" is a line break within one paragraph, so both lines share one
        // entry and one format.
        QTest::newRow("tabs, indents, spacing")
            << "paragraphs.rtf"
            << QStringList{"a\tb\tc", "", "double", "two and a half",
                           QStringLiteral("triple") + QChar(0x2028) + QStringLiteral("second line"), "exactly", "",
                           "centred", "last"}
            << QStringList{"left abs lh115% indent24/12/-12 space8/4 tab48:0 tab288:1 tab192:2",
                           "left abs lh100%",
                           "left abs lh200%",
                           "left abs lh250%",
                           "left abs lh300%",
                           "left abs fixed20",
                           "left abs min20",
                           "center",
                           "left abs"};
    }
    void readBlocks()
    {
        QFETCH(QString, fixture);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, formats);
        QTextDocument doc;
        ReadRtf(Fixture(fixture), doc);
        // Texts are compared before formats, so a lost or extra paragraph is reported as such and
        // not as a row of shifted formats.
        QCOMPARE(Blocks(doc), texts);
        QStringList got;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            got << DescribeBlock(b);
        QCOMPARE(got, formats);
    }

    void emptyParagraphKeepsItsSize()
    {
        QTextDocument doc;
        ReadRtf(Fixture("paragraphs.rtf"), doc);
        // Blocks count from 0, so 6 is the empty paragraph between "exactly" and "centred". Having
        // no runs, it can keep its 24 pt only in the block's character format.
        QCOMPARE(doc.findBlockByNumber(6).charFormat().fontPointSize(), 24.0);
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("fixture");
        for (const char *f :
             {"formats.rtf", "rtl.rtf", "codepages.rtf", "destinations.rtf", "paragraphs.rtf", "other-program.rtf"})
            QTest::newRow(f) << QString::fromLatin1(f);
    }
    // The fixture's bytes are not compared with the written ones, since the writer has its own way
    // of putting things. What must survive is the document: read, written and read again, it gives
    // the same dump.
    void roundTrip()
    {
        QFETCH(QString, fixture);
        QTextDocument first;
        ReadRtf(Fixture(fixture), first);
        const QByteArray written = WriteRtf(first);
        QTextDocument second;
        ReadRtf(written, second);
        QCOMPARE(Dump(second), Dump(first));
        // Written once more, the output is stable.
        QCOMPARE(WriteRtf(second), written);
    }

    void writerDialect()
    {
        QTextDocument doc;
        ReadRtf(Fixture("formats.rtf"), doc);
        const QByteArray rtf = WriteRtf(doc);
        QVERIFY2(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0"), rtf.constData());
        QVERIFY(rtf.contains("{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"));
        // The entry before the first semicolon is empty and stands for the automatic colour, so
        // red is colour 1 and not 0.
        QVERIFY(rtf.contains("{\\colortbl ;\\red255\\green0\\blue0;"));
        // With \slmult1 the spacing counts in 240ths of a line: 360 / 240 = 1.5, the "lh150%" that
        // readBlocks expects of this paragraph.
        QVERIFY(rtf.contains("\\viewkind4\\uc1\\pard\\qc\\sl360\\slmult1"));
        QVERIFY(rtf.contains("%%NAME%%"));
        QVERIFY(rtf.endsWith("\\par\r\n}\r\n"));
    }

    void writerEscapes_data()
    {
        QTest::addColumn<int>("charset");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("braces and backslash") << 0 << "a{b}\\c" << QByteArray("a\\{b\\}\\\\c");
        QTest::newRow("cp1252 letter") << 0 << QString::fromUtf8("é€") << QByteArray("\\'e9\\'80");
        QTest::newRow("outside the code page") << 0 << QString::fromUtf8("א") << QByteArray("\\u1488?");
        QTest::newRow("hebrew in its code page") << 177 << QString::fromUtf8("א") << QByteArray("\\'e0");
        // Byte e9 is é in the Western code page and й in the Cyrillic one, so the run's character
        // set decides which letter comes back.
        QTest::newRow("cyrillic in its code page") << 204 << QString::fromUtf8("й") << QByteArray("\\'e9");
        QTest::newRow("above 32767") << 0 << QString(QChar(0xFF21)) << QByteArray("\\u-223?");
        // The blank after \tab ends the control word and is not text, so the reader must not
        // return it.
        QTest::newRow("tab") << 0 << "a\tb" << QByteArray("a\\tab b");
    }
    void writerEscapes()
    {
        QFETCH(int, charset);
        QFETCH(QString, text);
        QFETCH(QByteArray, expected);
        QTextDocument doc;
        QTextCursor cursor(&doc);
        QTextCharFormat f;
        f.setFontFamilies(QStringList{"Arial"});
        f.setFontPointSize(12);
        f.setProperty(RtfCharsetProperty, charset);
        cursor.insertText(text, f);
        const QByteArray rtf = WriteRtf(doc);
        // Font sizes are in half points, so 12 pt is \fs24. Matching from there to \par pins the
        // whole text of the run, so nothing else may stand in between.
        QVERIFY2(rtf.contains("\\fs24 " + expected + "\\par"), rtf.constData());
        QTextDocument back;
        ReadRtf(rtf, back);
        QCOMPARE(back.toPlainText(), text);
    }

    // A placeholder stays one piece of the source even when formats change around it.
    void placeholderStaysContiguous()
    {
        QTextDocument doc;
        QTextCursor cursor(&doc);
        QTextCharFormat plain;
        plain.setFontFamilies(QStringList{"Arial"});
        plain.setFontPointSize(12);
        QTextCharFormat bold = plain;
        bold.setFontWeight(QFont::Bold);
        cursor.insertText("Dear ", plain);
        cursor.insertText("%%NAME%%", bold);
        cursor.insertText(",", plain);
        // The bold words must stand before and after the placeholder, with no control word inside
        // it, so a plain search of the bytes still finds %%NAME%%. The blank after \b0 ends that
        // word and is not text.
        QVERIFY(WriteRtf(doc).contains("\\b %%NAME%%\\b0 ,"));
    }

    void transparentBackgroundIsNoHighlight()
    {
        QTextDocument doc;
        QTextCursor cursor(&doc);
        QTextCharFormat f;
        // This sets a solid brush with alpha 0, so the background property is present. Testing for
        // the property alone would take it for a highlight.
        f.setBackground(QColor(Qt::transparent));
        f.setForeground(QColor(0, 128, 0));
        cursor.insertText("x", f);
        const QByteArray rtf = WriteRtf(doc);
        QVERIFY2(!rtf.contains("\\highlight"), rtf.constData());
        // The closing brace right after the green entry shows that the transparent colour was not
        // put into the table either.
        QVERIFY(rtf.contains("{\\colortbl ;\\red0\\green128\\blue0;}"));
    }

    // In Qt, leading has the value of left and trailing that of right. Without AlignAbsolute both
    // are mirrored in a right-to-left paragraph, so leading must come out as \qr.
    void rightToLeftAlignmentWrittenAbsolute_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("leading is right") << int(Qt::AlignLeading) << QByteArray("\\rtlpar\\qr");
        // Left is written as no alignment word at all: the next word after \rtlpar already begins
        // with f.
        QTest::newRow("absolute left") << int(Qt::AlignLeft | Qt::AlignAbsolute) << QByteArray("\\rtlpar\\f");
        QTest::newRow("trailing is left") << int(Qt::AlignTrailing) << QByteArray("\\rtlpar\\f");
        QTest::newRow("absolute right") << int(Qt::AlignRight | Qt::AlignAbsolute) << QByteArray("\\rtlpar\\qr");
    }
    void rightToLeftAlignmentWrittenAbsolute()
    {
        QFETCH(int, alignment);
        QFETCH(QByteArray, expected);
        QTextDocument doc;
        QTextCursor cursor(&doc);
        QTextBlockFormat b;
        b.setLayoutDirection(Qt::RightToLeft);
        b.setAlignment(Qt::Alignment(alignment));
        cursor.setBlockFormat(b);
        cursor.insertText(QString::fromUtf8("שלום"));
        const QByteArray rtf = WriteRtf(doc);
        QVERIFY2(rtf.contains("\\pard" + expected), rtf.constData());
        // Text typed without a character set is written with the one its letters need.
        QVERIFY(rtf.contains("\\fcharset177"));
    }

    // Each row gives damaged or extreme input and the text that must still come out of it. Formats
    // are not compared, so a row such as the huge font size only pins that the text survives.
    void malformed_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QByteArray() << "";
        QTest::newRow("header only") << QByteArray("{\\rtf") << "";
        QTest::newRow("unclosed groups") << QByteArray("{\\rtf1 {\\b {\\i abc") << "abc";
        // The first closing brace ends the document, so the spare braces and the b after them are
        // ignored.
        QTest::newRow("extra closing braces") << QByteArray("{\\rtf1 a}}}}b") << "a";
        // The text after the closing braces is expected too, so the reader must find its way back
        // out of all 10000 levels and not merely survive them.
        QTest::newRow("10000 nested groups")
            << QByteArray("{\\rtf1 ") + QByteArray(10000, '{') + "deep" + QByteArray(10000, '}') + " out}"
            << "deep out";
        QTest::newRow("200000 unclosed groups") << QByteArray("{\\rtf1 x") + QByteArray(200000, '{') << "x";
        QTest::newRow("font index out of range") << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f99999 a\\f-5 b}")
                                                 << "ab";
        QTest::newRow("colour index out of range")
            << QByteArray("{\\rtf1{\\colortbl ;\\red1\\green2\\blue3;}\\cf7 a\\highlight-1 b\\cf2147483647 c}") << "abc";
        // The count is larger than the bytes that remain, so the rest of the input is taken as
        // binary data and the read ends there.
        QTest::newRow("bin past the end") << QByteArray("{\\rtf1 a{\\pict\\bin99999 xyz") << "a";
        // The number does not fit in 32 bits. It must still act as a huge count that swallows the
        // rest; wrapped to a small or negative one, it would let the b through.
        QTest::newRow("bin huge parameter") << QByteArray("{\\rtf1 a\\bin99999999999999 b}") << "a";
        // A negative count skips nothing, so the b after it is still text.
        QTest::newRow("bin negative") << QByteArray("{\\rtf1 a\\bin-5 b}") << "ab";
        // Without two hex digits there is no byte to decode; what follows the quote is kept as
        // ordinary text.
        QTest::newRow("truncated hex") << QByteArray("{\\rtf1 a\\'4") << "a4";
        QTest::newRow("bad hex") << QByteArray("{\\rtf1 a\\'zzb}") << "azzb";
        QTest::newRow("backslash at end") << QByteArray("{\\rtf1 a\\") << "a";
        QTest::newRow("unicode out of range") << QByteArray("{\\rtf1 \\u99999999?\\u-99999?x}")
                                              << QString(QChar(0xFFFD)) + QChar(0xFFFD) + "x";
        // 65536 - 10240 = 55296, which is 0xD800, the first half of a pair with no second half, so
        // U+FFFD takes its place.
        QTest::newRow("lone surrogate") << QByteArray("{\\rtf1 \\u-10240?x}") << QString(QChar(0xFFFD)) + "x";
        // -10179 is 0xD83D and -8704 is 0xDE00, which together make U+1F600. The fallback question
        // mark stands between the halves, so the first has to be held until the second arrives.
        QTest::newRow("surrogate pair") << QByteArray("{\\rtf1 \\u-10179?\\u-8704?}")
                                        << QString::fromUtf8("\xF0\x9F\x98\x80");
        QTest::newRow("huge font size") << QByteArray("{\\rtf1 \\fs999999999 a\\fs0 b}") << "ab";
        QTest::newRow("long control word") << QByteArray("{\\rtf1 \\") + QByteArray(5000, 'a') + " z}" << "z";
        QTest::newRow("uc skip past group end") << QByteArray("{\\rtf1 {\\uc5\\u1488}x}") << QString::fromUtf8("אx");
        // 65532 is U+FFFC and 64976 is U+FDD0. QTextDocument uses these for embedded objects and
        // frame borders, so as text they become U+FFFD.
        QTest::newRow("reserved characters") << QByteArray("{\\rtf1 a\\u65532?\\u64976?b}")
                                             << QStringLiteral("a\uFFFD\uFFFDb");
        // Input without an RTF header is read as plain text: CR LF is one line end, the control
        // byte 0x13 is dropped, and 0xe9 becomes é.
        QTest::newRow("plain text") << QByteArray("not rtf\r\nsecond \x13\xe9") << QString::fromUtf8("not rtf\nsecond é");
    }
    void malformed()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        QTextDocument doc;
        ReadRtf(rtf, doc);
        QCOMPARE(doc.toPlainText(), text);
        // Whatever was read can be written and read again.
        QTextDocument again;
        ReadRtf(WriteRtf(doc), again);
        QCOMPARE(again.toPlainText(), text);
    }

    void specialText_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");
        QTest::newRow("symbols") << QByteArray("{\\rtf1 a\\~b\\emdash c\\{\\}\\\\\\line d}")
                                 << QStringLiteral("a\u00A0b\u2014c{}\\\u2028d");
        // The one blank in the result stands between the closing brace and \v. The blanks after \v
        // and \v0 only end those words.
        QTest::newRow("hidden text") << QByteArray("{\\rtf1 shown{\\v hidden} \\v x\\v0 too}") << "shown too";
        // Each \cell becomes a tab, the last in the row included, and \row ends the paragraph,
        // hence the tab before the line end.
        QTest::newRow("table cells") << QByteArray("{\\rtf1\\trowd a\\cell b\\cell\\row c}") << "a\tb\t\nc";
        QTest::newRow("field result shown")
            << QByteArray("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt link}}}") << "link";
        QTest::newRow("unicode font name")
            << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset128 \\u12354?B;}}\\f0 t}") << "t";
        // Control characters by number mean nothing; a tab is a tab.
        QTest::newRow("control characters by number")
            << QByteArray("{\\rtf1 a\\u1?\\u11?\\u26?\\u27?\\u31?b}") << "ab";
        QTest::newRow("tab, line ends and NUL by number")
            << QByteArray("{\\rtf1 a\\u9?b\\u10?\\u13?\\u0?c}") << "a\tbc";
        // The \par before the closing brace ends the paragraph without leaving an empty one behind
        // it.
        QTest::newRow("text after the document") << QByteArray("{\\rtf1 a\\par}b\\par c") << "a";
    }
    void specialText()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        QTextDocument doc;
        ReadRtf(rtf, doc);
        // Raw text keeps no-break spaces and line separators as they are.
        QCOMPARE(doc.toRawText().replace(QChar::ParagraphSeparator, u'\n'), text);
    }

    // The last paragraph, with or without a closing \par, keeps the formatting in force
    // at the document's closing brace.
    void lastParagraph_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QStringList>("blocks");
        QTest::newRow("centred title") << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\qc\\sl360\\slmult1"
                                                     "\\f0\\fs24 Title}")
                                       << QStringList{"center lh150%"};
        QTest::newRow("right to left") << QByteArray("{\\rtf1\\ansi\\pard\\rtlpar\\qr Shalom}")
                                       << QStringList{"right abs rtl"};
        QTest::newRow("two paragraphs") << QByteArray("{\\rtf1\\pard\\qr A\\par\\pard\\qc B}")
                                        << QStringList{"right abs", "center"};
        // The \pard\qr after the last \par has no text, so it neither makes a paragraph nor
        // changes the one already closed.
        QTest::newRow("closed by par") << QByteArray("{\\rtf1\\pard\\qc A\\par\\pard\\qr}")
                                       << QStringList{"center"};
        QTest::newRow("text after the document")
            << QByteArray("{\\rtf1\\pard\\qc A}\\pard\\ql B\\par C") << QStringList{"center"};
    }
    void lastParagraph()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QStringList, blocks);
        QTextDocument doc;
        ReadRtf(rtf, doc);
        QStringList got;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            got << DescribeBlock(b);
        QCOMPARE(got, blocks);
    }

    void strikeOut_data()
    {
        QTest::addColumn<QByteArray>("word");
        QTest::addColumn<bool>("struck");
        QTest::newRow("strike") << QByteArray("\\strike") << true;
        // This word ends in the letter d with the parameter 1, while the next row's word ends in
        // the letter l and has no parameter. They look alike but are different control words.
        QTest::newRow("double") << QByteArray("\\striked1") << true;
        QTest::newRow("double, other spelling") << QByteArray("\\strikedl") << true;
        QTest::newRow("double off") << QByteArray("\\strikedl0") << false;
    }
    void strikeOut()
    {
        QFETCH(QByteArray, word);
        QFETCH(bool, struck);
        QTextDocument doc;
        ReadRtf("{\\rtf1 " + word + " x}", doc);
        QCOMPARE(FormatOfText(doc, "x").fontStrikeOut(), struck);
    }

    // A font table beyond any real document's size: the fonts past the limit are
    // ignored, their runs take the default font.
    void fontTableCapped()
    {
        // The limit itself is not pinned: font 5 must be kept and font 2999 must not, so it may
        // lie anywhere between. \deff0 makes Font0 the one to fall back on.
        QByteArray rtf = "{\\rtf1\\deff0{\\fonttbl";
        for (int i = 0; i < 3000; ++i)
            rtf += "{\\f" + QByteArray::number(i) + " Font" + QByteArray::number(i) + ";}";
        rtf += "}\\f5 a\\f2999 b}";
        QTextDocument doc;
        ReadRtf(rtf, doc);
        QCOMPARE(FormatOfText(doc, "a").fontFamilies().toStringList(), QStringList{"Font5"});
        QCOMPARE(FormatOfText(doc, "b").fontFamilies().toStringList(), QStringList{"Font0"});
    }

    // Documents may name any code page: the decoding tables stay one per known one.
    void codePageTablesStayFew()
    {
        // Each document names two code pages, so the loop goes through 600 different numbers. Byte
        // e9 must come out as é each time, as in the Western code page.
        for (int cp = 20000; cp < 20300; ++cp) {
            QTextDocument doc;
            ReadRtf("{\\rtf1\\ansi\\ansicpg" + QByteArray::number(cp) + "{\\fonttbl{\\f0\\cpg" + QByteArray::number(cp + 1000)
                        + " A;}}\\f0 \\'e9}",
                    doc);
            QCOMPARE(doc.toPlainText(), QString::fromUtf8("é"));
        }
        QVERIFY(CodePageTableCount() <= 17);
    }

    // Every character a single-byte code page holds is written as its byte and read back.
    void codePagesRoundTrip_data()
    {
        QTest::addColumn<int>("codePage");
        for (int cp : {437, 850, 874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 10000})
            QTest::newRow(QByteArray::number(cp).constData()) << cp;
    }
    void codePagesRoundTrip()
    {
        QFETCH(int, codePage);
        for (int b = 0; b < 256; ++b) {
            const QString ch = DecodeCodePage(codePage, QByteArray(1, char(b)));
            QCOMPARE(ch.size(), 1);
            if (ch.at(0) == QChar(0xFFFD))
                continue; // a byte the code page leaves unassigned
            // The comparison goes by character and not by byte, so the encoder may choose another
            // byte as long as it decodes to the same character. A negative result means that the
            // character has no byte.
            const int written = EncodeCodePageChar(codePage, ch.at(0));
            QVERIFY2(written >= 0, qPrintable(QStringLiteral("byte %1").arg(b)));
            QCOMPARE(DecodeCodePage(codePage, QByteArray(1, char(written))), ch);
        }
    }

    void fontNames()
    {
        QTextDocument doc;
        // U+12354 is あ, and in set 128 the two bytes 82 a0 are the same letter. They must be
        // joined before decoding, since neither is a letter alone.
        ReadRtf("{\\rtf1{\\fonttbl{\\f0\\fcharset128 \\u12354?B;}{\\f1\\fcharset128 \\'82\\'a0;}}\\f0 a\\f1 b}", doc);
        QCOMPARE(FormatOfText(doc, "a").fontFamilies().toStringList(), QStringList{QString::fromUtf8("あB")});
        QCOMPARE(FormatOfText(doc, "b").fontFamilies().toStringList(), QStringList{QString::fromUtf8("あ")});
        QCOMPARE(RtfCharsetOf(FormatOfText(doc, "b")), 128);
    }

    void valueKeepsSourceUntilEdited()
    {
        const QByteArray source = Fixture("formats.rtf");
        RichTextValue value(source);
        QCOMPARE(value.Document().blockCount(), 3);
        // An unedited value gives back the very bytes it was made from, not what the writer would
        // make of them.
        QCOMPARE(value.Rtf(), source);
        RichTextValue copy = value;
        QCOMPARE(copy.Rtf(), source);

        QTextCursor cursor(&value.Edit());
        QVERIFY(value.KeepsSource()); // opening for editing changes nothing yet
        // The end of the document lies right after the placeholder, so the typed mark must be
        // found there once the new RTF is read back.
        cursor.movePosition(QTextCursor::End);
        cursor.insertText("!");
        QVERIFY(!value.KeepsSource());
        QVERIFY(value.Rtf() != source);
        QTextDocument back;
        ReadRtf(value.Rtf(), back);
        QVERIFY(back.toPlainText().endsWith("%%NAME%%!"));
        QCOMPARE(copy.Rtf(), source); // the copy is a value of its own

        value.SetRtf(source);
        QVERIFY(value.KeepsSource());
        QCOMPARE(value.Rtf(), source);
    }

    // Text given in one go takes the sets of its scripts, and so does the same text typed
    // a character at a time (each typed in the set of the one before it, as a caret does).
    void scriptCharsets_data()
    {
        QTest::addColumn<int>("fontSet");
        QTest::addColumn<bool>("rtl");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("runs");
        QTest::newRow("latin keeps the font's set") << 1 << false << u"Hello, world"_s << u"Hello, world:1"_s;
        // A blank between scripts goes by the paragraph's direction: from left to right it joins
        // the Latin side. Latin at the start keeps the font's set 1, while Latin after Hebrew gets
        // 0, since a typed letter has only the set before it to go by.
        QTest::newRow("hebrew between latin")
            << 1 << false << u"ABC שלום עולם DEF"_s << u"ABC :1|שלום עולם:177| DEF:0"_s;
        // In a right-to-left paragraph the same blank joins the Hebrew side.
        QTest::newRow("hebrew in a right-to-left paragraph")
            << 1 << true << u"שלום ABC"_s << u"שלום :177|ABC:0"_s;
        QTest::newRow("digits after hebrew") << 0 << false << u"שלום 123"_s << u"שלום 123:177"_s;
        QTest::newRow("digits after latin") << 0 << false << u"abc 12 שלום"_s << u"abc 12 :0|שלום:177"_s;
        QTest::newRow("arabic") << 0 << false << u"سلام عليكم"_s << u"سلام عليكم:178"_s;
        QTest::newRow("greek") << 1 << false << u"Καλημέρα"_s << u"Καλημέρα:161"_s;
        QTest::newRow("cyrillic") << 0 << false << u"Привет мир"_s << u"Привет мир:204"_s;
        QTest::newRow("thai") << 0 << false << u"สวัสดี"_s << u"สวัสดี:222"_s;
        QTest::newRow("central european") << 1 << false << u"Łódź"_s << u"Łódź:238"_s;
        // Plain letters after ī stay in the Baltic set, so a word is not split again; only the R
        // before it keeps the font's set. Compare "latin after greek" below, where plain letters
        // do leave the set.
        QTest::newRow("baltic") << 1 << false << u"Rīga"_s << u"R:1|īga:186"_s;
        QTest::newRow("turkish") << 1 << false << u"Ağrı"_s << u"A:1|ğrı:162"_s;
        QTest::newRow("vietnamese") << 1 << false << u"Việt"_s << u"Vi:1|ệt:163"_s;
        QTest::newRow("accents of the western set") << 1 << false << u"Café crème"_s << u"Café crème:1"_s;
        // Typed one at a time, three Han characters come before the first kana, yet the whole run
        // must end in set 128. Han alone in a Western font gets 134, as the Chinese row shows.
        QTest::newRow("japanese") << 1 << false << u"日本語のテキスト"_s << u"日本語のテキスト:128"_s;
        QTest::newRow("korean") << 1 << false << u"한국어"_s << u"한국어:129"_s;
        QTest::newRow("chinese") << 1 << false << u"中文"_s << u"中文:134"_s;
        QTest::newRow("traditional chinese font keeps its set") << 136 << false << u"中文"_s << u"中文:136"_s;
        QTest::newRow("latin after greek") << 161 << false << u"abc"_s << u"abc:0"_s;
        QTest::newRow("picture font keeps its letters") << 2 << false << u"abc"_s << u"abc:2"_s;
        QTest::newRow("blanks alone") << 1 << false << u"  "_s << u"  :1"_s;
    }
    void scriptCharsets()
    {
        QFETCH(int, fontSet);
        QFETCH(bool, rtl);
        QFETCH(QString, text);
        QFETCH(QString, runs);
        QTextDocument pasted;
        FillInSet(pasted, text, fontSet, rtl);
        // The range is given in document positions, from inclusive to exclusive. With one
        // paragraph these equal the indexes in the string.
        GiveScriptCharsets(pasted, 0, int(text.size()));
        QCOMPARE(SetRuns(pasted), runs);

        QTextDocument typed;
        FillInSet(typed, text.left(1), fontSet, rtl);
        GiveScriptCharsets(typed, 0, 1);
        QTextCursor caret(&typed);
        for (QChar ch : text.mid(1)) {
            caret.movePosition(QTextCursor::End);
            const int at = caret.position();
            // The caret's format is that of the character before it, so each new letter starts out
            // in its neighbour's set, as the comment above the rows describes.
            caret.insertText(QString(ch), caret.charFormat());
            // Only the new character is in the range. The last argument is passed for typed text
            // only; the pasted text above goes without it.
            GiveScriptCharsets(typed, at, at + 1, true);
        }
        QCOMPARE(SetRuns(typed), runs);

        // The sets reach the RTF, and come back from it.
        const QByteArray rtf = WriteRtf(pasted);
        QTextDocument read;
        ReadRtf(rtf, read);
        QCOMPARE(SetRuns(read), runs);
        QCOMPARE(read.toPlainText(), text);
    }

    // Blanks and punctuation between runs are decided anew when text is typed next to them;
    // text that was not touched keeps its sets.
    void blankBetweenScriptsDecidedAnew_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("runs");
        // "before" is runs as SetRuns writes them.
        QTest::newRow("latin typed after a hebrew blank")
            << u"שלום :177"_s << 5 << u"DEF"_s << u"שלום:177| DEF:0"_s;
        QTest::newRow("hebrew typed after a latin blank")
            << u"ABC :0"_s << 4 << u"שלום"_s << u"ABC :0|שלום:177"_s;
        QTest::newRow("hebrew word between hebrew words")
            << u"שלום :177|, ABC:0"_s << 5 << u"עולם"_s << u"שלום עולם:177|, ABC:0"_s;
        // The letters abc would not get set 177 by themselves, but they lie outside the typed
        // range and must not be decided again.
        QTest::newRow("untouched latin in a hebrew font stays")
            << u"abc:177|  :0"_s << 5 << u"x"_s << u"abc:177|  x:0"_s;
    }
    void blankBetweenScriptsDecidedAnew()
    {
        QFETCH(QString, before);
        QFETCH(int, at);
        QFETCH(QString, typed);
        QFETCH(QString, runs);
        QTextDocument doc;
        QTextCursor c(&doc);
        for (const QString &run : before.split(u'|')) {
            // The last colon is the divider, so a run's text may hold colons itself, though not
            // the bar that separates runs.
            const qsizetype colon = run.lastIndexOf(u':');
            QTextCharFormat f;
            f.setProperty(RtfCharsetProperty, run.mid(colon + 1).toInt());
            c.insertText(run.left(colon), f);
        }
        c.setPosition(at);
        // Inserted without a format, the text takes that of the character before it, often the
        // wrong set for its script; the next call has to correct that.
        c.insertText(typed);
        GiveScriptCharsets(doc, at, at + int(typed.size()));
        QCOMPARE(SetRuns(doc), runs);
    }

    // Stored lengths are kept within 22 inches (31680 twips): a line spacing of millions
    // of twips is laid out at once, as the largest one.
    void storedLengthsBounded_data()
    {
        QTest::addColumn<QByteArray>("words");
        QTest::addColumn<QString>("block");
        // The expected strings are built from the same conversion and the same number formatting
        // as DescribeBlock uses, so they agree to the digit.
        const double most = TwipsToPixels(31680);
        // The spacing is held to 31680 first and then divided by 240, giving 132 lines, or 13200%.
        QTest::newRow("huge proportional spacing") << QByteArray("\\sl48118030\\slmult1") << u"left abs lh13200%"_s;
        // A negative \sl means an exact height, and a positive one without \slmult1, as in the
        // next row, a minimum. The sign picks the kind and the size is limited afterwards.
        QTest::newRow("huge exact spacing")
            << QByteArray("\\sl-99999999\\slmult0") << u"left abs fixed%1"_s.arg(most);
        QTest::newRow("huge least spacing") << QByteArray("\\sl99999999") << u"left abs min%1"_s.arg(most);
        // Indents may be negative, so they are limited on both sides. The space before a paragraph
        // may not: -500 becomes 0 in the next row.
        QTest::newRow("indents") << QByteArray("\\li99999999\\ri-99999999\\fi-2147483647")
                                 << u"left abs indent%1/%2/%3"_s.arg(most).arg(-most).arg(-most);
        QTest::newRow("space before and after")
            << QByteArray("\\sb-500\\sa99999999") << u"left abs space0/%1"_s.arg(most);
        QTest::newRow("tab stop") << QByteArray("\\tx99999999") << u"left abs tab%1:0"_s.arg(most);
        QTest::newRow("lengths in range stay") << QByteArray("\\li1440\\sl360\\slmult1")
                                               << u"left abs lh150% indent%1/0/0"_s.arg(TwipsToPixels(1440));
    }
    void storedLengthsBounded()
    {
        QFETCH(QByteArray, words);
        QFETCH(QString, block);
        QTextDocument doc;
        ReadRtf("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\pard" + words + " text\\par}", doc);
        QCOMPARE(DescribeBlock(doc.begin()), block);
    }

    // Texts with such lengths are read and laid out, drawn at a high zoom, and end.
    void hostileLengthsLaidOut_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("short") << u"line-spacing-huge.rtf"_s;
        QTest::newRow("long") << u"line-spacing-huge-long.rtf"_s;
    }
    void hostileLengthsLaidOut()
    {
        QFETCH(QString, fixture);
        QTextDocument doc;
        ReadRtf(Fixture(fixture), doc);
        QVERIFY(doc.toPlainText().contains(u"double"_s));
        // Setting a width makes the text wrap, and asking for the size below needs the layout of
        // the whole document, so a layout that runs away would show here.
        doc.setTextWidth(500);
        QVERIFY(doc.size().height() > 0);
        // The upper bound fails if an unlimited line spacing gets through to the layout.
        QVERIFY(doc.size().height() < 1e7);
    }

    // Here the source is not RTF, so it can't be handed back as it came: Rtf() has to give real
    // RTF, while the plain text stays "hello".
    void valueWritesPlainTextAsRtf()
    {
        RichTextValue value(QByteArray("hello"));
        QVERIFY(LooksLikeRtf(value.Rtf()));
        QCOMPARE(value.PlainText(), QStringLiteral("hello"));
    }
};

// The macro supplies main() with the application object that fonts and text layout need. The moc
// output is included below because the Q_OBJECT class is declared in a source file and not in a
// header.
QTEST_MAIN(TestRtf)
#include "tst_rtf.moc"
