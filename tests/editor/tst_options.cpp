// The options dialog and the configuration wizard: every bound control round-trips its
// setting, changed pages and Apply, the proxy port box, the zoom of a stored value out of
// range, moving the backgrounds folder, replacing the default template, the wizard's
// pages with fake drives, its enabling rule and the default template it saves and reloads
// (also when the stored one is damaged), the wizard kept within a 1024×768 screen, and the
// menu commands they enable.
#include "support/OffscreenScreen.h"
#include "support/UrlRecorder.h"
#include "support/UserInput.h"
#include "ShellTestSupport.h"
#include "ScreenReach.h"
#include "support/TestServices.h"
#include "editor/about/Help.h"
#include "editor/dialogs/DialogRoutines.h"
#include "editor/language/LanguageDispatcher.h"
#include "editor/document/Doc.h"
#include "editor/main/DocumentManager.h"
#include "editor/main/MainCommands.h"
#include "editor/main/VelmoraMain.h"
#include "editor/options/ConfigWizard.h"
#include "editor/options/Options.h"
#include "editor/options/OptionsDialogs.h"
#include "editor/options/OptionsFiles.h"
#include "editor/progress/ProgressDialog.h"
#include "editor/services/EditorServices.h"
#include "model/document/CDLabel.h"
#include "model/globals/DataFolders.h"
#include "model/services/ModelServices.h"
#include "model/settings/RegistryCenter.h"
#include "model/sides/Booklet.h"
#include "model/sides/FrontSide.h"
#include "platform/drives/OpticalDriveList.h"
#include "platform/registry/RegistryKey.h"

#include <QtGui/QAction>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolButton>
#include <memory>

namespace {

// Destroying it clears two process-wide hooks, the dialog routines and the optical drive source. A
// test installs lambdas in them that refer to its own locals, so hooks left in place would reach
// dead objects in the next test.
struct Guards
{
    ~Guards()
    {
        DialogRoutines() = TDialogRoutines();
        SetOpticalDriveSource({});
    }
};

// A dialog fixture over a fresh settings store with two fake drives.
struct Fixture
{
    // The source lists the same two drives each time it is asked: /media/d at index 0 and /media/f
    // at index 1. The drive tests count on this order. The templates folder is created here, so
    // templates can be written there at once.
    Fixture()
    {
        services.SettingsStore()->LoadValues();
        SetOpticalDriveSource([] {
            return std::vector<TOpticalDrive>{{QStringLiteral("/dev/sr0"), QStringLiteral("/media/d"), QString()},
                                              {QStringLiteral("/dev/sr1"), QStringLiteral("/media/f"), QString()}};
        });
        QDir().mkpath(folders.Path(QStringLiteral("templates")));
    }
    QString templates() const { return folders.Path(QStringLiteral("templates")); }
    // Builds the dialog from the settings as they stand at this call, so a test has to store its
    // starting values first. TemplatesDir is pointed at the temporary folder, so that replacing
    // the default template works on the test's own files.
    std::unique_ptr<TfrmOptions> options()
    {
        auto dialog = std::make_unique<TfrmOptions>();
        dialog->TemplatesDir = templates();
        dialog->LoadSettings();
        return dialog;
    }

    // The order of these members matters, because C++ destroys them from the last to the first.
    // The guards empty the global hooks while the recorder, the services and the temporary folders
    // still exist, and the folders go last.
    TempFolders folders;
    TestServices services;
    RecordingDialogs dialogs;
    Guards guards;
};

// Gives a control its value from code, without key or mouse events. The meaning of v follows the
// kind of widget: a bool for a check box, an index for a list, a number for a spin box, text for
// an edit and a button id for a radio group. That id must exist in the group, since button()
// returns null for an unknown one. A widget of another kind is left as it is.
void SetWidget(QWidget *w, const QVariant &v)
{
    if (auto *c = qobject_cast<QCheckBox *>(w))
        c->setChecked(v.toBool());
    else if (auto *c = qobject_cast<QComboBox *>(w))
        c->setCurrentIndex(v.toInt());
    else if (auto *c = qobject_cast<QSpinBox *>(w))
        c->setValue(v.toInt());
    else if (auto *c = qobject_cast<QLineEdit *>(w))
        c->setText(v.toString());
    else if (auto *c = dynamic_cast<TRadioGroup *>(w))
        c->Buttons()->button(v.toInt())->click();
}

// Produces a valid template by letting WriteTemplateFile save a label and reading the file back,
// so the tests don't depend on the layout of the format. The column count makes templates differ:
// bytes made with 2 and with 4 columns tell the old file from the new one after a copy.
QByteArray TemplateBytes(int columns)
{
    TCDLabel label;
    label.ContentsColumns = columns;
    const QString path = QDir::temp().filePath(QStringLiteral("velmora-options-template.vlt"));
    WriteTemplateFile(path, label);
    QByteArray bytes = TempFolders::Read(path);
    QFile::remove(path);
    return bytes;
}

} // namespace


// The class holds no state: each slot builds its own fixture, and a slot whose name ends in _data
// supplies the rows for the slot named before that ending. QVERIFY and QCOMPARE return from the
// function they stand in without a value, so the hooks, which must return an int, report trouble
// by returning Rejected instead.
class TestOptions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void helpOfEachPage_data();
    void helpOfEachPage();
    void boundControlsRoundTrip_data();
    void boundControlsRoundTrip();
    void everyBoundControlHasItsSetting();
    void storedZoomOutOfRange_data();
    void storedZoomOutOfRange();
    void proxyPortInput_data();
    void proxyPortInput();
    void changedPagesAndApply();
    void enabledStates();
    void backgroundsFolderMove_data();
    void backgroundsFolderMove();
    void backgroundsFolderMovesEverything_data();
    void backgroundsFolderMovesEverything();
    void backgroundsFolderKeepsUsersFiles_data();
    void backgroundsFolderKeepsUsersFiles();
    void backgroundsFolderMoveCancelled();
    void backgroundsFolderTypedRelative_data();
    void backgroundsFolderTypedRelative();
    void defaultTemplateCopy_data();
    void defaultTemplateCopy();
    void wizardDrivePage();
    void wizardEnabling_data();
    void wizardEnabling();
    void wizardCddbPage();
    void wizardTemplateSaveAndReload();
    void wizardDamagedTemplate();
    void wizardOnScreen_data();
    void wizardOnScreen();
    void commandsOpenTheDialogs();
    void radioItemsTranslated();
    void lineStylesShowWhenHighlighted();
};

