// What the new-label wizard's choices do to the new design: titles per side (flat texts,
// circled texts, spines) in the chosen font, backgrounds (readable, missing, unreadable),
// and the whole run from a print layout or a template file, which leaves the new design
// unmodified with one history step.
#include "MainWindowFixture.h"
#include "TestPaths.h"
#include "support/TestServices.h"
#include "support/UserInput.h"
#include "editor/main/MainCommands.h"
#include "editor/dialogs/DialogRoutines.h"
#include "editor/labelprops/NewWizard.h"
#include "editor/labelprops/NewWizardApply.h"
#include "model/globals/DataFolders.h"
#include "model/layouts/PrintLayout.h"
#include "model/objects/CDObjectList.h"
#include "model/objects/CDImage.h"
#include "model/services/ModelServices.h"
#include "model/sides/BackSide.h"
#include "model/sides/DVDBox.h"
#include "model/sides/Sleeve.h"
#include "model/sides/FrontSide.h"
#include "model/text/CDCircledText.h"
#include "model/text/CDText.h"
#include "platform/BinaryStream.h"
#include "platform/picture/PictureCodecs.h"
#include "platform/rtf/RtfFormat.h"

#include <QtCore/QDir>
#include <QtCore/QScopeGuard>
#include <QtGui/QClipboard>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtGui/QImage>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtTest/QTest>
#include <memory>

namespace {

// Runs the wizard's choices at three levels: the functions that add titles and backgrounds to a
// bare label, the function that applies a filled record to the document manager, and the wizard
// window driven by mouse, keys and clipboard. The lower levels start from one record whose font
// name, size and colour are set to known values, and the tests then change the flags they are
// about. Results are read back from the objects of the sides, from saved streams and from stored
// settings. In the full run the data folder and template must be in place before the main window
// is built and the shortcut pressed.
TNewWizardRec Defaults()
{
    TNewWizardRec rec;
    NewWizardDefaults(rec, QStringLiteral("Title"), TemplatesFolder() + QStringLiteral("Default.vlt"));
    rec.TitleFont.SetFontName(QStringLiteral("DejaVu Serif"));
    rec.TitleFont.Size = 30;
    rec.TitleFont.Color = 0x0000FF; // red as a TColor
    return rec;
}

// The last object of a side, when it is of class T.
template <class T> T *Last(TCDSide *side)
{
    // An empty side and a last object of another class both give null, so callers can test the
    // pointer for either case.
    const int n = side->Objects->Count();
    return n ? dynamic_cast<T *>(side->Objects->GetItem(n - 1)) : nullptr;
}

QTextCharFormat FirstFormat(const TCDText &text)
{
    // QTextCursor takes a non-const document; the cast is harmless here because the cursor just
    // moves and reads.
    QTextCursor c(const_cast<QTextDocument *>(&text.Editor.Document()));
    // A cursor's character format is that of the character before it, so it steps over the first
    // character to read that one's format.
    c.movePosition(QTextCursor::NextCharacter);
    return c.charFormat();
}

// "text:set|text:set": the runs of one character set in a text.
QString SetRuns(const QTextDocument &doc)
{
    QStringList out;
    QString run;
    // The start value is not printed: the first character finds an empty run, which is skipped,
    // and its own set is stored before a run can be written.
    int set = -2;
    for (const TTextChar &c : TextCharacters(doc)) {
        const int cs = RtfCharsetOf(c.Format);
        // A change of set closes the run gathered so far under the old set. "ABC " in set 1
        // followed by Hebrew letters in set 177 gives "ABC :1" first; the space stays with the
        // letters before it.
        if (cs != set && !run.isEmpty()) {
            out << run + QStringLiteral(":%1").arg(set);
            run.clear();
        }
        set = cs;
        run += c.Char;
    }
    // The last run has no change of set after it to close it, so it is written here. An empty
    // document gives an empty string.
    if (!run.isEmpty())
        out << run + QStringLiteral(":%1").arg(set);
    return out.join(u'|');
}

} // namespace

// Qt Test calls a slot whose name ends in _data first and then runs the slot of the same name once
// per row, with a fresh label or window built inside the test body.
class TestWizardChoices : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void titles_data();
    void titles();
    void noTitleFlags();
    void titleTakesThePlaceholder_data();
    void titleTakesThePlaceholder();
    void backgrounds_data();
    void backgrounds();
    void fromLayout();
    void fromTemplateFile();
    void textsAsTyped_data();
    void textsAsTyped();
};

