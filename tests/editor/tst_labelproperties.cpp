// The label properties dialog and its presets: the presets file reads and writes back
// byte for byte under point and comma locales, bad counts and foreign separators fall
// back, writing is atomic; units and length limits; the tabs' captions and sketches;
// saving, overwriting and deleting presets; OK's check and write; layout sizes.
#include "ShellTestSupport.h"
#include "TestPaths.h"
#include "support/TestServices.h"
#include "editor/dialogs/DialogRoutines.h"
#include "editor/labelprops/LabelLengthEdit.h"
#include "editor/labelprops/LabelProperties.h"
#include "editor/labelprops/Presets.h"
#include "model/document/CDLabel.h"
#include "model/globals/DataFolders.h"
#include "model/layouts/PrintLayout.h"
#include "model/sides/Booklet.h"
#include "model/sides/FrontSide.h"
#include "model/sides/RoundSide.h"
#include "platform/SaveFile.h"

#include <QtCore/QLocale>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabBar>

namespace {

struct LocaleGuard
{
    explicit LocaleGuard(const QLocale &locale) { QLocale::setDefault(locale); }
    ~LocaleGuard() { QLocale::setDefault(QLocale::c()); }
};

TPreset Sample(const QString &name, int units, double scale)
{
    TCDLabel label;
    TPreset p = PresetFromLabel(label);
    ConvertPresetUnits(p, units);
    p.Name = name;
    for (TPresetEntry &e : p.Entries)
        for (int i = 0; i < 4; ++i)
            e.Dim(i) *= scale;
    p.Entries[pkBusiness].Val1 = 1;
    return p;
}

} // namespace

class TestLabelProperties : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void presetsRoundTrip_data();
    void presetsRoundTrip();
    void shippedPresetsRoundTrip();
    void damagedPresets_data();
    void damagedPresets();
    void failedWriteKeepsOldFile();
    void unitsAndLimits_data();
    void unitsAndLimits();
    void lengthBoxKeys();
    void openingAndTabs();
    void presetsSaveOverwriteDelete();
    void okChecksAndWrites();
    void layoutSizes();
    void screenshots();
};

void TestLabelProperties::presetsRoundTrip_data()
{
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
    LocaleGuard guard(locale);
    TPresetArray presets = {Sample(QStringLiteral("Jewel"), 2, 1.0), Sample(QStringLiteral("Süß"), 1, 0.5)};
    presets[0].Entries[pkBack].Dim1 = 151.13;
    presets[1].Entries[pkDisc].Dim2 = 1.0 / 3.0;
    const QByteArray bytes = WritePresets(presets);
    QVERIFY(bytes.contains(dim));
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
    QCOMPARE(WritePresets(read), bytes);
}

void TestLabelProperties::shippedPresetsRoundTrip()
{
    TestServices services;
    QFile file(QStringLiteral(VELMORA_SOURCE_DIR "/data/Presets.ini"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const TPresetArray presets = ReadPresets(bytes, Sample(QString(), 0, 1.0));
    QCOMPARE(presets.size(), size_t(6));
    QCOMPARE(presets[0].Name, QStringLiteral("Standard jewel case"));
    QCOMPARE(presets[0].Entries[pkBack].Dim3, 6.5);
    QCOMPARE(WritePresets(presets), bytes);
}

void TestLabelProperties::damagedPresets_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("frontWidth"); // of the first preset, in its units
    QTest::addColumn<QString>("name");
    const QByteArray one = "[Preset0]\nUnits=0\nDim10=2.5\n";
    QTest::newRow("count beyond sections") << "[General]\nNrOfPresets=1000000000\n" + one << 1 << 2.5 << "Preset";
    QTest::newRow("negative count") << "[General]\nNrOfPresets=-3\n" + one << 0 << 0.0 << "";
    QTest::newRow("no general") << one << 0 << 0.0 << "";
    QTest::newRow("comma on point locale") << QByteArray("[General]\nNrOfPresets=1\n[Preset0]\nName=A\nDim10=2,5\n")
                                           << 1 << 4.75 << "A";
    QTest::newRow("mm, missing length") << QByteArray("[general]\nnrofpresets=1\n[preset0]\nUnits=2\n") << 1
                                        << 120.65 << "Preset";
    QTest::newRow("garbage") << QByteArray("\x01\xff[[\n=\n[General\nNrOfPresets=x\n") << 0 << 0.0 << "";
}

void TestLabelProperties::damagedPresets()
{
    QFETCH(QByteArray, ini);
    QFETCH(double, frontWidth);
    TestServices services;
    TCDLabel label;
    const TPresetArray presets = ReadPresets(ini, PresetFromLabel(label));
    QTEST(int(presets.size()), "count");
    if (!presets.empty()) {
        QVERIFY(qAbs(presets[0].Entries[pkFront].Dim1 - frontWidth) < 1e-9);
        QTEST(presets[0].Name, "name");
        QVERIFY(presets[0].Entries[pkFront].Visible); // from the design
    }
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
    SetFullDiskForTests(false);
    QVERIFY(!ok);
    QVERIFY(!cause.isEmpty());
    QCOMPARE(TempFolders::Read(name), QByteArray("[General]\nNrOfPresets=0\n"));
    QVERIFY(SavePresetsFile(name, {Sample(QStringLiteral("X"), 0, 1.0)}, &cause));
    QVERIFY(TempFolders::Read(name).contains("Name=X"));
}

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
    QCOMPARE(UnitFactor(1, 0), 0.3937007874015748);
    QCOMPARE(UnitFactor(0, 2), 25.4);
}