// In each row the stored value differs from the one the input leads to, so a control that failed
// to write would be noticed. The setting's name also names the row, which keeps a failure easy to
// trace.
void TestOptions::boundControlsRoundTrip_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("input"); // written to the widget (an index for lists)
    QTest::addColumn<QString>("written");
    auto row = [](const char *control, const char *setting, QVariant stored, QVariant input, const char *written) {
        QTest::newRow(setting) << QString::fromLatin1(control) << QString::fromLatin1(setting) << stored << input
                               << QString::fromLatin1(written);
    };
    // Index 0 writes an empty drive, so this list has an entry ahead of the real drives. The
    // wizard's list of the same name has no such entry: there index 0 is /media/d.
    row("JvDriveCombo1", "CDDrive", QStringLiteral("/media/f"), 0, ""); // no drive chosen
    row("CheckBox26", "AutoCheck", true, false, "false");
    // The list holds zooms in steps of 25 starting at 25, so index 0 is written as 25, and the
    // stored 100 is shown at index 3.
    row("CB_Zoom", "DefaultZoom", 100, 0, "25");
    row("mbTBXComboBox1", "MeasUnit", 2, 1, "1");
    row("mbTBXCheckBox9", "DefaultBackColor", false, true, "true");
    row("mbTBXCheckBox10", "UppercaseMenu", false, true, "true");
    row("SE_UndoL", "MaxUndoLevel", 50, 0, "0");
    row("Chk_UndoC", "ClearUndoAfterSave", 0, true, "1"); // an integer setting stays one
    row("CB_SDirLeft", "SpineDirLeft", 0, 1, "1");
    row("CB_SDirRight", "SpineDirRight", 1, 0, "0");
    row("CB_SDirDVD", "SpineDirDVD", 0, 1, "1");
    row("mbTBXSpinEdit1", "GridSize", 30, 99, "99");
    row("mbTBXCheckBox1", "GridDots", false, true, "true");
    row("mbTBXCheckBox2", "SnapToGrid", true, false, "false");
    row("mbTBXCheckBox8", "SnapToEdges", false, true, "true");
    row("mbTBXCheckBox7", "AllowMoveOutside", false, true, "true");
    row("RadioGroup2", "DefaultLargePictureAction", 3, 4, "4");
    row("mbTBXCheckBox6", "ShowSizeWarning", false, true, "true");
    row("RadioGroup1", "PrintDiskLabel", 1, 0, "0");
    row("ComboBox2", "PrintCutLine", 2, 1, "1");
    row("ComboBox3", "PrintFoldLine", 0, 2, "2");
    row("mbTBXCheckBox3", "PrintBothSides", false, true, "true");
    row("mbTBXCheckBox4", "PrintReverse", false, true, "true");
    row("mbTBXCheckBox5", "PrintPageNumbers", false, true, "true");
    row("CheckBox2", "Enabled", 0, true, "1");
    row("Edit1", "Server", QStringLiteral("a.example"), QStringLiteral("b.example"), "b.example");
    row("CheckBox4", "TitleOnSpine", 0, true, "1");
    row("CheckBox5", "Numerate", 1, false, "0");
    row("CheckBox3", "UseProxy", 1, false, "0");
    row("Edit3", "ProxyServer", QStringLiteral("p.example"), QStringLiteral("q.example"), "q.example");
    // The port is a number in the store but text in the control: 3128 is shown as text, and the
    // typed 8081 must come back as an integer, which the type check at the end of the test
    // verifies.
    row("Edit4", "ProxyPort", 3128, QStringLiteral("8081"), "8081");
}

// Checks both directions for one control: the stored value must appear in it, and a new value must
// reach the store on Apply. Between the two, the Tag property ties the control to its setting,
// because OptionsSettingName turns that number into the setting's name.
void TestOptions::boundControlsRoundTrip()
{
    QFETCH(QString, control);
    QFETCH(QString, setting);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, input);
    QFETCH(QString, written);
    Fixture f;
    SetSetting(setting, stored);
    auto dialog = f.options();
    auto *w = dialog->findChild<QWidget *>(control);
    QVERIFY(w);
    QCOMPARE(OptionsSettingName(w->property("Tag").toInt()), setting);
    // A control may report another type than the one stored, such as a bool for a setting kept as
    // 0 or 1. Converting first makes the comparison one of values.
    QVariant shown = dialog->ControlValue(w);
    shown.convert(stored.metaType());
    QCOMPARE(shown, stored);
    SetWidget(w, input);
    dialog->ApplySettings();
    QCOMPARE(GetSetting(setting).toString(), written);
    // The text comparison above would accept a setting that changed its type. This check catches,
    // for example, ClearUndoAfterSave turning from an integer into a bool because a check box
    // wrote it.
    QCOMPARE(GetSetting(setting).metaType(), SettingsStore()->Values()->FindValue(setting)->DefaultValue().metaType());
}

void TestOptions::everyBoundControlHasItsSetting()
{
    Fixture f;
    auto dialog = f.options();
    const QList<QWidget *> bound = dialog->BoundControls();
    // The 31 rows of the round-trip test plus mbTBXEdit1, the backgrounds folder, which has tests
    // of its own. A new bound control needs its own row there and a higher number here.
    QCOMPARE(bound.size(), 32); // the round-trip rows and the backgrounds folder
    for (QWidget *w : bound)
        QVERIFY2(SettingsStore()->ValueExists(OptionsSettingName(w->property("Tag").toInt())),
                 qPrintable(w->objectName()));
    // Names the store lacks are skipped, never read or written.
    for (int tag : {20, 22, 23})
        QVERIFY(!SettingsStore()->ValueExists(OptionsSettingName(tag)));
}

// The list has eight entries, and the expected index is the stored zoom divided by 25, less 1,
// kept within 0 to 7. So 100 gives 3, 225 would give 8 and is held at 7, and -300 is held at 0.
void TestOptions::storedZoomOutOfRange_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("index");
    QTest::newRow("25") << 25 << 0;
    QTest::newRow("100") << 100 << 3;
    QTest::newRow("200") << 200 << 7;
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("-300") << -300 << 0;
    QTest::newRow("225") << 225 << 7;
    QTest::newRow("5000") << 5000 << 7;
}

void TestOptions::storedZoomOutOfRange()
{
    QFETCH(int, stored);
    QFETCH(int, index);
    Fixture f;
    SetSetting(QStringLiteral("DefaultZoom"), stored);
    auto dialog = f.options();
    QCOMPARE(dialog->CB_Zoom->currentIndex(), index);
    // Nothing was changed by hand, yet Apply writes the zoom the list shows. A stored 5000 is
    // shown at index 7 and becomes 7 * 25 + 25 = 200, and a stored 0 becomes 25.
    dialog->ApplySettings();
    QCOMPARE(GetSetting(QStringLiteral("DefaultZoom")).toInt(), index * 25 + 25);
}

// The rows separate two rules: what the box accepts while typing and what it turns the text into
// afterwards. 99999 has five digits and can be typed, then drops to 65535, while 123456 loses its
// sixth digit and stays 12345, which is in range. An emptied box is where dialog and wizard
// differ: 8080 in one, 0 in the other.
void TestOptions::proxyPortInput_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("wizardShown"); // the configuration wizard's box
    QTest::newRow("letters are swallowed") << QStringLiteral("ab1x2") << QStringLiteral("12") << QStringLiteral("12");
    QTest::newRow("emptied") << QString() << QStringLiteral("8080") << QStringLiteral("0");
    QTest::newRow("too large") << QStringLiteral("99999") << QStringLiteral("65535") << QStringLiteral("65535");
    QTest::newRow("zero stays") << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("0");
    QTest::newRow("at most five digits") << QStringLiteral("123456") << QStringLiteral("12345")
                                         << QStringLiteral("12345");
}

void TestOptions::proxyPortInput()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, wizardShown);
    Fixture f;
    // The port box is enabled only while the proxy check box is on, and a disabled widget takes no
    // key events, so the typing below would have no effect without this.
    SetSetting(QStringLiteral("UseProxy"), 1);
    auto dialog = f.options();
    QLineEdit *edit = dialog->Edit4;
    edit->clear();
    // The text goes in as key events because setText bypasses a line edit's validator, and the
    // refusal of letters would go untested.
    QTest::keyClicks(edit, typed);
    edit->insert(QStringLiteral("7a")); // pasted text that is not all digits is refused
    // Return ends the editing. An empty or too large port must have been replaced by the time the
    // text is compared in the next step.
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(edit->text(), shown);
    dialog->ApplySettings();
    QCOMPARE(GetSetting(QStringLiteral("ProxyPort")), QVariant(shown.toInt()));
    // The wizard's port box follows the same rule, but an emptied box stands for 0.
    TfrmConfigWizard wizard;
    wizard.TemplatesDir = f.templates();
    wizard.SetPage(2);
    wizard.Edit4->clear();
    QTest::keyClicks(wizard.Edit4, typed);
    QTest::keyClick(wizard.Edit4, Qt::Key_Return);
    QCOMPARE(wizard.Edit4->text(), wizardShown);
    // The wizard has no Apply. Leaving page 2 is what stores its values, so the move to page 3 has
    // to come before the setting is read.
    wizard.SetPage(3);
    QCOMPARE(GetSetting(QStringLiteral("ProxyPort")), QVariant(wizardShown.toInt()));
}

