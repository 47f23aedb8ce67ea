// The new-label wizard: the 964-byte record's golden bytes and defaults, paths that do
// not fit, and the pages: the source choice, the template that decides the side boxes
// (only when it will be used), the title's length, the background check on Finish, and
// the record handed back after Cancel, the window kept within a 1024×768 screen whatever
// title is typed, the reader's own message for a refused template, and a damaged stored
// title size.
#include "ShellTestSupport.h"
#include "ScreenReach.h"
#include "TestPaths.h"
#include "support/TestServices.h"
#include "editor/labelprops/NewWizard.h"
#include "editor/labelprops/NewWizardSample.h"
#include "editor/widgets/FontDialog.h"
#include "editor/theme/ThemeUpdate.h"
#include "editor/language/LanguageDispatcher.h"
#include "support/OffscreenScreen.h"
#include "support/UserInput.h"
#include "model/document/CDLabel.h"
#include "model/globals/DataFolders.h"
#include "model/settings/SettingsRawValues.h"
#include "model/sides/Sleeve.h"
#include "platform/BinaryStream.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>
#include <cstring>

namespace {

// The record the tests start from. The default path is 14 characters long, which goldenBytes
// spells out as the length byte 0x0e; a test that needs a template on disk passes its own path.
TNewWizardRec Defaults(const QString &templ = QStringLiteral("/t/Default.vlt"))
{
    TNewWizardRec rec;
    NewWizardDefaults(rec, QStringLiteral("Title"), templ);
    return rec;
}

// Makes a real template by saving a fresh label through the document writer, with the sleeve side
// switched on or off first. The wizard then reads it like a user's file, so its side boxes follow
// what the file itself says.
QString WriteTemplate(const TempFolders &folders, bool sleeve)
{
    TCDLabel label;
    label.SleeveSide->Enabled = sleeve;
    StreamWriter out;
    label.SaveToStream(out, false);
    const QString name = folders.Path(sleeve ? "with.vlt" : "nosleeve.vlt");
    TempFolders::Write(name, out.Data());
    return name;
}

} // namespace

// The slots that open the wizard declare TestServices before the form. Locals go in reverse order,
// so the form is destroyed while the services are still there; keep that order in a new test.
class TestNewWizard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void goldenBytes();
    void recordSize_data();
    void recordSize();
    void textsOutsideTheCodePage_data();
    void textsOutsideTheCodePage();
    void sourcePage();
    void titleAndBackground();
    void cancelHandsBackRecord();
    void titleFontWithColour();
    void sidesOfTheChosenLayout();
    void headerAndCaptionsTranslated();
    void staysOnScreen_data();
    void staysOnScreen();
    void rejectedTemplate_data();
    void rejectedTemplate();
    void storedTitleSize_data();
    void storedTitleSize();
    void screenshots();
};

void TestNewWizard::goldenBytes()
{
    const QByteArray bytes = Defaults().ToBytes();
    QCOMPARE(bytes.size(), 964);
    // Starts from all zeros, so each byte not put below is also checked: padding or a field that
    // gains a value by mistake shows up as a difference.
    QByteArray expected(964, '\0');
    // Replaces exactly as many bytes as it is given, so the expected record stays 964 bytes long
    // and later offsets do not shift.
    auto put = [&expected](int offset, const QByteArray &b) { expected.replace(offset, b.size(), b); };
    // Texts are stored as a length byte followed by the characters.
    put(0, QByteArray("\x05Title"));
    // The literal is split because A is a hex digit: written in one piece, the compiler would read
    // it as part of the \x05 escape.
    put(104, QByteArray("\x05" "Arial"));
    // The font size, a 32-bit number with its lowest byte first: 0x18 is 24. The explicit length 4
    // is needed because a QByteArray made from a plain literal ends at the first zero byte.
    put(156, QByteArray("\x18\0\0\0", 4));
    put(160, QByteArray("\x01"));
    put(168, QByteArray("\x01"));
    // Ten one-byte values, offsets 172 to 181; the length is given because zeros stand among them.
    // recordSize changes the last one, 181.
    put(172, QByteArray("\x01\x00\x01\x01\x01\x01\x01\x01\x00\x01", 10));
    put(438, QByteArray("\x0e/t/Default.vlt"));
    // Offsets 951 to 958. Bytes 959 and 960 stay zero before the single one at 961.
    put(951, QByteArray(8, '\x01'));
    put(961, QByteArray("\x01"));
    // Compared as spaced hex so that a failure prints readable bytes rather than a string cut at a
    // zero.
    QCOMPARE(bytes.toHex(' '), expected.toHex(' '));
    TNewWizardRec back;
    // Reading and writing again must give the same bytes, so no field is lost or normalised on the
    // way through the record.
    QVERIFY(TNewWizardRec::FromBytes(bytes, back));
    QCOMPARE(back.ToBytes(), bytes);
    QCOMPARE(back.GetTemplateFile(), QStringLiteral("/t/Default.vlt"));
}

