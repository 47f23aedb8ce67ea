/*
 * Checks how the program starts and ends by running it on temporary folders and reading back the
 * files and settings it leaves. Each test function makes its own TempFolders first, and the window
 * under test finds its seed and data folders there without being given a path. Most window tests
 * follow one path: prepare seed files or flushed registry values, construct TfrmVelmoraMain, close
 * it, then look at the disk or at newly loaded settings. Construction fills the data folder and
 * migrates old settings, while closing stores settings and the window layout. The signal test runs
 * the built program as a separate process, because the signal has to end a whole process.
 */
#include "ShellTestSupport.h"
#include "TestPaths.h"

#include "editor/labelprops/NewWizardRec.h"
#include "editor/document/Doc.h"
#include "editor/main/DocumentManager.h"
#include "editor/main/VelmoraMain.h"
#include "editor/startup/ProgramData.h"
#include "editor/startup/CommandLine.h"
#include "editor/startup/DataFileMoves.h"
#include "editor/startup/FileAssociations.h"
#include "model/document/CDLabel.h"
#include "model/globals/DataFolders.h"
#include "model/objects/CDObjectList.h"
#include "model/sides/CDSide.h"
#include "model/services/ModelServices.h"
#include "model/settings/SettingsRawValues.h"
#include "model/settings/RegistryCenter.h"
#include "model/settings/SettingsSchema.h"
#include "platform/registry/FileRegistry.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <csignal>
#include <QtGui/QAction>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QToolBar>