// Follows the set of changed pages from a fresh load through Apply and a reload. A page in the set
// has its entry in the list in bold, and the Apply button is enabled while the set is not empty.
void TestOptions::changedPagesAndApply()
{
    Fixture f;
    // The colour button is disabled while the default colour is used, so that setting is turned
    // off to match what a user must do first.
    SetSetting(QStringLiteral("DefaultBackColor"), false);
    auto dialog = f.options();
    QVERIFY(!dialog->ApplyButton->isEnabled());
    // The hook stands in for running a modal dialog: it receives the dialog, acts as the user
    // would and returns the result code. Here it picks a colour in the colour dialog and accepts
    // it.
    f.dialogs.onModal = [](QDialog &d) {
        static_cast<QColorDialog &>(d).setCurrentColor(QColor(0x12, 0x34, 0x56));
        return int(QDialog::Accepted);
    };
    dialog->SB_BkColorClick();
    QCOMPARE(f.dialogs.modals, QStringList{QStringLiteral("ColorDialog1")});
    QCOMPARE(dialog->ChangedPages(), QSet<int>{0});
    QVERIFY(dialog->ListView1->item(0)->font().bold());
    QVERIFY(!dialog->ListView1->item(3)->font().bold());
    QVERIFY(dialog->ApplyButton->isEnabled());
    dialog->SetPage(3);
    dialog->mbTBXCheckBox5->toggle();
    QCOMPARE(dialog->ChangedPages(), (QSet<int>{0, 3}));
    dialog->CheckBox2->toggle(); // on the CDDB page, though the Print page is shown
    QCOMPARE(dialog->ChangedPages(), (QSet<int>{0, 3, 4}));

    QTest::mouseClick(dialog->ApplyButton, Qt::LeftButton);
    // The setting keeps red in the lowest byte and blue in the highest, so the colour 12 34 56, in
    // the order red, green, blue, is stored as 0x563412.
    QCOMPARE(GetSetting(QStringLiteral("BackColor")).toInt(), 0x563412);
    QVERIFY(dialog->ChangedPages().isEmpty());
    QVERIFY(!dialog->ListView1->item(0)->font().bold());
    QVERIFY(!dialog->ApplyButton->isEnabled());
    // Loading again is no change.
    dialog->LoadSettings();
    // Loading sets the controls by code, which must not count as an edit, or the dialog would
    // offer Apply as soon as it opened.
    QVERIFY(dialog->ChangedPages().isEmpty());
    QCOMPARE(dialog->SwatchColor(), TColor(0x563412));
}

// Each rule is tried with on and then with off. The second pass proves that the controls also
// switch back, which a control that is merely enabled once would fail. The background colour
// button follows its box in reverse.
void TestOptions::enabledStates()
{
    Fixture f;
    auto dialog = f.options();
    for (bool on : {true, false}) {
        dialog->mbTBXCheckBox9->setChecked(on);
        QCOMPARE(dialog->SB_BkColor->isEnabled(), !on);
        dialog->mbTBXCheckBox3->setChecked(on);
        QCOMPARE(dialog->mbTBXCheckBox4->isEnabled(), on);
        dialog->CheckBox2->setChecked(on);
        for (QWidget *w : std::initializer_list<QWidget *>{dialog->Label14, dialog->Edit1, dialog->CheckBox4,
                                                           dialog->CheckBox5})
            QCOMPARE(w->isEnabled(), on);
        dialog->CheckBox3->setChecked(on);
        for (QWidget *w : std::initializer_list<QWidget *>{dialog->Label16, dialog->Edit3, dialog->Label17,
                                                           dialog->Edit4})
            QCOMPARE(w->isEnabled(), on);
    }
}

// Answering No still takes the new folder and leaves the files behind, so taken and moved are
// separate columns. An empty target and the link raise no question at all. A target that is a
// plain file does raise it, and is refused after either answer.
void TestOptions::backgroundsFolderMove_data()
{
    QTest::addColumn<QString>("target"); // relative to the temporary folder; "-" for empty
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("taken");  // the setting names the target afterwards
    QTest::addColumn<bool>("moved");  // the files are in the target afterwards
    QTest::addColumn<bool>("refused"); // an error was shown
    QTest::newRow("moved") << "new/" << true << true << true << true << false;
    QTest::newRow("not moved") << "new/" << false << true << true << false << false;
    QTest::newRow("inside the old one") << "old/sub/" << true << true << false << false << true;
    // An empty string here is the parent folder that holds old/, since the target is added to the
    // root. That is why a dash has to stand for a folder field left empty.
    QTest::newRow("around the old one") << "" << true << true << false << false << true;
    QTest::newRow("empty") << "-" << true << false << false << false << true;
    QTest::newRow("same folder through a link") << "link/" << true << false << true << false << false;
    QTest::newRow("a file, moved") << "file" << true << true << false << false << true;
    QTest::newRow("a file, not moved") << "file" << false << true << false << false << true;
}

void TestOptions::backgroundsFolderMove()
{
    QFETCH(QString, target);
    QFETCH(bool, answerYes);
    QFETCH(bool, asked);
    QFETCH(bool, taken);
    QFETCH(bool, moved);
    QFETCH(bool, refused);
    Fixture f;
    const QString root = f.folders.Path(QStringLiteral("bg/"));
    const QString old = root + QStringLiteral("old/");
    TempFolders::Write(old + QStringLiteral("a.png"), "A");
    TempFolders::Write(old + QStringLiteral("b.jpg"), "B");
    // The link gives the old folder a second name. Moving through it would copy each file onto
    // itself, so the row expects the new name to be taken without a question and the files to
    // stay.
    QFile::link(root + QStringLiteral("old"), root + QStringLiteral("link"));
    TempFolders::Write(root + QStringLiteral("file"), "not a folder");
    SetSetting(QStringLiteral("BackgroundsHomeFolder"), old);
    const QString to = target == QLatin1String("-") ? QString() : root + target;
    auto dialog = f.options();
    // These two hooks imitate a browser that is showing the old folder. The dialog asks it where
    // it is and may send it home, and the word home stored here records that it did.
    QString browserRoot = old;
    dialog->BrowserRoot = [&] { return browserRoot; };
    dialog->BrowserHome = [&] { browserRoot = QStringLiteral("home"); };
    dialog->mbTBXEdit1->setText(to);
    f.dialogs.answerYes = answerYes;
    dialog->ApplySettings();

    QCOMPARE(!f.dialogs.questions.isEmpty(), asked);
    QCOMPARE(!f.dialogs.errors.isEmpty(), refused);
    // The error has to name the folder that was refused, and an empty one appears as a pair of
    // quotation marks.
    if (refused)
        QVERIFY(f.dialogs.errors.first().contains(to.isEmpty() ? QStringLiteral("\"\"") : to));
    QCOMPARE(GetSetting(QStringLiteral("BackgroundsHomeFolder")).toString(), taken ? to : old);
    // After a refusal the edit box shows the old folder again, so the dialog never displays a
    // folder that the setting does not hold.
    QCOMPARE(dialog->mbTBXEdit1->text(), taken ? to : old);
    // Moved means present in the new folder and gone from the old one. Through the link a.png is
    // found under both names, so that row counts as not moved.
    QCOMPARE(QFile::exists(to + QStringLiteral("a.png")) && !QFile::exists(old + QStringLiteral("a.png")), moved);
    if (!moved) // nothing was lost on the way
        QCOMPARE(TempFolders::Read(old + QStringLiteral("b.jpg")), QByteArray("B"));
    // A browser showing the old folder goes home when the folder changed.
    QCOMPARE(browserRoot == QLatin1String("home"), taken);
}

// Typing a new backgrounds folder, pressing OK and answering Yes moves every file and
// folder (the tiles among them); what cannot be moved is named and stays.
void TestOptions::backgroundsFolderMovesEverything_data()
{
    QTest::addColumn<bool>("lockedFolder"); // a folder of the old one that cannot be written
    QTest::newRow("everything moves") << false;
    QTest::newRow("a read-only folder") << true;
}