// The sizes one below and one above the right one, so a check that merely asks for "at least" or
// "at most" 964 bytes fails one of the rows.
void TestNewWizard::recordSize_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("taken");
    QTest::newRow("963") << 963 << false;
    QTest::newRow("964") << 964 << true;
    QTest::newRow("965") << 965 << false;
}

void TestNewWizard::recordSize()
{
    QFETCH(int, size);
    TestServices services;
    QByteArray stored = Defaults().ToBytes();
    stored[181] = 0; // from a template
    // Drops the last byte for 963 and adds one for 965; the other bytes stay as they were, so size
    // alone decides whether the record is taken.
    stored.resize(size);
    TNewWizardRec rec;
    // QTEST fetches the expected value from the "taken" column itself, which is why that column
    // has no QFETCH above.
    QTEST(TNewWizardRec::FromBytes(stored, rec), "taken");
    // A stored value of the wrong size gives the defaults.
    const TNewWizardRec fromStore = StoredNewWizardRec();
    QCOMPARE(fromStore.UseLayout, uint8_t(1));
    QCOMPARE(fromStore.GetTitle(), QStringLiteral("Title"));
}

// Texts the code page cannot hold, or longer than the record's fields: the wizard takes
// them as typed, and the settings give them back whole.
void TestNewWizard::textsOutsideTheCodePage_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("fits");
    // 255 is the largest length one byte can state, so this path just fits and the 256 characters
    // of the next row do not.
    QTest::newRow("255") << QString(255, QLatin1Char('a')) << true;
    QTest::newRow("256") << QString(256, QLatin1Char('a')) << false;
    // Not plain ASCII, yet expected to fit: with the Cyrillic row it separates "not in the code
    // page" from "not ASCII".
    QTest::newRow("code page") << QStringLiteral("/home/j\u00F6rg/\u20AC.png") << true;
    QTest::newRow("Cyrillic")
        << QStringLiteral("/home/u/\u0418\u0437\u043E\u0431\u0440\u0430\u0436\u0435\u043D\u0438\u044F/x.jpg") << false;
    // The emoji takes two UTF-16 units in a QString, so this row also catches a text that is split
    // or counted wrongly on its way through the settings.
    QTest::newRow("outside the BMP") << QStringLiteral("/home/\U0001F600/\u3042.png") << false;
}

