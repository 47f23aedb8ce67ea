// The label properties dialog and its presets: the presets file reads and writes back
// byte for byte under point and comma locales, bad counts and foreign separators fall
// back, writing is atomic; units and length limits; the tabs' captions and sketches;
// saving, overwriting and deleting presets; OK's check and write; layout sizes.
#include "ShellTestSupport.h"
#include "support/UserInput.h"
#include "TestPaths.h"
#include "support/TestServices.h"
#include "editor/dialogs/DialogRoutines.h"
#include "editor/dialogs/TitleFit.h"
#include "editor/labelprops/LabelLengthEdit.h"
#include "editor/labelprops/LabelProperties.h"
#include "editor/labelprops/Presets.h"
#include "editor/language/LanguageDispatcher.h"
#include "model/document/CDLabel.h"
#include "model/globals/DataFolders.h"
#include "model/layouts/PrintLayout.h"
#include "model/sides/Booklet.h"
#include "model/sides/FrontSide.h"
#include "model/sides/RoundSide.h"
#include "model/sides/Sleeve.h"
#include "platform/BinaryStream.h"
#include "platform/SaveFile.h"

#include <QtCore/QFile>
#include <QtWidgets/QMessageBox>
#include <QtCore/QFileInfo>
#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtCore/QScopeGuard>
#include <QtCore/QLocale>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QListView>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabBar>

namespace {

// Sets the default locale for the length of a scope, so numbers read and written inside it follow
// that locale's decimal sign. The destructor goes to the C locale, not to the one it found, so
// guards do not nest: when an inner one ends, the outer one's locale is gone too.
struct LocaleGuard
{
    explicit LocaleGuard(const QLocale &locale) { QLocale::setDefault(locale); }
    ~LocaleGuard() { QLocale::setDefault(QLocale::c()); }
};

// Builds a preset from a new design's own sizes, converted to the unit asked for and then
// multiplied by the scale. The front, 4.75 inches wide in a new design, becomes 2.375 with units 0
// and scale 0.5. The tests below count on these numbers, so a change of the design's default sizes
// shows up in many of them.
TPreset Sample(const QString &name, int units, double scale)
{
    TCDLabel label;
    TPreset p = PresetFromLabel(label);
    ConvertPresetUnits(p, units);
    p.Name = name;
    for (TPresetEntry &e : p.Entries)
        for (int i = 0; i < 4; ++i)
            e.Dim(i) *= scale;
    // A new design's card has 0 here, so a round trip that dropped this value would be noticed.
    p.Entries[pkBusiness].Val1 = 1;
    return p;
}

} // namespace

// The tests share no members: each builds its own services, designs and dialogs. What they do
// share is global: the default locale, the active language, the dialog routines and the full-disk
// switch. A test that changes one of these has to put it back, or the tests after it run under its
// setting.
class TestLabelProperties : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void presetsRoundTrip_data();
    void presetsRoundTrip();
    void shippedPresetsRoundTrip();
    void damagedPresets_data();
    void damagedPresets();
    void presetLengthsLimited_data();
    void presetLengthsLimited();
    void hostilePresetChosen();
    void hugePresetsFileRefused();
    void lengthTakenWhenBoxIsLeft_data();
    void lengthTakenWhenBoxIsLeft();
    void holeKeptInsideLabel_data();
    void holeKeptInsideLabel();
    void presetsErrorOverMainWindow_data();
    void presetsErrorOverMainWindow();
    void failedWriteKeepsOldFile();
    void unitsAndLimits_data();
    void unitsAndLimits();
    void lengthBoxKeys();
    void openingAndTabs();
    void presetsSaveOverwriteDelete();
    void presetButtonsThroughTheWindow();
    void okChecksAndWrites();
    void layoutSizes();
    void screenshots();
};

void TestLabelProperties::presetsRoundTrip_data()
{
    // The file uses the decimal sign of the default locale, so the same value, 151.13, is expected
    // with a point in one row and with a comma in the other.
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QByteArray>("dim");
    QTest::newRow("point") << QLocale::c() << QByteArray("Dim12=151.13\n");
    QTest::newRow("comma") << QLocale(QLocale::German, QLocale::Germany) << QByteArray("Dim12=151,13\n");
}

void TestLabelProperties::presetsRoundTrip()
{
    QFETCH(QLocale, locale);
    QFETCH(QByteArray, dim);
    TestServices services;
    // The guard has to outlive both the writing and the reading: text written with commas is read
    // back correctly only while the comma locale is still the default.
    LocaleGuard guard(locale);
    // The two presets differ in unit (millimetres, centimetres) and in scale, and the second name
    // has letters outside ASCII. At half scale, a length that was not read and fell back to the
    // default would come out twice as large.
    TPresetArray presets = {Sample(QStringLiteral("Jewel"), 2, 1.0), Sample(QStringLiteral("Süß"), 1, 0.5)};
    presets[0].Entries[pkBack].Dim1 = 151.13;
    // One third has no finite decimal form, so this value shows how much the text loses.
    presets[1].Entries[pkDisc].Dim2 = 1.0 / 3.0;
    const QByteArray bytes = WritePresets(presets);
    QVERIFY(bytes.contains(dim));
    // Pins the layout of the file: the count first, a blank line between sections, then name,
    // unit, visibility and lengths in this order.
    QVERIFY(bytes.startsWith("[General]\nNrOfPresets=2\n\n[Preset0]\nName=Jewel\nUnits=2\nVisible0=1\nDim10="));
    const TPresetArray read = ReadPresets(bytes, Sample(QString(), 0, 1.0));
    QCOMPARE(read.size(), size_t(2));
    // 15 significant digits: the values come back within their last digit.
    for (size_t i = 0; i < read.size(); ++i) {
        QCOMPARE(read[i].Name, presets[i].Name);
        QCOMPARE(read[i].Units, presets[i].Units);
        for (int j = 0; j < kPresetEntries; ++j) {
            QCOMPARE(read[i].Entries[j].Visible, presets[i].Entries[j].Visible);
            QCOMPARE(read[i].Entries[j].Val1, presets[i].Entries[j].Val1);
            for (int k = 0; k < 4; ++k)
                QVERIFY(qAbs(read[i].Entries[j].Dim(k) - presets[i].Entries[j].Dim(k)) < 1e-12);
        }
    }
    QVERIFY(qAbs(read[1].Entries[pkDisc].Dim2 - 1.0 / 3.0) < 1e-14);
    // Rounding happens in the first writing only. Writing what was read must give the same bytes,
    // or a file would drift a little each time it is saved.
    QCOMPARE(WritePresets(read), bytes);
}