void TestWizardChoices::titles_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("circled");
    QTest::newRow("front") << int(siFront) << false;
    QTest::newRow("inside") << int(siInside) << false;
    QTest::newRow("DVD box") << int(siDVDBox) << false;
    QTest::newRow("booklet") << int(siBooklet) << false;
    QTest::newRow("sleeve") << int(siSleeve) << false;
    QTest::newRow("disc") << int(siDisc) << true;
    QTest::newRow("business card") << int(siBusinessCard) << true;
}

void TestWizardChoices::titles()
{
    QFETCH(int, side);
    QFETCH(bool, circled);
    TCDLabel label;
    TCDSide *s = label.GetSide(side);
    // The count is taken from the new label rather than assumed to be zero, so the check is that
    // one object was added, whatever the side held before.
    const int before = s->Objects->Count();
    TNewWizardRec rec = Defaults();
    rec.TitleOnInside = 1; // off by default
    AddWizardTitles(label, rec, QStringLiteral("My Album"));
    QCOMPARE(s->Objects->Count(), before + 1);
    TCDText *text = Last<TCDText>(s);
    QVERIFY(text);
    // The class is compared in both directions: a circled text is also a TCDText, so the cast
    // above would accept it on a flat side too.
    QCOMPARE(bool(dynamic_cast<TCDCircledText *>(text)), circled);
    QCOMPARE(text->GetText(), QStringLiteral("My Album"));
    QVERIFY(text->Transparent);
    const QTextCharFormat f = FirstFormat(*text);
    QCOMPARE(f.fontFamilies().toStringList().value(0), QStringLiteral("DejaVu Serif"));
    QCOMPARE(f.fontPointSize(), 30.0);
    QCOMPARE(f.fontWeight(), int(QFont::Bold));
    // A TColor keeps red in its lowest byte, so 0x0000FF in the record has to arrive as
    // QColor(255, 0, 0); swapped channels would give blue.
    QCOMPARE(f.foreground().color(), QColor(255, 0, 0));

    const TRect r = text->Rect;
    if (circled) {
        // The circled title's box is derived from the side's own rectangle, so the check holds for
        // the disc and the business card alike. The edge checks below are for flat titles.
        QCOMPARE(r, s->Rect.Inflate(-20, -20));
        return;
    }
    QCOMPARE(r.Top, 0);
    // On the DVD box the title begins where the spine ends, and on the sleeve it stops at half the
    // side's right edge. The other flat sides take it from 0 to their right edge.
    QCOMPARE(r.Left, side == siDVDBox ? label.DVDSide->Spine->Rect.Right : 0);
    QCOMPARE(r.Right, side == siSleeve ? s->Rect.Right / 2 : s->Rect.Right);
    // Twice the height of a new text.
    QCOMPARE(r.Bottom, 2 * TCDText(s).Rect.Bottom);
}

void TestWizardChoices::noTitleFlags()
{
    TCDLabel label;
    TNewWizardRec rec = Defaults();
    // The loop goes through pointers because the flags are separate fields of the record; a copy
    // of their values would leave the record as it was.
    for (uint8_t *flag : {&rec.TitleOnFront, &rec.TitleOnInside, &rec.TitleOnDVDBox, &rec.TitleOnBooklet,
                          &rec.TitleOnSpines, &rec.TitleOnDisc, &rec.TitleOnBusiness, &rec.TitleOnSleeve})
        *flag = 0;
    // Comparing the saved bytes before and after catches a change anywhere in what the label
    // saves, not just an added text on a side the test thought of.
    StreamWriter before;
    label.SaveToStream(before, true);
    AddWizardTitles(label, rec, QStringLiteral("Nothing"));
    StreamWriter after;
    label.SaveToStream(after, true);
    QCOMPARE(after.Data(), before.Data());

    // The spine flag alone names both spines.
    rec.TitleOnSpines = 1;
    // The other flags are still 0 from the loop above, so the names on the two spines can come
    // from this one flag.
    AddWizardTitles(label, rec, QStringLiteral("Spine"));
    QCOMPARE(dynamic_cast<TCDText *>(label.BackSide->Spine.get())->GetText(), QStringLiteral("Spine"));
    QCOMPARE(dynamic_cast<TCDText *>(label.DVDSide->Spine.get())->GetText(), QStringLiteral("Spine"));
}

