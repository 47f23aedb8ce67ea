/*
 * Checks how texts in other languages are parsed, looked up, loaded at start and shown in open
 * windows. The parser tests work on bytes in memory; the others write language files into
 * temporary folders, switch the language through the dispatcher or the main window, and compare
 * captions. The dispatcher and the default locale are shared by the whole process, so both are put
 * back after each test. Modal dialogs do not wait for a user: a hook on RecordingDialogs receives
 * each one, reads or drives it, and returns its result.
 */
#include "FakeDocument.h"
#include "ShellTestSupport.h"
#include "TestPaths.h"
#include "support/UserInput.h"

#include "editor/document/Doc.h"
#include "editor/imagebrowser/DownloadProgress.h"
#include "editor/imagebrowser/ImageBrowser.h"
#include "editor/imagebrowser/ManageFavorites.h"
#include "editor/language/LanguageDialog.h"
#include "editor/language/LanguageDispatcher.h"
#include "editor/language/LanguageFile.h"
#include "editor/main/VelmoraMain.h"
#include "editor/printdialog/CorrectSize.h"
#include "model/services/ModelServices.h"
#include "model/document/CDLabel.h"
#include "model/settings/RegistryCenter.h"
#include "model/sides/CDSide.h"

#include <QtCore/QLocale>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolBar>

namespace {
// A small table whose gaps matter as much as its entries: it has no AOpen.Caption and no IDS_5, so
// tests can use those keys to see the English text come through. Adding them here would break the
// fallback checks.
const QByteArray French = "Velmora language file 1\n"
                          "language French\n"
                          "[frmVelmoraMain]\n"
                          "ANew.Caption = &Nouveau\n"
                          "ADelete.Caption = &Supprimer\n"
                          "IDS_8 = Le fichier \"%s\" n'existe pas\n"
                          "IDS_19 = Recto\n";
// The French file the program ships.
QByteArray ShippedFrench()
{
    // The path is fixed at compile time, so tests that use this text need the source tree to be
    // present when they run.
    return TempFolders::Read(QStringLiteral(VELMORA_SOURCE_DIR "/data/French.sil"));
}

} // namespace