void TestNewWizard::textsOutsideTheCodePage()
{
    QFETCH(QString, path);
    QFETCH(bool, fits);
    TestServices services;
    TNewWizardRec rec = Defaults();
    // The result tells whether the record's bytes can hold the text. False is no refusal: the
    // getter below still has to give back the whole path.
    QCOMPARE(rec.SetBackgroundFile(path), fits);
    QCOMPARE(rec.SetTemplateFile(path), fits);
    QCOMPARE(rec.SetLayoutName(path), fits);
    // At most 50 + 5 = 55 characters, well within the title's limit of 100, so nothing is cut
    // here. Its Polish letters are added in each row, also where the path itself fits.
    rec.SetTitle(path.left(50) + QStringLiteral(" \u0141\u00F3d\u017A"));
    QCOMPARE(rec.GetBackgroundFile(), path);
    WriteStoredNewWizardRec(*services.SettingsStore(), rec);
    // The stored record keeps its 964 bytes; the texts come back whole.
    QCOMPARE(ReadNewWizardData(*services.SettingsStore()).value_or(QByteArray()).size(), 964);
    const TNewWizardRec back = StoredNewWizardRec();
    QCOMPARE(back.GetBackgroundFile(), path);
    QCOMPARE(back.GetTemplateFile(), path);
    QCOMPARE(back.GetLayoutName(), path);
    QCOMPARE(back.GetTitle(), rec.GetTitle());
    // The bytes must match as well as the texts: for a path that does not fit, what the fields
    // hold in its place also has to survive the settings unchanged.
    QCOMPARE(back.ToBytes(), rec.ToBytes());

    // A record written since by a reader of the bytes alone keeps its own text.
    TNewWizardRec other = back;
    // Only the background changes. Writing the bytes alone leaves what the settings hold of the
    // whole texts as it was, so it now disagrees with the bytes for this one field.
    other.SetBackgroundFile(QStringLiteral("/b.png"));
    WriteNewWizardData(*services.SettingsStore(), other.ToBytes());
    // For the changed field the bytes win over the older whole text. The template's bytes did not
    // change, so its whole text must still be found: the two are matched field by field, not for
    // the record as a whole.
    QCOMPARE(StoredNewWizardRec().GetBackgroundFile(), QStringLiteral("/b.png"));
    QCOMPARE(StoredNewWizardRec().GetTemplateFile(), path);
}

// Walks from page to page with click(), which runs the button's handler before it returns, so the
// page and the recorded errors can be checked at once without showing the window.
void TestNewWizard::sourcePage()
{
    TestServices services;
    RecordingDialogs dialogs;
    TempFolders folders;
    TNewWizardRec rec = Defaults(folders.Path("missing.vlt"));
    // With 0 the wizard opens on the template choice, RadioButton2, which enables the template's
    // field and disables the layout list.
    rec.UseLayout = 0;
    TfrmNewWizard form;
    form.Start(rec);
    QVERIFY(form.RadioButton2->isChecked());
    QVERIFY(form.TemplateEdit->isEnabled());
    QVERIFY(!form.LayoutBox->isEnabled());
    QVERIFY(!form.ReplaceTitleBox->isEnabled());
    // A template that cannot be read stops the wizard only when it will be used.
    form.NextB->click();
    QCOMPARE(form.PageControl1->currentIndex(), 0);
    QCOMPARE(dialogs.errors.size(), 1);
    QVERIFY(dialogs.errors[0].contains(QLatin1String("missing.vlt")));
    // The missing path is still in the field, but a layout is now the source. Next has to go on,
    // and the error count has to stay at 1.
    form.RadioButton1->setChecked(true);
    form.NextB->click();
    QCOMPARE(form.PageControl1->currentIndex(), 1);
    QCOMPARE(dialogs.errors.size(), 1);
    // Leaving the page copies the choice to the record: it began as 0 and is 1 now.
    QCOMPARE(form.Rec.UseLayout, uint8_t(1));
    // A template without a sleeve disables the sleeve boxes on both pages.
    form.BackB->click();
    form.RadioButton2->setChecked(true);
    form.TemplateEdit->setText(WriteTemplate(folders, false));
    form.NextB->click();
    QCOMPARE(form.PageControl1->currentIndex(), 1);
    // Box 7 is the sleeve. Box 0 is checked beside it, so that a page with all its boxes disabled
    // does not pass.
    QVERIFY(!form.TitleSide[7]->isEnabled());
    QVERIFY(form.TitleSide[0]->isEnabled());
    form.NextB->click();
    QVERIFY(!form.BackSide[7]->isEnabled());
    QVERIFY(form.BackSide[0]->isEnabled());
}

void TestNewWizard::titleAndBackground()
{
    TestServices services;
    RecordingDialogs dialogs;
    TempFolders folders;
    TfrmNewWizard form;
    form.Start(Defaults());
    form.NextB->click();
    // 20 characters more than the record takes; leaving the page keeps the first 100.
    form.TitleEdit->setText(QString(120, QLatin1Char('x')));
    form.NextB->click();
    QCOMPARE(form.Rec.GetTitle(), QString(100, QLatin1Char('x')));
    QCOMPARE(form.PageControl1->currentIndex(), 2);
    form.BackgroundEdit->setText(folders.Path("none.png"));
    // Finish has to check the picture before it closes. Rejected is 0, which is also the result of
    // a dialog that has not been closed, so the line below shows that nothing was accepted.
    form.FinishB->click();
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QCOMPARE(dialogs.errors.size(), 1);
    QVERIFY(dialogs.errors[0].startsWith(QLatin1String("Error loading image")));
    // An empty field means no background and raises no error. Using the same form again also shows
    // that the failed Finish left it usable.
    form.BackgroundEdit->clear();
    form.TiledBox->setChecked(true);
    form.FinishB->click();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(form.Rec.Tiled, uint8_t(1));
}

