/*
 * Pins down how the settings store lays out its values in a registry and what it makes of stored
 * data that is missing, out of range or of the wrong size or type. initTestCase writes the
 * defaults to a settings file and reads them back through a second registry; storeKey and schema
 * then inspect that shared result. The remaining tests build their own store on a fresh
 * MemoryRegistry, plant or inspect raw values there and go through the store or its free
 * functions, so they do not affect one another.
 */
#include "model/settings/RegistryCenter.h"
#include "model/settings/SettingsRawValues.h"
#include "model/settings/SettingsSchema.h"
#include "platform/registry/FileRegistry.h"
#include "platform/registry/MemoryRegistry.h"
#include "platform/registry/RegistryKey.h"

#include "support/TestServices.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

// The program's settings as stored: every name, subkey, type and default, through a
// first start (load from nothing, save) into a settings file and back.
class TestSettingsSchema : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the other tests; if a check in here fails, Qt Test runs none of them.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The Velmora folder does not exist in the fresh directory, so it has to be created on the
        // way to saving.
        m_file = m_dir.filePath(QStringLiteral("Velmora/settings.reg"));
        auto store = CreateMainSettingsStore(std::make_shared<FileRegistry>(m_file, QString()));
        store->LoadValues();
        store->SaveValues();
        // The first store is still alive here, so its values must be in the file once SaveValues
        // returns, not only when the store is destroyed. A second registry object makes the data
        // come from the file instead of from the first one's memory.
        m_reread = std::make_shared<FileRegistry>(m_file, QString());
        m_store = CreateMainSettingsStore(m_reread);
        m_store->LoadValues();
    }

    void storeKey()
    {
        QCOMPARE(m_store->Key(), QStringLiteral("\\SOFTWARE\\Quillark Software\\Velmora"));
        QCOMPARE(m_store->RootKey(), RC_HKEY_CURRENT_USER);
        // One more than the last index in schema_data, 72. A new setting needs this count raised
        // and a row added there.
        QCOMPARE(m_store->Values()->Count(), 73);
    }

    // One row per setting. The row's name is the value name itself, which schema() reads back as
    // the current data tag, and the index is the position in the store's list, so inserting a
    // setting in the middle shifts the rows after it. The type text picks the branch that checks
    // the stored form.
    void schema_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("subKey");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariant>("defaultValue");
        // On/off settings declared as integers, like this one, need an int in the QVariant:
        // schema() compares type ids, so QVariant(true) would fail here although both are stored
        // as a DWord of 1.
        QTest::newRow("XPMenus") << 0 << "" << "integer" << QVariant(1);
        QTest::newRow("BackColor") << 1 << "" << "integer" << QVariant(15258821);
        QTest::newRow("DefaultZoom") << 2 << "" << "integer" << QVariant(100);
        QTest::newRow("MaxUndoLevel") << 3 << "" << "integer" << QVariant(30);
        QTest::newRow("ClearUndoAfterSave") << 4 << "" << "integer" << QVariant(1);
        QTest::newRow("CDDrive") << 5 << "" << "string" << QVariant(QString());
        QTest::newRow("SpineDirLeft") << 6 << "" << "integer" << QVariant(1);
        QTest::newRow("SpineDirRight") << 7 << "" << "integer" << QVariant(0);
        QTest::newRow("SpineDirDVD") << 8 << "" << "integer" << QVariant(1);
        // Subkeys begin with a backslash because schema() appends them directly to the store's
        // key; an empty one means the value lies in that key itself.
        QTest::newRow("PrintCutLine") << 9 << "\\Print" << "integer" << QVariant(0);
        QTest::newRow("PrintFoldLine") << 10 << "\\Print" << "integer" << QVariant(1);
        QTest::newRow("PrintDiskLabel") << 11 << "\\Print" << "integer" << QVariant(0);
        QTest::newRow("Units") << 12 << "\\Print" << "integer" << QVariant(0);
        QTest::newRow("Enabled") << 13 << "\\CDDB" << "integer" << QVariant(1);
        QTest::newRow("Server") << 14 << "\\CDDB" << "string" << QVariant(QStringLiteral("gnudb.gnudb.org"));
        QTest::newRow("TitleOnSpine") << 15 << "\\CDDB" << "integer" << QVariant(1);
        QTest::newRow("Numerate") << 16 << "\\CDDB" << "integer" << QVariant(0);
        QTest::newRow("UseProxy") << 17 << "\\CDDB" << "integer" << QVariant(0);
        QTest::newRow("ProxyServer") << 18 << "\\CDDB" << "string" << QVariant(QString());
        QTest::newRow("ProxyPort") << 19 << "\\CDDB" << "integer" << QVariant(8080);
        QTest::newRow("ShowTipOfTheDay") << 20 << "" << "boolean" << QVariant(false);
        QTest::newRow("NextTipIndex") << 21 << "" << "integer" << QVariant(0);
        QTest::newRow("DefaultLargePictureAction") << 22 << "" << "integer" << QVariant(1);
        QTest::newRow("ConfigWizard") << 23 << "" << "boolean" << QVariant(false);
        QTest::newRow("ShowSimplePrint") << 24 << "" << "boolean" << QVariant(false);
        QTest::newRow("LastPrintLayout") << 25 << "" << "string" << QVariant(QString());
        QTest::newRow("MeasUnit") << 26 << "\\Display" << "integer" << QVariant(0);
        QTest::newRow("Style") << 27 << "\\Display" << "string" << QVariant(QStringLiteral("Modern Dark"));
        QTest::newRow("XPStyle") << 28 << "\\Display" << "boolean" << QVariant(true);
        QTest::newRow("DefaultDPI") << 29 << "" << "integer" << QVariant(300);
        QTest::newRow("LastLockRatio") << 30 << "" << "boolean" << QVariant(true);
        QTest::newRow("SnapToGrid") << 31 << "" << "boolean" << QVariant(false);
        QTest::newRow("GridSize") << 32 << "" << "integer" << QVariant(20);
        QTest::newRow("GridDots") << 33 << "" << "boolean" << QVariant(true);
        QTest::newRow("FirstStart") << 34 << "" << "boolean" << QVariant(true);
        QTest::newRow("AutoCheck") << 35 << "\\CheckUpdates" << "boolean" << QVariant(false);
        QTest::newRow("LastAutoCheck") << 36 << "\\CheckUpdates" << "float" << QVariant(0.0);
        QTest::newRow("ToolboxStates") << 37 << "" << "integer" << QVariant(31);
        QTest::newRow("PicDlgLeft") << 38 << "\\WindowPos" << "integer" << QVariant(0);
        QTest::newRow("PicDlgTop") << 39 << "\\WindowPos" << "integer" << QVariant(0);
        QTest::newRow("PicDlgWidth") << 40 << "\\WindowPos" << "integer" << QVariant(0);
        QTest::newRow("PicDlgHeight") << 41 << "\\WindowPos" << "integer" << QVariant(0);
        QTest::newRow("TextDlgLeft") << 42 << "\\WindowPos" << "integer" << QVariant(0);
        QTest::newRow("TextDlgTop") << 43 << "\\WindowPos" << "integer" << QVariant(0);
        QTest::newRow("TextDlgWidth") << 44 << "\\WindowPos" << "integer" << QVariant(0);
        QTest::newRow("TextDlgHeight") << 45 << "\\WindowPos" << "integer" << QVariant(0);
        QTest::newRow("PrintPageNumbers") << 46 << "\\Print" << "boolean" << QVariant(true);
        QTest::newRow("PrintBothSides") << 47 << "\\Print" << "boolean" << QVariant(true);
        QTest::newRow("PrintReverse") << 48 << "\\Print" << "boolean" << QVariant(true);
        QTest::newRow("LastImgFilter") << 49 << "" << "integer" << QVariant(0);
        QTest::newRow("ShowSizeWarning") << 50 << "\\Print" << "boolean" << QVariant(true);
        QTest::newRow("Language") << 51 << "" << "string" << QVariant(QString());
        QTest::newRow("FileView") << 52 << "\\ImageBrowser" << "integer" << QVariant(4);
        QTest::newRow("LastFolder") << 53 << "\\ImageBrowser" << "string" << QVariant(QString());
        QTest::newRow("NetHome") << 54 << "\\ImageBrowser" << "string" << QVariant(QStringLiteral("https://duckduckgo.com/?ia=images&iax=images"));
        QTest::newRow("LastTab") << 55 << "\\ImageBrowser" << "integer" << QVariant(0);
        QTest::newRow("KeepHistory") << 56 << "\\ImageBrowser" << "boolean" << QVariant(true);
        QTest::newRow("AllowMoveOutside") << 57 << "" << "boolean" << QVariant(true);
        QTest::newRow("SnapToEdges") << 58 << "" << "boolean" << QVariant(true);
        QTest::newRow("LayoutsMoved") << 59 << "" << "boolean" << QVariant(false);
        QTest::newRow("LastTextColor") << 60 << "" << "integer" << QVariant(0);
        QTest::newRow("ExportBleed") << 61 << "" << "boolean" << QVariant(true);
        QTest::newRow("TutStart") << 62 << "\\Tutorials" << "boolean" << QVariant(true);
        QTest::newRow("TutPrint") << 63 << "\\Tutorials" << "boolean" << QVariant(true);
        QTest::newRow("ImagesDownloaded") << 64 << "" << "boolean" << QVariant(false);
        QTest::newRow("TutEdit") << 65 << "\\Tutorials" << "boolean" << QVariant(true);
        QTest::newRow("DefaultBackColor") << 66 << "" << "boolean" << QVariant(true);
        QTest::newRow("LastVersionStarted") << 67 << "" << "float" << QVariant(0.0);
        QTest::newRow("ExportBookletJoin") << 68 << "" << "boolean" << QVariant(true);
        QTest::newRow("TextEditZoom") << 69 << "" << "integer" << QVariant(100);
        QTest::newRow("UppercaseMenu") << 70 << "" << "boolean" << QVariant(true);
        QTest::newRow("LayoutsMoved2") << 71 << "" << "boolean" << QVariant(false);
        QTest::newRow("BackgroundsHomeFolder") << 72 << "" << "string" << QVariant(QString());
    }
    // Checks a setting twice: first the loaded item in the store, then the raw data in the reread
    // file. The second half would notice a value saved in the wrong form even if loading turned it
    // back into the right default.
    void schema()
    {
        QFETCH(int, index);
        QFETCH(QString, subKey);
        QFETCH(QString, type);
        QFETCH(QVariant, defaultValue);
        const QString name = QString::fromLatin1(QTest::currentDataTag());

        const TKeyValue *item = m_store->Values()->GetItem(index);
        QCOMPARE(item->Name(), name);
        QCOMPARE(item->SubKey(), subKey);
        // Compared before the values, since QVariant can convert between numeric types when
        // testing for equality and would let an int pass for a bool.
        QCOMPARE(item->DefaultValue().typeId(), defaultValue.typeId());
        QCOMPARE(item->DefaultValue(), defaultValue);
        QCOMPARE(item->Value(), defaultValue);

        // Reads from the same registry object that m_store was loaded from, but without the
        // store's own conversions.
        RegistryKey reg(*m_reread);
        QVERIFY(reg.OpenKey(m_store->Key() + subKey, false));
        if (type == QLatin1String("integer")) {
            QCOMPARE(reg.GetDataType(name), RegDataType::DWord);
            QCOMPARE(reg.ReadInteger(name), defaultValue.toInt());
        } else if (type == QLatin1String("boolean")) {
            // Booleans have no registry type of their own: they share DWord with the integers, as
            // 1 or 0.
            QCOMPARE(reg.GetDataType(name), RegDataType::DWord);
            QCOMPARE(reg.ReadInteger(name), defaultValue.toBool() ? 1 : 0);
        } else if (type == QLatin1String("float")) {
            // A float setting is kept as the 8 bytes of a double in a binary value, so the size is
            // checked before it is read as a number.
            QCOMPARE(reg.GetDataType(name), RegDataType::Binary);
            QCOMPARE(reg.GetDataSize(name), 8);
            QCOMPARE(reg.ReadFloat(name), defaultValue.toDouble());
        } else {
            QCOMPARE(reg.GetDataType(name), RegDataType::String);
            QCOMPARE(reg.ReadString(name), defaultValue.toString());
        }
    }

    // Loading an empty registry creates the store's key and every subkey of the schema.
    void loadingCreatesKeys()
    {
        auto registry = std::make_shared<MemoryRegistry>();
        auto store = CreateMainSettingsStore(registry);
        store->LoadValues();
        // The empty entry stands for the store's key itself. A subkey first used by a new setting
        // has to be added to this list by hand, as it is not taken from schema_data.
        for (const char *sub : {"", "\\Print", "\\CDDB", "\\Display", "\\CheckUpdates", "\\WindowPos",
                                "\\ImageBrowser", "\\Tutorials"})
            QVERIFY2(registry->KeyExists(HKEY_CURRENT_USER, store->Key() + QLatin1String(sub)), sub);
        QVERIFY(registry->ValueNames(HKEY_CURRENT_USER, store->Key()).isEmpty()); // loading writes no value
    }

    // The rows fix these ranges: MaxUndoLevel 0 to 100, GridSize 5 to 99, DefaultZoom and
    // TextEditZoom 25 to 500. Values outside go to the nearer end and are not replaced by the
    // default: a GridSize of 4 becomes 5, not 20.
    void clampedAtLoad_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("loaded");
        QTest::newRow("undo levels above 100") << "MaxUndoLevel" << 5000 << 100;
        // Stored as a DWord, -3 has the bits of 4294967293. The expected 0 shows it must be read
        // as signed; read as unsigned it would end at the upper limit of 100.
        QTest::newRow("undo levels negative") << "MaxUndoLevel" << -3 << 0;
        QTest::newRow("undo levels in range") << "MaxUndoLevel" << 55 << 55;
        QTest::newRow("grid size 0") << "GridSize" << 0 << 5;
        QTest::newRow("grid size 4") << "GridSize" << 4 << 5;
        QTest::newRow("grid size 100") << "GridSize" << 100 << 99;
        QTest::newRow("grid size in range") << "GridSize" << 99 << 99;
        QTest::newRow("default zoom 0") << "DefaultZoom" << 0 << 25;
        QTest::newRow("default zoom negative") << "DefaultZoom" << -100 << 25;
        QTest::newRow("default zoom above 500") << "DefaultZoom" << 5000 << 500;
        QTest::newRow("default zoom in range") << "DefaultZoom" << 300 << 300;
        QTest::newRow("text editor zoom 0") << "TextEditZoom" << 0 << 25;
        QTest::newRow("text editor zoom largest") << "TextEditZoom" << 2147483647 << 500;
        // Guards against a limit applied to integers in general: 5000 must come through unchanged.
        QTest::newRow("other integers are not clamped") << "DefaultDPI" << 5000 << 5000;
    }
    void clampedAtLoad()
    {
        QFETCH(QString, name);
        QFETCH(int, stored);
        QFETCH(int, loaded);
        auto registry = std::make_shared<MemoryRegistry>();
        auto store = CreateMainSettingsStore(registry);
        // Planted before LoadValues, because the limits are checked on what loading yields. The
        // store is created first only to supply the key path.
        registry->SetValue(HKEY_CURRENT_USER, store->Key(), name, RegValue::DWord(static_cast<uint32_t>(stored)));
        store->LoadValues();
        QCOMPARE(store->Values()->GetValue(name), QVariant(loaded));
    }

    // Sizes just below, at and just above the one accepted length, 964 bytes for NewWizardData and
    // 68 for DefaultTextFont, show that the match is exact and that a longer record is not cut
    // down to fit.
    void rawRecordSizes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("wizard 963") << "NewWizardData" << 963 << false;
        QTest::newRow("wizard 964") << "NewWizardData" << 964 << true;
        QTest::newRow("wizard 965") << "NewWizardData" << 965 << false;
        QTest::newRow("wizard empty") << "NewWizardData" << 0 << false;
        QTest::newRow("font 67") << "DefaultTextFont" << 67 << false;
        QTest::newRow("font 68") << "DefaultTextFont" << 68 << true;
        QTest::newRow("font 69") << "DefaultTextFont" << 69 << false;
    }
    // Plants a record of the given size directly in the registry, so the readers face data that
    // their matching writers would refuse. The reader must return the exact bytes or no value at
    // all.
    void rawRecordSizes()
    {
        QFETCH(QString, name);
        QFETCH(int, size);
        QFETCH(bool, accepted);
        auto registry = std::make_shared<MemoryRegistry>();
        auto store = CreateMainSettingsStore(registry);
        // A non-zero fill byte tells the returned record apart from a buffer that was merely
        // zeroed.
        const QByteArray record(size, '\x5a');
        registry->SetValue(HKEY_CURRENT_USER, store->Key(), name, RegValue::Binary(record));
        const bool wizard = name == QLatin1String("NewWizardData");
        const std::optional<QByteArray> read = wizard ? ReadNewWizardData(*store) : ReadDefaultTextFont(*store);
        // A mismatch ends the test function here, so the dereference below is reached only when a
        // record is present.
        QCOMPARE(read.has_value(), accepted);
        if (accepted)
            QCOMPARE(*read, record);
        // A refused record stays stored until the program writes a whole one.
        QCOMPARE(registry->GetValue(HKEY_CURRENT_USER, store->Key(), name)->bytes, record);
        // Only refused sizes go on to the writers, which must throw for the same length that the
        // reader turned down.
        if (accepted)
            return;
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 wizard ? WriteNewWizardData(*store, record) : WriteDefaultTextFont(*store, record));
    }

    // 33 characters and the terminator make 34 UTF-16 units, or 68 bytes: exactly the accepted
    // size. Only the value's type is left as a reason to refuse it.
    void rawRecordOfOtherType()
    {
        auto registry = std::make_shared<MemoryRegistry>();
        auto store = CreateMainSettingsStore(registry);
        registry->SetValue(HKEY_CURRENT_USER, store->Key(), QStringLiteral("DefaultTextFont"),
                           RegValue::String(QString(33, QLatin1Char('x')))); // 68 bytes as a string
        QVERIFY(!ReadDefaultTextFont(*store));
        // Writing under the same name must replace the string with a binary value, or the next
        // read would still return nothing.
        WriteDefaultTextFont(*store, QByteArray(68, '\1'));
        QCOMPARE(*ReadDefaultTextFont(*store), QByteArray(68, '\1'));
    }

    // Walks one registry through a sequence in which later steps depend on what earlier ones left:
    // empty, twelve files written, two entries damaged, one file written, and an empty list.
    void recentFiles()
    {
        auto registry = std::make_shared<MemoryRegistry>();
        auto store = CreateMainSettingsStore(registry);
        const QString mru = store->Key() + QStringLiteral("\\MRU");
        QVERIFY(ReadRecentFiles(*store).isEmpty());
        // Asking for the list must not create the key as a side effect.
        QVERIFY(!registry->KeyExists(HKEY_CURRENT_USER, mru));
        QStringList twelve;
        for (int i = 1; i <= 12; ++i)
            twelve << QStringLiteral("/home/u/Label %1.vlb").arg(i);
        WriteRecentFiles(*store, twelve);
        // Of twelve files the first ten are kept, in order, numbered from MRU1.
        QCOMPARE(ReadRecentFiles(*store), twelve.mid(0, 10));
        QCOMPARE(registry->GetValue(HKEY_CURRENT_USER, mru, QStringLiteral("MRU1"))->text, twelve.first());

        // Gaps and entries of the wrong type are skipped; later numbers still count.
        registry->DeleteValue(HKEY_CURRENT_USER, mru, QStringLiteral("MRU2"));
        registry->SetValue(HKEY_CURRENT_USER, mru, QStringLiteral("MRU3"), RegValue::DWord(1));
        // Ten entries less the deleted MRU2 and the DWord in MRU3 leave eight. The second one
        // returned is then MRU4, which holds twelve.at(3), "Label 4".
        QCOMPARE(ReadRecentFiles(*store).size(), 8);
        QCOMPARE(ReadRecentFiles(*store).at(1), twelve.at(3));

        // The key is rewritten as a whole.
        WriteRecentFiles(*store, {QStringLiteral("/a.vlb")});
        QCOMPARE(ReadRecentFiles(*store), QStringList{QStringLiteral("/a.vlb")});
        // Counting the raw values shows that the old entries up to MRU10 are gone; leftovers would
        // come back in the next read, since gaps do not stop it.
        QCOMPARE(registry->ValueNames(HKEY_CURRENT_USER, mru).size(), 1);
        // An empty list removes the key itself, which brings the registry back to the state
        // checked at the start.
        WriteRecentFiles(*store, {});
        QVERIFY(!registry->KeyExists(HKEY_CURRENT_USER, mru));
    }

    void toolbarsState()
    {
        auto registry = std::make_shared<MemoryRegistry>();
        auto store = CreateMainSettingsStore(registry);
        QVERIFY(ReadToolbarsState(*store).isEmpty());
        // The explicit length is needed because the data starts with zero bytes, where a plain C
        // string would end. It counts 11 written characters and the literal's terminating zero, so
        // zeros at both ends must survive the round trip.
        const QByteArray state("\0\0\0\xff layout", 12);
        WriteToolbarsState(*store, state);
        QCOMPARE(ReadToolbarsState(*store), state);
        // The path is written out here instead of being built from store->Key(), so it checks the
        // location independently of the store.
        QVERIFY(registry->KeyExists(HKEY_CURRENT_USER, QStringLiteral("Software\\Quillark Software\\Velmora\\Toolbars")));
    }

private:
    TestServices m_services;
    // Removes the directory when destroyed. Members are destroyed in reverse order, so m_store and
    // m_reread, declared below, are gone before their file is.
    QTemporaryDir m_dir;
    QString m_file;
    // Shared with m_store, so that schema() can look at the raw data behind the loaded values.
    std::shared_ptr<FileRegistry> m_reread;
    // Loaded once in initTestCase and used by storeKey and schema; tests that alter a registry
    // create a local store instead.
    std::unique_ptr<TRegistryCenter> m_store;
};

// Runs the tests without creating an application object, so code that needs an event loop or fonts
// does not belong in this class.
QTEST_APPLESS_MAIN(TestSettingsSchema)
#include "tst_settingsschema.moc"