class TestLanguages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function and after each data row, also when a failed
    // check has returned early, so no active language or locale reaches the next row.
    void cleanup()
    {
        TLanguageDispatcher::Instance().Reset();
        QLocale::setDefault(QLocale::c());
    }

    void parse()
    {
        // One input covers several tolerances at once: a byte order mark before the header, one
        // CRLF line end among LF ones, a comment and a blank line. The second language has its own
        // window section, and its entry has no spaces around the equals sign.
        const QByteArray data = "\xEF\xBB\xBFVelmora language file 1\r\n"
                                "# two languages, escapes, blank lines\n"
                                "\n"
                                "language French\n"
                                "[frmVelmoraMain]\n"
                                "LabelObjX.Caption = \\s\\sX:\n"
                                "IDS_11 = ligne 1\\nligne 2 \\\\ fin\n"
                                "IDS_34 = a = b\n"
                                "language Deutsch\n"
                                "[F_Progress_Dialog]\n"
                                "Button1.Caption=Abbrechen\n";
        TLanguageFile file;
        QString error;
        QVERIFY2(file.Parse(data, &error), qPrintable(error));
        QCOMPARE(file.Languages(), (QStringList{"French", "Deutsch"}));
        const TWindowTexts main = file.Texts(QStringLiteral("French")).value(QStringLiteral("frmVelmoraMain"));
        // The blank after the equals sign is dropped, so leading spaces that belong to the text
        // have to be written as \s; two of them give exactly two spaces before "X:".
        QCOMPARE(main.value(QStringLiteral("LabelObjX.Caption")), QStringLiteral("  X:"));
        QCOMPARE(main.value(QStringLiteral("IDS_11")), QStringLiteral("ligne 1\nligne 2 \\ fin"));
        // Only the first equals sign separates key and text; later ones stay in the text.
        QCOMPARE(main.value(QStringLiteral("IDS_34")), QStringLiteral("a = b"));
        QCOMPARE(file.Texts(QStringLiteral("Deutsch"))
                     .value(QStringLiteral("F_Progress_Dialog"))
                     .value(QStringLiteral("Button1.Caption")),
                 QStringLiteral("Abbrechen"));
    }

    void malformed_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("error");
        const QByteArray head = "Velmora language file 1\n";
        QTest::newRow("empty") << QByteArray() << "line 1: not a Velmora language file";
        QTest::newRow("other file") << QByteArray("[Languages]\nEnglish\n") << "line 1: not a Velmora language file";
        QTest::newRow("window before language") << head + "[frmMain]\n" << "line 2: window before the first language";
        QTest::newRow("text outside window") << head + "language X\nA.Caption=a\n" << "line 3: text outside a window";
        QTest::newRow("no equals sign") << head + "language X\n[w]\nA.Caption\n" << "line 4: expected key = text";
        QTest::newRow("empty key") << head + "language X\n[w]\n= text\n" << "line 4: expected key = text";
        QTest::newRow("bad escape") << head + "language X\n[w]\nA=\\q\n" << "line 4: bad escape";
        // Here the data ends right after the backslash, without a newline, so the parser must not
        // read past the end to find the escaped character.
        QTest::newRow("cut escape") << head + "language X\n[w]\nA=a\\" << "line 4: bad escape";
        QTest::newRow("language twice") << head + "language X\nlanguage X\n" << "line 3: language \"X\" appears twice";
        QTest::newRow("nameless language") << head + "language \n" << "line 2: language without a name";
        QTest::newRow("unclosed window") << head + "language X\n[w\n" << "line 3: malformed window name";
        // The literal is split because "a" is a hex digit and would otherwise be taken into the
        // \xE7 escape. The lone byte E7 is Latin-1, not valid UTF-8, and the error names no line
        // because it concerns the data as a whole.
        QTest::newRow("not UTF-8") << head + "language Fran\xE7" "ais\n" << "the file is not UTF-8 text";
        // The header plus MaxFileSize bytes is over the limit by the header's length. The filler
        // is one long comment, which is valid in itself, so size is the only reason left to reject
        // it.
        QTest::newRow("huge") << head + QByteArray(TLanguageFile::MaxFileSize, '#') << "the file is too large";
    }
    void malformed()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, error);
        TLanguageFile file;
        QString message;
        QVERIFY(!file.Parse(data, &message));
        QCOMPARE(message, error);
        QVERIFY(file.Languages().isEmpty());
    }

    void textFallback_data()
    {
        QTest::addColumn<bool>("useDefault");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("builtIn");
        QTest::addColumn<QString>("expected");
        QTest::newRow("translated") << true << "ANew.Caption" << "&New" << "&Nouveau";
        QTest::newRow("missing: English") << true << "AOpen.Caption" << "&Open" << "&Open";
        // With the default language switched off, a missing text comes back empty and the built-in
        // "&Open" passed by the caller is ignored.
        QTest::newRow("missing, no default") << false << "AOpen.Caption" << "&Open" << "";
        QTest::newRow("unknown everywhere") << true << "IDS_999" << "" << "";
    }
    void textFallback()
    {
        QFETCH(bool, useDefault);
        QFETCH(QString, key);
        QFETCH(QString, builtIn);
        QFETCH(QString, expected);
        TempFolders folders;
        TempFolders::Write(folders.Path("French.sil"), French);
        TLanguageDispatcher &dispatcher = TLanguageDispatcher::Instance();
        QVERIFY(dispatcher.LoadFromFile(folders.Path("French.sil")));
        // English comes first in the list although the file holds only French: it is built in and
        // needs no file.
        QCOMPARE(dispatcher.Languages(), (QStringList{"English", "French"}));
        QVERIFY(dispatcher.SetActiveLanguage(QStringLiteral("French")));
        dispatcher.SetUseDefaultLanguage(useDefault);
        QCOMPARE(dispatcher.Text(QStringLiteral("frmVelmoraMain"), key, builtIn), expected);
        // The dispatcher outlives this row, so the fallback is switched on again for the tests
        // that follow.
        dispatcher.SetUseDefaultLanguage(true);
    }

    // The language at start: the setting, else the system's language; a missing file
    // gives English; a file without the language gives its first or second language.
    void loadLanguage_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("system");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("active");
        // Differs from the active language in some rows: the setting can keep the user's choice
        // while another language is in use.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("dialogSelection"); // empty: no dialog expected

        QTest::newRow("first start, French system, French.sil")
            << "" << int(QLocale::French) << "French.sil" << French << "French" << "French" << "French";
        QTest::newRow("first start, French system, no file")
            << "" << int(QLocale::French) << "" << QByteArray() << "English" << "English" << "English";
        // The file name is derived from the system language, and Croatian leads to Serbian.sil.
        QTest::newRow("first start, Croatian system, Serbian.sil")
            << "" << int(QLocale::Croatian) << "Serbian.sil"
            << QByteArray("Velmora language file 1\nlanguage Serbian\n") << "Serbian" << "Serbian" << "Serbian";
        // A matching file name is not enough: Japanese.sil exists and is readable, but this system
        // language selects no file, so English is used and preselected.
        QTest::newRow("first start, Japanese system")
            << "" << int(QLocale::Japanese) << "Japanese.sil" << French << "English" << "English" << "English";
        // A missing file also resets the stored setting to English, whereas the unreadable file
        // further down leaves the setting at German.
        QTest::newRow("Serbian without a file")
            << "Serbian" << int(QLocale::C) << "" << QByteArray() << "English" << "English" << "";
        // The file calls its language Deutsch while the setting says German. Deutsch becomes
        // active, and the setting stays German so that the same file is found at the next start.
        QTest::newRow("file without the language")
            << "German" << int(QLocale::C) << "German.sil"
            << QByteArray("Velmora language file 1\nlanguage Deutsch\n") << "Deutsch" << "German" << "";
        // The file is really there, one folder above the seed folder, so English shows that the
        // name was refused and not merely that nothing was found.
        QTest::newRow("a path, not a name")
            << "../French" << int(QLocale::C) << "../French.sil" << French << "English" << "English" << "";
        QTest::newRow("unreadable file")
            << "German" << int(QLocale::C) << "German.sil" << QByteArray("garbage") << "English" << "German" << "";
    }
    void loadLanguage()
    {
        QFETCH(QString, setting);
        QFETCH(int, system);
        QFETCH(QString, fileName);
        QFETCH(QByteArray, file);
        QFETCH(QString, active);
        QFETCH(QString, stored);
        QFETCH(QString, dialogSelection);

        TempFolders folders;
        if (!fileName.isEmpty())
            TempFolders::Write(folders.Path("seed/") + fileName, file);
        // Stands in for the system's language and has to be set before LoadLanguage asks for it.
        QLocale::setDefault(QLocale(QLocale::Language(system)));
        RecordingDialogs dialogs;
        QString selected;
        // Notes which language the dialog preselects, then cancels. The first-start rows still
        // expect a stored language, so cancelling keeps the preselected one.
        dialogs.onModal = [&](QDialog &dialog) {
            selected = static_cast<TfrmLanguage &>(dialog).Selected();
            return int(QDialog::Rejected);
        };
        TfrmVelmoraMain main;
        // Building the main window may already have recorded dialogs or errors; they are dropped
        // so that the counts below belong to the LoadLanguage call alone.
        dialogs.modals.clear();
        dialogs.errors.clear();
        selected.clear();
        // Written after the window is built, so that nothing done during construction can replace
        // the row's value before LoadLanguage runs.
        SetSetting(QStringLiteral("Language"), setting);
        main.LoadLanguage(setting);

        QCOMPARE(TLanguageDispatcher::Instance().ActiveLanguage(), active);
        QCOMPARE(GetSetting(QStringLiteral("Language")).toString(), stored);
        QCOMPARE(dialogs.modals.size(), dialogSelection.isEmpty() ? 0 : 1);
        QCOMPARE(selected, dialogSelection);
        // Only a file that cannot be used is reported.
        QCOMPARE(dialogs.errors.size(), QTest::currentDataTag() == QByteArray("unreadable file") ? 1 : 0);
    }

    void windowFollowsLanguage()
    {
        TempFolders folders;
        TempFolders::Write(folders.Path("seed/French.sil"), French);
        RecordingDialogs dialogs;
        TfrmVelmoraMain main;
        // The active document window's commands take the main window's captions.
        FakeDocument doc({QStringLiteral("ANew"), QStringLiteral("ADelete")});
        main.AddDocument(&doc);
        main.LoadLanguage(QStringLiteral("French"));
        QCOMPARE(main.Action(QStringLiteral("ANew"))->text(), QStringLiteral("&Nouveau"));
        QCOMPARE(doc.FindAction(QStringLiteral("ADelete"))->text(), QStringLiteral("&Supprimer"));
        // The French table has a text for ANew, and the main window's own action shows it, but the
        // document's action of that name keeps its text; ADelete above is one that does get passed
        // on.
        QCOMPARE(doc.FindAction(QStringLiteral("ANew"))->text(), QStringLiteral("ANew"));
        QCOMPARE(main.Action(QStringLiteral("AOpen"))->text(), QStringLiteral("&Open"));
        QCOMPARE(Services().MainText(QStringLiteral("IDS_8")), QStringLiteral("Le fichier \"%s\" n'existe pas"));
        QCOMPARE(Services().MainText(QStringLiteral("IDS_5")), QStringLiteral("Printing..."));
        // Taken before the switch back to English. The checks compare counts only as greater or
        // not, so a change may notify a document more than once.
        const int heard = doc.languageChanges;
        main.LoadLanguage(QStringLiteral("English"));
        QCOMPARE(main.Action(QStringLiteral("ANew"))->text(), QStringLiteral("&New"));
        // Every document window hears of each change at once.
        QVERIFY(heard > 0);
        QVERIFY(doc.languageChanges > heard);
        // Locals are destroyed in reverse order, doc before main, so the window has to let go of
        // the document first.
        main.RemoveDocument(&doc);
    }

    // The caption a document draws for its current side follows the language at once.
    void sideCaptionFollowsLanguage()
    {
        TempFolders folders;
        TempFolders::Write(folders.Path("seed/French.sil"), French);
        RecordingDialogs dialogs;
        TfrmVelmoraMain main;
        auto *doc = new TfrmDoc();
        main.AddDocument(doc);
        // The same side object is asked for its name three times, so a new language must reach
        // sides that already exist. "Recto" is IDS_19 of the small French table.
        TCDSide *front = doc->Label()->GetSide(siFront);
        doc->Label()->View().CurrentSideIndex = siFront;
        QCOMPARE(front->GetName(), QStringLiteral("Front"));
        main.LoadLanguage(QStringLiteral("French"));
        QCOMPARE(front->GetName(), QStringLiteral("Recto"));
        main.LoadLanguage(QStringLiteral("English"));
        QCOMPARE(front->GetName(), QStringLiteral("Front"));
        // The test deletes the document itself, and only after the window has dropped its pointer
        // to it.
        main.RemoveDocument(doc);
        delete doc;
    }

    // Manage Favorites in French: its commands, and the input box its Edit opens (reached
    // with clicks on the list and on Edit), speak French; its OK and Cancel are Qt's own.
    void favoritesFollowLanguage()
    {
        TempFolders folders;
        // The small table has no texts for this dialog, so the shipped file is used, and changing
        // these entries there changes what is expected below.
        TempFolders::Write(folders.Path("seed/French.sil"), ShippedFrench());
        RecordingDialogs dialogs;
        TfrmVelmoraMain main;
        main.LoadLanguage(QStringLiteral("French"));
        QString title, prompt, edit;
        // Called twice, one call inside the other: the click on Edit in the favorites branch opens
        // the input box, whose own call fills title and prompt before that click returns.
        dialogs.onModal = [&](QDialog &d) {
            if (auto *favorites = dynamic_cast<TfrmManageFavorites *>(&d)) {
                // If the window cannot be activated the clicks are skipped; the three strings then
                // stay empty and the comparisons at the end fail.
                if (!UserInput::Activate(favorites))
                    return int(QDialog::Rejected);
                QListWidget *list = favorites->ListBox1;
                UserInput::Click(list->viewport(), list->visualItemRect(list->item(0)).center());
                auto *bar = favorites->findChild<QToolBar *>(QStringLiteral("ToolBar1"));
                QWidget *editButton = bar->widgetForAction(favorites->AEdit);
                edit = static_cast<QAbstractButton *>(editButton)->text();
                UserInput::Click(editButton);
                return int(QDialog::Rejected);
            }
            if (auto *input = qobject_cast<QInputDialog *>(&d)) {
                title = input->windowTitle();
                prompt = input->labelText();
            }
            return int(QDialog::Rejected);
        };
        // One entry is needed so that item(0) exists to be clicked. Both dialogs are cancelled,
        // hence RunManageFavorites returns false.
        QStringList list{QStringLiteral("/home/ann/Pictures")};
        QVERIFY(!RunManageFavorites(list));
        QCOMPARE(edit, QStringLiteral("Modifier"));
        QCOMPARE(title, QStringLiteral("Favoris"));
        QCOMPARE(prompt, QStringLiteral("Modifier l'emplacement"));
    }

    // Windows that are made once and stay (the image browser), and windows made for one
    // use, take the language's texts; the image browser follows each change at once.
    void windowsFollowLanguage()
    {
        TempFolders folders;
        TempFolders::Write(folders.Path("seed/French.sil"), ShippedFrench());
        RecordingDialogs dialogs;
        TfrmVelmoraMain main;
        // Created while English is active, so its tabs can turn French only by being updated
        // later. "Internet" is the same in both languages; the first tab is the one that shows the
        // change.
        TfrmImageBrowser *browser = CreateImageBrowser(main);
        QVERIFY(browser);
        auto tabs = [browser] {
            return QStringList{browser->JvTabBar1->tabText(0), browser->JvTabBar1->tabText(1)};
        };
        QCOMPARE(tabs(), (QStringList{"Local disk", "Internet"}));
        main.LoadLanguage(QStringLiteral("French"));
        QCOMPARE(tabs(), (QStringList{"Disque local", "Internet"}));
        // Built after the switch, so these texts are taken during construction.
        TfrmDownloadProgress download;
        QCOMPARE(download.windowTitle(), QStringLiteral("Progression du téléchargement"));
        QCOMPARE(download.Button1->text(), QStringLiteral("Annuler"));
        // "Recto" is passed in by the test and put into the translated sentence; it is not looked
        // up here.
        TfrmCorrectSize correct(QStringLiteral("Recto"));
        QVERIFY2(correct.Label1->text().contains(QStringLiteral("ne correspondent pas (Recto)")),
                 qPrintable(correct.Label1->text()));
        main.LoadLanguage(QStringLiteral("English"));
        QCOMPARE(tabs(), (QStringList{"Local disk", "Internet"}));
    }

    void chooseLanguage_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("pick"); // index to select, -1 none
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("name");
        // Index 0 is Deutsch, the first entry of the list that the dialog shows.
        QTest::newRow("pick another") << "English" << 0 << true << true << "Deutsch";
        QTest::newRow("cancel") << "English" << 0 << false << false << "English";
        // Klingon has no file, so nothing is preselected, and accepting without a selection
        // returns true but leaves the name as it was.
        QTest::newRow("ok without selection") << "Klingon" << -1 << true << true << "Klingon";
    }
    void chooseLanguage()
    {
        QFETCH(QString, current);
        QFETCH(int, pick);
        QFETCH(bool, ok);
        QFETCH(bool, result);
        QFETCH(QString, name);
        TempFolders folders;
        // The files are empty because the list is built from file names alone. They are written
        // out of order, and readme.txt checks that other extensions are left out.
        TempFolders::Write(folders.Path("langs/zulu.sil"), "");
        TempFolders::Write(folders.Path("langs/Deutsch.sil"), "");
        TempFolders::Write(folders.Path("langs/readme.txt"), "");
        RecordingDialogs dialogs;
        QStringList listed;
        QString initial;
        dialogs.onModal = [&](QDialog &dialog) {
            QComboBox *combo = static_cast<TfrmLanguage &>(dialog).ComboBox1();
            for (int i = 0; i < combo->count(); ++i)
                listed << combo->itemText(i);
            // Must be read before the next line changes the selection; an index of -1 clears it.
            initial = combo->currentText();
            combo->setCurrentIndex(pick);
            return ok ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
        // Passed in as the current language and overwritten with the choice; after a cancel it
        // must still hold the old name.
        QString chosen = current;
        QCOMPARE(ChooseLanguage(chosen, folders.Path("langs")), result);
        QCOMPARE(chosen, name);
        // English is listed without a file of its own, sorted in among the others.
        QCOMPARE(listed, (QStringList{"Deutsch", "English", "zulu"}));
        QCOMPARE(initial, listed.contains(current) ? current : QString());
    }
};

QTEST_MAIN(TestLanguages)
#include "tst_languages.moc"