void TestOptions::backgroundsFolderMovesEverything()
{
    QFETCH(bool, lockedFolder);
    Fixture f;
    const QString old = f.folders.Path(QStringLiteral("bg/old/"));
    const QString to = f.folders.Path(QStringLiteral("bg/new/"));
    TempFolders::Write(old + QStringLiteral("Clouds.jpg"), "clouds");
    TempFolders::Write(old + QStringLiteral("Tiles/Stone.png"), "stone");
    TempFolders::Write(old + QStringLiteral("Tiles/Wood/Oak.png"), "oak");
    if (lockedFolder) {
        TempFolders::Write(old + QStringLiteral("Locked/Kept.png"), "kept");
        // Without write permission on the folder its files can still be read and copied, but not
        // deleted. That makes the move of Locked/Kept.png succeed halfway, which is the case under
        // test.
        QVERIFY(QFile::setPermissions(old + QStringLiteral("Locked"), QFile::ReadOwner | QFile::ExeOwner));
    }
    SetSetting(QStringLiteral("BackgroundsHomeFolder"), old);
    f.dialogs.answerYes = true;
    // Drives the dialog with real clicks and keys. Ctrl+A selects the old path so that the typed
    // one replaces it instead of being added to it. The hook takes the place of the modal loop, so
    // it hides the dialog itself and passes on the result that the OK button left.
    f.dialogs.onModal = [&](QDialog &d) {
        auto &options = static_cast<TfrmOptions &>(d);
        if (!UserInput::Activate(&options))
            return int(QDialog::Rejected);
        UserInput::Click(options.mbTBXEdit1);
        UserInput::Key(Qt::Key_A, Qt::ControlModifier);
        UserInput::Type(to);
        UserInput::Click(options.OkButton);
        options.hide();
        return options.result();
    };
    QVERIFY(ShowOptions(0));
    // The permission is given back before the checks, because a failing check returns from the
    // test at once and the temporary folder would be left with a part that cannot be deleted.
    if (lockedFolder)
        QFile::setPermissions(old + QStringLiteral("Locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QCOMPARE(f.dialogs.questions,
             QStringList{QStringLiteral("Backgrounds folder changed. Do you want to move existing files?")});
    QCOMPARE(GetSetting(QStringLiteral("BackgroundsHomeFolder")).toString(), to);
    QCOMPARE(TempFolders::Read(to + QStringLiteral("Clouds.jpg")), QByteArray("clouds"));
    QCOMPARE(TempFolders::Read(to + QStringLiteral("Tiles/Stone.png")), QByteArray("stone"));
    QCOMPARE(TempFolders::Read(to + QStringLiteral("Tiles/Wood/Oak.png")), QByteArray("oak"));
    // Hidden entries are listed too, so a leftover of any name shows up. The two dot entries are
    // left out, since they are present even in an empty folder.
    QStringList left = QDir(old).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (!lockedFolder) {
        QVERIFY(left.isEmpty());
        QVERIFY(f.dialogs.errors.isEmpty());
        return;
    }
    // The copy is made, the original stays where it could not be deleted, and the user
    // is told which it is.
    QCOMPARE(left, QStringList{QStringLiteral("Locked")});
    QCOMPARE(TempFolders::Read(old + QStringLiteral("Locked/Kept.png")), QByteArray("kept"));
    QCOMPARE(TempFolders::Read(to + QStringLiteral("Locked/Kept.png")), QByteArray("kept"));
    QCOMPARE(f.dialogs.errors.size(), 1);
    // The file is named by its path within the old folder, on a line of its own, as the leading
    // line break in the expected text shows.
    QVERIFY2(f.dialogs.errors[0].contains(QStringLiteral("\nLocked/Kept.png")), qPrintable(f.dialogs.errors[0]));
}

// The options dialog as a user drives it: the backgrounds folder typed over the old one,
// then OK; Replace questions are answered by clicking the buttons named in answers.
struct FolderTyping
{
    // The hook captures this object, so it must stay alive and in place until ShowOptions returns.
    // The tests declare it after the fixture and keep it to the end for that reason.
    FolderTyping(Fixture &f, const QString &typed, QStringList answers = {}) : m_answers(std::move(answers))
    {
        f.dialogs.answerYes = true;
        f.dialogs.onModal = [this, typed](QDialog &d) {
            // Both kinds of dialog arrive through this one hook. The Replace question comes up
            // while the click on OK further down is still being handled, so the hook is entered a
            // second time and tells the two apart by object name.
            if (d.objectName() == QLatin1String("ReplaceQuestion")) {
                auto &box = static_cast<QMessageBox &>(d);
                asked << box.text();
                // A question beyond the planned answers is recorded and then rejected, not
                // answered. It makes asked longer than the list of answers, which the test
                // compares afterwards.
                if (!UserInput::Activate(&box) || clicked >= m_answers.size())
                    return int(QDialog::Rejected);
                // The answers are the object names of the buttons, so they don't depend on the
                // captions or on the language.
                UserInput::Click(box.findChild<QPushButton *>(m_answers[clicked++]));
                return box.result();
            }
            auto &options = static_cast<TfrmOptions &>(d);
            if (!UserInput::Activate(&options))
                return int(QDialog::Rejected);
            UserInput::Click(options.mbTBXEdit1);
            UserInput::Key(Qt::Key_A, Qt::ControlModifier);
            UserInput::Type(typed);
            UserInput::Click(options.OkButton);
            options.hide();
            return options.result();
        };
    }
    // Holds the text of each Replace question in the order it came, while clicked counts the
    // answers used and is the index of the next one.
    QStringList asked;
    int clicked = 0;

private:
    QStringList m_answers;
};

// The new backgrounds folder already holds the user's own files of the same names: each
// is replaced only when the user says so; a file kept there leaves the old folder's one
// where it was, and the user is told which; Cancel moves nothing and keeps the folder.
void TestOptions::backgroundsFolderKeepsUsersFiles_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("paperReplaced");
    QTest::addColumn<bool>("woodReplaced");
    QTest::addColumn<bool>("taken");
    QTest::newRow("skip both") << QStringList{"Skip", "Skip"} << false << false << true;
    QTest::newRow("replace, then skip") << QStringList{"Replace", "Skip"} << true << false << true;
    QTest::newRow("replace all") << QStringList{"ReplaceAll"} << true << true << true;
    QTest::newRow("cancel") << QStringList{"Cancel"} << false << false << false;
}