// The presets file in the data folder must already be in exactly the form WritePresets gives it:
// key order, line ends and digits. Someone who edits it by hand and keeps the values right but not
// the form makes the last check fail.
void TestLabelProperties::shippedPresetsRoundTrip()
{
    TestServices services;
    QFile file(QStringLiteral(VELMORA_SOURCE_DIR "/data/Presets.ini"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const TPresetArray presets = ReadPresets(bytes, Sample(QString(), 0, 1.0));
    QCOMPARE(presets.size(), size_t(6));
    QCOMPARE(presets[0].Name, QStringLiteral("Standard jewel case"));
    // A new design's spine is 0.25 inch, which is 6.35 mm, so 6.5 can only have come from the file
    // and not from the fallback.
    QCOMPARE(presets[0].Entries[pkBack].Dim3, 6.5);
    QCOMPARE(WritePresets(presets), bytes);
}

// The rows together fix how many presets come back: the list ends at the last section numbered
// below the count, and a count that is missing, negative or no number gives none. Whatever a
// section leaves out is taken from the design, and a missing name becomes "Preset".
void TestLabelProperties::damagedPresets_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<double>("frontWidth"); // of the first preset, in its units
    const QByteArray one = "[Preset0]\nUnits=0\nDim10=2.5\n";
    // A count of a thousand million with one section gives one preset, so the count alone never
    // decides how much is built.
    QTest::newRow("count beyond sections") << "[General]\nNrOfPresets=1000000000\n" + one << QStringList{"Preset"} << 2.5;
    QTest::newRow("negative count") << "[General]\nNrOfPresets=-3\n" + one << QStringList{} << 0.0;
    QTest::newRow("no general") << one << QStringList{} << 0.0;
    // With a point locale "2,5" is no number. The design's 4.75 is used, neither 2 nor 25.
    QTest::newRow("comma on point locale") << QByteArray("[General]\nNrOfPresets=1\n[Preset0]\nName=A\nDim10=2,5\n")
                                           << QStringList{"A"} << 4.75;
    // Section and key names are matched whatever their case. The missing length comes from the
    // design and is converted to the preset's unit: 4.75 x 25.4 = 120.65.
    QTest::newRow("mm, missing length") << QByteArray("[general]\nnrofpresets=1\n[preset0]\nUnits=2\n")
                                        << QStringList{"Preset"} << 120.65;
    QTest::newRow("garbage") << QByteArray("\x01\xff[[\n=\n[General\nNrOfPresets=x\n") << QStringList{} << 0.0;
    // A missing section in the middle gives a preset of defaults; the later ones stay.
    QTest::newRow("gap") << QByteArray("[General]\nNrOfPresets=4\n[Preset0]\nName=A\n[Preset2]\nName=C\n"
                                       "[Preset3]\nName=D\n[Preset4]\nName=beyond the count\n")
                         << QStringList{"A", "Preset", "C", "D"} << 4.75;
    // The number in a section's name decides its place, not its position in the file.
    QTest::newRow("sections out of order") << QByteArray("[Preset1]\nName=B\n[General]\nNrOfPresets=2\n[Preset0]\nName=A\n")
                                           << QStringList{"A", "B"} << 4.75;
    // The name must match exactly, so "Preset01" does not stand for preset 1. The last section
    // found is then number 0, and one preset is returned although the count says two.
    QTest::newRow("leading zero is another section") << QByteArray("[General]\nNrOfPresets=2\n[Preset0]\nName=A\n[Preset01]\nName=X\n")
                                                     << QStringList{"A"} << 4.75;
}

void TestLabelProperties::damagedPresets()
{
    QFETCH(QByteArray, ini);
    QFETCH(QStringList, names);
    QFETCH(double, frontWidth);
    TestServices services;
    TCDLabel label;
    const TPresetArray presets = ReadPresets(ini, PresetFromLabel(label));
    QStringList read;
    for (const TPreset &p : presets)
        read << p.Name;
    QCOMPARE(read, names);
    if (!presets.empty()) {
        // A tolerance is needed because a converted default such as 4.75 x 25.4 need not be
        // exactly the double written in the row.
        QVERIFY(qAbs(presets[0].Entries[pkFront].Dim1 - frontWidth) < 1e-9);
        QVERIFY(presets[0].Entries[pkFront].Visible); // from the design
    }
    // This holds for every row, so a new row may give a length or a unit to its first preset only.
    // A front width in a later section would fail here.
    for (size_t i = 1; i < presets.size(); ++i)
        QCOMPARE(presets[i].Entries[pkFront].Dim1, 4.75); // a missing section: the design's values
}

void TestLabelProperties::presetLengthsLimited_data()
{
    // The value one key holds, and what the preset keeps: a length the design takes is
    // limited to what a length box accepts (0.1 to 20 inches in the preset's unit).
    QTest::addColumn<int>("units");
    // In a key such as "Dim25" the first digit is the length, counted from 1, and the second is
    // the entry: the second length of the disc. The dim column counts from 0, so that row has 1.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("dim");
    QTest::addColumn<double>("kept");
    QTest::newRow("sleeve width 1E20") << 0 << "Dim17" << "1E20" << int(pkSleeve) << 0 << 20.0;
    QTest::newRow("front height 0") << 0 << "Dim20" << "0" << int(pkFront) << 1 << 0.1;
    QTest::newRow("negative spine") << 0 << "Dim32" << "-5" << int(pkBack) << 2 << 0.1;
    QTest::newRow("card corner 1E-300") << 0 << "Dim46" << "1E-300" << int(pkBusiness) << 3 << 0.1;
    // The limits are converted, not the value: 20 inches are 508 mm, and in the next row 0.1 inch
    // is 0.254 cm.
    QTest::newRow("mm back width 1E300") << 2 << "Dim12" << "1E300" << int(pkBack) << 0 << 508.0;
    QTest::newRow("cm disc hole 0.01") << 1 << "Dim25" << "0.01" << int(pkDisc) << 1 << 0.254;
    QTest::newRow("in range kept") << 2 << "Dim17" << "125" << int(pkSleeve) << 0 << 125.0;
    // The front has no third length, so the 0 stays as it is. Raising it to 0.1 would change
    // presets that merely store a zero there.
    QTest::newRow("unused length kept") << 0 << "Dim30" << "0" << int(pkFront) << 2 << 0.0;
    // 1E999 is beyond the range of a double. It counts as unreadable and gives the design's 4.92,
    // whereas 1E20 in the first row is a number and is cut to 20.
    QTest::newRow("infinity is no number") << 0 << "Dim17" << "1E999" << int(pkSleeve) << 0 << 4.92;
    // A hole stays smaller than its label: 0.1 inch less than the disc, than the card's height.
    QTest::newRow("disc hole larger than the disc") << 0 << "Dim25" << "10" << int(pkDisc) << 1 << 4.5;
    // The card is 2.4 inches high, so its hole may be 2.3 inches at most: 2.3 x 25.4 = 58.42 mm.
    QTest::newRow("mm card hole larger than the card") << 2 << "Dim36" << "100" << int(pkBusiness) << 2 << 58.42;
}

void TestLabelProperties::presetLengthsLimited()
{
    QFETCH(int, units);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(int, entry);
    QFETCH(int, dim);
    TestServices services;
    TCDLabel label;
    // One length is set and the rest come from the design. The two hole rows are therefore
    // measured against the design's own disc and card.
    const QByteArray ini = "[General]\nNrOfPresets=1\n[Preset0]\nUnits=" + QByteArray::number(units) + "\n"
                           + key.toLatin1() + "=" + value.toLatin1() + "\n";
    const TPresetArray presets = ReadPresets(ini, PresetFromLabel(label));
    QCOMPARE(presets.size(), size_t(1));
    QTEST(presets[0].Entries[entry].Dim(dim), "kept");
}

void TestLabelProperties::hostilePresetChosen()
{
    // A preset whose sleeve is 1E20 inches wide, chosen from the presets box and taken
    // with OK: the design gets the widest sleeve a box allows, drawn with a positive width.
    TestServices services;
    TempFolders folders;
    RecordingDialogs dialogs;
    TempFolders::Write(PresetsFileName(), "[General]\nNrOfPresets=1\n[Preset0]\nName=Wide\nUnits=0\n"
                                          "Visible7=1\nDim17=1E20\n");
    TCDLabel label;
    // The handler stands in for the user: it gets the dialog when it would run modally, works its
    // controls, and returns the result. The cast is right only while the properties dialog is the
    // one dialog this test opens.
    dialogs.onModal = [](QDialog &dialog) {
        auto &form = static_cast<TfrmLabelProperties &>(dialog);
        form.show();
        QApplication::setActiveWindow(&form);
        QComboBox *box = form.mbTBXComboBox1;
        // The list opened by a click, its only entry chosen with the keys.
        QTest::mouseClick(box, Qt::LeftButton);
        // The widget with the focus is asked for again before each key, because opening the list
        // can move the focus.
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Return})
            if (QWidget *focus = QApplication::focusWidget())
                QTest::keyClick(focus, key);
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        return form.result();
    };
    QVERIFY(RunLabelProperties(label, siSleeve));
    QCOMPARE(label.Dim.SleeveWidth, 20.0);
    QVERIFY(label.SleeveSide->GetEnabled());
    // A sleeve has two panels, each 20 inches wide, at 96 units an inch: 3840. The 1E20 of the
    // file would be far beyond what an int holds.
    QCOMPARE(label.SleeveSide->Rect.Width(), 2 * 20 * 96);
}

