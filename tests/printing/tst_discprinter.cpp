// The disc-printing launcher layer against stub launcher libraries built beside the test.
#include "platform/registry/FileRegistry.h"
#include "platform/registry/MemoryRegistry.h"
#include "platform/registry/RegistryTree.h"
#include "printing/discprinter/LightScribe.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

// Lets QVariant hold a RegValue, which a test table column of that type needs.
Q_DECLARE_METATYPE(RegValue)

class TestDiscPrinter : public QObject
{
    Q_OBJECT

private:
    // Stores the launcher entry under the machine-wide key, the place LoadLightScribe reads the
    // library path from.
    static void Configure(MemoryRegistry &registry, const RegValue &value)
    {
        registry.SetValue(HKEY_LOCAL_MACHINE, QStringLiteral("\\SOFTWARE\\LightScribe"),
                          QStringLiteral("LsPrintLauncher"), value);
    }

private Q_SLOTS:
    void init()
    {
        // Runs before each test and each data row. The loaded library outlives a test, so without
        // this call one row's library would answer in the next. With the variables unset the stub
        // returns 0 and records nothing.
        ForgetLightScribe();
        qunsetenv("LS_STUB_DRIVE");
        qunsetenv("LS_STUB_RESULT");
        qunsetenv("LS_STUB_RECORD");
    }

    void nothingLoadsWithoutAUsableLauncher_data()
    {
        QTest::addColumn<bool>("configure");
        QTest::addColumn<RegValue>("value");
        QTest::newRow("no key") << false << RegValue();
        QTest::newRow("empty path") << true << RegValue::String(QString());
        QTest::newRow("not a string") << true << RegValue::DWord(1);
        // A relative name that dlopen would find from the current folder.
        QTest::newRow("relative path")
            << true << RegValue::String(QDir::current().relativeFilePath(QStringLiteral(LS_STUB_FULL)));
        QTest::newRow("missing library") << true << RegValue::String(QStringLiteral("/nonexistent/launcher.so"));
        // This library exists but lacks the launch entry point, so its drive answer must not be
        // used either.
        QTest::newRow("no launchPrintOptions") << true << RegValue::String(QStringLiteral(LS_STUB_NOLAUNCH));
    }
    void nothingLoadsWithoutAUsableLauncher()
    {
        QFETCH(bool, configure);
        QFETCH(RegValue, value);
        MemoryRegistry registry;
        if (configure)
            Configure(registry, value);
        // A stub that did get loaded would now report a drive, so a false answer below shows that
        // none is in use.
        qputenv("LS_STUB_DRIVE", "1");
        // Loading returns true even though no launcher is usable; callers learn that from the two
        // calls that follow.
        QVERIFY(LoadLightScribe(registry));
        QVERIFY(!HaveLightScribeDrive());
        QVERIFY(!LaunchLightScribePrint(QStringLiteral("/tmp/ABCDEFGH.bmp")));
    }

    void userSettingsCannotNameTheLibrary()
    {
        QTemporaryDir dir;
        RegistryTree tree;
        // The entry is valid and names a working library, so only the file it is stored in can
        // decide the outcome.
        tree.SetValue(HKEY_LOCAL_MACHINE, {QStringLiteral("SOFTWARE"), QStringLiteral("LightScribe")},
                      QStringLiteral("LsPrintLauncher"), RegValue::String(QStringLiteral(LS_STUB_FULL)));
        const QString userFile = dir.filePath(QStringLiteral("user.reg"));
        const QString systemFile = dir.filePath(QStringLiteral("system.reg"));
        QFile user(userFile);
        QVERIFY(user.open(QIODevice::WriteOnly));
        user.write(tree.ToText());
        user.close();
        qputenv("LS_STUB_DRIVE", "1");
        {
            // The block ends this registry's life before its file is renamed. At this point the
            // system file does not exist.
            FileRegistry registry(userFile, systemFile);
            LoadLightScribe(registry);
            QVERIFY(!HaveLightScribeDrive());
        }
        // The same bytes now serve as the system file, and the user file is gone.
        QVERIFY(QFile::rename(userFile, systemFile));
        FileRegistry registry(userFile, systemFile);
        // No ForgetLightScribe is needed in between: a load that found no library does not block a
        // later one.
        LoadLightScribe(registry);
        QVERIFY(HaveLightScribeDrive());
    }