// Two of the three files clash with files of the same name in the new folder, and Stone.png does
// not. Distinct contents, shipped and my, show afterwards which file is where.
void TestOptions::backgroundsFolderKeepsUsersFiles()
{
    QFETCH(QStringList, answers);
    QFETCH(bool, paperReplaced);
    QFETCH(bool, woodReplaced);
    QFETCH(bool, taken);
    Fixture f;
    const QString old = f.folders.Path(QStringLiteral("bg/old/"));
    const QString to = f.folders.Path(QStringLiteral("bg/mine/"));
    TempFolders::Write(old + QStringLiteral("Paper.jpg"), "shipped paper");
    TempFolders::Write(old + QStringLiteral("Stone.png"), "stone");
    TempFolders::Write(old + QStringLiteral("Tiles/Wood.png"), "shipped wood");
    TempFolders::Write(to + QStringLiteral("Paper.jpg"), "my paper");
    TempFolders::Write(to + QStringLiteral("Tiles/Wood.png"), "my wood");
    SetSetting(QStringLiteral("BackgroundsHomeFolder"), old);
    FolderTyping user(f, to, answers);
    QVERIFY(ShowOptions(0));

    // The two counts belong together: all the answers were used, and no question came beyond them.
    QCOMPARE(user.clicked, int(answers.size()));
    QCOMPARE(user.asked.size(), answers.size());
    QVERIFY2(user.asked[0].contains(to + QStringLiteral("Paper.jpg")), qPrintable(user.asked[0]));
    QCOMPARE(TempFolders::Read(to + QStringLiteral("Paper.jpg")),
             QByteArray(paperReplaced ? "shipped paper" : "my paper"));
    QCOMPARE(TempFolders::Read(to + QStringLiteral("Tiles/Wood.png")),
             QByteArray(woodReplaced ? "shipped wood" : "my wood"));
    QCOMPARE(GetSetting(QStringLiteral("BackgroundsHomeFolder")).toString(), taken ? to : old);
    QVERIFY(f.dialogs.errors.isEmpty());
    // Stone.png raises no question, so it shows that nothing had been moved by the time the user
    // cancelled. A cancelled move is neither an error nor something to report.
    if (!taken) {
        QCOMPARE(TempFolders::Read(old + QStringLiteral("Stone.png")), QByteArray("stone"));
        QVERIFY(!QFile::exists(to + QStringLiteral("Stone.png")));
        QVERIFY(f.dialogs.informations.isEmpty());
        return;
    }
    QCOMPARE(TempFolders::Read(to + QStringLiteral("Stone.png")), QByteArray("stone"));
    // The settings file names the new folder at once, whatever ends the program.
    const TRegistryCenter &store = *f.services.SettingsStore();
    // The value is read through a registry key and not with GetSetting, so a new folder that has
    // merely been set in the running program would not be enough.
    RegistryKey reg(store.GetRegistry(), HKEY_CURRENT_USER);
    QVERIFY(reg.OpenKey(store.Key(), false));
    QCOMPARE(reg.ReadString(QStringLiteral("BackgroundsHomeFolder")), to);
    // A replaced file is gone from the old folder and a skipped one is still there, so the user
    // loses neither version by skipping.
    QCOMPARE(QFile::exists(old + QStringLiteral("Paper.jpg")), !paperReplaced);
    QCOMPARE(QFile::exists(old + QStringLiteral("Tiles/Wood.png")), !woodReplaced);
    if (paperReplaced && woodReplaced) {
        QVERIFY(f.dialogs.informations.isEmpty());
        return;
    }
    // Skipped files are reported together in a single information, not as errors, and a file that
    // was replaced must not be named in it.
    QCOMPARE(f.dialogs.informations.size(), 1);
    const QString told = f.dialogs.informations[0];
    QCOMPARE(told.contains(QStringLiteral("\nPaper.jpg")), !paperReplaced);
    QCOMPARE(told.contains(QStringLiteral("\nTiles/Wood.png")), !woodReplaced);
}

// Moving the backgrounds shows its progress, one step a file, and Cancel stops it there:
// what was moved stays moved, the rest stays in the old folder and is named, and the new
// folder is taken.
void TestOptions::backgroundsFolderMoveCancelled()
{
    Fixture f;
    const QString old = f.folders.Path(QStringLiteral("bg/old/"));
    const QString to = f.folders.Path(QStringLiteral("bg/new/"));
    // Each file contains its own name, so reading it back also proves that the right file arrived.
    // One lies in a subfolder, to show that the steps count files and not top-level entries.
    for (const char *name : {"Tiles/d.png", "a.png", "b.png", "c.png"})
        TempFolders::Write(old + QLatin1String(name), name);
    SetSetting(QStringLiteral("BackgroundsHomeFolder"), old);
    FolderTyping user(f, to);
    // Starts at -1, so the check for 4 steps fails if the progress window was never seen.
    int maximum = -1;
    QTimer cancel;
    cancel.setInterval(0);
    // ShowOptions does not return until the move is over, so the click on Cancel has to come from
    // a timer. With an interval of 0 it fires whenever events are processed, and it does nothing
    // until the progress window is visible.
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        TF_Progress_Dialog *progress = ProgressWindow();
        if (!progress || !progress->isVisible())
            return;
        // Stopped before the click, because the click may process events and would otherwise let
        // the timer enter this handler again.
        cancel.stop();
        maximum = progress->ProgressBar1()->maximum();
        if (UserInput::Activate(progress))
            UserInput::Click(progress->Button1());
    });
    cancel.start();
    QVERIFY(ShowOptions(0));

    QCOMPARE(maximum, 4);
    QVERIFY(!ProgressWindow());
    // The file in the subfolder is moved first, and Cancel takes effect after it. The other three
    // must still be in the old folder and absent from the new one, so no file is left half moved
    // or doubled.
    QCOMPARE(TempFolders::Read(to + QStringLiteral("Tiles/d.png")), QByteArray("Tiles/d.png"));
    for (const char *name : {"a.png", "b.png", "c.png"}) {
        QVERIFY(QFile::exists(old + QLatin1String(name)));
        QVERIFY(!QFile::exists(to + QLatin1String(name)));
    }
    QCOMPARE(GetSetting(QStringLiteral("BackgroundsHomeFolder")).toString(), to);
    QVERIFY(f.dialogs.errors.isEmpty());
    QCOMPARE(f.dialogs.informations.size(), 1);
    // The files left behind are listed in order, one on each line, at the very end of the message.
    // Tiles/d.png was moved and so does not belong to that list.
    QVERIFY2(f.dialogs.informations[0].endsWith(QStringLiteral("\na.png\nb.png\nc.png")),
             qPrintable(f.dialogs.informations[0]));
}

// A folder typed as a relative path (or from "~") is kept as the absolute folder it named,
// and reaches the settings file at once, so that the moved backgrounds are found whatever
// folder the program starts from next and however it ends.
void TestOptions::backgroundsFolderTypedRelative_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected"); // under "work" (the working folder) or "home"
    QTest::newRow("relative") << "relbg" << "work/relbg/";
    // The dots have to be resolved from the text of the path: the test creates no folder named a,
    // and the result must be the same as for plain relbg.
    QTest::newRow("with dots") << "./a/../relbg" << "work/relbg/";
    QTest::newRow("home") << "~/bghome" << "home/bghome/";
}

void TestOptions::backgroundsFolderTypedRelative()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    Fixture f;
    const QString old = f.folders.Path(QStringLiteral("bg/old/"));
    TempFolders::Write(old + QStringLiteral("Paper.jpg"), "paper");
    SetSetting(QStringLiteral("BackgroundsHomeFolder"), old);
    QDir().mkpath(f.folders.Path(QStringLiteral("work")));
    QDir().mkpath(f.folders.Path(QStringLiteral("home")));
    const QString wasCurrent = QDir::currentPath();
    const QByteArray wasHome = qgetenv("HOME");
    // The working folder and HOME belong to the whole process, so they are put back even when a
    // check fails and returns early. The guard is declared after the fixture and therefore runs
    // before the temporary folders are removed.
    const auto restore = qScopeGuard([&] {
        QDir::setCurrent(wasCurrent);
        qputenv("HOME", wasHome);
    });
    QVERIFY(QDir::setCurrent(f.folders.Path(QStringLiteral("work"))));
    qputenv("HOME", QFile::encodeName(f.folders.Path(QStringLiteral("home"))));
    FolderTyping user(f, typed);
    QVERIFY(ShowOptions(0));

    // cleanPath drops the slash at the end, and the setting is expected to have one, so it is
    // added again: work/relbg/ becomes work/relbg and then work/relbg/ under the temporary folder.
    const QString folder = QDir::cleanPath(f.folders.Path(expected)) + QLatin1Char('/');
    QCOMPARE(TempFolders::Read(folder + QStringLiteral("Paper.jpg")), QByteArray("paper"));
    QCOMPARE(GetSetting(QStringLiteral("BackgroundsHomeFolder")).toString(), folder);
    // Started from another folder, the backgrounds are still where the setting says.
    QVERIFY(QDir::setCurrent(QDir::tempPath()));
    QCOMPARE(BackgroundsFolder(), folder);
    // The settings file holds the new folder already.
    const TRegistryCenter &store = *f.services.SettingsStore();
    RegistryKey reg(store.GetRegistry(), HKEY_CURRENT_USER);
    QVERIFY(reg.OpenKey(store.Key(), false));
    QCOMPARE(reg.ReadString(QStringLiteral("BackgroundsHomeFolder")), folder);
}

