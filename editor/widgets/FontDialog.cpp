/*
 * Lets the user pick a font through linked controls that themselves hold the state: Choice reads
 * the result out of them, and UpdateSample redraws the preview from Choice. The constructor builds
 * the controls, sets up the translator, loads the starting values and only then connects the
 * signals, so loading triggers no handler. Edits and lists follow each other in both directions,
 * with signal blockers where one would overwrite the other. A change of face also refills the
 * script box. Accepting passes through done, which checks face and size and can keep the dialog
 * open.
 */
#include "editor/widgets/FontDialog.h"

#include "editor/language/WindowTranslator.h"
#include "editor/services/DialogServices.h"

#include <QtCore/QLocale>
#include <QtCore/QSignalBlocker>
#include <QtGui/QFontDatabase>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// Style list rows: regular, italic, bold, bold italic.
constexpr int kStyleRows = 4;
// Only the sizes on offer in the list; the edit field takes other values too, as TypedSize allows.
const int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
// Caps the preview alone: a typed 72 is drawn at 28 points, while Choice still returns 72.
constexpr int kSampleMaxPoints = 28;

// The table serves three uses: the order in CharsetsOf, the fallback names in CharsetName and the
// message ids built in the constructor.
struct TCharsetName
{
    int Charset;
    const char *Name;
};
// In the order the script box lists them.
constexpr TCharsetName kCharsets[] = {
    {0, "Western"},     {238, "Central European"}, {204, "Cyrillic"}, {161, "Greek"},   {162, "Turkish"},
    {186, "Baltic"},    {163, "Vietnamese"},        {177, "Hebrew"},   {178, "Arabic"},  {222, "Thai"},
    {128, "Japanese"},  {129, "Hangul"},            {134, "CHINESE_GB2312"},
    {136, "CHINESE_BIG5"}, {2, "Symbol"},
};

// The character sets of a writing system.
QList<int> CharsetsOfSystem(QFontDatabase::WritingSystem system)
{
    // Latin stands for four sets, since one Latin face may serve Western, Central European,
    // Turkish and Baltic text. A system without a case adds nothing, and CharsetsOf copes with an
    // empty total.
    switch (system) {
    case QFontDatabase::Latin: return {0, 238, 162, 186};
    case QFontDatabase::Greek: return {161};
    case QFontDatabase::Cyrillic: return {204};
    case QFontDatabase::Hebrew: return {177};
    case QFontDatabase::Arabic: return {178};
    case QFontDatabase::Thai: return {222};
    case QFontDatabase::Vietnamese: return {163};
    case QFontDatabase::Japanese: return {128};
    case QFontDatabase::Korean: return {129};
    case QFontDatabase::SimplifiedChinese: return {134};
    case QFontDatabase::TraditionalChinese: return {136};
    case QFontDatabase::Symbol: return {2};
    default: return {};
    }
}

QIcon Swatch(TColor color)
{
    QPixmap pixmap(24, 14);
    pixmap.fill(TColorToQColor(color));
    QPainter p(&pixmap);
    p.setPen(Qt::gray);
    // One pixel less each way keeps the right and bottom edges of the frame inside the pixmap.
    p.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

} // namespace

const QList<TColor> &TFontDialog::BoxColors()
{
    // The constructor pairs entry i with colorNames[i], so both lists must keep the same length
    // and order: entry 4, RGB 0, 0, 128, is shown as Navy.
    static const QList<TColor> colors = {
        RGBColor(0, 0, 0),       RGBColor(128, 0, 0),   RGBColor(0, 128, 0),   RGBColor(128, 128, 0),
        RGBColor(0, 0, 128),     RGBColor(128, 0, 128), RGBColor(0, 128, 128), RGBColor(128, 128, 128),
        RGBColor(192, 192, 192), RGBColor(255, 0, 0),   RGBColor(0, 255, 0),   RGBColor(255, 255, 0),
        RGBColor(0, 0, 255),     RGBColor(255, 0, 255), RGBColor(0, 255, 255), RGBColor(255, 255, 255),
    };
    return colors;
}

QList<int> TFontDialog::CharsetsOf(const QString &family)
{
    QList<int> offered;
    for (QFontDatabase::WritingSystem system : QFontDatabase::writingSystems(family))
        for (int charset : CharsetsOfSystem(system))
            if (!offered.contains(charset))
                offered << charset;
    // In the list's order; a face that names no writing system still writes Western.
    QList<int> ordered;
    // Walking the table instead of the gathered list gives the fixed order: Latin and Cyrillic
    // gather 0, 238, 162, 186 and 204, which comes out as 0, 238, 204, 162, 186.
    for (const TCharsetName &c : kCharsets)
        if (offered.contains(c.Charset))
            ordered << c.Charset;
    if (ordered.isEmpty())
        ordered << 0;
    return ordered;
}

