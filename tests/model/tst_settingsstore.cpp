/*
 * Qt Test cases for the settings store: what a registry value becomes as a typed setting, and what
 * is written back. Slots that load or save build a registry, wrap it in a store with
 * CreateMainSettingsStore, put values in on one side and read them from the other. MemoryRegistry
 * serves the conversion and form position rules, FileRegistry the cases where the file itself
 * matters. A slot ending in _data fills the table whose rows Qt Test feeds to the slot of the same
 * name. The class has no data members, so no state passes between slots.
 */
#include "model/settings/RegistryCenter.h"
#include "model/settings/SettingsSchema.h"
#include "platform/registry/FileRegistry.h"
#include "platform/registry/MemoryRegistry.h"
#include "platform/registry/RegistryKey.h"

#include "support/TestServices.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

// Gives RegValue a meta-type, by which addColumn and QFETCH carry the values of a column.
Q_DECLARE_METATYPE(RegValue)

namespace {
// Key of the five form position values. Tests use it to seed and read the registry directly,
// without going through the store.
const QString kWindowPos = kMainSettingsKey + QStringLiteral("\\WindowPos");

// A failed QVERIFY returns from this helper only: the test is marked as failed, but the calling
// slot runs on. The data is certain to be in the file once the local QFile is destroyed, so
// readers must open it after the call.
void WriteFile(const QString &path, const QByteArray &data)
{
    // QFile::open creates a file but not the directories above it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}
} // namespace

class TestSettingsStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // "stored" is put in the registry before loading, "loaded" is the setting's value afterwards,
    // and "saved" is what the registry holds after a save with no change in between. A
    // default-made RegValue has type None and stands for a missing value. A value of the wrong
    // type counts as missing too, so the setting's default is loaded and then written over it.
    void loadTypeRules_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<RegValue>("stored");
        QTest::addColumn<QVariant>("loaded");
        QTest::addColumn<RegValue>("saved");
        QTest::newRow("integer") << "DefaultZoom" << RegValue::DWord(75) << QVariant(75) << RegValue::DWord(75);
        // The 32 bits are read as a signed number: 0xffffffff loads as -1 and goes back as the
        // same bits.
        QTest::newRow("negative integer") << "LastTextColor" << RegValue::DWord(0xffffffff) << QVariant(-1)
                                          << RegValue::DWord(0xffffffff);
        // Text is not parsed on loading: "75" gives the default 100, not 75, and the save replaces
        // the text with an integer.
        QTest::newRow("integer stored as text") << "DefaultZoom" << RegValue::String("75") << QVariant(100)
                                                << RegValue::DWord(100);
        QTest::newRow("integer missing") << "DefaultZoom" << RegValue() << QVariant(100) << RegValue::DWord(100);
        QTest::newRow("float") << "LastVersionStarted" << RegValue::Float(7.25) << QVariant(7.25)
                               << RegValue::Float(7.25);
        // A float setting takes 8 bytes. Four bytes are not widened from single precision but give
        // 0.
        QTest::newRow("float of 4 bytes") << "LastVersionStarted" << RegValue::Binary(QByteArray(4, '\x40'))
                                          << QVariant(0.0) << RegValue::Float(0);
        // The length is passed because the data starts with zero bytes; without it QByteArray
        // would stop at the first one and be empty.
        QTest::newRow("float not a number") << "LastAutoCheck" << RegValue::Binary(QByteArray("\0\0\0\0\0\0\xf8\x7f", 8))
                                            << QVariant(0.0) << RegValue::Float(0);
        // The number itself is not kept: 2 loads as true and is written back as 1.
        QTest::newRow("boolean 2") << "SnapToGrid" << RegValue::DWord(2) << QVariant(true) << RegValue::DWord(1);
        QTest::newRow("boolean 0") << "GridDots" << RegValue::DWord(0) << QVariant(false) << RegValue::DWord(0);
        // The text "0" is not read as false. The default, true, wins.
        QTest::newRow("boolean stored as text") << "GridDots" << RegValue::String("0") << QVariant(true)
                                                << RegValue::DWord(1);
        QTest::newRow("string") << "Style" << RegValue::String("Modern Light") << QVariant("Modern Light")
                                << RegValue::String("Modern Light");
        // An empty stored string counts as missing where the default has text. For "Language"
        // below, the default is itself empty, so the result is an empty string either way.
        QTest::newRow("empty string reads default") << "Style" << RegValue::String("") << QVariant("Modern Dark")
                                                    << RegValue::String("Modern Dark");
        QTest::newRow("string stored as integer") << "Style" << RegValue::DWord(3) << QVariant("Modern Dark")
                                                  << RegValue::String("Modern Dark");
        QTest::newRow("string with empty default") << "Language" << RegValue::String("") << QVariant(QString())
                                                   << RegValue::String("");
    }
    void loadTypeRules()
    {
        QFETCH(QString, name);
        QFETCH(RegValue, stored);
        QFETCH(QVariant, loaded);
        QFETCH(RegValue, saved);
        auto registry = std::make_shared<MemoryRegistry>();
        auto store = CreateMainSettingsStore(registry);
        // The item is looked up before LoadValues and read after it, so loading has to update the
        // entries in place and not replace them.
        const TKeyValue *item = store->Values()->FindValue(name);
        // No separator is needed: a subkey that isn't empty starts with its own backslash, as
        // keyNormalisation checks.
        const QString key = store->Key() + item->SubKey();
        if (stored.type != RegDataType::None)
            registry->SetValue(HKEY_CURRENT_USER, key, name, stored);
        store->LoadValues();
        // The type is compared on its own because QVariant equality converts between number types,
        // so 100 and 100.0 would pass as equal.
        QCOMPARE(item->Value().typeId(), loaded.typeId());
        QCOMPARE(item->Value(), loaded);
        store->SaveValues();
        const auto written = registry->GetValue(HKEY_CURRENT_USER, key, name);
        QVERIFY(written.has_value());
        // QCOMPARE could not print a RegValue in a useful way, so a failure reports its type and
        // size.
        QVERIFY2(*written == saved, qPrintable(QStringLiteral("type %1, size %2")
                                                   .arg(int(written->type))
                                                   .arg(written->DataSize())));
    }

    // Values set while running reach the registry as their setting's type.
    void saveConverts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<RegValue>("saved");
        // 150.5 lies halfway and goes to the even neighbour 150; rounding halves up would give
        // 151.
        QTest::newRow("integer from double rounds half to even") << "DefaultDPI" << QVariant(150.5)
                                                                 << RegValue::DWord(150);
        QTest::newRow("integer from text") << "DefaultDPI" << QVariant("600") << RegValue::DWord(600);
        QTest::newRow("integer from bool") << "ClearUndoAfterSave" << QVariant(true) << RegValue::DWord(1);
        // Text that is no number leaves the setting at its default of 300 instead of turning it
        // into 0.
        QTest::newRow("integer from junk keeps default") << "DefaultDPI" << QVariant("abc") << RegValue::DWord(300);
        // 2 to the power of 40 is held at the largest signed 32-bit value. Cutting it to its low
        // 32 bits would store 0.
        QTest::newRow("integer beyond 32 bits") << "DefaultDPI" << QVariant(qlonglong(1) << 40)
                                                << RegValue::DWord(0x7fffffff);
        QTest::newRow("boolean from integer") << "SnapToGrid" << QVariant(5) << RegValue::DWord(1);
        QTest::newRow("float from integer") << "LastAutoCheck" << QVariant(45000) << RegValue::Float(45000);
        QTest::newRow("string from integer") << "CDDrive" << QVariant(7) << RegValue::String("7");
    }
    // Nothing is loaded first, so the registry starts empty and what is read back comes from
    // SaveValues alone.
    void saveConverts()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, value);
        QFETCH(RegValue, saved);
        auto registry = std::make_shared<MemoryRegistry>();
        auto store = CreateMainSettingsStore(registry);
        store->Values()->SetValue(name, value);
        store->SaveValues();
        const TKeyValue *item = store->Values()->FindValue(name);
        QVERIFY(*registry->GetValue(HKEY_CURRENT_USER, store->Key() + item->SubKey(), name) == saved);
    }

    // A new default keeps the current value if both have the same type; otherwise the current
    // value becomes the new default. An empty or null default counts as an empty string, so it can
    // also change the type: the integer 5 below ends as an empty string.
    void defaultValueRules_data()
    {
        QTest::addColumn<QVariant>("current");
        QTest::addColumn<QVariant>("newDefault");
        QTest::addColumn<QVariant>("expectedDefault");
        QTest::addColumn<QVariant>("expectedCurrent");
        QTest::newRow("string default keeps its text") << QVariant(QString()) << QVariant("Modern Dark")
                                                       << QVariant("Modern Dark") << QVariant(QString());
        QTest::newRow("empty default becomes empty string") << QVariant(QString()) << QVariant() << QVariant(QString())
                                                            << QVariant(QString());
        // fromValue(nullptr) makes a valid variant that holds a null pointer, unlike the invalid
        // QVariant() of the row above, so it is a case of its own.
        QTest::newRow("null default becomes empty string") << QVariant(5) << QVariant::fromValue(nullptr)
                                                           << QVariant(QString()) << QVariant(QString());
        QTest::newRow("same type keeps current value") << QVariant(7) << QVariant(30) << QVariant(30) << QVariant(7);
        QTest::newRow("other type takes the default") << QVariant(7) << QVariant(true) << QVariant(true)
                                                      << QVariant(true);
    }
    void defaultValueRules()
    {
        QFETCH(QVariant, current);
        QFETCH(QVariant, newDefault);
        QFETCH(QVariant, expectedDefault);
        QFETCH(QVariant, expectedCurrent);
        TKeyValue item;
        // The first default gives the item the type of "current". Only the second SetDefaultValue
        // is under test.
        item.SetDefaultValue(current);
        item.SetValue(current);
        item.SetDefaultValue(newDefault);
        QCOMPARE(item.DefaultValue().typeId(), expectedDefault.typeId());
        QCOMPARE(item.DefaultValue(), expectedDefault);
        QCOMPARE(item.Value().typeId(), expectedCurrent.typeId());
        QCOMPARE(item.Value(), expectedCurrent);
    }

    // The rule: one backslash is put in front if there is none, and at most one is removed from
    // the end. A key with nothing but a backslash becomes empty, so that key plus subkey names the
    // base key itself.
    void keyNormalisation_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("stored");
        QTest::newRow("trailing backslash") << "SOFTWARE\\A\\B\\" << "\\SOFTWARE\\A\\B";
        QTest::newRow("already normal") << "\\SOFTWARE\\A" << "\\SOFTWARE\\A";
        QTest::newRow("subkey without backslash") << "Print" << "\\Print";
        QTest::newRow("single backslash") << "\\" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("only one trailing backslash removed") << "A\\\\" << "\\A\\";
    }
    // The store's key and an item's subkey follow the same rule, which is why the two can simply
    // be joined elsewhere.
    void keyNormalisation()
    {
        QFETCH(QString, written);
        QFETCH(QString, stored);
        TRegistryCenter store;
        store.SetKey(written);
        QCOMPARE(store.Key(), stored);
        TKeyValue *item = store.Values()->Add();
        item->SetSubKey(written);
        QCOMPARE(item->SubKey(), stored);
    }

    void keyValueNaming()
    {
        TRegistryCenter store;
        QCOMPARE(store.Key(), QStringLiteral("\\SOFTWARE\\MyCompanyName\\MyProductName"));
        TKeyValue *first = store.Values()->Add();
        QCOMPARE(first->Name(), QStringLiteral("KeyValue1"));
        QCOMPARE(first->DefaultValue(), QVariant(QString()));
        QCOMPARE(store.Values()->Add()->Name(), QStringLiteral("KeyValue2"));
        // This frees KeyValue1. Add takes the lowest free number, not the count plus one, so the
        // next item is KeyValue1 although KeyValue2 exists.
        first->SetName(QStringLiteral("Zoom"));
        QCOMPARE(store.Values()->Add()->Name(), QStringLiteral("KeyValue1"));
        first->SetName(QStringLiteral("keyvalue3")); // names compare with case
        QCOMPARE(store.Values()->Add()->Name(), QStringLiteral("KeyValue3"));

        // Without a subkey the display name is just the name; with one, the normalised subkey and
        // a backslash come before it.
        QCOMPARE(first->DisplayName(), QStringLiteral("keyvalue3"));
        first->SetSubKey(QStringLiteral("Print"));
        QCOMPARE(first->DisplayName(), QStringLiteral("\\Print\\keyvalue3"));
        QVERIFY(store.ValueExists(QStringLiteral("KeyValue2")));
        QVERIFY(!store.ValueExists(QStringLiteral("keyValue2")));
        // Reading an unknown name throws, so callers that are not sure of a name have to ask
        // ValueExists first.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, store.Values()->GetValue(QStringLiteral("Missing")));
    }

    void rootKeyHandles()
    {
        TRegistryCenter store;
        QCOMPARE(store.RootKey(), RC_HKEY_CURRENT_USER);
        QCOMPARE(store.RootHandle(), HKEY_CURRENT_USER);
        // The handle follows the enum value at once, with no load or save between.
        store.SetRootKey(RC_HKEY_CLASSES_ROOT);
        QCOMPARE(store.RootHandle(), HKEY_CLASSES_ROOT);
        store.SetRootKey(RC_HKEY_DYN_DATA);
        QCOMPARE(store.RootHandle(), HKEY_DYN_DATA);
    }

    // A load is complete only if the five values are there with the right type. If not, the form
    // keeps its own values for those missing and is then saved back, which fills the gaps.
    void loadFormPosition_data()
    {
        // Stored values: -1 means missing. Maximized as 0/1.
        QTest::addColumn<QList<int>>("stored"); // Left, Top, Width, Height, Maximized
        QTest::addColumn<QList<int>>("expectedForm");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QList<int>>("storedAfter");
        // Has to match the form that loadFormPosition starts from, since missing values fall back
        // to it.
        const QList<int> designed{10, 20, 800, 600, 0};
        QTest::newRow("all stored") << QList<int>{100, 50, 1024, 700, 0} << QList<int>{100, 50, 1024, 700, 0}
                                    << true << QList<int>{100, 50, 1024, 700, 0};
        QTest::newRow("stored maximised") << QList<int>{100, 50, 1024, 700, 1} << QList<int>{100, 50, 1024, 700, 1}
                                          << true << QList<int>{100, 50, 1024, 700, 1};
        QTest::newRow("left only: rewritten from the form")
            << QList<int>{100, -1, -1, -1, -1} << QList<int>{100, 20, 800, 600, 0} << false
            << QList<int>{100, 20, 800, 600, 0};
        QTest::newRow("maximized missing") << QList<int>{100, 50, 1024, 700, -1}
                                           << QList<int>{100, 50, 1024, 700, 0} << false
                                           << QList<int>{100, 50, 1024, 700, 0};
        QTest::newRow("nothing stored") << QList<int>{-1, -1, -1, -1, -1} << designed << false << designed;
        // Maximized loads as 1, so the form saved back is a maximised one, and saving such a form
        // leaves the bounds alone.
        QTest::newRow("maximised, bounds missing: bounds stay missing")
            << QList<int>{-1, -1, -1, -1, 1} << QList<int>{10, 20, 800, 600, 1} << false
            << QList<int>{-1, -1, -1, -1, 1};
    }
    void loadFormPosition()
    {
        QFETCH(QList<int>, stored);
        QFETCH(QList<int>, expectedForm);
        QFETCH(bool, complete);
        QFETCH(QList<int>, storedAfter);
        const QStringList names{"Left", "Top", "Width", "Height", "Maximized"};
        auto registry = std::make_shared<MemoryRegistry>();
        auto store = CreateMainSettingsStore(registry);
        for (int i = 0; i < 5; ++i)
            if (stored[i] >= 0)
                registry->SetValue(HKEY_CURRENT_USER, kWindowPos, names[i], RegValue::DWord(stored[i]));
        TFormPosition form{10, 20, 800, 600, false};
        QCOMPARE(store->LoadFormPosition(form), complete);
        // The inner parentheses keep the commas of the list from splitting it into several macro
        // arguments.
        QCOMPARE((QList<int>{form.Left, form.Top, form.Width, form.Height, form.Maximized ? 1 : 0}), expectedForm);
        for (int i = 0; i < 5; ++i) {
            const auto value = registry->GetValue(HKEY_CURRENT_USER, kWindowPos, names[i]);
            QCOMPARE(value ? int(value->dword) : -1, storedAfter[i]);
        }
    }

    void loadFormPositionOfWrongType()
    {
        auto registry = std::make_shared<MemoryRegistry>();
        auto store = CreateMainSettingsStore(registry);
        TFormPosition form{1, 2, 3, 4, false};
        store->SaveFormPosition(form);
        // Text in place of an integer counts as missing: the form keeps its own Top of 9, the load
        // reports false, and the save that follows turns the value into an integer again.
        registry->SetValue(HKEY_CURRENT_USER, kWindowPos, QStringLiteral("Top"), RegValue::String("2"));
        TFormPosition loaded{9, 9, 9, 9, true};
        QVERIFY(!store->LoadFormPosition(loaded));
        QCOMPARE((QList<int>{loaded.Left, loaded.Top, loaded.Width}), (QList<int>{1, 9, 3}));
        QCOMPARE(registry->GetValue(HKEY_CURRENT_USER, kWindowPos, QStringLiteral("Top"))->type, RegDataType::DWord);
    }

    void saveFormPositionMaximised()
    {
        auto registry = std::make_shared<MemoryRegistry>();
        auto store = CreateMainSettingsStore(registry);
        store->SaveFormPosition({10, 20, 800, 600, false});
        // A maximised form writes only its Maximized value. The bounds stay at 10, 20, 800, 600,
        // the place the window returns to when restored.
        store->SaveFormPosition({0, 0, 1920, 1080, true});
        auto get = [&](const char *name) {
            return int(registry->GetValue(HKEY_CURRENT_USER, kWindowPos, QLatin1String(name))->dword);
        };
        QCOMPARE(get("Maximized"), 1);
        QCOMPARE((QList<int>{get("Left"), get("Top"), get("Width"), get("Height")}), (QList<int>{10, 20, 800, 600}));
        store->SaveFormPosition({5, 6, 7, 8, false});
        QCOMPARE((QList<int>{get("Left"), get("Top"), get("Width"), get("Height"), get("Maximized")}),
                 (QList<int>{5, 6, 7, 8, 0}));
    }

    // Two running copies each change their own settings and exit; both changes survive.
    void twoStoresShareOneFile_data()
    {
        QTest::addColumn<bool>("firstStart");
        QTest::newRow("file written before") << false;
        QTest::newRow("both copies started on a clean machine") << true;
    }
    void twoStoresShareOneFile()
    {
        QFETCH(bool, firstStart);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Velmora/settings.reg"));
        if (!firstStart) {
            // Loading and saving an untouched store writes the defaults, so the file exists before
            // the two copies start.
            auto seed = CreateMainSettingsStore(std::make_shared<FileRegistry>(file, QString()));
            seed->LoadValues();
            seed->SaveValues();
        }
        // Separate FileRegistry objects on one path stand for two processes that share only the
        // file.
        auto first = CreateMainSettingsStore(std::make_shared<FileRegistry>(file, QString()));
        auto second = CreateMainSettingsStore(std::make_shared<FileRegistry>(file, QString()));
        first->LoadValues();
        second->LoadValues();
        first->Values()->SetValue(QStringLiteral("GridSize"), 30);
        second->Values()->SetValue(QStringLiteral("Style"), QStringLiteral("Modern Light"));
        second->Values()->SetValue(QStringLiteral("Server"), QStringLiteral("cddb.example"));
        // Both stores loaded before either saved, so the second still holds the old GridSize of 20
        // when it saves last. It must write only what it changed or what the file lacks; writing
        // its whole state would undo the 30 saved by the first.
        first->SaveValues();
        second->SaveValues();

        // A third registry reads the file afresh, so the checks see what is on disk and not what
        // the two stores hold in memory.
        auto check = CreateMainSettingsStore(std::make_shared<FileRegistry>(file, QString()));
        check->LoadValues();
        QCOMPARE(check->Values()->GetValue(QStringLiteral("GridSize")), QVariant(30));
        QCOMPARE(check->Values()->GetValue(QStringLiteral("Style")), QVariant("Modern Light"));
        QCOMPARE(check->Values()->GetValue(QStringLiteral("Server")), QVariant("cddb.example"));
        QCOMPARE(check->Values()->GetValue(QStringLiteral("DefaultZoom")), QVariant(100));
    }

    // A damaged settings file is kept under another name, the store starts from its
    // defaults and says so once; the file is never overwritten.
    void damagedFileKeptAside()
    {
        // Collects the reported errors, so it has to exist before the store loads.
        TestServices services;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Velmora/settings.reg"));
        // The text breaks off inside a quoted string. The GridSize entry before it is whole and
        // holds 0x1e, which is 30.
        const QByteArray damaged = "VELMORA REGISTRY 1\n[HKEY_CURRENT_USER\\SOFTWARE\\Quillark Software\\Velmora]\n"
                                   "\"GridSize\"=dword:0000001e\n\"Style\"=\"Modern Li";
        WriteFile(file, damaged);
        auto registry = std::make_shared<FileRegistry>(file, QString());
        auto store = CreateMainSettingsStore(registry);
        store->LoadValues();
        QCOMPARE(services.errors.size(), 1);
        QVERIFY(services.errors.first().contains(registry->KeptAsideFile()));
        QCOMPARE(store->LoadWarning(), services.errors.first());
        // 20 is the default, not the 30 that could still be read: a damaged file is rejected as a
        // whole.
        QCOMPARE(store->Values()->GetValue(QStringLiteral("GridSize")), QVariant(20));

        store->LoadValues();
        QCOMPARE(services.errors.size(), 1);
        // The save writes a new file under the original name; the copy kept aside must still hold
        // the damaged bytes unchanged.
        store->SaveValues();
        QFile aside(registry->KeptAsideFile());
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), damaged);
        // A fresh registry without a warning shows that the new file can be read in full.
        FileRegistry reread(file, QString());
        QVERIFY(reread.TakeWarning().isEmpty());
        QVERIFY(reread.GetValue(HKEY_CURRENT_USER, kMainSettingsKey, QStringLiteral("GridSize")));
    }
};

// Runs the slots without an application object. The .moc include is needed because a class with
// Q_OBJECT is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