void TestLabelProperties::hugePresetsFileRefused()
{
    // A 1 GiB presets file (sparse: nothing is written) is refused by its size, with a
    // message naming it, before anything is read.
    TestServices services;
    TempFolders folders;
    RecordingDialogs dialogs;
    const QString name = PresetsFileName();
    // The file has to exist first, because the resize below works on it by name, without opening
    // it.
    TempFolders::Write(name, "[General]\n");
    QFile file(name);
    QVERIFY(file.resize(qint64(1) << 30));
    TCDLabel label;
    QVERIFY(!RunLabelProperties(label, siFront));
    QVERIFY(dialogs.modals.isEmpty()); // the dialog did not open
    QCOMPARE(dialogs.errors.size(), 1);
    QVERIFY2(dialogs.errors[0].startsWith(QLatin1String("Error reading presets")), qPrintable(dialogs.errors[0]));
    QVERIFY2(dialogs.errors[0].contains(name), qPrintable(dialogs.errors[0]));
    QVERIFY2(dialogs.errors[0].contains(QLatin1String("1024 MB")), qPrintable(dialogs.errors[0]));
}

// Both rows type the same 0 and expect the same design; only the event that makes the dialog take
// the length differs.
void TestLabelProperties::lengthTakenWhenBoxIsLeft_data()
{
    QTest::addColumn<QString>("leave"); // how the Height box is left before OK
    QTest::newRow("Back tab clicked") << "tab";
    QTest::newRow("Enter") << "enter";
}