QString TFontDialog::CharsetName(int charset)
{
    for (const TCharsetName &c : kCharsets)
        if (c.Charset == charset)
            return QLatin1String(c.Name);
    // A number outside the table still gets a readable label, for example "Charset 77".
    return QStringLiteral("Charset %1").arg(charset);
}

TFontDialog::TFontDialog(const TFontChoice &initial, const QStringList &ownFaces, int maxSize, QWidget *parent)
    : QDialog(parent), m_ownFaces(ownFaces), m_maxSize(maxSize), m_initialCharset(initial.Charset)
{
    setObjectName(QStringLiteral("FD"));
    setWindowTitle(QStringLiteral("Font"));
    // Returns the widget with its own type, so that each control can be created, named and stored
    // in one statement.
    auto named = [](auto *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    FontEdit = named(new QLineEdit(this), "FontEdit");
    FontList = named(new QListWidget(this), "FontList");
    StyleList = named(new QListWidget(this), "StyleList");
    SizeEdit = named(new QLineEdit(this), "SizeEdit");
    SizeList = named(new QListWidget(this), "SizeList");
    auto *fontLabel = named(new QLabel(QStringLiteral("&Font:"), this), "lblFont");
    auto *styleLabel = named(new QLabel(QStringLiteral("Font st&yle:"), this), "lblStyle");
    auto *sizeLabel = named(new QLabel(QStringLiteral("&Size:"), this), "lblSize");
    fontLabel->setBuddy(FontEdit);
    styleLabel->setBuddy(StyleList);
    sizeLabel->setBuddy(SizeEdit);

    QStringList families = QFontDatabase::families();
    families.removeDuplicates();
    // Ignoring case keeps a face with a small first letter among its neighbours; the plain order
    // would put it after all the capitals.
    std::sort(families.begin(), families.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    FontList->addItems(families);
    FontList->setMinimumWidth(180);
    // The row number encodes the style: 2 for bold plus 1 for italic. The starting values and
    // Choice rely on this order.
    StyleList->addItems({QStringLiteral("Regular"), QStringLiteral("Italic"), QStringLiteral("Bold"),
                         QStringLiteral("Bold Italic")});
    StyleList->setProperty("TranslatedItems", true);
    StyleList->setFixedWidth(120);
    for (int size : kSizes)
        SizeList->addItem(QString::number(size));
    SizeList->setFixedWidth(60);
    SizeEdit->setFixedWidth(60);

    auto *effects = named(new QGroupBox(QStringLiteral("Effects"), this), "grpEffects");
    StrikeOutBox = named(new QCheckBox(QStringLiteral("Stri&keout"), effects), "StrikeOutBox");
    UnderlineBox = named(new QCheckBox(QStringLiteral("&Underline"), effects), "UnderlineBox");
    ColorBox = named(new QComboBox(effects), "ColorBox");
    static const char *const colorNames[] = {"Black", "Maroon", "Green", "Olive",  "Navy",   "Purple",
                                             "Teal",  "Gray",   "Silver", "Red",   "Lime",   "Yellow",
                                             "Blue",  "Fuchsia", "Aqua",  "White"};
    // The colour itself is the item's data, which SetColor searches and Choice reads back; the
    // caption plays no part in the result.
    for (int i = 0; i < BoxColors().size(); ++i)
        ColorBox->addItem(Swatch(BoxColors()[i]), QLatin1String(colorNames[i]), int(BoxColors()[i]));
    ColorBox->setProperty("TranslatedItems", true);
    auto *colorLabel = named(new QLabel(QStringLiteral("&Color:"), effects), "lblColor");
    colorLabel->setBuddy(ColorBox);
    auto *effectsLayout = new QVBoxLayout(effects);
    effectsLayout->addWidget(StrikeOutBox);
    effectsLayout->addWidget(UnderlineBox);
    effectsLayout->addWidget(colorLabel);
    effectsLayout->addWidget(ColorBox);
    effectsLayout->addStretch();

    auto *sampleBox = named(new QGroupBox(QStringLiteral("Sample"), this), "grpSample");
    Sample = named(new QLabel(QStringLiteral("AaBbYyZz"), sampleBox), "Sample");
    Sample->setAlignment(Qt::AlignCenter);
    Sample->setMinimumSize(200, 70);
    Sample->setAutoFillBackground(true);
    ScriptBox = named(new QComboBox(this), "ScriptBox");
    auto *scriptLabel = named(new QLabel(QStringLiteral("Sc&ript:"), this), "lblScript");
    scriptLabel->setBuddy(ScriptBox);
    auto *sampleLayout = new QVBoxLayout(sampleBox);
    sampleLayout->addWidget(Sample, 1);

    OkB = named(new QPushButton(QStringLiteral("OK"), this), "OkB");
    OkB->setDefault(true);
    CancelB = named(new QPushButton(QStringLiteral("Cancel"), this), "CancelB");
    connect(OkB, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelB, &QPushButton::clicked, this, &QDialog::reject);

    auto *grid = new QGridLayout;
    grid->addWidget(fontLabel, 0, 0);
    grid->addWidget(styleLabel, 0, 1);
    grid->addWidget(sizeLabel, 0, 2);
    grid->addWidget(FontEdit, 1, 0);
    grid->addWidget(SizeEdit, 1, 2);
    grid->addWidget(FontList, 2, 0);
    // Spans two rows because the style column has no edit field above its list.
    grid->addWidget(StyleList, 1, 1, 2, 1);
    grid->addWidget(SizeList, 2, 2);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(OkB);
    buttons->addWidget(CancelB);
    buttons->addStretch();
    grid->addLayout(buttons, 1, 3, 2, 1);
    auto *lower = new QGridLayout;
    lower->addWidget(effects, 0, 0, 3, 1);
    lower->addWidget(sampleBox, 0, 1);
    lower->addWidget(scriptLabel, 1, 1);
    lower->addWidget(ScriptBox, 2, 1);
    lower->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(lower);

    // The messages, and the names of the scripts ("Charset0" Western, ...).
    QHash<QString, QString> messages{
        {QStringLiteral("IDS_0"), QStringLiteral("There is no font with that name.\nChoose a font from the list of fonts.")},
        {QStringLiteral("IDS_1"), QStringLiteral("Size must be a number between 1 and %d points.")}};
    // FillScripts looks the names up by the same "Charset" plus number pattern, so the two must
    // stay alike.
    for (const TCharsetName &c : kCharsets)
        messages.insert(QStringLiteral("Charset%1").arg(c.Charset), QLatin1String(c.Name));
    // Must exist before FillScripts is called below, which takes the script names from it and
    // without it would show those of CharsetName.
    m_translator = new TWindowTranslator(this, messages);
    m_translator->CaptureDesign();
    m_translator->Apply();

    // The starting values; a face the system lacks is shown as the text spells it.
    const QList<QListWidgetItem *> face = FontList->findItems(initial.Name, Qt::MatchFixedString);
    if (!face.isEmpty())
        FontList->setCurrentItem(face.first());
    // The list's spelling wins, as MatchFixedString ignores case: a starting "arial" is shown as
    // "Arial".
    FontEdit->setText(face.isEmpty() ? initial.Name : face.first()->text());
    // Bold italic gives 2 + 1 = row 3, regular gives row 0.
    StyleList->setCurrentRow((initial.Bold ? 2 : 0) + (initial.Italic ? 1 : 0));
    // Written as the rows of the size list are, so that SizeTyped can match it: 12.0 becomes "12"
    // and selects its row, 10.5 becomes "10.5" and selects none.
    SizeEdit->setText(QLocale::c().toString(initial.Size, 'g', 4));
    SizeTyped(SizeEdit->text());
    StrikeOutBox->setChecked(initial.StrikeOut);
    UnderlineBox->setChecked(initial.Underline);
    SetColor(initial.Color);
    // Comes after the face is set, because FillScripts reads the face from the controls.
    FillScripts(initial.Charset);

    // textEdited reports typing only, not setText, so the handlers that write into the edit fields
    // do not set this one off.
    connect(FontEdit, &QLineEdit::textEdited, this, &TFontDialog::FontTyped);
    connect(FontList, &QListWidget::currentRowChanged, this, [this] { FontChosen(); });
    connect(StyleList, &QListWidget::currentRowChanged, this, [this] { UpdateSample(); });
    connect(SizeEdit, &QLineEdit::textEdited, this, &TFontDialog::SizeTyped);
    connect(SizeList, &QListWidget::currentRowChanged, this, [this](int row) {
        // The row is -1 when the list has no current item. Without the focus the row did not
        // change by the user's hand in this list, so the typed size is left alone.
        if (row >= 0 && SizeList->hasFocus())
            SizeEdit->setText(SizeList->item(row)->text());
        UpdateSample();
    });
    for (QCheckBox *box : {StrikeOutBox, UnderlineBox})
        connect(box, &QCheckBox::toggled, this, [this] { UpdateSample(); });
    connect(ColorBox, &QComboBox::currentIndexChanged, this, [this] { UpdateSample(); });
    // The sample drawn by SizeTyped above predates the effects, the colour and the script, and no
    // handler was connected to redraw it.
    UpdateSample();
    FontEdit->setFocus();
    FontEdit->selectAll();
}

TFontDialog::~TFontDialog() = default;

QString TFontDialog::Text(const char *id) const
{
    return m_translator->Text(QLatin1String(id));
}

void TFontDialog::FontTyped(const QString &text)
{
    // The list follows the typing to the first face that starts so; the text stays as typed.
    const QList<QListWidgetItem *> found = FontList->findItems(text, Qt::MatchStartsWith);
    // An empty text would match every face. In both cases the earlier row stays current, and
    // Choice notices that it no longer fits the text.
    if (found.isEmpty() || text.isEmpty())
        return;
    // Unblocked, the new row would run FontChosen, which would replace a half-typed "Ar" by the
    // full name of the face found. The steps below do the rest of its work.
    const QSignalBlocker quiet(FontList);
    FontList->setCurrentItem(found.first());
    FontList->scrollToItem(found.first(), QAbstractItemView::PositionAtTop);
    FillScripts(ScriptBox->currentData().toInt());
    UpdateSample();
}

void TFontDialog::FontChosen()
{
    if (const QListWidgetItem *item = FontList->currentItem())
        FontEdit->setText(item->text());
    // The chosen set is read before FillScripts clears the box, so it survives the change of face
    // if the new face offers it.
    FillScripts(ScriptBox->currentData().toInt());
    UpdateSample();
}

void TFontDialog::SizeTyped(const QString &text)
{
    const QList<QListWidgetItem *> found = SizeList->findItems(text.trimmed(), Qt::MatchExactly);
    const QSignalBlocker quiet(SizeList);
    // A size such as 13 has no row, so the selection is cleared rather than left on a size that no
    // longer applies. The blocker keeps the list's own handler out; the sample is redrawn here
    // instead.
    if (found.isEmpty())
        SizeList->setCurrentRow(-1);
    else
        SizeList->setCurrentItem(found.first());
    UpdateSample();
}

// Rebuilds the script box for the current face and selects keep if it is on offer, otherwise the
// first entry. There is always a first entry, since CharsetsOf returns at least one set.
void TFontDialog::FillScripts(int keep)
{
    const QString family = FontList->currentItem() ? FontList->currentItem()->text() : FontEdit->text();
    QList<int> sets = CharsetsOf(family);
    // The text's own set stays on offer, so that OK without a change keeps it.
    if (!sets.contains(m_initialCharset))
        sets << m_initialCharset;
    // Clearing and refilling move the current index; the blocker hides these passing states from
    // listeners.
    const QSignalBlocker quiet(ScriptBox);
    ScriptBox->clear();
    for (int charset : sets) {
        const QString shown = m_translator ? m_translator->Text(QStringLiteral("Charset%1").arg(charset)) : QString();
        ScriptBox->addItem(shown.isEmpty() ? CharsetName(charset) : shown, charset);
    }
    const int index = ScriptBox->findData(keep);
    ScriptBox->setCurrentIndex(index >= 0 ? index : 0);
}

// Selects the colour by its item data. An unlisted colour is appended as index 16 with its exact
// value as data, so Choice returns it unchanged.
void TFontDialog::SetColor(TColor color)
{
    int index = ColorBox->findData(int(color));
    if (index < 0) {
        // A colour outside the sixteen is offered as "Custom".
        ColorBox->addItem(Swatch(color), QStringLiteral("Custom"), int(color));
        index = ColorBox->count() - 1;
    }
    ColorBox->setCurrentIndex(index);
}

// Reads the size by the user's locale first and then by the C locale. Where the comma is the
// decimal sign, "10,5" passes the first attempt and "10.5", the form the constructor writes, is
// left to the second. The limits 1 and m_maxSize are both allowed. The size argument is
// overwritten even when the result is false, so it may be used only after true.
bool TFontDialog::TypedSize(double &size) const
{
    bool ok = false;
    QString text = SizeEdit->text().trimmed();
    size = QLocale().toDouble(text, &ok);
    if (!ok)
        size = QLocale::c().toDouble(text, &ok);
    return ok && std::isfinite(size) && size >= 1.0 && size <= m_maxSize;
}

void TFontDialog::UpdateSample()
{
    const TFontChoice c = Choice();
    QFont font(c.Name);
    double size = 10.0;
    // A size that is unfinished or out of range, such as an empty field while typing, previews at
    // 10 points.
    font.setPointSizeF(TypedSize(size) ? std::min(size, double(kSampleMaxPoints)) : 10.0);
    font.setBold(c.Bold);
    font.setItalic(c.Italic);
    font.setUnderline(c.Underline);
    font.setStrikeOut(c.StrikeOut);
    Sample->setFont(font);
    // A white text shows on grey. A style sheet keeps the chosen colour when a theme
    // recolours the dialog's labels.
    const QColor ground = c.Color == RGBColor(255, 255, 255) ? QColor(Qt::gray) : QColor(Qt::white);
    Sample->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; }")
                              .arg(TColorToQColor(c.Color).name(), ground.name()));
}