void TestNewWizard::cancelHandsBackRecord()
{
    TestServices services;
    RecordingDialogs dialogs;
    TempFolders folders;
    // The hook plays the user and its return value is how the dialog ended. The cast is unchecked,
    // so it relies on the wizard being the one dialog that comes up in this test.
    dialogs.onModal = [](QDialog &dialog) {
        auto &form = static_cast<TfrmNewWizard &>(dialog);
        form.NextB->click();
        form.TitleEdit->setText(QStringLiteral("Holiday"));
        // Leaving the title page puts the typed title into the record; without this second Next
        // there would be nothing new to hand back.
        form.NextB->click();
        return int(QDialog::Rejected);
    };
    TNewWizardRec rec = Defaults();
    // False reports the cancel, while the record passed in still receives what was entered, so the
    // caller can keep it.
    QVERIFY(!RunNewWizard(rec));
    QCOMPARE(rec.GetTitle(), QStringLiteral("Holiday"));
}

void TestNewWizard::titleFontWithColour()
{
    // The Font button offers the title's colour with its face: the sample shows it and
    // Finish stores it in the record.
    TestServices services;
    RecordingDialogs dialogs;
    TempFolders folders;
    TfrmNewWizard form;
    form.Start(Defaults());
    if (!UserInput::Activate(&form))
        QSKIP("the wizard could not be activated");
    // The dark theme recolours the wizard's controls whenever it becomes active.
    QWidget owner;
    // Applied by hand here and again after the font dialog, so the sample's colours are tested
    // against a theme that has really recoloured the form.
    TThemeUpdate theme(&owner, nullptr);
    theme.SetColorsFor(QStringLiteral("Modern Dark"));
    theme.ApplyTheme(&form);
    UserInput::Click(form.NextB);
    QString started;
    dialogs.onModal = [&](QDialog &dialog) {
        auto *font = qobject_cast<TFontDialog *>(&dialog);
        // With any other dialog, or one that cannot be activated, `started` stays empty and the
        // comparison after the click fails.
        if (!font || !UserInput::Activate(font))
            return int(QDialog::Rejected);
        started = font->Choice().Name + QLatin1Char(' ') + QString::number(font->Choice().Size) + QLatin1Char(' ')
                  + font->ScriptBox->currentText();
        // Looked up in the box's own colour list, so the test does not depend on where red stands
        // in it. A missing colour gives -1, and the dialog is then cancelled.
        const int red = int(TFontDialog::BoxColors().indexOf(clRed));
        if (red < 0)
            return int(QDialog::Rejected);
        font->ColorBox->setFocus();
        font->ColorBox->setCurrentIndex(red);
        UserInput::Click(font->OkB);
        return font->result();
    };
    UserInput::Click(form.FontB);
    QCOMPARE(started, QStringLiteral("Arial 24 Western"));
    // Active again after the font dialog: the sample still shows the title in red on white.
    theme.ApplyTheme(&form);
    const QImage sample = form.SamplePanel->grab().toImage();
    // Counts pure red pixels. Smoothed edges are mixtures with white and do not count, so the
    // limit of 20 is kept far below the area of the letters.
    int red = 0;
    for (int y = 0; y < sample.height(); ++y)
        for (int x = 0; x < sample.width(); ++x)
            red += sample.pixelColor(x, y) == QColor(Qt::red);
    QVERIFY(red > 20);
    // A point near the top edge, above the text: it must be white, not the dark theme's
    // background.
    QCOMPARE(sample.pixelColor(sample.width() / 2, 4), QColor(Qt::white));
    UserInput::Click(form.FinishB);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(TColor(form.Rec.TitleFont.Color), clRed);
    QCOMPARE(form.Rec.TitleFont.FontName(), QStringLiteral("Arial"));
    QCOMPARE(int(form.Rec.TitleFont.Size), 24);
    QCOMPARE(int(form.Rec.TitleFont.Charset), 1); // the default set, kept
}