void TestWizardChoices::titleTakesThePlaceholder_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("circled");
    QTest::newRow("front") << int(siFront) << false;
    QTest::newRow("sleeve") << int(siSleeve) << false;
    QTest::newRow("disc") << int(siDisc) << true;
}

void TestWizardChoices::titleTakesThePlaceholder()
{
    // A side whose template holds a "Title" text shows one title: the placeholder's,
    // in its own place, with the wizard's title and font.
    QFETCH(int, side);
    QFETCH(bool, circled);
    TestServices services;
    TCDLabel label;
    TCDSide *s = label.GetSide(side);
    s->Enabled = true;
    std::unique_ptr<TCDText> owned = circled ? std::make_unique<TCDCircledText>(s) : std::make_unique<TCDText>(s);
    // Ownership moves into the side's list below, and this pointer is kept to look at the same
    // object afterwards. A title that replaced the object instead of filling it would fail the
    // test's purpose.
    TCDText *placeholder = owned.get();
    placeholder->SetText(QStringLiteral("Title"));
    const TRect place(30, 40, 230, 90);
    placeholder->SetRect(place);
    s->Objects->Add(std::move(owned));
    const int before = s->Objects->Count();
    AddWizardTitles(label, Defaults(), QStringLiteral("My Album"));
    // An unchanged count means no second title was added beside the placeholder; the checks after
    // it show that the existing text took the wizard's title and font without moving.
    QCOMPARE(s->Objects->Count(), before);
    QCOMPARE(placeholder->GetText(), QStringLiteral("My Album"));
    QCOMPARE(placeholder->Rect, place);
    QCOMPARE(FirstFormat(*placeholder).fontFamilies().toStringList().value(0), QStringLiteral("DejaVu Serif"));
}

void TestWizardChoices::backgrounds_data()
{
    // "set" says whether the chosen sides end up with a picture and "errors" how many messages are
    // shown. A missing file gives neither; an unreadable one gives a message but no picture.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("set");
    QTest::addColumn<int>("errors");
    QTest::newRow("picture") << "picture" << true << 0;
    QTest::newRow("missing file: old backgrounds freed") << "missing" << false << 0;
    QTest::newRow("unreadable: one message") << "broken" << false << 1;
}

void TestWizardChoices::backgrounds()
{
    QFETCH(QString, kind);
    QFETCH(bool, set);
    QFETCH(int, errors);
    TempFolders folders;
    TestServices services;
    const QString file = folders.Path(QStringLiteral("back.png"));
    if (kind == QLatin1String("picture")) {
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(Qt::green);
        QVERIFY(img.save(file));
    } else if (kind == QLatin1String("broken")) {
        TempFolders::Write(file, "not a picture");
    }
    TCDLabel label;
    // Old backgrounds on a chosen side (front) and on a side left out (back).
    for (TSideIndex index : {siFront, siBack}) {
        // The image is built for the side that will own it, and ownership passes to that side in
        // the next line.
        auto old = std::make_unique<TCDImage>(label.GetSide(index));
        label.GetSide(index)->SetBackground(std::move(old));
    }
    TNewWizardRec rec = Defaults();
    rec.SetBackgroundFile(file);
    rec.Tiled = 1;
    // Leaving the back out makes its old background the control: it must survive, while the
    // front's old one has to be replaced or freed.
    rec.BackOnBack = 0;
    // Messages are counted from here, so one shown while the label was being set up does not count
    // against the wizard.
    const int shownBefore = int(services.errors.size());
    SetWizardBackgrounds(label, rec);

    for (TSideIndex index : {siFront, siInside, siDisc, siDVDBox, siBooklet, siBusinessCard, siSleeve}) {
        auto *picture = dynamic_cast<TCDImage *>(label.GetSide(index)->GetBackground());
        // For the missing and broken files this expects no background even on the front, which had
        // one before the call.
        QCOMPARE(bool(picture), set);
        if (picture) {
            QVERIFY(picture->Tiled());
            // Seven sides take the same file, so this makes sure the picture on a side names that
            // side as its own and not the one it was first loaded for.
            QCOMPARE(picture->Side, label.GetSide(index));
            QVERIFY(!picture->GetPicture().IsEmpty());
        }
    }
    QVERIFY(label.GetSide(siBack)->GetBackground()); // left as it was
    QVERIFY(!label.GetSide(siAnySize)->GetBackground()); // not chosen by default
    // The broken file is wanted by seven sides, yet the user must see one message and not seven.
    QCOMPARE(int(services.errors.size()) - shownBefore, errors);
}