void TestLabelProperties::lengthTakenWhenBoxIsLeft()
{
    // Front tab, Height selected, 0 typed, the box left (by the Back tab or Enter), OK:
    // the front is 0.1 inch high, the back keeps its height, and the saved design reads.
    QFETCH(QString, leave);
    TestServices services;
    TempFolders folders;
    RecordingDialogs dialogs;
    TCDLabel label;
    dialogs.onModal = [leave](QDialog &dialog) {
        auto &form = static_cast<TfrmLabelProperties &>(dialog);
        form.show();
        QApplication::setActiveWindow(&form);
        QTabBar *tabs = form.JvTabBar1;
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        QTest::mouseClick(form.Dim2Edit, Qt::LeftButton);
        if (QWidget *focus = QApplication::focusWidget()) {
            // Selecting everything first makes the 0 replace the old height instead of being added
            // to its digits.
            QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(focus, QStringLiteral("0"));
        }
        // With the tab click, the 0 must be limited and stored for the front before the boxes are
        // filled for the back; otherwise it would end up as the back's height. With Enter, nothing
        // clicks Button1, so the key has to take the length and accept the dialog by itself.
        if (leave == QLatin1String("tab")) {
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
            QTest::mouseClick(form.Button1, Qt::LeftButton);
        } else if (QWidget *focus = QApplication::focusWidget()) {
            QTest::keyClick(focus, Qt::Key_Return);
        }
        return form.result();
    };
    QVERIFY(RunLabelProperties(label, siFront));
    QCOMPARE(label.Dim.FrontHeight, 0.1);
    QCOMPARE(label.Dim.BackHeight, 4.625);
    // The limited height must also survive saving and loading, which a check of the design in
    // memory would not show.
    StreamWriter out;
    label.SaveToStream(out, false);
    TCDLabel reopened;
    QVERIFY(reopened.LoadFromStream(out.TakeData(), false, QStringLiteral("front.vlm")));
    QCOMPARE(reopened.Dim.FrontHeight, 0.1);
    QVERIFY(dialogs.errors.isEmpty());
}

// A hole must stay at least 0.1 inch smaller than its label. The disc is 4.6 inches wide, so 5
// becomes 4.5 while 4.4 stays. The limit also works the other way round: shrinking the disc to 1
// pulls its hole down to 0.9.
void TestLabelProperties::holeKeptInsideLabel_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("hole"); // what the hole's box shows when left
    QTest::addColumn<double>("taken");
    QTest::newRow("disc hole larger than the disc") << 6 << "Dim2Edit" << "5" << "4.500" << 4.5;
    QTest::newRow("disc made smaller than its hole") << 6 << "Dim1Edit" << "1" << "0.900" << 0.9;
    QTest::newRow("disc hole that fits") << 6 << "Dim2Edit" << "4.4" << "4.400" << 4.4;
    QTest::newRow("card hole larger than the card") << 7 << "Dim3Edit" << "3" << "2.300" << 2.3;
}

// Disc or Business Card tab, a length typed and the box left with Tab, then OK: the hole
// is kept smaller than the label, in its box and in the design.
void TestLabelProperties::holeKeptInsideLabel()
{
    QFETCH(int, tab);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, hole);
    QFETCH(double, taken);
    TestServices services;
    TempFolders folders;
    RecordingDialogs dialogs;
    TCDLabel label;
    QString shown;
    dialogs.onModal = [&](QDialog &dialog) {
        auto &form = static_cast<TfrmLabelProperties &>(dialog);
        // QVERIFY returns without a value and so cannot be used in this handler. Rejecting the
        // dialog instead makes the check of RunLabelProperties below fail.
        if (!UserInput::Activate(&form))
            return int(QDialog::Rejected);
        UserInput::Click(form.JvTabBar1, form.JvTabBar1->tabRect(tab).center());
        UserInput::Click(form.findChild<QWidget *>(box));
        UserInput::Key(Qt::Key_A, Qt::ControlModifier);
        UserInput::Type(typed);
        UserInput::Key(Qt::Key_Tab);
        // Read before OK is clicked, so the correction must already show when the box is left and
        // not only when the design is written. The hole is the second length of a disc but the
        // third of a card.
        shown = (tab == 6 ? form.Dim2Edit : form.Dim3Edit)->text();
        UserInput::Click(form.Button1);
        return form.result();
    };
    QVERIFY(RunLabelProperties(label, siFront));
    QCOMPARE(shown, hole);
    const double kept = tab == 6 ? label.Dim.DiscInnerDiameter : label.Dim.BusinessHoleDiameter;
    QVERIFY2(qAbs(kept - taken) < 1e-9, qPrintable(QString::number(kept)));
}

// Each text stops in the middle of the sentence, before the limit, and is compared as a beginning.
// The limit can change without touching these rows; %1 stands for the file's path.
void TestLabelProperties::presetsErrorOverMainWindow_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("shown");
    QTest::newRow("English") << "English"
                             << "Error reading presets\n%1: The file is too large for a presets file (1024 MB; at most ";
    QTest::newRow("French") << "French"
                            << "Erreur de lecture des préréglages\n%1: Le fichier est trop grand pour un fichier de "
                               "préréglages (1024 Mo\u00a0; au plus ";
}