    void driveAsTheLauncherReports_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QByteArray>("drive");
        QTest::addColumn<bool>("expected");
        QTest::newRow("drive present") << QStringLiteral(LS_STUB_FULL) << QByteArray("1") << true;
        // The stub parses -7 and returns it as it is; a drive counts as present for every value
        // but zero, not just for 1.
        QTest::newRow("any non-zero") << QStringLiteral(LS_STUB_FULL) << QByteArray("-7") << true;
        QTest::newRow("no drive") << QStringLiteral(LS_STUB_FULL) << QByteArray("0") << false;
        // Without haveLSDrive the variable has no effect, and the missing function counts as no
        // drive.
        QTest::newRow("no haveLSDrive") << QStringLiteral(LS_STUB_NODRIVE) << QByteArray("1") << false;
    }
    void driveAsTheLauncherReports()
    {
        QFETCH(QString, library);
        QFETCH(QByteArray, drive);
        QFETCH(bool, expected);
        MemoryRegistry registry;
        Configure(registry, RegValue::String(library));
        // The stub reads its environment at each call, so this only has to be set before the drive
        // query.
        qputenv("LS_STUB_DRIVE", drive);
        LoadLightScribe(registry);
        QCOMPARE(HaveLightScribeDrive(), expected);
    }

    void launcherGetsTheExactCommand_data()
    {
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<bool>("accepted");
        // The launcher's result is a status code: 0 means accepted, and both 1 and -1 must come
        // back as false.
        QTest::newRow("accepted") << QByteArray("0") << true;
        QTest::newRow("refused") << QByteArray("1") << false;
        QTest::newRow("refused negative") << QByteArray("-1") << false;
    }
    void launcherGetsTheExactCommand()
    {
        QFETCH(QByteArray, result);
        QFETCH(bool, accepted);
        QTemporaryDir dir;
        const QString record = dir.filePath(QStringLiteral("command.bin"));
        // The stub passes this to fopen, so the path has to be in the file system's own 8-bit
        // encoding.
        qputenv("LS_STUB_RECORD", QFile::encodeName(record));
        qputenv("LS_STUB_RESULT", result);
        MemoryRegistry registry;
        Configure(registry, RegValue::String(QStringLiteral(LS_STUB_FULL)));
        LoadLightScribe(registry);

        // The space needs the quotes in the command, and the two non-ASCII letters show that the
        // text arrives as UTF-16 rather than in a narrower encoding.
        const QString picture = QStringLiteral("/tmp/Disc l\u00e4bel \u4e2d/QWERTYUI.bmp");
        // The stub writes its record before it returns the result, so the refused rows check the
        // command text as well.
        QCOMPARE(LaunchLightScribePrint(picture), accepted);

        QFile file(record);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const std::u16string expected =
            u"--filename \"/tmp/Disc l\u00e4bel \u4e2d/QWERTYUI.bmp\" --deleteImageFile 1";
        // Each UTF-16 unit takes two bytes, and the stub writes no terminator. A failed size check
        // leaves the test here, which keeps the comparison below from reading past the shorter
        // buffer.
        QCOMPARE(bytes.size(), qsizetype(expected.size() * 2));
        QVERIFY(std::equal(expected.begin(), expected.end(), reinterpret_cast<const char16_t *>(bytes.constData())));
    }

    void loadsOnlyOnce()
    {
        MemoryRegistry registry;
        Configure(registry, RegValue::String(QStringLiteral(LS_STUB_FULL)));
        qputenv("LS_STUB_DRIVE", "1");
        LoadLightScribe(registry);
        // An empty path on its own loads nothing, so the drive reported below can only come from
        // the library of the first load.
        Configure(registry, RegValue::String(QString()));
        LoadLightScribe(registry);
        QVERIFY(HaveLightScribeDrive());
    }
};


// No application object is created; these tests use files, the environment and direct calls, not
// an event loop.
QTEST_APPLESS_MAIN(TestDiscPrinter)
#include "tst_discprinter.moc"