void TestWizardChoices::fromLayout()
{
    TMainWindowFixture f;
    const QString name = QStringLiteral("1 disc 117 mm, 41 mm hole, A4.xml");
    QDir().mkpath(LayoutsFolder());
    // QFile::copy does not create folders, hence the mkpath before it, and it refuses to overwrite
    // an existing file.
    QVERIFY(QFile::copy(QStringLiteral(VELMORA_SOURCE_DIR "/data/Layouts/") + name, LayoutsFolder() + name));
    const auto layout = TPrintLayout::CreateWithOwnItems(LayoutsFolder() + name);
    QVERIFY(layout);

    TNewWizardRec rec = Defaults();
    rec.UseLayout = 1;
    QVERIFY(rec.SetLayoutName(layout->Name));
    rec.SetTitle(QStringLiteral("From Layout"));
    QVERIFY(ApplyNewWizardChoices(*f.mgr, rec));

    TfrmDoc *doc = f.mgr->ActiveDoc();
    QVERIFY(doc);
    TCDLabel expected;
    // The expected sizes come from applying the same layout to a second label, so the test holds
    // no diameters of its own and follows the layout file if that changes.
    expected.ApplyLayoutSizes(*layout);
    QCOMPARE(doc->Label()->Dim.DiscOuterDiameter, expected.Dim.DiscOuterDiameter);
    QCOMPARE(doc->Label()->Dim.DiscInnerDiameter, expected.Dim.DiscInnerDiameter);
    QCOMPARE(doc->Label()->View().CurrentSideIndex, int(siDisc));
    QCOMPARE(GetSetting(QStringLiteral("LastPrintLayout")).toString(), layout->Name);
    // The default template's own title placeholders take the title: one per side.
    for (TSideIndex index : {siFront, siDisc}) {
        QStringList texts;
        const TCDObjectList &objects = *doc->Label()->GetSide(index)->Objects;
        for (int i = 0; i < objects.Count(); ++i)
            if (const auto *text = dynamic_cast<const TCDText *>(objects.GetItem(i)))
                texts << text->GetText();
        // One match rules out both a missing title and a placeholder filled beside an added title.
        // The next check rules out a placeholder left with its old text.
        QCOMPARE(texts.count(QStringLiteral("From Layout")), 1);
        QVERIFY2(!texts.contains(QStringLiteral("Title")), qPrintable(texts.join(QLatin1Char('|'))));
    }
    QVERIFY(!doc->Modified());
    QCOMPARE(int(doc->UndoList().size()), 1);
    // The history's start is the built design: sizes and title included.
    StreamWriter built;
    doc->Label()->SaveToStream(built, true);
    // The single history entry must equal the finished design. If the history were started before
    // the sizes and titles were applied, the count would still be 1 but undo would lead back to a
    // half-built label.
    QCOMPARE(doc->UndoList().front(), built.Data());
}

void TestWizardChoices::fromTemplateFile()
{
    TMainWindowFixture f;
    TCDLabel source;
    // The sleeve's flag travels through the saved file and is looked at again in the new document.
    source.SleeveSide->Enabled = true;
    source.FrontSide->Enabled = false;
    StreamWriter out;
    source.SaveToStream(out, false);
    const QString file = f.folders.Path(QStringLiteral("mine.vlt"));
    TempFolders::Write(file, out.Data());

    TNewWizardRec rec = Defaults();
    rec.UseLayout = 0;
    QVERIFY(rec.SetTemplateFile(file));
    QVERIFY(ApplyNewWizardChoices(*f.mgr, rec));
    TfrmDoc *doc = f.mgr->ActiveDoc();
    QVERIFY(doc->FileName.isEmpty()); // an untitled copy of the template
    QVERIFY(doc->Label()->SleeveSide->Enabled);
    // The record's title was not changed after Defaults, so "Title" is what the wizard puts on the
    // enabled sleeve.
    QCOMPARE(Last<TCDText>(doc->Label()->GetSide(siSleeve))->GetText(), QStringLiteral("Title"));

}