// Choosing Default.vlt itself is neither an error nor a copy. The file must come through
// unchanged, as it must when the chosen file is damaged or missing.
void TestOptions::defaultTemplateCopy_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<bool>("error");
    QTest::newRow("a template") << "other.vlt" << true << false;
    QTest::newRow("a damaged file") << "damaged.vlt" << false << true;
    QTest::newRow("a missing file") << "missing.vlt" << false << true;
    QTest::newRow("Default.vlt itself") << "Default.vlt" << false << false;
}

void TestOptions::defaultTemplateCopy()
{
    QFETCH(QString, chosen);
    QFETCH(bool, replaced);
    QFETCH(bool, error);
    Fixture f;
    const QString dir = f.templates() + QLatin1Char('/');
    const QByteArray original = TemplateBytes(2);
    const QByteArray other = TemplateBytes(4);
    TempFolders::Write(dir + QStringLiteral("Default.vlt"), original);
    TempFolders::Write(dir + QStringLiteral("other.vlt"), other);
    // Half of a valid template starts out correctly and then breaks off, so the file has to be
    // read through before it may replace the default one.
    TempFolders::Write(dir + QStringLiteral("damaged.vlt"), other.left(other.size() / 2));
    auto dialog = f.options();
    QString startedIn;
    // Plays the user of the file dialog. It notes the folder the dialog opened in, which must be
    // the templates folder, and then selects the row's file, even one that does not exist.
    f.dialogs.onModal = [&](QDialog &d) {
        auto &files = static_cast<QFileDialog &>(d);
        startedIn = files.directory().absolutePath();
        files.selectFile(dir + chosen);
        return int(QDialog::Accepted);
    };
    dialog->SpeedButton1Click();
    QCOMPARE(startedIn, QDir(dir).absolutePath());
    // The comparison is made on the bytes, so a refused file must leave the default template
    // exactly as it was.
    QCOMPARE(TempFolders::Read(dir + QStringLiteral("Default.vlt")), replaced ? other : original);
    QCOMPARE(f.dialogs.errors.size(), error ? 1 : 0);
    if (error)
        QVERIFY(f.dialogs.errors.first().contains(chosen));
    // Nothing else is left beside the template.
    QCOMPARE(QDir(dir).entryList(QDir::Files).size(), 3);
}

void TestOptions::wizardDrivePage()
{
    Fixture f;
    // With no drive stored, the wizard chooses by itself, and with the two fake drives it settles
    // on the second one, /media/f.
    SetSetting(QStringLiteral("CDDrive"), QString());
    TfrmConfigWizard wizard;
    wizard.TemplatesDir = f.templates();
    QCOMPARE(wizard.Label25->text(), QStringLiteral("1/5"));
    QVERIFY(!wizard.BackBtn->isEnabled());
    QTest::mouseClick(wizard.NextBtn, Qt::LeftButton);
    QCOMPARE(wizard.Label1->text(), QStringLiteral("General"));
    QCOMPARE(wizard.Label25->text(), QStringLiteral("2/5"));
    QCOMPARE(wizard.JvDriveCombo1->count(), 2);
    QCOMPARE(wizard.JvDriveCombo1->currentIndex(), 1);
    // Stored on entering the page, before the user goes any further.
    QCOMPARE(GetSetting(QStringLiteral("CDDrive")).toString(), QStringLiteral("/media/f"));
    wizard.JvDriveCombo1->setCurrentIndex(0);
    // Going back stores the page as going forward does, so the drive just picked is kept.
    wizard.BackBtnClick();
    QCOMPARE(GetSetting(QStringLiteral("CDDrive")).toString(), QStringLiteral("/media/d"));
    // With no drives the stored one stays.
    SetOpticalDriveSource([] { return std::vector<TOpticalDrive>{}; });
    wizard.NextBtnClick();
    QCOMPARE(GetSetting(QStringLiteral("CDDrive")).toString(), QStringLiteral("/media/d"));
    // Pages count from 0 and the label from 1. The wizard stands on page 1 here, so three more
    // steps lead to page 4, shown as 5/5. They pass the template page, which saves Default.vlt in
    // the temporary folder.
    for (int i = 2; i < 5; ++i)
        wizard.NextBtnClick();
    QCOMPARE(wizard.Label25->text(), QStringLiteral("5/5"));
    QVERIFY(!wizard.NextBtn->isEnabled());
    QVERIFY(wizard.FinishBtn->isDefault());
}

void TestOptions::wizardEnabling_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("proxy");
    QTest::newRow("off, off") << false << false;
    QTest::newRow("off, proxy") << false << true;
    QTest::newRow("on, off") << true << false;
    QTest::newRow("on, proxy") << true << true;
}

// The server fields follow the first check box alone, and so does the proxy check box. The proxy's
// address and port need both boxes: with the CDDB off they stay disabled even though the proxy is
// on.
void TestOptions::wizardEnabling()
{
    QFETCH(bool, enabled);
    QFETCH(bool, proxy);
    Fixture f;
    SetSetting(QStringLiteral("Enabled"), int(enabled));
    SetSetting(QStringLiteral("UseProxy"), int(proxy));
    TfrmConfigWizard wizard;
    wizard.TemplatesDir = f.templates();
    wizard.SetPage(2);
    QCOMPARE(wizard.Edit1->isEnabled(), enabled);
    QCOMPARE(wizard.Label8->isEnabled(), enabled);
    QCOMPARE(wizard.CheckBox3->isEnabled(), enabled);
    for (QWidget *w : std::initializer_list<QWidget *>{wizard.Edit3, wizard.Label10, wizard.Edit4, wizard.Label11})
        QCOMPARE(w->isEnabled(), enabled && proxy);
    // A click follows the rule at once.
    wizard.CheckBox2->click();
    // The click reverses the first box and leaves the proxy setting alone, so the port box becomes
    // enabled in the row off, proxy and in no other.
    QCOMPARE(wizard.Edit1->isEnabled(), !enabled);
    QCOMPARE(wizard.Edit4->isEnabled(), !enabled && proxy);
}

void TestOptions::wizardCddbPage()
{
    Fixture f;
    SetSetting(QStringLiteral("Server"), QStringLiteral("cddb.example"));
    TfrmConfigWizard wizard;
    wizard.TemplatesDir = f.templates();
    wizard.SetPage(2);
    QCOMPARE(wizard.Edit1->text(), QStringLiteral("cddb.example"));
    // A server of nothing but spaces counts as no entry, so the stored server is kept, while the
    // other fields of the page are saved as usual.
    wizard.Edit1->setText(QStringLiteral("   "));
    wizard.Edit3->setText(QStringLiteral("proxy.example"));
    wizard.CheckBox2->setChecked(false);
    // Finish works from any page the wizard stands on: it stores the page shown, accepts the
    // dialog and sets the ConfigWizard setting, without going through the remaining pages.
    wizard.FinishBtnClick();
    QCOMPARE(wizard.result(), int(QDialog::Accepted));
    QCOMPARE(GetSetting(QStringLiteral("Server")).toString(), QStringLiteral("cddb.example"));
    QCOMPARE(GetSetting(QStringLiteral("ProxyServer")).toString(), QStringLiteral("proxy.example"));
    QCOMPARE(GetSetting(QStringLiteral("Enabled")).toInt(), 0);
    QVERIFY(GetSetting(QStringLiteral("ConfigWizard")).toBool());
}

