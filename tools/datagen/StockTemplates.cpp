// The shipped templates: "Default.vlt" (what File > New opens: a jewel case front, the
// back inlay with its spines and the disc) and one starting design per kind of label. Each
// is a design built with the model's own objects and written by the document writer.
#include "tools/datagen/ShippedData.h"

#include "model/document/CDLabel.h"
#include "model/objects/CDObjectList.h"
#include "model/objects/CDShape.h"
#include "model/sides/AnySide.h"
#include "model/sides/BackSide.h"
#include "model/sides/Booklet.h"
#include "model/sides/DVDBox.h"
#include "model/sides/RoundSide.h"
#include "model/sides/Sleeve.h"
#include "model/text/CDCircledText.h"
#include "model/text/CDText.h"
#include "platform/BinaryStream.h"
#include "platform/DelphiMath.h"
#include "platform/rtf/RtfFormat.h"
#include "platform/rtf/RtfWriter.h"

#include <QtGui/QTextBlockFormat>
#include <QtGui/QTextCharFormat>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <algorithm>

namespace {

// Red goes in the lowest byte, green in the next and blue above them: Rgb(236, 242, 250) gives
// 0xFAF2EC. Each part must lie in 0..255, as a larger one would spill into its neighbour.
constexpr TColor Rgb(int r, int g, int b)
{
    return TColor(r | (g << 8) | (b << 16));
}

// One paragraph of a text object.
struct TLine
{
    // The lines below are written as brace lists by position, so the order of these fields
    // matters: text, points, bold, italic, colour, alignment. Whatever a list leaves off at the
    // end keeps its default, which is why centred lines name no alignment.
    QString Text;
    double Points = 12;
    bool Bold = false;
    bool Italic = false;
    TColor Colour = clBlack;
    Qt::Alignment Align = Qt::AlignHCenter;
};

// A colour scheme of a template: the label's colour, titles, body text and an accent.
struct TScheme
{
    TColor Page;
    TColor Title;
    TColor Body;
    TColor Accent;
};

// The values stand in the order page, title, body, accent.
const TScheme Blue{Rgb(236, 242, 250), Rgb(22, 44, 86), Rgb(50, 62, 84), Rgb(204, 72, 40)};
const TScheme Sand{Rgb(250, 244, 232), Rgb(96, 52, 20), Rgb(84, 64, 48), Rgb(34, 110, 120)};
const TScheme Slate{Rgb(232, 236, 238), Rgb(30, 36, 44), Rgb(56, 62, 70), Rgb(0, 120, 190)};

// Builds a Qt text document with one paragraph per line, each with its own format, and turns it
// into RTF. The text objects below all get their content this way. An empty list gives a document
// with one empty paragraph.
QByteArray Rtf(const std::vector<TLine> &lines)
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    for (size_t i = 0; i < lines.size(); ++i) {
        const TLine &line = lines[i];
        QTextBlockFormat block;
        // With AlignAbsolute, left stays left even where the layout direction is right to left.
        block.setAlignment(line.Align | Qt::AlignAbsolute);
        QTextCharFormat format;
        format.setFontFamilies(QStringList{QStringLiteral("Arial")});
        format.setFontPointSize(line.Points);
        format.setFontWeight(line.Bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(line.Italic);
        format.setForeground(TColorToQColor(line.Colour));
        format.setProperty(RtfCharsetProperty, kAnsiCharset);
        // A new QTextDocument already holds one empty block. The first line takes that block over,
        // since inserting another would leave a blank paragraph above the text.
        if (i == 0) {
            cursor.setBlockFormat(block);
            cursor.setBlockCharFormat(format);
        } else {
            cursor.insertBlock(block, format);
        }
        cursor.insertText(line.Text, format);
    }
    return WriteRtf(doc);
}

// A rectangle given in shares of the page (0..1) of a side's rectangle.
TRect Share(const TRect &page, double left, double top, double right, double bottom)
{
    const int w = page.Width();
    const int h = page.Height();
    // Every edge is rounded by itself from the page's origin, so two boxes that name the same
    // share meet exactly. On a page 1000 wide that starts at 50, the shares 0.06 and 0.94 give the
    // edges 110 and 990.
    return TRect(page.Left + DelphiRoundInt(w * left), page.Top + DelphiRoundInt(h * top),
                 page.Left + DelphiRoundInt(w * right), page.Top + DelphiRoundInt(h * bottom));
}

// The list and the side are separate arguments because each booklet page has its own object list
// while the side is the booklet itself. The list takes ownership, so the returned pointer is only
// good while the list keeps the object. Headings use the default vAlign; long lists and running
// text pass 0.
TCDText *AddText(TCDObjectList &list, TCDSide *side, const TRect &rect, const std::vector<TLine> &lines,
                 uint8_t vAlign = 1)
{
    auto text = std::make_unique<TCDText>(side);
    text->Editor.SetRtf(Rtf(lines));
    text->Rect = rect;
    text->VAlign = vAlign;
    text->InvalidateCache();
    // Taken before the move, which leaves the unique_ptr empty.
    TCDText *raw = text.get();
    list.Add(std::move(text));
    return raw;
}

TCDText *AddText(TCDSide *side, const TRect &rect, const std::vector<TLine> &lines, uint8_t vAlign = 1)
{
    return AddText(*side->Objects, side, rect, lines, vAlign);
}

// A short horizontal rule in the accent colour.
void AddRule(TCDObjectList &list, TCDSide *side, const TRect &rect, TColor colour)
{
    auto shape = std::make_unique<TCDShape>(side);
    shape->Kind = skLineCenterHoriz;
    shape->PenStyle = spsSolid;
    shape->FrameColor = colour;
    shape->FrameWidth = 2;
    shape->FillStyle = sfsClear;
    shape->Rect = rect;
    list.Add(std::move(shape));
}

void AddRule(TCDSide *side, const TRect &rect, TColor colour)
{
    AddRule(*side->Objects, side, rect, colour);
}

// A text along the disc's edge: over the top, or under the hole reading inside out.
void AddCircled(TRoundSide *side, const QString &text, double points, TColor colour, bool bottom, int inset)
{
    auto circled = std::make_unique<TCDCircledText>(side);
    // The third value is the bold flag, so the text over the top is bold and the one at the bottom
    // is regular.
    circled->Editor.SetRtf(Rtf({{text, points, !bottom, false, colour}}));
    // The negative amounts shrink the printable rectangle on all four sides, which moves the text
    // inwards from the edge.
    circled->Rect = side->GetPrintableRect().Inflate(-inset, -inset);
    circled->InsideOut = bottom;
    circled->Angle = bottom ? 180 : 0;
    circled->InvalidateCache();
    side->Objects->Add(std::move(circled));
}

// The spine already exists as an object of its side, so its text is replaced and nothing is added
// to a list. A null pointer or an object that is not a TCDText fails the cast and is left as it
// was.
void SetSpineText(TCDObject *spine, const QString &text, const TScheme &scheme)
{
    if (auto *t = dynamic_cast<TCDText *>(spine)) {
        t->Editor.SetRtf(Rtf({{text, 9, true, false, scheme.Title}}));
        t->InvalidateCache();
    }
}

// Numbers the lines from 1, so a count of 12 runs from "1.  Track title" to "12.  Track title".
// They are left aligned to keep the numbers in a column.
std::vector<TLine> TrackList(int count, const TScheme &scheme, double points = 10)
{
    std::vector<TLine> lines;
    for (int i = 1; i <= count; ++i)
        lines.push_back({QStringLiteral("%1.  Track title").arg(i), points, false, false, scheme.Body,
                         Qt::AlignLeft});
    return lines;
}

// Goes through all side indexes, so a side missing from the list is switched off even if it was on
// before. The first index listed becomes the current side: {siFront, siBack, siDisc} opens on the
// front. The list must therefore not be empty.
void EnableOnly(TCDLabel &label, std::initializer_list<int> sides)
{
    for (int i = 0; i < kSideCount; ++i)
        label.GetSide(i)->Enabled = std::find(sides.begin(), sides.end(), i) != sides.end();
    label.View().CurrentSideIndex = *sides.begin();
}

// The cover of a jewel case or a booklet: title, artist, a rule and a line for a date.
void CoverPage(TCDObjectList &list, TCDSide *side, const TRect &page, const TScheme &scheme)
{
    // All positions are shares of the page passed in, so the same cover fits a whole front, one
    // panel of a box or sleeve, or a booklet page. The title's box ends at 0.48, just where the
    // artist's begins.
    AddText(list, side, Share(page, 0.06, 0.26, 0.94, 0.48), {{QStringLiteral("Title"), 32, true, false, scheme.Title}});
    AddText(list, side, Share(page, 0.06, 0.48, 0.94, 0.60), {{QStringLiteral("Artist"), 16, false, false, scheme.Body}});
    AddRule(list, side, Share(page, 0.36, 0.63, 0.64, 0.66), scheme.Accent);
    AddText(list, side, Share(page, 0.06, 0.84, 0.94, 0.93), {{QStringLiteral("Year"), 9, false, true, scheme.Body}});
}

void Front(TCDLabel &label, const TScheme &scheme)
{
    TCDSide *front = label.FrontSide.get();
    front->Color = scheme.Page;
    CoverPage(*front->Objects, front, front->Rect, scheme);
}

void Inside(TCDLabel &label, const TScheme &scheme)
{
    TCDSide *inside = label.InsideSide.get();
    inside->Color = scheme.Page;
    AddText(inside, Share(inside->Rect, 0.08, 0.07, 0.92, 0.17), {{QStringLiteral("Notes"), 14, true, false, scheme.Title}});
    AddRule(inside, Share(inside->Rect, 0.40, 0.18, 0.60, 0.20), scheme.Accent);
    AddText(inside, Share(inside->Rect, 0.08, 0.24, 0.92, 0.90),
            {{QStringLiteral("Liner notes, lyrics or credits."), 10, false, false, scheme.Body, Qt::AlignLeft}}, 0);
}

// The tray inlay: a heading, the track list between the spines and the spine title.
void Back(TCDLabel &label, const TScheme &scheme)
{
    TBackSide *back = label.BackSide.get();
    back->Color = scheme.Page;
    // The strip's width is read from the spine object, so the side rectangles must be up to date
    // by now. With a back 1510 wide and a spine of 65, the inner area runs from 65 to 1445; the
    // same width is taken off at both ends.
    const int spine = back->Spine->Rect.Width();
    const TRect inner(spine, 0, back->Rect.Right - spine, back->Rect.Bottom);
    AddText(back, Share(inner, 0.06, 0.05, 0.94, 0.15), {{QStringLiteral("Title"), 14, true, false, scheme.Title}});
    AddRule(back, Share(inner, 0.40, 0.16, 0.60, 0.18), scheme.Accent);
    AddText(back, Share(inner, 0.10, 0.21, 0.90, 0.86), TrackList(12, scheme), 0);
    AddText(back, Share(inner, 0.06, 0.88, 0.94, 0.95), {{QStringLiteral("Artist  \xb7  Label  \xb7  Year"), 8, false, false, scheme.Body}});
    SetSpineText(back->Spine.get(), QStringLiteral("Artist  \x2013  Title"), scheme);
}

void Disc(TCDLabel &label, const TScheme &scheme)
{
    TRoundSide *disc = label.DiscSide.get();
    disc->Color = scheme.Page;
    AddCircled(disc, QStringLiteral("Title"), 20, scheme.Title, false, 10);
    AddCircled(disc, QStringLiteral("Artist"), 14, scheme.Body, true, 10);
    // The year sits to the right of the hole, in a low box around the middle height. On a
    // printable rectangle 1170 wide it runs from 772 to 1053, counted from its left edge.
    const TRect page = disc->GetPrintableRect();
    AddText(disc, Share(page, 0.66, 0.46, 0.90, 0.54), {{QStringLiteral("Year"), 9, false, true, scheme.Body}});
}

// A design for jewel case stock, in the sizes of the layouts it is first printed on.
void JewelCaseSizes(TCDLabel &label)
{
    // The sizes go into Dim first and the side rectangles are then worked out from them. This has
    // to happen before any side is filled, because Share turns its shares into fixed coordinates
    // from the rectangles as they stand at that moment.
    TakeJewelCaseStockSizes(label.Dim);
    label.UpdateSideRects();
}

void DefaultTemplate(TCDLabel &label)
{
    JewelCaseSizes(label);
    EnableOnly(label, {siFront, siBack, siDisc});
    Front(label, Blue);
    Back(label, Blue);
    Disc(label, Blue);
}

void DiscTemplate(TCDLabel &label)
{
    // No stock sizes are taken here, so the disc is laid out in the sizes a new label starts with.
    EnableOnly(label, {siDisc});
    Disc(label, Slate);
}

void JewelCaseTemplate(TCDLabel &label)
{
    JewelCaseSizes(label);
    EnableOnly(label, {siFront, siInside, siBack, siDisc});
    Front(label, Sand);
    Inside(label, Sand);
    Back(label, Sand);
    Disc(label, Sand);
}

// The box cover: the back panel with a contents list left of the spine, the front panel
// with the title right of it.
void DVDTemplate(TCDLabel &label)
{
    EnableOnly(label, {siDVDBox, siDisc});
    TDVDBox *box = label.DVDSide.get();
    box->Color = Slate.Page;
    // Both panels are derived from the spine's edges. In a box 2730 wide with its spine from 1295
    // to 1435, the back is 0 to 1295 and the front 1435 to 2730, so neither panel's content
    // reaches onto the spine.
    const TRect spine = box->Spine->Rect;
    const TRect back(0, 0, spine.Left, box->Rect.Bottom);
    const TRect front(spine.Right, 0, box->Rect.Right, box->Rect.Bottom);
    CoverPage(*box->Objects, box, front, Slate);
    AddText(box, Share(back, 0.10, 0.08, 0.90, 0.16), {{QStringLiteral("Contents"), 16, true, false, Slate.Title}});
    AddRule(box, Share(back, 0.40, 0.17, 0.60, 0.19), Slate.Accent);
    std::vector<TLine> chapters;
    for (int i = 1; i <= 8; ++i)
        chapters.push_back({QStringLiteral("%1.  Chapter title").arg(i), 11, false, false, Slate.Body, Qt::AlignLeft});
    AddText(box, Share(back, 0.14, 0.23, 0.86, 0.80), chapters, 0);
    AddText(box, Share(back, 0.10, 0.86, 0.90, 0.93), {{QStringLiteral("Running time  \xb7  Year"), 9, false, false, Slate.Body}});
    SetSpineText(box->Spine.get(), QStringLiteral("Title"), Slate);
    Disc(label, Slate);
}

// Four pages: the cover, the contents, notes and credits.
void BookletTemplate(TCDLabel &label)
{
    EnableOnly(label, {siBooklet});
    TBooklet *booklet = label.BookletSide.get();
    booklet->Color = Sand.Page;
    // Pages 1 to 3 are used below and must exist first. The loop only adds what is lacking, so a
    // booklet that already has four pages or more is not changed.
    while (booklet->PageCount() < 4)
        booklet->AddPage();
    const TRect page = booklet->Rect;
    CoverPage(*booklet->Page(0), booklet, page, Sand);
    // Page numbers count from 0, and page 0 is the cover filled above.
    struct { int Page; const char *Heading; } headings[] = {{1, "Contents"}, {2, "Notes"}, {3, "Credits"}};
    for (const auto &h : headings) {
        TCDObjectList &list = *booklet->Page(h.Page);
        AddText(list, booklet, Share(page, 0.08, 0.07, 0.92, 0.17),
                {{QString::fromLatin1(h.Heading), 14, true, false, Sand.Title}});
        AddRule(list, booklet, Share(page, 0.40, 0.18, 0.60, 0.20), Sand.Accent);
    }
    AddText(*booklet->Page(1), booklet, Share(page, 0.12, 0.24, 0.88, 0.92), TrackList(12, Sand), 0);
    AddText(*booklet->Page(2), booklet, Share(page, 0.08, 0.24, 0.92, 0.92),
            {{QStringLiteral("Liner notes or lyrics."), 10, false, false, Sand.Body, Qt::AlignLeft}}, 0);
    // Bold captions alternate with regular lines for the values to be typed in.
    AddText(*booklet->Page(3), booklet, Share(page, 0.08, 0.24, 0.92, 0.92),
            {{QStringLiteral("Produced by"), 9, true, false, Sand.Body},
             {QStringLiteral("Name"), 9, false, false, Sand.Body},
             {QStringLiteral("Recorded at"), 9, true, false, Sand.Body},
             {QStringLiteral("Place"), 9, false, false, Sand.Body}},
            0);
    // Leaves the cover as the current page when the design is saved.
    booklet->SetPageIndex(0);
}

// A rounded card: the name and position above the hole, the contact lines below it.
void BusinessCardTemplate(TCDLabel &label)
{
    EnableOnly(label, {siBusinessCard});
    TBusiness *card = label.BusinessSide.get();
    card->Rectangular = 1;
    card->Color = Blue.Page;
    // Read after the card's shape is set, so the shares are taken from the rectangle that belongs
    // to this shape. The boxes below keep clear of the band from 0.31 to 0.67, where the hole is.
    const TRect page = card->GetPrintableRect();
    AddText(card, Share(page, 0.08, 0.07, 0.92, 0.21), {{QStringLiteral("Name"), 14, true, false, Blue.Title}});
    AddText(card, Share(page, 0.08, 0.21, 0.92, 0.31), {{QStringLiteral("Position"), 8, false, true, Blue.Body}});
    // The spaces after \xb7 also end the hex escape; without them the E of "E-mail" would be read
    // as one more digit.
    AddText(card, Share(page, 0.08, 0.67, 0.92, 0.93),
            {{QStringLiteral("Company"), 8, true, false, Blue.Title},
             {QStringLiteral("Phone  \xb7  E-mail"), 7, false, false, Blue.Body},
             {QStringLiteral("Web site"), 7, false, false, Blue.Body}});
}

// The left panel is the front; the right one carries the track list.
void SleeveTemplate(TCDLabel &label)
{
    EnableOnly(label, {siSleeve, siDisc});
    TSleeve *sleeve = label.SleeveSide.get();
    sleeve->Color = Slate.Page;
    const TRect left = sleeve->GetPrintableRect();
    // Starts where the left panel's printable area ends and runs to the sleeve's outer edge. Its
    // top and bottom come from the full side, not from the printable rectangle.
    const TRect right(left.Right, 0, sleeve->Rect.Right, sleeve->Rect.Bottom);
    CoverPage(*sleeve->Objects, sleeve, left, Slate);
    // The top of the right panel is printed again on the glue flap: the list starts below it.
    AddText(sleeve, Share(right, 0.08, 0.20, 0.92, 0.29), {{QStringLiteral("Title"), 14, true, false, Slate.Title}});
    AddRule(sleeve, Share(right, 0.40, 0.30, 0.60, 0.32), Slate.Accent);
    AddText(sleeve, Share(right, 0.12, 0.36, 0.88, 0.95), TrackList(12, Slate), 0);
    Disc(label, Slate);
}

void AnySizeTemplate(TCDLabel &label)
{
    EnableOnly(label, {siAnySize});
    TAnySide *any = label.AnySide.get();
    any->Color = Sand.Page;
    AddText(any, Share(any->Rect, 0.06, 0.18, 0.94, 0.42), {{QStringLiteral("Title"), 28, true, false, Sand.Title}});
    AddRule(any, Share(any->Rect, 0.40, 0.44, 0.60, 0.47), Sand.Accent);
    AddText(any, Share(any->Rect, 0.08, 0.52, 0.92, 0.84),
            {{QStringLiteral("Text"), 12, false, false, Sand.Body}});
}

} // namespace

// Pairs each file name with the function that builds its design. The table is made on the first
// call and lives until the program ends, so callers may hold on to the reference.
const std::vector<TStockTemplate> &StockTemplates()
{
    static const std::vector<TStockTemplate> templates = {
        {QStringLiteral("Default.vlt"), DefaultTemplate},
        {QStringLiteral("Disc.vlt"), DiscTemplate},
        {QStringLiteral("Jewel Case Set.vlt"), JewelCaseTemplate},
        {QStringLiteral("DVD Box.vlt"), DVDTemplate},
        {QStringLiteral("Booklet.vlt"), BookletTemplate},
        {QStringLiteral("Business Card.vlt"), BusinessCardTemplate},
        {QStringLiteral("Sleeve.vlt"), SleeveTemplate},
        {QStringLiteral("Any Size.vlt"), AnySizeTemplate},
    };
    return templates;
}

QByteArray StockTemplateBytes(const TStockTemplate &stock)
{
    // Each template starts from a new label, so no sizes, enabled sides or objects carry over from
    // the one built before.
    TCDLabel label;
    stock.Build(label);
    StreamWriter out;
    label.SaveToStream(out, false);
    return out.Data();
}