// Ctrl+W, a title and a background path pasted as a user pastes them, Finish: the new
// design shows the title as typed, takes the picture from a folder whose name the code
// page cannot hold, and a data folder under such a name gives the wizard its template.
void TestWizardChoices::textsAsTyped_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("pictureName"); // under the temporary folder; empty: no background
    QTest::addColumn<QString>("dataFolder");
    QTest::addColumn<QString>("runs"); // the disc title's character sets; empty: not looked at
    const QString cyrillic = QStringLiteral("\u0418\u0437\u043E\u0431\u0440\u0430\u0436\u0435\u043D\u0438\u044F");
    // In the expected runs the space goes with the Cyrillic word before it, and the whole of the
    // Polish and French words shares one set, so this title splits into two runs and not three.
    QTest::newRow("title outside the code page")
        << QStringLiteral("\u041A\u0438\u043D\u043E \u0141\u00F3d\u017A Caf\u00E9") << QString() << "data"
        << QStringLiteral("\u041A\u0438\u043D\u043E :204|\u0141\u00F3d\u017A Caf\u00E9:238");
    QTest::newRow("hebrew title") << QStringLiteral("ABC \u05E9\u05DC\u05D5\u05DD") << QString() << "data"
                                  << QStringLiteral("ABC :1|\u05E9\u05DC\u05D5\u05DD:177");
    QTest::newRow("arabic title") << QStringLiteral("\u0633\u0644\u0627\u0645") << QString() << "data"
                                  << QStringLiteral("\u0633\u0644\u0627\u0645:178");
    QTest::newRow("picture in a Cyrillic folder") << "Holiday" << cyrillic + QStringLiteral("/x.png") << "data" << QString();
    QTest::newRow("data folder under a Polish name") << "Holiday" << QString() << QStringLiteral("\u0141\u00F3d\u017A") << QString();
    QTest::newRow("a PCX picture") << "Holiday" << "pictures/x.pcx" << "data" << QString();
    // Typed relative to the working folder: kept as the file it names now.
    QTest::newRow("a relative picture path") << "Holiday" << "./pictures/../x.png" << "data" << QString();
}