// A presets file that cannot be read: the message, in the chosen language, opens over the
// main window, the window the dialog would have opened over, not at the screen's corner.
void TestLabelProperties::presetsErrorOverMainWindow()
{
    QFETCH(QString, language);
    QFETCH(QString, shown);
    // The dispatcher is one object for the whole program. A failing check returns from the test at
    // once, so only a guard made before the language is loaded is sure to reset it.
    const auto reset = qScopeGuard([] { TLanguageDispatcher::Instance().Reset(); });
    if (language != QLatin1String("English")) {
        QVERIFY(TLanguageDispatcher::Instance().LoadFromFile(QStringLiteral(VELMORA_SOURCE_DIR "/data/French.sil")));
        QVERIFY(TLanguageDispatcher::Instance().SetActiveLanguage(language));
    }
    TestServices services;
    TempFolders folders;
    QFile big(PresetsFileName());
    QDir().mkpath(QFileInfo(big).absolutePath());
    QVERIFY(big.open(QIODevice::WriteOnly));
    QVERIFY(big.resize(qint64(1) << 30));
    big.close();
    QWidget main;
    main.setGeometry(400, 300, 800, 600);
    QVERIFY(UserInput::Activate(&main));
    QRect box;
    QWidget *parent = nullptr;
    QString text;
    // No recording dialogs are installed here, so a real message box opens and blocks the call
    // below. The timer has to be started beforehand; it fires in the box's own event loop, notes
    // what is needed and closes the box. If no box is up by then, the text stays empty and the
    // checks fail.
    QTimer::singleShot(0, &main, [&] {
        if (auto *message = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            box = message->frameGeometry();
            parent = message->parentWidget();
            text = message->text().remove(QChar(0x200B)); // without the long name's break points
            message->reject();
        }
    });
    TCDLabel label;
    QVERIFY(!RunLabelProperties(label, siFront));
    QVERIFY2(text.startsWith(shown.arg(PresetsFileName())), qPrintable(text));
    // The box is gone by now, so only its noted values are compared; the parent is the main
    // window, which still exists.
    QCOMPARE(parent, &main);
    QVERIFY2(main.frameGeometry().contains(box.center()), qPrintable(QStringLiteral("%1,%2").arg(box.x()).arg(box.y())));
}

void TestLabelProperties::failedWriteKeepsOldFile()
{
    TestServices services;
    TempFolders folders;
    const QString name = folders.Path("Presets.ini");
    TempFolders::Write(name, "[General]\nNrOfPresets=0\n");
    SetFullDiskForTests(true);
    QString cause;
    const bool ok = SavePresetsFile(name, {Sample(QStringLiteral("X"), 0, 1.0)}, &cause);
    // Switched off before anything is checked. A failing check leaves the function at once and
    // would otherwise leave the disk "full" for the tests that follow.
    SetFullDiskForTests(false);
    QVERIFY(!ok);
    QVERIFY(!cause.isEmpty());
    QCOMPARE(TempFolders::Read(name), QByteArray("[General]\nNrOfPresets=0\n"));
    // The same save now succeeds, which shows that the switch alone caused the failure and that
    // the failed attempt left nothing behind that blocks the next one.
    QVERIFY(SavePresetsFile(name, {Sample(QStringLiteral("X"), 0, 1.0)}, &cause));
    QVERIFY(TempFolders::Read(name).contains("Name=X"));
}

// Normalize brings any text to a length with three decimals: 4.7255 is shown as 4.726. An empty
// box or a lone point becomes the smallest length, which is 0.100 in inches and 2.540 in
// millimetres, and 20 inches is the largest, 50.800 in centimetres.
void TestLabelProperties::unitsAndLimits_data()
{
    QTest::addColumn<int>("units");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("in small") << 0 << "0.05" << "0.100";
    QTest::newRow("in large") << 0 << "25" << "20.000";
    QTest::newRow("in empty") << 0 << "" << "0.100";
    QTest::newRow("in kept") << 0 << "4.7255" << "4.726";
    QTest::newRow("cm small") << 1 << "0.1" << "0.254";
    QTest::newRow("cm large") << 1 << "60" << "50.800";
    QTest::newRow("mm large") << 2 << "600" << "508.000";
    QTest::newRow("not a number") << 2 << "." << "2.540";
}

void TestLabelProperties::unitsAndLimits()
{
    QFETCH(int, units);
    QFETCH(QString, typed);
    TLabelLengthEdit edit;
    edit.Units = units;
    edit.setText(typed);
    edit.Normalize();
    QTEST(edit.text(), "shown");
    // Unit changes: the factors of the table.
    QCOMPARE(UnitFactor(2, 1), 0.1);
    // The arguments are the old and the new unit; centimetres to inches is 1 / 2.54.
    QCOMPARE(UnitFactor(1, 0), 0.3937007874015748);
    QCOMPARE(UnitFactor(0, 2), 25.4);
}

void TestLabelProperties::lengthBoxKeys()
{
    TLabelLengthEdit edit;
    QVERIFY(UserInput::Activate(&edit));
    edit.setFocus();
    // The minus and the letter are dropped, the first point is kept, and the later point and comma
    // are dropped while their digits stay: 12.345.
    UserInput::Type(QStringLiteral("-1a2.3.4,5"));
    QCOMPARE(edit.text(), QStringLiteral("12.345"));
    // A comma is a decimal separator too, never a group separator.
    edit.clear();
    UserInput::Type(QStringLiteral("1,5"));
    edit.Normalize();
    QCOMPARE(edit.text(), QStringLiteral("1.500"));
    // The box was made before the locale changed, so it has to look the locale up when it
    // normalizes. The point typed first is kept as the decimal sign even in German, and Normalize
    // then writes the comma: a bit more than one, not one thousand two hundred and thirty-four.
    LocaleGuard guard(QLocale(QLocale::German, QLocale::Germany));
    edit.clear();
    UserInput::Type(QStringLiteral("1.2,3,4"));
    QCOMPARE(edit.text(), QStringLiteral("1.234"));
    edit.Normalize();
    QCOMPARE(edit.text(), QStringLiteral("1,234"));
}