// The wizard holds a template while page 3 is shown. Entering the page reads Default.vlt, or takes
// the defaults if there is none, and leaving it writes the file and lets the template go.
void TestOptions::wizardTemplateSaveAndReload()
{
    Fixture f;
    const QString file = f.templates() + QStringLiteral("/Default.vlt");
    TfrmConfigWizard wizard;
    wizard.TemplatesDir = f.templates();
    wizard.SetPage(3);
    QVERIFY(wizard.Template());
    QVERIFY(!wizard.TemplateReadOnly());
    QCOMPARE(wizard.SpinEdit2->value(), TCDLabel().ContentsColumns); // a missing file gives the defaults
    wizard.SpinEdit2->setValue(5);
    wizard.SpinEdit1->setValue(7);
    wizard.CheckBox4->setChecked(true);
    wizard.mbTBXCheckBox2->setChecked(false);
    wizard.CheckBox6->setChecked(true);
    wizard.NextBtnClick();
    QVERIFY(!wizard.Template());
    TCDLabel saved;
    QCOMPARE(ReadTemplateFile(file, saved), QString());
    QCOMPARE(saved.ContentsColumns, 5);
    QCOMPARE(saved.ContentsDepth, 7);
    QVERIFY(saved.OnlyFolders);
    // The two contents boxes belong to different sides: mbTBXCheckBox2 sets the booklet's and
    // CheckBox6 the front side's. They are given opposite values, so mixing them up would be
    // noticed.
    QVERIFY(!saved.BookletSide->ShowContents);
    QVERIFY(saved.FrontSide->ShowContents);
    // Back again: the page shows the file just saved.
    TempFolders::Write(file, TemplateBytes(3));
    wizard.BackBtnClick();
    QCOMPARE(wizard.SpinEdit2->value(), 3);
    QVERIFY(f.dialogs.errors.isEmpty());
}

void TestOptions::wizardOnScreen_data()
{
    QTest::addColumn<QString>("mountPoint");
    QTest::addColumn<bool>("longTexts");
    QTest::addColumn<bool>("damagedTemplate");
    // The mount point has 7 + 6 * 37 = 229 characters and no space to break at, so a control that
    // grew with its text would push the wizard far beyond a screen 1024 pixels wide.
    QTest::newRow("drive under a long path")
        << QStringLiteral("/media/") + QStringLiteral("Summer_Festival_Live_Recordings_Disc_").repeated(6) << false
        << false;
    QTest::newRow("language with long texts") << QStringLiteral("/media/d") << true << false;
    QTest::newRow("damaged template in a deep folder") << QStringLiteral("/media/d") << false << true;
}

// Whatever a page shows (a drive under a long path, longer texts, the warning naming a
// damaged template), the wizard stays within the screen with its buttons in reach.
void TestOptions::wizardOnScreen()
{
    QFETCH(QString, mountPoint);
    QFETCH(bool, longTexts);
    QFETCH(bool, damagedTemplate);
    Fixture f;
    SetOpticalDriveSource([mountPoint] {
        return std::vector<TOpticalDrive>{{QStringLiteral("/dev/sr0"), mountPoint, QString()}};
    });
    TLanguageDispatcher &languages = TLanguageDispatcher::Instance();
    // The language dispatcher is a single object shared by all the tests, so it is reset even when
    // this one ends early. Otherwise the long texts would show up in later tests.
    const auto reset = qScopeGuard([&languages] { languages.Reset(); });
    if (longTexts) {
        TempFolders::Write(f.folders.Path("Long.sil"), ScreenReach::LongTexts("frmConfigWizard"));
        QVERIFY(languages.LoadFromFile(f.folders.Path("Long.sil")));
        QVERIFY(languages.SetActiveLanguage(QStringLiteral("Long")));
    }
    QString templates = f.templates();
    if (damagedTemplate) {
        // A single folder name of 5 * 44 = 220 characters, which still fits the usual limit of 255
        // for one name. The warning shows the whole path and so has to cope with a word of that
        // length.
        templates = f.folders.Path(QStringLiteral("Templates_of_the_Summer_Festival_Recordings_").repeated(5));
        TempFolders::Write(templates + QStringLiteral("/Default.vlt"), QByteArray("not a design"));
    }
    TfrmConfigWizard wizard;
    wizard.TemplatesDir = templates;
    if (!UserInput::Activate(&wizard))
        QSKIP("the wizard could not be activated");
    const QRect room = wizard.screen()->availableGeometry();
    // The controls to be reached on each page, by page number. The last page has none of its own,
    // so only the three buttons are checked there.
    const QList<QWidget *> own[5] = {{wizard.Label2}, {wizard.JvDriveCombo1}, {wizard.Edit1, wizard.Edit4},
                                     {wizard.SpinEdit1, wizard.CheckBox6}, {}};
    for (int page = 0; page < 5; ++page) {
        // The wizard opens on page 0, and the test moves on by clicking Next as a user would, so a
        // button that cannot be hit also stops the page from changing.
        if (page > 0)
            UserInput::Click(wizard.NextBtn);
        QCOMPARE(wizard.Page(), page);
        // Lets pending layout and resize events run, so that the size measured is the one the page
        // finally takes.
        QCoreApplication::processEvents();
        QVERIFY2(room.contains(wizard.frameGeometry()), qPrintable(QDebug::toString(wizard.frameGeometry())));
        for (QWidget *w : QList<QWidget *>{wizard.BackBtn, wizard.NextBtn, wizard.FinishBtn} + own[page]) {
            const QString why = ScreenReach::OutOfReach(w);
            QVERIFY2(why.isEmpty(), qPrintable(QStringLiteral("page %1: ").arg(page) + why));
        }
    }
    // The drive was stored on the way through page 1. It must be the full path, even if the list
    // had to shorten what it shows.
    QCOMPARE(GetSetting(QStringLiteral("CDDrive")).toString(), mountPoint);
    // The flag is read on the last page, after the template page has been left, so it has to keep
    // its value until that page is entered again.
    QCOMPARE(wizard.TemplateReadOnly(), damagedTemplate);
}

void TestOptions::wizardDamagedTemplate()
{
    Fixture f;
    const QString file = f.templates() + QStringLiteral("/Default.vlt");
    // The first 80 bytes of a valid template, so reading it fails partway. The wizard then shows
    // the page with its fields disabled and must leave the file alone.
    const QByteArray damaged = TemplateBytes(4).left(80);
    TempFolders::Write(file, damaged);
    TfrmConfigWizard wizard;
    wizard.TemplatesDir = f.templates();
    wizard.SetPage(3);
    QVERIFY(wizard.TemplateReadOnly());
    QVERIFY(!wizard.TemplateWarning->isHidden());
    QVERIFY(wizard.TemplateWarning->text().contains(file));
    QVERIFY(!wizard.SpinEdit2->isEnabled());
    wizard.NextBtnClick();
    // Leaving the page normally saves it. For a damaged file that would put the defaults in place
    // of a design the user may still want to rescue, so the bytes have to be the same as before.
    QCOMPARE(TempFolders::Read(file), damaged);
    QVERIFY(!wizard.Template());
    // A template folder that cannot be written: the error is shown and the page can be
    // entered again.
    QFile::remove(file);
    QDir(f.templates()).removeRecursively();
    // With a plain file where the folder should be, Default.vlt can be neither found nor created.
    // Not found means defaults that may be edited, so the read-only state from before has to be
    // cleared, and the failure appears when the page is left.
    TempFolders::Write(f.templates(), "a file where the folder should be");
    wizard.SetPage(3);
    QVERIFY(!wizard.TemplateReadOnly());
    wizard.NextBtnClick();
    QCOMPARE(f.dialogs.errors.size(), 1);
    QVERIFY(f.dialogs.errors.first().contains(QStringLiteral("Default.vlt")));
}