void TestWizardChoices::textsAsTyped()
{
    QFETCH(QString, title);
    QFETCH(QString, pictureName);
    QFETCH(QString, dataFolder);
    QFETCH(QString, runs);
    TempFolders folders;
    // This has to be set before the next line asks for the templates folder. encodeName turns the
    // path into the file system's own bytes, which matters for the row with the Polish folder
    // name.
    qputenv("XDG_DATA_HOME", QFile::encodeName(folders.Path(dataFolder)));
    const QString templ = TemplatesFolder() + QStringLiteral("Default.vlt");
    TempFolders::Write(templ, TempFolders::Read(QStringLiteral(VELMORA_SOURCE_DIR "/data/Templates/Default.vlt")));
    QString picture;
    const QString wasCurrent = QDir::currentPath();
    // A failed check returns from the test early, so a guard puts the working folder back. Being
    // declared after the temporary folders, it runs before they are destroyed, when the process
    // should no longer stand inside them.
    const auto restore = qScopeGuard([&wasCurrent] { QDir::setCurrent(wasCurrent); });
    QString pasted;
    if (!pictureName.isEmpty()) {
        // This is the cleaned absolute path the wizard should store: "./pictures/../x.png" becomes
        // x.png directly under the temporary folder. What is pasted may differ from it.
        picture = QDir::cleanPath(folders.Path(pictureName));
        QDir().mkpath(QFileInfo(picture).absolutePath());
        pasted = picture;
        if (pictureName.startsWith(QLatin1String("./"))) {
            // The pasted path passes through "pictures" before going up again, so that folder must
            // exist for the file system to follow it.
            QDir().mkpath(folders.Path(QStringLiteral("pictures")));
            QVERIFY(QDir::setCurrent(folders.Path(QString())));
            pasted = pictureName;
        }
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::green);
        TempFolders::Write(picture, picture.endsWith(QLatin1String(".pcx"))
                                        ? PictureCodecs::WritePcx(image, 96, 96)
                                        : PictureCodecs::WriteWithQt(image, "png", 96, 96));
        // Checked here so that a picture that could not be written is not mistaken for a wizard
        // that failed to load it.
        QVERIFY(QFileInfo(picture).size() > 0);
    }
    RecordingDialogs dialogs;
    TfrmVelmoraMain main;
    auto *mgr = new TDocumentManager(&main);
    new TMainCommands(&main);
    // Opens a first design, which is why the window is expected to hold two documents after the
    // wizard has added its own.
    mgr->ANewExecute();
    RegisterNewWizard();
    // The registered routines are shared by the whole program, so they are set back to empty ones
    // before the next row runs.
    const auto unregister = qScopeGuard([] { DialogRoutines() = TDialogRoutines(); });
    main.UpdateCommandStates();

    QString templateShown;
    QString sample;
    // The handler stands in for the user while the dialog is open. A dialog other than the wizard
    // is rejected at once, so an unexpected one cannot stall the test; it still shows in the list
    // of dialogs checked afterwards.
    dialogs.onModal = [&](QDialog &d) {
        if (d.objectName() != QLatin1String("frmNewWizard"))
            return int(QDialog::Rejected);
        auto &wizard = static_cast<TfrmNewWizard &>(d);
        if (!UserInput::Activate(&wizard))
            return int(QDialog::Rejected);
        templateShown = wizard.TemplateEdit->text();
        // Going through the clipboard puts the text in as a whole, whatever its script. Ctrl+A
        // comes first so that the paste replaces what the box offered instead of adding to it.
        auto paste = [](QLineEdit *edit, const QString &text) {
            QGuiApplication::clipboard()->setText(text);
            UserInput::Click(edit);
            UserInput::Key(Qt::Key_A, Qt::ControlModifier);
            UserInput::Key(Qt::Key_V, Qt::ControlModifier);
        };
        UserInput::Click(wizard.NextB);
        paste(wizard.TitleEdit, title);
        // Read while the title page is still open, to check that the sample follows the pasted
        // title before anything is applied.
        sample = wizard.SamplePanel->text();
        UserInput::Click(wizard.NextB);
        if (!pasted.isEmpty())
            paste(wizard.BackgroundEdit, pasted);
        UserInput::Click(wizard.FinishB);
        wizard.hide();
        return wizard.result();
    };
    QVERIFY(UserInput::Activate(&main));
    // Dialogs recorded during setup are forgotten, so the list compared below holds what Ctrl+W
    // opened and nothing earlier.
    dialogs.modals.clear();
    UserInput::Key(Qt::Key_W, Qt::ControlModifier);

    QCOMPARE(dialogs.modals, QStringList{QStringLiteral("frmNewWizard")});
    QVERIFY2(dialogs.errors.isEmpty(), qPrintable(dialogs.errors.join(QLatin1Char('\n'))));
    QCOMPARE(templateShown, templ);
    QCOMPARE(sample, title);
    QCOMPARE(main.DocumentCount(), 2);
    TCDLabel &label = *mgr->ActiveDoc()->Label();
    QStringList texts;
    const TCDObjectList &objects = *label.GetSide(siFront)->Objects;
    for (int i = 0; i < objects.Count(); ++i)
        if (const auto *text = dynamic_cast<const TCDText *>(objects.GetItem(i)))
            texts << text->GetText();
    QVERIFY2(texts.contains(title), qPrintable(texts.join(QLatin1Char('|'))));
    // A background is expected exactly when the row names a picture, so the rows without one also
    // check that none appears.
    QCOMPARE(bool(dynamic_cast<TCDImage *>(label.GetSide(siFront)->GetBackground())), !picture.isEmpty());
    // The disc's circled title takes the sets of its scripts (its direction and joining
    // follow them), as the front's text does.
    if (!runs.isEmpty()) {
        const TCDObjectList &disc = *label.GetSide(siDisc)->Objects;
        QStringList discRuns;
        for (int i = 0; i < disc.Count(); ++i)
            if (const auto *circled = dynamic_cast<const TCDCircledText *>(disc.GetItem(i));
                circled && circled->GetPlainText() == title)
                discRuns << SetRuns(circled->GetEditor().Document());
        // Comparing whole lists requires exactly one circled text with this title on the disc, as
        // well as the right sets in it.
        QCOMPARE(discRuns, QStringList{runs});
    }
    // The next run offers the same template and picture, whatever folder it starts from;
    // the title is not remembered.
    QDir::setCurrent(wasCurrent);
    const TNewWizardRec stored = StoredNewWizardRec();
    QCOMPARE(stored.GetTemplateFile(), templ);
    // The stored path is compared with the absolute one, so the relative row passes only if the
    // wizard resolved it while the working folder was still the temporary one. Rows without a
    // picture expect an empty path.
    QCOMPARE(stored.GetBackgroundFile(), picture);
    QCOMPARE(stored.GetTitle(), QStringLiteral("Title"));
}

QTEST_MAIN(TestWizardChoices)
#include "tst_wizardchoices.moc"