void TestLabelProperties::openingAndTabs()
{
    TestServices services;
    TCDLabel label;
    TfrmLabelProperties form;
    // Filled in millimetres: 4.75 inches show as 120.650 and 4.7 as 119.380. Asked to open for
    // siDisc2, the dialog shows the first tab.
    form.Fill(label, {}, 2, siDisc2);
    QCOMPARE(form.JvTabBar1->currentIndex(), 0);
    QCOMPARE(form.Dim1Edit->text(), QStringLiteral("120.650"));
    QCOMPARE(form.Dim2Edit->text(), QStringLiteral("119.380"));
    // Editing the front's width changes the inside's.
    form.Dim1Edit->setText(QStringLiteral("100"));
    form.JvTabBar1->setCurrentIndex(1);
    QCOMPARE(form.Dim1Edit->text(), QStringLiteral("100.000"));
    // The inside's width cannot be typed while it follows the front's.
    QVERIFY(!form.Dim1Edit->isEnabled());
    QVERIFY(!form.Label5->isHidden());
    // Business card, then Back: "Spine width" again; the corner box follows Rectangular.
    form.JvTabBar1->setCurrentIndex(7);
    QCOMPARE(form.Label3->text(), QStringLiteral("Inner diameter"));
    QVERIFY(form.Dim4Edit->isHidden());
    form.CheckBox2->setChecked(true);
    QVERIFY(!form.Dim4Edit->isHidden());
    QCOMPARE(form.Current.Entries[pkBusiness].Val1, 1);
    form.JvTabBar1->setCurrentIndex(2);
    QCOMPARE(form.Label3->text(), QStringLiteral("Spine width"));
    QVERIFY(!form.Dim3Edit->isHidden());
    QVERIFY(form.CheckBox2->isHidden());
    form.JvTabBar1->setCurrentIndex(6);
    QCOMPARE(form.Label1->text(), QStringLiteral("Outer diameter"));
    QVERIFY(form.Dim3Edit->isHidden());
    // Millimetres to centimetres divides by 10.
    form.mbTBXComboBox2->setCurrentIndex(1);
    QCOMPARE(form.Dim1Edit->text(), QStringLiteral("11.684"));
    // The front's tab is not the one showing, yet its 100 mm became 10 cm: a change of unit
    // converts every entry, not just the visible boxes.
    QCOMPARE(form.Current.Entries[pkFront].Dim1, 10.0);
    QCOMPARE(TfrmLabelProperties::TabOfSide(siBusinessCard), 7);
    QCOMPARE(TfrmLabelProperties::TabOfSide(siSleeve), 3);
}

// The box lists presets sorted without regard to case, while Presets keeps the order they were
// given in. With Beta, alpha and Gamma, row 0 of the box is preset 1. The test works through this
// difference: saving and deleting must reach the preset the row stands for, not the one with the
// same number.
void TestLabelProperties::presetsSaveOverwriteDelete()
{
    TestServices services;
    RecordingDialogs dialogs;
    TCDLabel label;
    TfrmLabelProperties form;
    form.Fill(label,
              {Sample(QStringLiteral("Beta"), 0, 1.0), Sample(QStringLiteral("alpha"), 0, 0.5),
               Sample(QStringLiteral("Gamma"), 1, 2.0)},
              0, siFront);
    QCOMPARE(form.mbTBXComboBox1->itemText(0), QStringLiteral("alpha"));
    // Accented capitals sort beside their letters, as the user's language sorts them.
    const LocaleGuard german(QLocale(QLocale::German, QLocale::Germany));
    form.Fill(label, {Sample(QStringLiteral("Zebra"), 0, 1.0), Sample(QStringLiteral("\u00C4ther"), 0, 1.0),
                      Sample(QStringLiteral("apple"), 0, 1.0)},
              0, siFront);
    QStringList listed;
    for (int i = 0; i < form.mbTBXComboBox1->count(); ++i)
        listed << form.mbTBXComboBox1->itemText(i);
    QCOMPARE(listed, QStringList({QStringLiteral("apple"), QStringLiteral("\u00C4ther"), QStringLiteral("Zebra")}));
    form.Fill(label,
              {Sample(QStringLiteral("Beta"), 0, 1.0), Sample(QStringLiteral("alpha"), 0, 0.5),
               Sample(QStringLiteral("Gamma"), 1, 2.0)},
              0, siFront);
    // Choose "Beta", then save as "GAMMA": asks, and Yes replaces Gamma, not Beta.
    form.ChoosePreset(form.mbTBXComboBox1->findText(QStringLiteral("Beta")));
    // Only the working copy changes. Beta itself must still have 4.75 after this copy is saved
    // under another name.
    form.Current.Entries[pkFront].Dim1 = 3.0;
    dialogs.answerYes = false;
    form.SavePreset(QStringLiteral("GAMMA"));
    QCOMPARE(dialogs.questions.size(), 1);
    QCOMPARE(dialogs.questions[0], QStringLiteral("Preset with name \"GAMMA\" already exists. Owerwrite?"));
    // After No the stored preset is as it was, its name in the old spelling. After Yes it is
    // replaced in its place and takes the new spelling.
    QCOMPARE(form.Presets[2].Name, QStringLiteral("Gamma"));
    dialogs.answerYes = true;
    form.SavePreset(QStringLiteral("GAMMA"));
    QCOMPARE(form.Presets.size(), size_t(3));
    QCOMPARE(form.Presets[2].Entries[pkFront].Dim1, 3.0);
    QCOMPARE(form.Presets[0].Entries[pkFront].Dim1, 4.75);
    QCOMPARE(form.mbTBXComboBox1->currentText(), QStringLiteral("GAMMA"));
    // A new name appends and selects.
    form.SavePreset(QStringLiteral("Delta"));
    QCOMPARE(form.Presets.size(), size_t(4));
    QCOMPARE(form.mbTBXComboBox1->currentText(), QStringLiteral("Delta"));
    // Delete "Beta" (the first preset), then choose GAMMA: its own values.
    form.mbTBXComboBox1->setCurrentIndex(form.mbTBXComboBox1->findText(QStringLiteral("Beta")));
    form.DeletePreset();
    QCOMPARE(dialogs.questions.last(), QStringLiteral("Are you sure you want to delete \"Beta\" preset?"));
    QCOMPARE(form.Presets.size(), size_t(3));
    // Nothing is selected after a deletion, so a second Delete cannot hit a neighbouring preset by
    // accident.
    QCOMPARE(form.mbTBXComboBox1->currentIndex(), -1);
    // With Beta gone, GAMMA has moved from place 2 to place 1 in Presets. Rows that still pointed
    // to the old places would load the wrong preset here.
    form.ChoosePreset(form.mbTBXComboBox1->findText(QStringLiteral("GAMMA")));
    QCOMPARE(form.Current.Entries[pkFront].Dim1, 3.0);
    // Gamma was in centimetres. It was overwritten with values that came from Beta, so its unit is
    // now inches as well.
    QCOMPARE(form.mbTBXComboBox2->currentIndex(), 0);
    form.ChoosePreset(form.mbTBXComboBox1->findText(QStringLiteral("alpha")));
    QCOMPARE(form.Current.Entries[pkFront].Dim1, 4.75 * 0.5);
}