namespace {
// Subkeys are appended to this text without a separator, so each of them has to bring its own
// leading backslash, as in "\\Display" or "\\CDDB".
const QString Key = kMainSettingsKey;
const QString ToolboxKey = kMainSettingsKey + QStringLiteral("\\Toolbars\\TBToolbox");

// The settings as a later start would read them from the user's file.
std::unique_ptr<TRegistryCenter> StoredSettings()
{
    // Each call builds a new registry object and loads it again, so the result reflects the file
    // at that moment. Call it again after a window has closed; a store obtained earlier is not a
    // view of later changes.
    auto store = CreateMainSettingsStore(std::make_shared<FileRegistry>());
    store->LoadValues();
    return store;
}
} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot of the same name, which then runs once per row and must fetch the columns by exactly the
// names and types declared there.
class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // "@" stands for a temporary folder holding "My Disc.vlm", "a.vlm" and "b.vlm".
    void filesToOpen_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("nothing") << QStringList{} << QStringList{};
        // The shell has split an unquoted name at its blank. Neither "@/My" nor "Disc.vlm" exists,
        // but joined with one blank they name an existing file, so one path comes back.
        QTest::newRow("one name split by blanks") << QStringList{"@/My", "Disc.vlm"} << QStringList{"@/My Disc.vlm"};
        QTest::newRow("option") << QStringList{"-x"} << QStringList{};
        QTest::newRow("option before a name") << QStringList{"-x", "@/a.vlm"} << QStringList{"@/a.vlm"};
        QTest::newRow("absolute path") << QStringList{"@/a.vlm"} << QStringList{"@/a.vlm"};
        // A name that does not exist is still returned, which lets the caller report it, as
        // openCommandLineFiles checks.
        QTest::newRow("missing file") << QStringList{"@/none.vlm"} << QStringList{"@/none.vlm"};
        // Here both arguments exist as files, so they must not be joined into one name with a
        // blank.
        QTest::newRow("two files") << QStringList{"@/a.vlm", "@/b.vlm"} << QStringList{"@/a.vlm", "@/b.vlm"};
        // Even when the joined name does not exist either, the parts come back as one name, so the
        // user gets one message about "My Song.vlm" and not two about its halves.
        QTest::newRow("two parts, neither a file")
            << QStringList{"@/My", "Song.vlm"} << QStringList{"@/My Song.vlm"};
    }
    void filesToOpen()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, expected);
        TempFolders folders;
        // The files have to exist before FilesToOpen is called, since its decision to join or keep
        // arguments depends on what is on disk. Their content plays no part.
        for (const char *name : {"My Disc.vlm", "a.vlm", "b.vlm"})
            TempFolders::Write(folders.Path("files/") + QLatin1String(name), "x");
        // No slash at the end, because the rows write "@/" themselves. Arguments and expectations
        // get the same root, so the comparison is between full paths.
        const QString root = folders.Path("files");
        arguments.replaceInStrings(QStringLiteral("@"), root);
        expected.replaceInStrings(QStringLiteral("@"), root);
        QCOMPARE(FilesToOpen(arguments), expected);
    }

    void openCommandLineFiles()
    {
        TempFolders folders;
        TempFolders::Write(folders.Path("files/a.vlm"), "x");
        RecordingDialogs dialogs;
        TfrmVelmoraMain main;
        // Spying on the signal checks the request to open a file without needing a readable
        // document: a.vlm holds just "x".
        QSignalSpy opened(&main, &TfrmVelmoraMain::DocumentOpenRequested);

        main.CommandLineFiles = {folders.Path("files/none.vlm")};
        main.OpenCommandLineFiles();
        QCOMPARE(dialogs.errors, QStringList{QStringLiteral("File \"%1\" does not exist").arg(folders.Path("files/none.vlm"))});

        // An option is neither reported nor opened. The recorded errors accumulate over the calls,
        // so the count of 1 is still the one from the missing file above.
        main.CommandLineFiles = {QStringLiteral("-x")};
        main.OpenCommandLineFiles();
        QCOMPARE(dialogs.errors.size(), 1);
        QCOMPARE(opened.size(), 0);

        main.CommandLineFiles = {folders.Path("files/a.vlm")};
        main.OpenCommandLineFiles();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().first().toString(), folders.Path("files/a.vlm"));
    }

    // Covers the first start with empty settings, then two later starts on the same folders. The
    // first must copy the stock files and store all settings; the later ones must leave the user's
    // edits alone.
    void cleanFirstStart()
    {
        TempFolders folders;
        TempFolders::Write(folders.Path("seed/Layouts/Labels.xml"), "stock layout");
        TempFolders::Write(folders.Path("seed/Templates/Default.vlt"), "stock template");
        // Lies beside the template to show that the copy selects by file type: it must not turn up
        // in the user's Templates folder, while subfolders of Backgrounds are followed.
        TempFolders::Write(folders.Path("seed/Templates/readme.txt"), "not a template");
        TempFolders::Write(folders.Path("seed/Presets.ini"), "stock presets");
        TempFolders::Write(folders.Path("seed/Backgrounds/Blue.jpg"), "stock background");
        TempFolders::Write(folders.Path("seed/Backgrounds/Tiles/Dots.png"), "stock tile");
        const QString user = folders.Path("data/Velmora/");
        RecordingDialogs dialogs;
        {
            // The window lives in its own block so that it is closed and destroyed before the
            // files are read; the settings are compared as stored, not as held in memory.
            // FileTypesChanged is true here because the MIME and desktop files did not exist yet.
            TfrmVelmoraMain main;
            QVERIFY(main.FileTypesChanged());
            QVERIFY(main.close());
        }
        QCOMPARE(TempFolders::Read(user + "Layouts/Labels.xml"), QByteArray("stock layout"));
        QCOMPARE(TempFolders::Read(user + "Templates/Default.vlt"), QByteArray("stock template"));
        QCOMPARE(TempFolders::Read(user + "Presets.ini"), QByteArray("stock presets"));
        QCOMPARE(TempFolders::Read(user + "Backgrounds/Blue.jpg"), QByteArray("stock background"));
        QCOMPARE(TempFolders::Read(user + "Backgrounds/Tiles/Dots.png"), QByteArray("stock tile"));
        QVERIFY(!QFileInfo::exists(user + "Templates/readme.txt"));
        QVERIFY(QFileInfo::exists(folders.Path("data/mime/packages/velmora.xml")));
        QVERIFY(QFileInfo::exists(folders.Path("data/applications/velmora.desktop")));

        // Every value of the schema is in the file, the changed ones with their new values.
        FileRegistry file;
        // Walks the schema itself, so a setting added there is covered without changing this test.
        // The setting's name is the failure message, which tells which value is absent.
        for (const TSettingDefinition &setting : MainSettingsSchema())
            QVERIFY2(file.GetValue(HKEY_CURRENT_USER, Key + QLatin1String(setting.subKey), QLatin1String(setting.name)),
                     setting.name);
        auto stored = StoredSettings();
        QCOMPARE(stored->Values()->GetValue(QStringLiteral("MaxUndoLevel")).toInt(), 30);
        QCOMPARE(stored->Values()->GetValue(QStringLiteral("Style")).toString(), QStringLiteral("Modern Dark"));
        QCOMPARE(stored->Values()->GetValue(QStringLiteral("LayoutsMoved")).toBool(), true);
        QCOMPARE(stored->Values()->GetValue(QStringLiteral("LayoutsMoved2")).toBool(), true);
        QCOMPARE(stored->Values()->GetValue(QStringLiteral("Language")).toString(), QStringLiteral("English"));
        QCOMPARE(stored->Values()->GetValue(QStringLiteral("LastVersionStarted")).toDouble(), 8.0);
        QVERIFY(!file.GetValue(HKEY_CURRENT_USER, Key + "\\Toolbars", "MainWindowState")->bytes.isEmpty());
        // The font is stored as a binary record, so it is decoded with the same type the program
        // uses and then compared field by field.
        const TFontRec font = TFontRec::FromBytes(file.GetValue(HKEY_CURRENT_USER, Key, "DefaultTextFont")->bytes);
        QCOMPARE(font.FontName(), QStringLiteral("Arial"));
        QCOMPARE(font.Size, 12);
        QCOMPARE(font.Charset, uint8_t(1));

        // The user edits a stock file; the next starts keep the edit, even one that
        // finds the move not yet done (as after a failure).
        TempFolders::Write(user + "Layouts/Labels.xml", "my layout");
        TempFolders::Write(user + "Backgrounds/Tiles/Dots.png", "my tile");
        // The first round starts with the move recorded as done. The second sets LayoutsMoved back
        // to 0, so the move runs again over files that already exist and must skip them. The flag
        // is flushed and its registry object gone before the window is built, so the window reads
        // the changed value.
        for (bool forgetMove : {false, true}) {
            if (forgetMove) {
                FileRegistry registry;
                registry.SetValue(HKEY_CURRENT_USER, Key, "LayoutsMoved", RegValue::DWord(0));
                registry.Flush();
            }
            TfrmVelmoraMain main;
            // The type files written by the first start are unchanged, so nothing is reported as
            // new.
            QVERIFY(!main.FileTypesChanged());
            QVERIFY(main.close());
            QCOMPARE(TempFolders::Read(user + "Layouts/Labels.xml"), QByteArray("my layout"));
            QCOMPARE(TempFolders::Read(user + "Backgrounds/Tiles/Dots.png"), QByteArray("my tile"));
        }
        // The second round began with 0 in the file, so true here shows that the repeated move was
        // completed and recorded.
        QCOMPARE(StoredSettings()->Values()->GetValue(QStringLiteral("LayoutsMoved")).toBool(), true);
        QVERIFY(dialogs.errors.isEmpty());
    }

    // Stock files missing at a later start (deleted, or a new data folder) are put back; a
    // file of the user's is never replaced, and a stock layout the user deleted while the
    // others are there stays deleted.
    void missingStockFilesComeBack()
    {
        TempFolders folders;
        // The real template is needed, not placeholder text, because start() below opens it as a
        // document and looks at its sides.
        const QByteArray stockTemplate =
            TempFolders::Read(QStringLiteral(VELMORA_SOURCE_DIR "/data/Templates/Default.vlt"));
        QVERIFY(!stockTemplate.isEmpty());
        TempFolders::Write(folders.Path("seed/Templates/Default.vlt"), stockTemplate);
        // Each line holds a number, a tab and a layout's file name. The three names match the
        // layout files written next.
        TempFolders::Write(folders.Path("seed/StockLayouts.txt"), "1\tOld.xml\n1\tOther.xml\n2\tNew.xml\n");
        for (const char *name : {"Old.xml", "Other.xml", "New.xml"})
            TempFolders::Write(folders.Path("seed/Layouts/") + QLatin1String(name), name);
        TempFolders::Write(folders.Path("seed/Presets.ini"), "stock presets");
        TempFolders::Write(folders.Path("seed/Backgrounds/Paper.jpg"), "stock paper");
        TempFolders::Write(folders.Path("seed/Backgrounds/Tiles/Dots.png"), "stock tile");
        const QString user = folders.Path("data/Velmora/");
        RecordingDialogs dialogs;
        // A start as the program makes it: the new document is the default template's.
        auto start = [] {
            auto main = std::make_unique<TfrmVelmoraMain>();
            auto *mgr = new TDocumentManager(main.get());
            main->Action(TActionId::ANew)->trigger();
            const TCDLabel *label = mgr->ActiveDoc()->Label();
            // The default template is recognised by its shape: inside off, front on, and at least
            // one object on the front. A document that misses one of these did not come from the
            // template.
            const bool fromTemplate = !label->GetSide(siInside)->Enabled && label->GetSide(siFront)->Enabled
                                      && label->GetSide(siFront)->Objects->Count() > 0;
            return std::make_pair(std::move(main), fromTemplate);
        };
        {
            auto [main, fromTemplate] = start();
            QVERIFY(fromTemplate);
            QVERIFY(main->close());
        }
        // Removes a whole folder, a single file, a file in a subfolder and one layout of three,
        // and overwrites one background. On the next start all but two return: Old.xml stays away
        // because Other.xml and New.xml are still there, and Paper.jpg keeps the user's content.
        QVERIFY(QDir(user + "Templates").removeRecursively());
        QVERIFY(QFile::remove(user + "Presets.ini"));
        QVERIFY(QFile::remove(user + "Backgrounds/Tiles/Dots.png"));
        QVERIFY(QFile::remove(user + "Layouts/Old.xml"));
        TempFolders::Write(user + "Backgrounds/Paper.jpg", "my paper");
        {
            auto [main, fromTemplate] = start();
            QVERIFY(fromTemplate);
            QVERIFY(main->close());
        }
        QCOMPARE(TempFolders::Read(user + "Templates/Default.vlt"), stockTemplate);
        QCOMPARE(TempFolders::Read(user + "Presets.ini"), QByteArray("stock presets"));
        QCOMPARE(TempFolders::Read(user + "Backgrounds/Tiles/Dots.png"), QByteArray("stock tile"));
        QCOMPARE(TempFolders::Read(user + "Backgrounds/Paper.jpg"), QByteArray("my paper"));
        QVERIFY(!QFileInfo::exists(user + "Layouts/Old.xml"));

        // A new data folder with the settings kept: everything comes back.
        QVERIFY(QDir(user).removeRecursively());
        {
            auto [main, fromTemplate] = start();
            QVERIFY(fromTemplate);
            QVERIFY(main->close());
        }
        // Each layout was seeded with its own name as content, so this also detects a file copied
        // under the wrong name.
        for (const char *name : {"Old.xml", "Other.xml", "New.xml"})
            QCOMPARE(TempFolders::Read(user + "Layouts/" + QLatin1String(name)), QByteArray(name));
        QCOMPARE(TempFolders::Read(user + "Templates/Default.vlt"), stockTemplate);
        QCOMPARE(TempFolders::Read(user + "Presets.ini"), QByteArray("stock presets"));
        QCOMPARE(TempFolders::Read(user + "Backgrounds/Paper.jpg"), QByteArray("stock paper"));
        QVERIFY(dialogs.errors.isEmpty());
    }

    void toolbarLayoutRestored()
    {
        TempFolders folders;
        RecordingDialogs dialogs;
        {
            TfrmVelmoraMain main;
            main.show();
            main.Toolbar(QStringLiteral("TBEditToolbar"))->hide();
            main.Toolbar(QStringLiteral("TBViewToolbar"))->show();
            // Adding a toolbar the window already has moves it to the given area, so this changes
            // its place and makes no second toolbar.
            main.addToolBar(Qt::BottomToolBarArea, main.Toolbar(QStringLiteral("TBZoomToolbar")));
            QVERIFY(main.close());
        }
        TfrmVelmoraMain main;
        main.show();
        // isHidden tells whether the toolbar itself was hidden, whatever the state of its window,
        // so it fits a check of the restored layout better than isVisible.
        QVERIFY(main.Toolbar(QStringLiteral("TBEditToolbar"))->isHidden());
        QVERIFY(!main.Toolbar(QStringLiteral("TBViewToolbar"))->isHidden());
        QCOMPARE(main.toolBarArea(main.Toolbar(QStringLiteral("TBZoomToolbar"))), Qt::BottomToolBarArea);
        QVERIFY(main.close());
    }

    void migration_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<double>("version");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("expectedStyle");
        QTest::addColumn<bool>("widthKept");
        QTest::addColumn<double>("expectedVersion");
        QTest::addColumn<QString>("expectedServer");
        QTest::newRow("Vista becomes Modern Dark")
            << "Vista" << 7.0 << "my.server" << "Modern Dark" << true << 8.0 << "my.server";
        // "Modern Light" is a style that later versions keep, so its loss here comes from the
        // version alone. With the next row this fixes the border: 6.0 is reset, 6.1 is not.
        QTest::newRow("6.0 resets the style and the toolbox width")
            << "Modern Light" << 6.0 << "my.server" << "Modern Dark" << false << 8.0 << "my.server";
        QTest::newRow("6.1 keeps both")
            << "Modern Light" << 6.1 << "my.server" << "Modern Light" << true << 8.0 << "my.server";
        // The stored version is raised to 8.0 but never lowered, so 9.5 survives a start of this
        // program.
        QTest::newRow("a newer version stays")
            << "Modern Light" << 9.5 << "my.server" << "Modern Light" << true << 9.5 << "my.server";
        // The version is already 8.0, so the server name must be replaced whatever version was
        // stored.
        QTest::newRow("retired CDDB service")
            << "Modern Light" << 8.0 << "FreeDB.freedb.org" << "Modern Light" << true << 8.0 << "gnudb.gnudb.org";
    }
    void migration()
    {
        QFETCH(QString, style);
        QFETCH(double, version);
        QFETCH(QString, server);
        QFETCH(QString, expectedStyle);
        QFETCH(bool, widthKept);
        QFETCH(double, expectedVersion);
        QFETCH(QString, expectedServer);
        TempFolders folders;
        {
            // The values must be flushed before the window is constructed, since it reads them
            // with a registry of its own.
            FileRegistry registry;
            registry.SetValue(HKEY_CURRENT_USER, Key + "\\Display", "Style", RegValue::String(style));
            registry.SetValue(HKEY_CURRENT_USER, Key, "LastVersionStarted", RegValue::Float(version));
            registry.SetValue(HKEY_CURRENT_USER, Key + "\\CDDB", "Server", RegValue::String(server));
            registry.SetValue(HKEY_CURRENT_USER, ToolboxKey, "ClientWidth", RegValue::DWord(180));
            registry.Flush();
        }
        RecordingDialogs dialogs;
        TfrmVelmoraMain main;
        // The window is not closed here: migration has to be finished when the constructor
        // returns, and the results are read from the running settings.
        QCOMPARE(GetSetting(QStringLiteral("Style")).toString(), expectedStyle);
        QCOMPARE(GetSetting(QStringLiteral("LastVersionStarted")).toDouble(), expectedVersion);
        QCOMPARE(GetSetting(QStringLiteral("Server")).toString(), expectedServer);
        // Asks whether the value exists at all, since a reset removes ClientWidth; a stored 0
        // would count as kept.
        const bool hasWidth = main.RC()->GetRegistry().GetValue(HKEY_CURRENT_USER, ToolboxKey, "ClientWidth").has_value();
        QCOMPARE(hasWidth, widthKept);
    }

    // The new-label wizard's template of the program's own templates folder is taken
    // from the user's templates folder from the first start on.
    void wizardTemplateMoved_data()
    {
        // "@" the program's templates folder, "~" the user's, "%" the program's data folder
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("program's template") << "@Default.vlt" << "~Default.vlt";
        QTest::newRow("below it") << "@CD/Jewel case.vlt" << "~CD/Jewel case.vlt";
        QTest::newRow("user's own template stays") << "/home/ann/designs/mine.vlt" << "/home/ann/designs/mine.vlt";
        // The comparison must include the slash after the folder name: "TemplatesOld/" begins with
        // "Templates" but not with "Templates/".
        QTest::newRow("a folder that only begins alike") << "%TemplatesOld/a.vlt" << "%TemplatesOld/a.vlt";
        // The name takes 200 + 4 = 204 characters, which leaves 51 of the 255 for the folder. If
        // the user's folder is longer than that, the moved path loses its end.
        QTest::newRow("cut to 255 characters") << "@" + QString(200, QLatin1Char('x')) + ".vlt"
                                               << ("~" + QString(200, QLatin1Char('x')) + ".vlt");
    }
    void wizardTemplateMoved()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        TempFolders folders;
        const QString programTemplates = SeedFolder() + QStringLiteral("Templates/");
        auto expand = [&](QString path) {
            if (path.startsWith(QLatin1Char('@')))
                return programTemplates + path.mid(1);
            // Cut to 255 like the path the program stores. The "@" and "%" forms are not cut here;
            // the stored path is checked for its length below.
            if (path.startsWith(QLatin1Char('~')))
                return (TemplatesFolder() + path.mid(1)).left(255);
            if (path.startsWith(QLatin1Char('%')))
                return SeedFolder() + path.mid(1);
            return path;
        };
        TNewWizardRec rec;
        const QString storedPath = expand(stored);
        QVERIFY(storedPath.size() <= 255 && rec.SetTemplateFile(storedPath));
        {
            FileRegistry registry;
            // The version is set to the current 8.0, so the template must be moved without any
            // upgrade from an older version.
            registry.SetValue(HKEY_CURRENT_USER, Key, "LastVersionStarted", RegValue::Float(8.0));
            registry.SetValue(HKEY_CURRENT_USER, Key, "NewWizardData", RegValue::Binary(rec.ToBytes()));
            registry.Flush();
        }
        RecordingDialogs dialogs;
        TfrmVelmoraMain main;
        TNewWizardRec now;
        // Read straight after construction, so the move may not wait for the close. An absent
        // value is passed on as empty bytes.
        QVERIFY(TNewWizardRec::FromBytes(ReadNewWizardData(*main.RC()).value_or(QByteArray()), now));
        QCOMPARE(now.GetTemplateFile(), expand(expected));
    }

    // "XPStyle" is written at close.
    void xpStyleAtClose()
    {
        TempFolders folders;
        {
            FileRegistry registry;
            // Stored as the opposite of what the close writes; otherwise the value could not show
            // that anything was written.
            registry.SetValue(HKEY_CURRENT_USER, Key + "\\Display", "XPStyle", RegValue::DWord(0));
            registry.Flush();
        }
        RecordingDialogs dialogs;
        {
            TfrmVelmoraMain main;
            QCOMPARE(GetSetting(QStringLiteral("XPStyle")).toBool(), false);
            QVERIFY(main.close());
        }
        QCOMPARE(StoredSettings()->Values()->GetValue(QStringLiteral("XPStyle")).toBool(), true);
    }

    void moveMissingFiles_data()
    {
        QTest::addColumn<bool>("targetExists");
        QTest::addColumn<bool>("sameFolder");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<bool>("sourceKept");
        QTest::newRow("moved") << false << false << QByteArray("old") << false;
        QTest::newRow("user's file kept, source too") << true << false << QByteArray("mine") << true;
        // Source and target are the same file here, so it must remain; a careless copy and delete
        // would lose it.
        QTest::newRow("folder onto itself loses nothing") << false << true << QByteArray("old") << true;
    }
    void moveMissingFiles()
    {
        QFETCH(bool, targetExists);
        QFETCH(bool, sameFolder);
        QFETCH(QByteArray, target);
        QFETCH(bool, sourceKept);
        TempFolders folders;
        const QString source = folders.Path("old/");
        // The same folder is spelled "old/../old", so comparing the two path texts would not
        // reveal that they are equal.
        const QString dest = sameFolder ? folders.Path("old/../old") : folders.Path("new/");
        TempFolders::Write(source + "Presets.ini", "old");
        TempFolders::Write(source + "other.txt", "other");
        if (targetExists)
            TempFolders::Write(dest + "/Presets.ini", "mine");
        // Must return true in all three rows: keeping the user's file is no failure. Just the
        // listed name is handled, so other.txt stays in the source.
        QVERIFY(MoveMissingFiles(source, dest, {QStringLiteral("Presets.ini")}, true));
        QCOMPARE(TempFolders::Read(dest + "/Presets.ini"), target);
        QCOMPARE(QFileInfo::exists(source + "Presets.ini"), sourceKept);
        QVERIFY(QFileInfo::exists(source + "other.txt"));
    }

    // Ended from outside (logging out, `kill`, Ctrl+C) the program stores its settings and
    // window layout as when its window closes, so the next start asks nothing again, and
    // writes no document.
    void endSignals_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("firstStart");
        // At a first start the language question is open when the signal comes.
        QTest::newRow("SIGTERM during the language question") << int(SIGTERM) << true;
        QTest::newRow("SIGHUP") << int(SIGHUP) << false;
        QTest::newRow("SIGINT") << int(SIGINT) << false;
    }
    void endSignals()
    {
        QFETCH(int, signal);
        QFETCH(bool, firstStart);
        TempFolders folders;
        // These values settle the questions of a first start beforehand, so no dialog is open when
        // the signal comes. They must be flushed, because the program is another process and sees
        // nothing but the file.
        if (!firstStart) {
            FileRegistry registry;
            registry.SetValue(HKEY_CURRENT_USER, Key, "Language", RegValue::String(QStringLiteral("English")));
            registry.SetValue(HKEY_CURRENT_USER, Key, "FirstStart", RegValue::DWord(0));
            registry.SetValue(HKEY_CURRENT_USER, Key, "ShowTipOfTheDay", RegValue::DWord(0));
            registry.SetValue(HKEY_CURRENT_USER, Key + "\\Tutorials", "TutStart", RegValue::DWord(0));
            registry.Flush();
        }
        // The design gets a folder of its own, so the listing at the end shows whatever was
        // written beside it.
        const QString design = folders.Path("designs/mine.vlm");
        const QByteArray stock = TempFolders::Read(QStringLiteral(VELMORA_SOURCE_DIR "/data/Templates/Default.vlt"));
        QVERIFY(!stock.isEmpty());
        TempFolders::Write(design, stock);

        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(VELMORA_BINARY_DIR "/app/velmora"), {design});
        QVERIFY(program.waitForStarted(30000));
        // The data folder is filled while the main window is made, after the splash.
        const QString seeded = folders.Path("data/Velmora/Templates/Default.vlt");
        // Waits up to 30 seconds for the copied template, the sign that the main window is being
        // made. The wait also ends if the program stops early, and the next check then fails at
        // once instead of after the full time.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(seeded) || program.state() != QProcess::Running, 30000);
        QCOMPARE(program.state(), QProcess::Running);
        // Nothing is stored before the end.
        QCOMPARE(StoredSettings()->Values()->GetValue(QStringLiteral("LayoutsMoved")).toBool(), false);
        ::kill(pid_t(program.processId()), signal);
        QVERIFY(program.waitForFinished(30000));
        // A process killed by a signal it does not handle is reported as CrashExit, so NormalExit
        // with code 0 proves that the program caught the signal and ended by itself.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);

        auto stored = StoredSettings();
        QCOMPARE(stored->Values()->GetValue(QStringLiteral("LayoutsMoved")).toBool(), true);
        // In the first-start row nobody answered the language question, and English must be stored
        // all the same.
        QCOMPARE(stored->Values()->GetValue(QStringLiteral("Language")).toString(), QStringLiteral("English"));
        QCOMPARE(stored->Values()->GetValue(QStringLiteral("LastVersionStarted")).toDouble(), 8.0);
        FileRegistry file;
        QVERIFY(file.GetValue(HKEY_CURRENT_USER, Key + "\\Toolbars", "MainWindowState"));
        // The design is as it was, and nothing was written beside it.
        QCOMPARE(TempFolders::Read(design), stock);
        // Hidden files are listed too, so a leftover with a leading dot would be noticed.
        QCOMPARE(QDir(folders.Path("designs")).entryList(QDir::Files | QDir::Hidden), QStringList{"mine.vlm"});
    }

    void fileAssociations()
    {
        TempFolders folders;
        const QString home = folders.Path("home");
        // The path holds a blank, a percent sign and a quotation mark, the characters that need
        // care in the Exec line of a desktop entry.
        const QString exe = QStringLiteral("/opt/My Apps/100%/vel\"mora");
        QVERIFY(RegisterFileAssociations(exe, home, {folders.Path("system")}));
        const QByteArray entry = TempFolders::Read(home + "/applications/velmora.desktop");
        // The path is quoted because of the blank, and "%" is doubled as a single one begins a
        // field code such as %f. The quotation mark gets a backslash for the quoting, and that
        // backslash is doubled by the escaping of string values, so the file holds two backslashes
        // before it.
        QVERIFY(entry.contains("Exec=\"/opt/My Apps/100%%/vel\\\\\"mora\" %f\n"));
        QVERIFY(entry.contains("MimeType=application/x-velmora-document;application/x-velmora-template;"));
        QVERIFY(TempFolders::Read(home + "/mime/packages/velmora.xml").contains("<glob pattern=\"*.vlm\"/>"));
        // Unchanged content is not written again.
        QVERIFY(!RegisterFileAssociations(exe, home, {folders.Path("system")}));
        // A changed program path alters the Exec line, so the entry is written again and the call
        // returns true.
        QVERIFY(RegisterFileAssociations(exe + "2", home, {folders.Path("system")}));
        // Installed for all users: nothing is written for the user.
        TempFolders::Write(folders.Path("system/mime/packages/velmora.xml"), MimePackage());
        // A new folder is used because home already holds the files from above. It must not even
        // be created when the system folder has the same MIME package.
        const QString other = folders.Path("other");
        QVERIFY(!RegisterFileAssociations(exe, other, {folders.Path("system")}));
        QVERIFY(!QFileInfo::exists(other));
    }
};

// The Q_OBJECT class is defined in this .cpp, so the moc output is included here, after the class
// it needs to see.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