void TestNewWizard::sidesOfTheChosenLayout()
{
    // Started from a print layout, the side boxes follow the layout clicked in the list:
    // a folded insert offers the Inside side that the default template lacks.
    TestServices services;
    RecordingDialogs dialogs;
    TempFolders folders;
    const QString layouts = folders.Path("layouts/");
    const QString insert = QStringLiteral("Folded insert 240 x 120 mm (inside and front), A4");
    const QString disc = QStringLiteral("1 disc 117 mm, 41 mm hole, A4");
    // The list is filled from a folder that holds just these two layouts, copied from the source
    // tree, so the rows do not depend on what is installed.
    for (const QString &name : {insert, disc}) {
        TempFolders::Write(layouts + name + QStringLiteral(".xml"),
                           TempFolders::Read(QStringLiteral(VELMORA_SOURCE_DIR "/data/Layouts/") + name + QStringLiteral(".xml")));
    }
    // The default template has to exist where the program looks for it, so that its sides are the
    // ones the layout's sides must replace.
    const QString templ = TemplatesFolder() + QStringLiteral("Default.vlt");
    TempFolders::Write(templ, TempFolders::Read(QStringLiteral(VELMORA_SOURCE_DIR "/data/Templates/Default.vlt")));
    TfrmNewWizard form;
    form.LoadLayouts(layouts, disc);
    TNewWizardRec rec = Defaults(templ);
    rec.UseLayout = 1;
    form.Start(rec);
    form.show();
    QApplication::setActiveWindow(&form);
    // Picks a layout as the user does, with a click on its row, so the list's own handling of the
    // click is tested too. An unknown name gives a null item and fails the first check.
    auto choose = [&form](const QString &name) {
        QListWidgetItem *item = form.LayoutBox->findItems(name, Qt::MatchExactly).value(0);
        QVERIFY(item);
        // A row outside the visible part has a rectangle outside the viewport, and the click would
        // miss it.
        form.LayoutBox->scrollToItem(item);
        QTest::mouseClick(form.LayoutBox->viewport(), Qt::LeftButton, {}, form.LayoutBox->visualItemRect(item).center());
        QCOMPARE(form.LayoutBox->currentItem(), item);
    };
    choose(insert);
    QTest::mouseClick(form.NextB, Qt::LeftButton);
    QCOMPARE(form.PageControl1->currentIndex(), 1);
    QVERIFY(form.TitleSide[1]->isEnabled()); // Inside
    QTest::mouseClick(form.NextB, Qt::LeftButton);
    QVERIFY(form.BackSide[1]->isEnabled());
    // Two steps back, from the background page over the title page to the source page.
    QTest::mouseClick(form.BackB, Qt::LeftButton);
    QTest::mouseClick(form.BackB, Qt::LeftButton);
    choose(disc);
    QTest::mouseClick(form.NextB, Qt::LeftButton);
    // The Inside box was enabled a moment ago. It has to go off again, so the sides are worked out
    // anew for the new layout and not just added to.
    QVERIFY(!form.TitleSide[1]->isEnabled());
    QVERIFY(form.TitleSide[3]->isEnabled()); // Disc
}