TFontChoice TFontDialog::Choice() const
{
    TFontChoice c;
    // The row counts only while it agrees with the text, ignoring case. With "Arial" current, a
    // typed "arial" returns "Arial", but a typed "Ari" returns "Ari", not the row it led to.
    c.Name = FontList->currentItem() && FontList->currentItem()->text().compare(FontEdit->text().trimmed(),
                                                                                 Qt::CaseInsensitive) == 0
                 ? FontList->currentItem()->text()
                 : FontEdit->text().trimmed();
    // With no row selected currentRow is -1, which the clamp turns into regular. Row 3 then reads
    // as bold and italic, row 1 as italic alone.
    const int style = std::clamp(StyleList->currentRow(), 0, kStyleRows - 1);
    c.Bold = style >= 2;
    c.Italic = style % 2 == 1;
    double size = 10.0;
    // Choice can be called at any moment, so a bad size yields 10 here; after OK this cannot
    // occur, as done has checked the size.
    c.Size = TypedSize(size) ? size : 10.0;
    c.Underline = UnderlineBox->isChecked();
    c.StrikeOut = StrikeOutBox->isChecked();
    c.Color = TColor(ColorBox->currentData().toInt());
    c.Charset = ScriptBox->currentData().toInt();
    return c;
}

QString TFontDialog::KnownFace(const QString &typed) const
{
    // Matches the whole name but ignores case. The list is asked first, so a face found in both
    // places takes the list's spelling.
    const QList<QListWidgetItem *> listed = FontList->findItems(typed, Qt::MatchFixedString);
    if (!listed.isEmpty())
        return listed.first()->text();
    for (const QString &face : m_ownFaces)
        if (face.compare(typed, Qt::CaseInsensitive) == 0)
            return face;
    return QString();
}