// The preset commands as a user meets them: Delete needs a chosen preset and is disabled
// without one; a preset is chosen in the box's list, deleted after Yes, and a new one is
// named in the input box (wide enough for its title) and written on OK.
void TestLabelProperties::presetButtonsThroughTheWindow()
{
    TestServices services;
    TempFolders folders;
    RecordingDialogs dialogs;
    dialogs.answerYes = true;
    TCDLabel label;
    const TPresetArray presets{Sample(QStringLiteral("Beta"), 0, 1.0), Sample(QStringLiteral("alpha"), 0, 0.5)};
    // The presets have to be on disk before the dialog runs, since RunLabelProperties reads them
    // from there.
    QVERIFY(SavePresetsFile(PresetsFileName(), presets, nullptr));
    QStringList deleteEnabled;
    QString chosenWidth;
    bool inputFits = false;
    // Called twice, the second time inside the first: the click on SavePresetB opens the input
    // box, which comes through this same handler while the properties dialog is still being
    // worked. The type test at the top tells the two apart, and without it the input box would be
    // cast to the wrong class.
    dialogs.onModal = [&](QDialog &dialog) {
        if (auto *input = qobject_cast<QInputDialog *>(&dialog)) {
            if (!UserInput::Activate(input))
                return int(QDialog::Rejected);
            inputFits = input->width() >= TitleWidth(*input) && input->windowTitle() == QLatin1String("Preset name");
            UserInput::Key(Qt::Key_A, Qt::ControlModifier);
            UserInput::Type(QStringLiteral("Gamma"));
            UserInput::Click(input->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok));
            return input->result();
        }
        auto &form = static_cast<TfrmLabelProperties &>(dialog);
        if (!UserInput::Activate(&form))
            return int(QDialog::Rejected);
        auto deleteState = [&] { deleteEnabled << (form.DeletePresetB->isEnabled() ? "on" : "off"); };
        deleteState();
        UserInput::Click(form.mbTBXComboBox1);
        QAbstractItemView *list = form.mbTBXComboBox1->view();
        if (!QTest::qWaitFor([list] { return list->isVisible(); }))
            return int(QDialog::Rejected);
        // The list is sorted, so its first row is alpha although Beta comes first in the file.
        const QModelIndex alpha = list->model()->index(0, 0);
        UserInput::Click(list->viewport(), list->visualRect(alpha).center());
        chosenWidth = form.Dim1Edit->text();
        deleteState();
        UserInput::Click(form.DeletePresetB);
        deleteState();
        UserInput::Click(form.SavePresetB);
        deleteState();
        UserInput::Click(form.Button1);
        return form.result();
    };
    QVERIFY(RunLabelProperties(label, siFront));
    // Off on opening, on once alpha is chosen, off when it is deleted, and on again because the
    // newly saved preset becomes the chosen one.
    QCOMPARE(deleteEnabled, QStringList({"off", "on", "off", "on"}));
    QVERIFY(inputFits); // its whole title shows
    QCOMPARE(chosenWidth, QStringLiteral("2.375"));
    QCOMPARE(dialogs.questions, QStringList{QStringLiteral("Are you sure you want to delete \"alpha\" preset?")});
    const TPresetArray stored = ReadPresets(TempFolders::Read(PresetsFileName()), PresetFromLabel(label));
    QCOMPARE(stored.size(), size_t(2));
    QCOMPARE(stored[0].Name, QStringLiteral("Beta"));
    QCOMPARE(stored[1].Name, QStringLiteral("Gamma"));
}

void TestLabelProperties::okChecksAndWrites()
{
    TestServices services;
    TempFolders folders;
    RecordingDialogs dialogs;
    RegisterLabelPropertiesDialogs();
    QVERIFY(bool(DialogRoutines().RunLabelProperties));
    TCDLabel label;
    bool wasOpen = false;
    dialogs.onModal = [&](QDialog &dialog) {
        auto &form = static_cast<TfrmLabelProperties &>(dialog);
        // The global pointer must name the dialog while it is open and be null once the call has
        // returned.
        wasOpen = frmLabelProperties == &form;
        for (TPresetEntry &e : form.Current.Entries)
            e.Visible = false;
        // The entries were changed behind the controls' backs. ShowTab brings the boxes in line
        // with them, so OK does not meet a tick that is no longer true.
        form.ShowTab();
        form.Button1->click();
        if (form.result() == QDialog::Accepted)
            return int(QDialog::Rejected); // a wrong accept ends the test's hopes
        form.JvTabBar1->setCurrentIndex(5); // Booklet
        form.CheckBox1->setChecked(true);
        form.Dim1Edit->setText(QStringLiteral("5.5"));
        form.SavePreset(QStringLiteral("Mine"));
        form.Button1->click();
        return form.result();
    };
    const bool ok = DialogRoutines().RunLabelProperties(label, siBooklet);
    QVERIFY2(ok, qPrintable(dialogs.errors.join(QLatin1Char('|'))));
    // Clears the registration made above for the tests that follow; the later call goes to
    // RunLabelProperties directly.
    DialogRoutines() = TDialogRoutines();
    QVERIFY(wasOpen);
    QCOMPARE(frmLabelProperties, nullptr);
    QCOMPARE(dialogs.errors, QStringList{QStringLiteral("At least one label should be visible!")});
    QVERIFY(label.BookletSide->GetEnabled());
    QVERIFY(!label.FrontSide->GetEnabled());
    QCOMPARE(label.Dim.BookletWidth, 5.5);
    const TPresetArray stored = ReadPresets(TempFolders::Read(PresetsFileName()), PresetFromLabel(label));
    QCOMPARE(stored.size(), size_t(1));
    QCOMPARE(stored[0].Name, QStringLiteral("Mine"));
    // Cancel changes neither the design nor the file.
    dialogs.onModal = [](QDialog &dialog) {
        auto &form = static_cast<TfrmLabelProperties &>(dialog);
        // Both the working sizes and the list of presets are changed before the dialog is
        // cancelled, so a write of either would be seen in the checks below.
        form.Current.Entries[pkBooklet].Dim1 = 2.0;
        form.Presets.clear();
        return int(QDialog::Rejected);
    };
    QVERIFY(!RunLabelProperties(label, siFront));
    QCOMPARE(label.Dim.BookletWidth, 5.5);
    QCOMPARE(ReadPresets(TempFolders::Read(PresetsFileName()), PresetFromLabel(label)).size(), size_t(1));
}