// The header's page captions and the page captions come from the language file, as
// the other texts of the wizard do.
void TestNewWizard::headerAndCaptionsTranslated()
{
    TestServices services;
    TempFolders folders;
    // Gives the captions of the first two pages and one label. The third page's caption is left
    // out on purpose for the last check below.
    TempFolders::Write(folders.Path("French.sil"), "Velmora language file 1\n"
                                                  "language French\n"
                                                  "[frmNewWizard]\n"
                                                  "IDS_4 = G\u00e9n\u00e9ral\n"
                                                  "IDS_5 = Titre\n"
                                                  "Label1.Caption = Titre du disque\n");
    TLanguageDispatcher &languages = TLanguageDispatcher::Instance();
    // The dispatcher is one object for the whole program. The guard resets it even when a check
    // fails and returns early; otherwise the later tests would run in French.
    const auto reset = qScopeGuard([&languages] { languages.Reset(); });
    QVERIFY(languages.LoadFromFile(folders.Path("French.sil")));
    QVERIFY(languages.SetActiveLanguage(QStringLiteral("French")));
    TfrmNewWizard form;
    form.Start(Defaults());
    QVERIFY(UserInput::Activate(&form));
    // The header is the page's caption followed by its number counted from 1, so page index 0
    // shows as 1/4.
    QCOMPARE(form.HeaderLabel->text(), QStringLiteral("G\u00e9n\u00e9ral   1/4"));
    UserInput::Click(form.NextB);
    QCOMPARE(form.HeaderLabel->text(), QStringLiteral("Titre   2/4"));
    QCOMPARE(form.findChild<QLabel *>(QStringLiteral("Label1"))->text(), QStringLiteral("Titre du disque"));
    UserInput::Click(form.NextB);
    // The file has no text for this page, so the built-in English caption stays.
    QCOMPARE(form.HeaderLabel->text(), QStringLiteral("Background   3/4"));
}

void TestNewWizard::staysOnScreen_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("longTexts");
    // 57 characters with the closing blank: twice gives 114, enough for 70, and three times gives
    // 171, enough for 120.
    const QString words = QStringLiteral("The Greatest Hits of the Summer Festival Live Recordings ");
    QTest::newRow("70 characters") << (words + words).left(70) << false;
    QTest::newRow("120 characters") << (words + words + words).left(120) << false;
    // Offers no blank to wrap at, and W is a wide letter: the hardest case for a layout that grows
    // with its text.
    QTest::newRow("120 without a blank") << QString(120, QLatin1Char('W')) << false;
    // Right-to-left text, 14 characters eight times: 112, so it is also longer than the record's
    // 100.
    QTest::newRow("Hebrew") << QString(QStringLiteral("\u05E9\u05D9\u05E8\u05D9\u05DD \u05DE\u05DF \u05D4\u05E7\u05D9\u05E5 ")).repeated(8)
                            << false;
    QTest::newRow("CJK") << QString(QStringLiteral("\u590F\u306E\u97F3\u697D\u796D\u30E9\u30A4\u30D6")).repeated(10) << false;
    // The same title as in the first row; what grows here is the wizard's own captions.
    QTest::newRow("language with long texts") << (words + words).left(70) << true;
}