void TestLabelProperties::lengthBoxKeys()
{
    TLabelLengthEdit edit;
    edit.show();
    QTest::keyClicks(&edit, QStringLiteral("-1a2.3.4,5"));
    QCOMPARE(edit.text(), QStringLiteral("12.345"));
    LocaleGuard guard(QLocale(QLocale::German, QLocale::Germany));
    edit.clear();
    QTest::keyClicks(&edit, QStringLiteral("1.2,3,4"));
    QCOMPARE(edit.text(), QStringLiteral("12,34"));
    edit.Normalize();
    QCOMPARE(edit.text(), QStringLiteral("12,340"));
}

void TestLabelProperties::openingAndTabs()
{
    TestServices services;
    TCDLabel label;
    TfrmLabelProperties form;
    form.Fill(label, {}, 2, siDisc2);
    QCOMPARE(form.JvTabBar1->currentIndex(), 0);
    QCOMPARE(form.Dim1Edit->text(), QStringLiteral("120.650"));
    QCOMPARE(form.Dim2Edit->text(), QStringLiteral("119.380"));
    // Editing the front's width changes the inside's.
    form.Dim1Edit->setText(QStringLiteral("100"));
    form.JvTabBar1->setCurrentIndex(1);
    QCOMPARE(form.Dim1Edit->text(), QStringLiteral("100.000"));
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
    QCOMPARE(form.Current.Entries[pkFront].Dim1, 10.0);
    QCOMPARE(TfrmLabelProperties::TabOfSide(siBusinessCard), 7);
    QCOMPARE(TfrmLabelProperties::TabOfSide(siSleeve), 3);
}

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
    // Choose "Beta", then save as "GAMMA": asks, and Yes replaces Gamma, not Beta.
    form.ChoosePreset(form.mbTBXComboBox1->findText(QStringLiteral("Beta")));
    form.Current.Entries[pkFront].Dim1 = 3.0;
    dialogs.answerYes = false;
    form.SavePreset(QStringLiteral("GAMMA"));
    QCOMPARE(dialogs.questions.size(), 1);
    QCOMPARE(dialogs.questions[0], QStringLiteral("Preset with name \"GAMMA\" already exists. Owerwrite?"));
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
    QCOMPARE(form.mbTBXComboBox1->currentIndex(), -1);
    form.ChoosePreset(form.mbTBXComboBox1->findText(QStringLiteral("GAMMA")));
    QCOMPARE(form.Current.Entries[pkFront].Dim1, 3.0);
    QCOMPARE(form.mbTBXComboBox2->currentIndex(), 0);
    form.ChoosePreset(form.mbTBXComboBox1->findText(QStringLiteral("alpha")));
    QCOMPARE(form.Current.Entries[pkFront].Dim1, 4.75 * 0.5);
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
        wasOpen = frmLabelProperties == &form;
        for (TPresetEntry &e : form.Current.Entries)
            e.Visible = false;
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
    label.BookletSide->Enabled = false;
    TfrmLabelProperties form;
    form.Fill(label, {}, 2, siFront);
    auto layout = TPrintLayout::CreateWithOwnItems(QString());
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
    QVERIFY(qAbs(e[pkFront].Dim1 - 127.0) < 1e-9); // the inside label sizes the front
    QVERIFY(qAbs(e[pkSleeve].Dim2 - 127.0) < 1e-9); // one panel: (10.8 - 0.8) / 2 inches
    QVERIFY(qAbs(e[pkDisc].Dim1 - 114.3) < 1e-9);
    QVERIFY(qAbs(e[pkBack].Dim3 - 7.62) < 1e-9);
    QVERIFY(qAbs(e[pkDVDBox].Dim1 - 10.433 * 25.4) < 1e-9); // untouched
}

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