void TestOptions::commandsOpenTheDialogs()
{
    TempFolders folders;
    RecordingDialogs dialogs;
    // Declared before the main window, so that the window is destroyed while the hooks, the
    // recorder and the temporary folders are still in place.
    Guards guards;
    TfrmVelmoraMain main;
    auto *mgr = new TDocumentManager(&main);
    new TMainCommands(&main);
    mgr->ANewExecute();
    auto *doc = dynamic_cast<TfrmDoc *>(main.ActiveDocument());
    QVERIFY(doc);
    RegisterOptionsDialogs(main);
    main.UpdateCommandStates();
    QAction *options = main.Action(QStringLiteral("AConfig"));
    QAction *wizard = main.Action(QStringLiteral("AConfigWizard"));
    QVERIFY(options->isEnabled());
    QVERIFY(wizard->isEnabled());

    // Apply reaches the open document before the dialog closes; Cancel keeps what was applied.
    SetSetting(QStringLiteral("PrintCutLine"), 0);
    // Brings the document up to date with the stored cut line, so that the style noted next
    // belongs to the setting 0 and a later difference can come from nowhere but Apply.
    doc->PushSettings();
    const int before = doc->Label()->CutLineStyle;
    int seenWhileOpen = -1;
    // Applies a new cut line and then rejects the dialog, as a user does who presses Apply and
    // then Cancel. The document's style is noted in between, while the dialog is still open.
    dialogs.onModal = [&](QDialog &d) {
        if (d.objectName() != QLatin1String("frmOptions"))
            return int(QDialog::Rejected);
        auto &o = static_cast<TfrmOptions &>(d);
        o.ComboBox2->setCurrentIndex(2);
        o.ApplySettings();
        seenWhileOpen = doc->Label()->CutLineStyle;
        return int(QDialog::Rejected);
    };
    dialogs.modals.clear();
    options->trigger();
    QCOMPARE(dialogs.modals, QStringList{QStringLiteral("frmOptions")});
    QVERIFY(seenWhileOpen != before);
    QCOMPARE(GetSetting(QStringLiteral("PrintCutLine")).toInt(), 2);
    dialogs.modals.clear();
    wizard->trigger();
    QCOMPARE(dialogs.modals, QStringList{QStringLiteral("frmConfigWizard")});
}

// A language file reaches each item of the dialog's radio groups, as it reaches the
// other captions: the Defaults and Print pages show them in the language chosen.
void TestOptions::radioItemsTranslated()
{
    Fixture f;
    // A radio item is addressed by the group's name followed by the item's index. RadioGroup20 and
    // RadioGroup24 are thus items 0 and 4 of RadioGroup2, and RadioGroup11 is item 1 of
    // RadioGroup1.
    TempFolders::Write(f.folders.Path(QStringLiteral("French.sil")),
                       "Velmora language file 1\n"
                       "language French\n"
                       "[frmOptions]\n"
                       "RadioGroup20.Caption = Demander\n"
                       "RadioGroup24.Caption = Laisser tel quel\n"
                       "RadioGroup11.Caption = Imprimer au bord exact\n");
    TLanguageDispatcher &languages = TLanguageDispatcher::Instance();
    const auto reset = qScopeGuard([&languages] { languages.Reset(); });
    QVERIFY(languages.LoadFromFile(f.folders.Path(QStringLiteral("French.sil"))));
    QVERIFY(languages.SetActiveLanguage(QStringLiteral("French")));
    auto dialog = f.options();
    QVERIFY(UserInput::Activate(dialog.get()));
    QListWidget *list = dialog->ListView1;
    QStringList shown;
    // Rows 2 and 3 are the Defaults and Print pages. Checking visibility picks out the group on
    // the page shown, so the texts come in page order, five from the first and two from the
    // second. Items that the file does not mention keep their English text.
    for (int row : {2, 3}) {
        UserInput::Click(list->viewport(), list->visualItemRect(list->item(row)).center());
        for (TRadioGroup *group : {dialog->RadioGroup2, dialog->RadioGroup1})
            if (group->isVisible())
                for (QAbstractButton *b : group->Buttons()->buttons())
                    shown << b->text();
    }
    QCOMPARE(shown, QStringList({"Demander", "Resize (keep aspect ratio)", "Resize", "Crop", "Laisser tel quel",
                                 "Print over edge", "Imprimer au bord exact"}));
}

// The cut-line list drawn as lines: the highlighted item's line is drawn in the
// highlighted text colour, so it shows on the highlight (a black line vanished on the
// dark themes' highlight).
void TestOptions::lineStylesShowWhenHighlighted()
{
    Fixture f;
    auto dialog = f.options();
    QVERIFY(UserInput::Activate(dialog.get()));
    QListWidget *list = dialog->ListView1;
    UserInput::Click(list->viewport(), list->visualItemRect(list->item(3)).center());
    QComboBox *combo = dialog->ComboBox2;
    // The current item is the one highlighted when the list drops down, so this puts the highlight
    // on the first row, which is grabbed below.
    combo->setCurrentIndex(0);
    UserInput::Click(combo);
    QAbstractItemView *view = combo->view();
    QVERIFY(QTest::qWaitFor([view] { return view->isVisible(); }));
    // Cut to the visible part of the list, so that the picture holds nothing from outside it.
    const QRect row = view->visualRect(view->model()->index(0, 0)) & view->viewport()->rect();
    const QImage shown = view->viewport()->grab(row).toImage();
    const QColor highlightedText = view->palette().color(QPalette::HighlightedText);
    int lineDots = 0;
    // Counts the pixels that have exactly the highlighted text colour. A line drawn in another
    // colour, such as black on a dark highlight, adds nothing to the sum.
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            lineDots += shown.pixelColor(x, y) == highlightedText;
    // Closes the drop-down list before the check, since a failing check returns at once and would
    // leave it open.
    UserInput::Key(Qt::Key_Escape);
    QVERIFY2(lineDots >= 80, qPrintable(QString::number(lineDots)));
}

// "&Help" and F1 open the help of the page shown: the options page, at its section.
void TestOptions::helpOfEachPage_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("section");
    // The row is the page's place in the list on the left, and the section is the fragment
    // expected at the end of the address.
    QTest::newRow("General") << 0 << "general";
    QTest::newRow("Editing") << 1 << "editing";
    QTest::newRow("Defaults") << 2 << "defaults";
    QTest::newRow("Print") << 3 << "print";
    QTest::newRow("CDDB") << 4 << "cddb";
}

void TestOptions::helpOfEachPage()
{
    QFETCH(int, row);
    QFETCH(QString, section);
    Fixture f;
    const QString page = f.folders.Path(QStringLiteral("seed/help/options.html"));
    TempFolders::Write(page, "<html></html>");
    QWidget mainWindow;
    UrlRecorder recorder(f.services.SettingsStore(), &mainWindow);
    // From here on the recorder takes the place of the services, so an address to be opened is
    // noted and no browser starts. It shares the fixture's settings store.
    SetServices(&recorder);
    DialogRoutines().ShowHelp = &ShowHelp;
    InstallHelpKey();
    {
        // The inner block destroys the dialog while the recorder is still in charge, before the
        // fixture's services are put back.
        auto dialog = f.options();
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        QListWidget *list = dialog->ListView1;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        QTest::mouseClick(dialog->HelpButton, Qt::LeftButton);
        // F1 goes to the widget that has the focus, as it would from a keyboard, and not to the
        // dialog itself. That widget must lie inside the dialog, or the key would test something
        // else.
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus && dialog->isAncestorOf(focus));
        QTest::keyClick(focus, Qt::Key_F1);
    }
    SetServices(&f.services);
    QUrl url = QUrl::fromLocalFile(page);
    url.setFragment(section);
    // The same address is expected twice, once from the button and once from F1. For the Print
    // page it is the address of options.html ending in #print.
    QCOMPARE(recorder.urls, QStringList({url.toString(), url.toString()}));
}

// wizardOnScreen measures against this screen size. A larger one would let a wizard pass that does
// not fit a screen of 1024 by 768.
QTEST_MAIN_ON_SCREEN(TestOptions, 1024, 768)
#include "tst_options.moc"