// Whatever is typed as the title, the wizard keeps its width on every page, within the
// screen, with its buttons, Browse and the preview in reach; the sample shows what fits.
void TestNewWizard::staysOnScreen()
{
    QFETCH(QString, title);
    QFETCH(bool, longTexts);
    TestServices services;
    RecordingDialogs dialogs;
    TempFolders folders;
    TLanguageDispatcher &languages = TLanguageDispatcher::Instance();
    const auto reset = qScopeGuard([&languages] { languages.Reset(); });
    if (longTexts) {
        TempFolders::Write(folders.Path("Long.sil"), ScreenReach::LongTexts("frmNewWizard"));
        QVERIFY(languages.LoadFromFile(folders.Path("Long.sil")));
        QVERIFY(languages.SetActiveLanguage(QStringLiteral("Long")));
    }
    TfrmNewWizard form;
    form.Start(Defaults());
    if (!UserInput::Activate(&form))
        QSKIP("the wizard could not be activated");
    const QRect room = form.screen()->availableGeometry();
    UserInput::Click(form.NextB);
    QCOMPARE(form.Page(), 1);
    // Measured before anything is typed. The loop below compares each page with this width, so
    // growth from the title or from turning a page is caught.
    const int width = form.frameGeometry().width();
    UserInput::Click(form.TitleEdit);
    // Selects the default title so that the typing replaces it. The key goes to the window, which
    // passes it to the field with the focus, as a real key press does.
    QTest::keyClick(form.windowHandle(), Qt::Key_A, Qt::ControlModifier);
    UserInput::Type(title);
    // The field keeps the whole text, even 120 characters; the cut to the record's length is
    // checked at the end.
    QCOMPARE(form.TitleEdit->text(), title);
    QCoreApplication::processEvents();

    // The sample shows the start of the title, no smaller than 8 points, cut where it ends.
    QString shown = form.SamplePanel->ShownText();
    QVERIFY2(form.SamplePanel->ShownFont().pointSizeF() >= TTitleSample::kSmallestPoints, qPrintable(shown));
    // A cut title ends in an ellipsis that the user did not type. Without it the rest must be a
    // true beginning of the title: "The Grea…" is compared as "The Grea".
    if (shown.endsWith(QChar(0x2026)))
        shown.chop(1);
    QVERIFY(!shown.isEmpty());
    QVERIFY2(title.startsWith(shown), qPrintable(shown));

    const QList<QWidget *> always{form.BackB, form.NextB, form.FinishB, form.CancelB};
    // Indexed by page number, so the order has to follow the pages and a new page needs its own
    // entry.
    const QList<QList<QWidget *>> ownWidgets{{form.LayoutBox, form.BrowseTemplateB},
                                            {form.TitleEdit, form.FontB, form.SamplePanel},
                                            {form.BrowseBackgroundB, form.PreviewImage},
                                            {form.SaveBox, form.PrintBox}};
    // The title page, then every page as Back and Next reach it.
    for (int page : {1, 0, 1, 2, 3}) {
        while (form.Page() > page)
            UserInput::Click(form.BackB);
        while (form.Page() < page)
            UserInput::Click(form.NextB);
        QCOMPARE(form.Page(), page);
        QCoreApplication::processEvents();
        QCOMPARE(form.frameGeometry().width(), width);
        QVERIFY2(room.contains(form.frameGeometry()), qPrintable(QDebug::toString(form.frameGeometry())));
        for (QWidget *w : always + ownWidgets[page]) {
            // Gives the reason why a widget cannot be reached, or an empty text when it can; the
            // reason goes into the failure message with the page.
            const QString why = ScreenReach::OutOfReach(w);
            QVERIFY2(why.isEmpty(), qPrintable(QStringLiteral("page %1: ").arg(page) + why));
        }
    }
    QCOMPARE(form.Rec.GetTitle(), title.left(TNewWizardRec::MaxTitle));
}

void TestNewWizard::rejectedTemplate_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("finish");
    TCDLabel label;
    StreamWriter out;
    label.SaveToStream(out, false);
    // A complete saved design. Its first half still begins like a real one, so the reader meets
    // the damage later than it does with plain text.
    const QByteArray whole = out.Data();
    QTest::newRow("not a design, Next") << QByteArray("plain text, not a design\n") << false;
    QTest::newRow("empty, Next") << QByteArray() << false;
    QTest::newRow("cut short, Next") << whole.left(whole.size() / 2) << false;
    QTest::newRow("cut short, Finish") << whole.left(whole.size() / 2) << true;
}

// A template the document reader refuses: nothing is said while the wizard opens; leaving
// the page tells the reader's own message (the file and the cause) over the wizard, which
// stays on its first page.
void TestNewWizard::rejectedTemplate()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, finish);
    TestServices services;
    TempFolders folders;
    const QString bad = folders.Path("refused.vlt");
    TempFolders::Write(bad, content);
    // The file must be there, or the test would exercise the missing-file case of sourcePage
    // instead of the reader's refusal.
    QVERIFY(QFileInfo::exists(bad));
    TNewWizardRec rec = Defaults(bad);
    // The template has to be the source in use; with a layout chosen, the bad file would not stop
    // the wizard.
    rec.UseLayout = 0;
    TfrmNewWizard form;
    form.Start(rec);
    if (!UserInput::Activate(&form))
        QSKIP("the wizard could not be activated");
    QCOMPARE(services.errors, QStringList());

    QString said;
    QWidget *over = nullptr;
    // No RecordingDialogs here: a real message box opens, and its own event loop holds up the
    // click until it is answered. The answer therefore has to come from a timer started
    // beforehand.
    QTimer answer;
    answer.setInterval(20);
    connect(&answer, &QTimer::timeout, &form, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // A tick that comes before the box is on screen does nothing; the next one, 20 ms later,
        // tries again.
        if (!box || !box->isVisible())
            return;
        said = box->text();
        // The text and the parent are noted before the key press, because the box is gone once it
        // has been answered.
        over = box->parentWidget();
        QTest::keyClick(box->windowHandle(), Qt::Key_Return);
    });
    answer.start();
    UserInput::Click(finish ? form.FinishB : form.NextB);
    QTRY_VERIFY(!said.isEmpty());
    answer.stop();
    // The box must belong to the wizard, so that it appears over it and not over another window.
    QCOMPARE(over, &form);
    QVERIFY2(said.contains(QStringLiteral("refused.vlt")), qPrintable(said));
    QVERIFY2(said.startsWith(Services().MainText(QStringLiteral("IDS_1"))), qPrintable(said));
    QVERIFY2(!said.contains(QStringLiteral("Error loading file")), qPrintable(said));
    // Still empty: the message reached the user through the box alone and was not reported a
    // second time through the services.
    QCOMPARE(services.errors, QStringList());
    QCOMPARE(form.Page(), 0);
    QVERIFY(form.isVisible());
    // 0 is the result of a dialog that was not accepted; together with the visible window it shows
    // that Finish, too, left the wizard open.
    QCOMPARE(form.result(), 0);
}