void TestLabelProperties::layoutSizes()
{
    TestServices services;
    TCDLabel label;
    // Booklet and inside start hidden, so finding them visible later shows that the layout's items
    // turned them on.
    label.BookletSide->Enabled = false;
    label.InsideSide->Enabled = false;
    TfrmLabelProperties form;
    form.Fill(label, {}, 2, siFront);
    auto layout = TPrintLayout::CreateWithOwnItems(QString());
    // An item names its label by the side's index plus one. The last two lengths are height, then
    // width, in inches, while an entry has the width first: this booklet gives Dim1 = 5.5 x 25.4 =
    // 139.7 and Dim2 = 8.5 x 25.4 = 215.9.
    QVERIFY(layout->AddPlacedItem(siBooklet + 1, 0, 0, 0, 0.0, 8.5, 5.5, 0, 0));
    QVERIFY(layout->AddPlacedItem(siInside + 1, 0, 0, 0, 0.0, 4.0, 5.0, 0, 0));
    QVERIFY(layout->AddPlacedItem(siSleeve + 1, 0, 0, 0, 0.0, 10.8, 5.0, 0, 0));
    QVERIFY(layout->AddPlacedItem(siDisc2 + 1, 0, 0, 0, 0.0, 1.5, 4.5, 0, 0));
    QVERIFY(layout->AddPlacedItem(siBack + 1, 0, 0, 0, 0.3, 4.6, 6.0, 0, 0));
    form.ApplyLayoutSizesToDialog(*layout);
    const auto &e = form.Current.Entries;
    QVERIFY(e[pkBooklet].Visible);
    QVERIFY(qAbs(e[pkBooklet].Dim1 - 139.7) < 1e-9);
    QVERIFY(qAbs(e[pkBooklet].Dim2 - 215.9) < 1e-9);
    // An inside label of its own size sets the Inside entry alone.
    QVERIFY(e[pkInside].Visible);
    QVERIFY(qAbs(e[pkInside].Dim1 - 127.0) < 1e-9);
    QVERIFY(qAbs(e[pkInside].Dim2 - 101.6) < 1e-9);
    // The layout has no front item, so the front keeps its own 4.75 by 4.7 inches even though the
    // inside was given another size.
    QVERIFY(qAbs(e[pkFront].Dim1 - 4.75 * 25.4) < 1e-9);
    QVERIFY(qAbs(e[pkFront].Dim2 - 4.7 * 25.4) < 1e-9);
    QVERIFY(qAbs(e[pkSleeve].Dim2 - 127.0) < 1e-9); // one panel: (10.8 - 0.8) / 2 inches
    QVERIFY(qAbs(e[pkDisc].Dim1 - 114.3) < 1e-9);
    // The back takes its size, not the layout's spine.
    QVERIFY(qAbs(e[pkBack].Dim1 - 152.4) < 1e-9);
    // The item's spine is 0.3 inch, which would be 7.62 mm; the entry keeps the design's 0.25
    // inch, 6.35 mm.
    QVERIFY(qAbs(e[pkBack].Dim3 - 0.25 * 25.4) < 1e-9);
    QVERIFY(qAbs(e[pkDVDBox].Dim1 - 10.433 * 25.4) < 1e-9); // untouched
    // OK writes the front's size, never the inside entry's.
    form.WriteTo(label);
    QVERIFY(label.InsideSide->GetEnabled());
    QCOMPARE(label.Dim.FrontWidth, 4.75);
    QCOMPARE(label.Dim.BackSpine, 0.25);
}

// Draws the sketch of every tab and checks its colours. The pictures of the dialog are saved only
// when the environment variable names a folder; without it the checks still run.
void TestLabelProperties::screenshots()
{
    TestServices services;
    TCDLabel label;
    label.BusinessSide->Rectangular = 1;
    TfrmLabelProperties form;
    form.Fill(label, {Sample(QStringLiteral("Standard jewel case"), 2, 1.0)}, 2, siFront);
    form.adjustSize();
    const QString dir = qEnvironmentVariable("VELMORA_SCREENSHOTS");
    for (int tab = 0; tab < form.JvTabBar1->count(); ++tab) {
        form.JvTabBar1->setCurrentIndex(tab);
        const QImage sketch = form.Sketch();
        // Every sketch holds the white label and its black shadow.
        bool white = false, black = false;
        // Every second pixel in both directions is enough to find an area. The colours must match
        // exactly, so blended pixels along an edge do not count as white or black.
        for (int y = 0; y < sketch.height(); y += 2)
            for (int x = 0; x < sketch.width(); x += 2) {
                const QRgb c = sketch.pixel(x, y);
                white = white || c == qRgb(255, 255, 255);
                black = black || c == qRgb(0, 0, 0);
            }
        QVERIFY2(white && black, qPrintable(form.JvTabBar1->tabText(tab)));
        if (!dir.isEmpty())
            form.grab().save(dir + QStringLiteral("/labelproperties-%1.png").arg(tab));
    }
}

QTEST_MAIN(TestLabelProperties)
#include "tst_labelproperties.moc"