void TFontDialog::done(int result)
{
    // QDialog's accept and reject both end here. Only acceptance is checked, so Cancel closes the
    // dialog whatever the fields hold; returning without calling QDialog::done keeps it open.
    if (result == QDialog::Accepted) {
        const QString name = KnownFace(FontEdit->text().trimmed());
        if (name.isEmpty()) {
            Dialogs().ShowError(this, Text("IDS_0"));
            FontEdit->setFocus();
            FontEdit->selectAll();
            return;
        }
        // The current row may still be another face, for instance after a name typed with a
        // leading blank, which FontTyped does not match. A name known only from m_ownFaces has no
        // row, and Choice then takes it from the edit field.
        const QList<QListWidgetItem *> face = FontList->findItems(name, Qt::MatchExactly);
        if (!face.isEmpty() && FontList->currentItem() != face.first()) {
            // Keeps FontChosen from running, so the script the user picked is not refilled at this
            // point.
            const QSignalBlocker quiet(FontList);
            FontList->setCurrentItem(face.first());
        }
        // Stores the known spelling without outer blanks, which Choice returns.
        FontEdit->setText(name);
        double size = 0.0;
        if (!TypedSize(size)) {
            // With the default limit the message ends in "between 1 and 1638 points."
            Dialogs().ShowError(this, Text("IDS_1").replace(QLatin1String("%d"), QString::number(m_maxSize)));
            SizeEdit->setFocus();
            SizeEdit->selectAll();
            return;
        }
    }
    QDialog::done(result);
}