void TestNewWizard::storedTitleSize_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("taken");
    QTest::newRow("0") << 0 << 24;
    QTest::newRow("-12") << -12 << 24;
    // The one int whose negation does not fit in an int: code that makes a size positive by
    // changing its sign would still be left with a negative one.
    QTest::newRow("most negative") << int(0x80000000) << 24;
    // The control row: a usable size must come through unchanged and not be replaced by 24.
    QTest::newRow("36") << 36 << 36;
}

// A stored title size of nothing or less is read as the default 24: the Font button starts
// with it and Finish stores it.
void TestNewWizard::storedTitleSize()
{
    QFETCH(int, stored);
    QFETCH(int, taken);
    TestServices services;
    RecordingDialogs dialogs;
    TempFolders folders;
    QByteArray bytes = Defaults().ToBytes();
    StreamWriter size;
    size.WriteI32(stored);
    // Four bytes for four at the size's offset, so the record keeps its 964 bytes and is not
    // turned down for its length.
    bytes.replace(156, 4, size.Data());
    // Stored as raw bytes, so the damaged number goes through the same reading as a real stored
    // record.
    WriteNewWizardData(*services.SettingsStore(), bytes);
    TfrmNewWizard form;
    form.Start(StoredNewWizardRec());
    if (!UserInput::Activate(&form))
        QSKIP("the wizard could not be activated");
    UserInput::Click(form.NextB);
    QString started;
    dialogs.onModal = [&](QDialog &dialog) {
        if (auto *font = qobject_cast<TFontDialog *>(&dialog))
            started = font->SizeEdit->text();
        // Cancelled, so the font dialog changes nothing: the size checked after Finish is the one
        // the wizard read from the record.
        return int(QDialog::Rejected);
    };
    UserInput::Click(form.FontB);
    QCOMPARE(started, QString::number(taken));
    UserInput::Click(form.FinishB);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(int(form.Rec.TitleFont.Size), taken);
}

void TestNewWizard::screenshots()
{
    TestServices services;
    TfrmNewWizard form;
    TNewWizardRec rec = Defaults();
    // A title longer than the sample: it shows drawn smaller and cut.
    rec.SetTitle(QStringLiteral("The Greatest Hits of the Summer Festival Live Recordings ").repeated(2));
    form.Start(rec);
    // Pictures are written only when this variable names a folder. Without it the test still opens
    // each page and checks that it can be drawn.
    const QString dir = qEnvironmentVariable("VELMORA_SCREENSHOTS");
    for (int page = 0; page < 4; ++page) {
        // Goes straight to the page, without the checks that Next makes when a page is left, so
        // the default template path need not exist.
        form.GoTo(page);
        QCOMPARE(form.PageControl1->currentIndex(), page);
        const QImage image = form.grab().toImage();
        QVERIFY(!image.isNull());
        if (!dir.isEmpty())
            image.save(dir + QStringLiteral("/newwizard-%1.png").arg(page));
    }
}

// staysOnScreen takes its limits from the screen the form is on, so this size is what makes its
// checks mean a 1024×768 screen.
QTEST_MAIN_ON_SCREEN(TestNewWizard, 1024, 768)
#include "tst_newwizard.moc"
