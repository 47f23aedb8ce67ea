// The data folders, counting files by mask and moving the files of a folder.
#include "model/globals/DataFolders.h"
#include "model/globals/FolderFiles.h"
#include "model/services/ModelServices.h"
#include "model/settings/RegistryCenter.h"
#include "support/TestServices.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <unistd.h>

namespace {

// Creates the missing parent folders first, so a test can write "Tiles/deep/t2.png" without making
// "Tiles/deep" itself. Opening for writing only truncates, so older content is replaced whole.
// QVERIFY2 returns from this helper alone: a failed open is recorded as a failure, but the calling
// test runs on.
void WriteFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(content);
}

// A file that cannot be opened gives the text "<missing>" rather than an empty array, so a
// comparison can tell a lost file from an empty one. No test may therefore use that text as real
// content.
QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Names of the entries of a folder, sorted, folders marked with "/".
QStringList Entries(const QString &folder)
{
    QStringList names;
    // Hidden and System bring in dot files and dangling links, so nothing left behind goes unseen.
    // The sort by name is case sensitive, with capitals before small letters, which is why the
    // expected lists have "B.XML" before "a.xml" and ".hidden" before "Blocked".
    const QFileInfoList infos =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    // isDir() follows links, so without the isSymLink() check a link to a folder would get the "/"
    // of a real one.
    for (const QFileInfo &info : infos)
        names << info.fileName() + (info.isDir() && !info.isSymLink() ? QStringLiteral("/") : QString());
    return names;
}

} // namespace

// Qt Test calls init() before and cleanup() after every test function, and for each row of a
// data-driven one. Each row thus starts in an empty folder of its own and may reuse names such as
// "src/" without meeting files of an earlier row.
class TestGlobalsFolders : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
        // The root ends with a slash because the tests build paths by plain appending.
        m_root = m_tmp->path() + QLatin1Char('/');
        // On Linux the standard user data location is taken from this variable, so the folder
        // functions work inside the temporary tree and not in the data of whoever runs the test.
        // It has to be set anew each time, as the root changes.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_root + QStringLiteral("xdg")));
    }
    void cleanup()
    {
        // Read-only folders left by a test must not stop the removal.
        QFile::setPermissions(m_root + QStringLiteral("src"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Destroying the QTemporaryDir deletes the folder with its contents.
        m_tmp.reset();
    }

    void userFolders()
    {
        const QString user = m_root + QStringLiteral("xdg/Velmora/");
        QCOMPARE(UserDataFolder(), user);
        // Nothing in the test makes this folder, so the UserDataFolder() call just above must have
        // created it.
        QVERIFY(QFileInfo(user).isDir());
        // With nothing installed to share, the shared folder falls back to the user's, and the
        // templates and layouts folders below follow it.
        QCOMPARE(SharedDataFolder(), user);
        QCOMPARE(UserLayoutsFolder(), user + QStringLiteral("Layouts/"));
        QCOMPARE(UserTemplatesFolder(), user + QStringLiteral("Templates/"));
        // The test runs without a build-tree marker beside it.
        QCOMPARE(TemplatesFolder(), user + QStringLiteral("Templates/"));
        QCOMPARE(LayoutsFolder(), user + QStringLiteral("Layouts/"));
        QVERIFY(ExeFolder().endsWith(QLatin1Char('/')));
        QVERIFY(TempFolder().endsWith(QLatin1Char('/')));
        // Unlike the other folders here, this one comes without a closing slash, so a caller has
        // to add one before appending a name.
        QVERIFY(!DocumentsFolder().endsWith(QLatin1Char('/')));
    }

    void buildTreeMarker_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("expected");
        QTest::newRow("path and newline") << QByteArray("/src/velmora/data\n") << true << "/src/velmora/data/";
        // Only the first line counts, and it is trimmed before the slash is considered: "
        // /src/data/ " becomes "/src/data/", which already has its slash and gets no second one.
        QTest::newRow("blanks and slash") << QByteArray("  /src/data/ \nmore\n") << true << "/src/data/";
        // An empty marker must give an empty result and not "/", which adding the slash blindly
        // would produce.
        QTest::newRow("empty marker") << QByteArray() << true << QString();
        QTest::newRow("no marker") << QByteArray() << false << QString();
    }
    void buildTreeMarker()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, present);
        QFETCH(QString, expected);
        // The "content" column is empty in both of the last rows, so this flag is what separates
        // an empty marker from none.
        if (present)
            WriteFile(m_root + QStringLiteral("velmora-build-tree"), content);
        QCOMPARE(BuildTreeDataFolder(m_root), expected);
    }

    void layoutsFolder_data()
    {
        QTest::addColumn<int>("xmlFiles");
        QTest::addColumn<int>("otherFiles");
        QTest::addColumn<QString>("expected");
        // The user's folder is taken from 10 layouts on. Here it holds 9 layouts and 5 other
        // files, 14 entries in all, so counting every entry would wrongly choose it.
        QTest::newRow("9 layouts: shared") << 9 << 5 << "shared/Layouts/";
        QTest::newRow("10 layouts: the user's") << 10 << 0 << "user/Layouts/";
        // A count of -1 means that the folder is not even created, as opposed to an empty one.
        QTest::newRow("no user folder: shared") << -1 << 0 << "shared/Layouts/";
    }
    void layoutsFolder()
    {
        QFETCH(int, xmlFiles);
        QFETCH(int, otherFiles);
        QFETCH(QString, expected);
        const QString layouts = m_root + QStringLiteral("user/Layouts/");
        if (xmlFiles >= 0) {
            QVERIFY(QDir().mkpath(layouts));
            // Extensions count without regard to case.
            for (int i = 0; i < xmlFiles; ++i)
                WriteFile(layouts + QStringLiteral("layout%1.%2").arg(i).arg(QLatin1String(i % 2 ? "XML" : "xml")), "<x/>");
            // These names contain ".xml" but end in ".bak", so a match anywhere in the name would
            // count them.
            for (int i = 0; i < otherFiles; ++i)
                WriteFile(layouts + QStringLiteral("other%1.xml.bak").arg(i), "");
        }
        // One folder is passed without a closing slash and the other with it; the result must have
        // exactly one slash before "Layouts/" in both cases.
        QCOMPARE(ChooseLayoutsFolder(m_root + QStringLiteral("user"), m_root + QStringLiteral("shared/")),
                 m_root + expected);
    }

    void countFiles_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<int>("count");
        // The four are a.xml, B.XML, .hidden.xml and the folder sub.xml. The mask has to match the
        // whole name, which leaves out x.xmlx.
        QTest::newRow("*.xml, any case, hidden and folders too") << "*.xml" << 4;
        // The five files and one folder all match, including "readme", which has no dot: "*.*"
        // means everything, as in DOS masks.
        QTest::newRow("*.* is every entry") << "*.*" << 6;
        QTest::newRow("*") << "*" << 6;
        // "?" stands for exactly one character, so a.xml and B.XML match while sub.xml does not.
        QTest::newRow("?.xml") << "?.xml" << 2;
        QTest::newRow("exact name") << "readme" << 1;
        // Brackets are literal characters. Read as a character class, this mask would match a.xml
        // and B.XML.
        QTest::newRow("bracket is no class") << "[ab].xml" << 0;
    }
    void countFiles()
    {
        QFETCH(QString, mask);
        QFETCH(int, count);
        const QString dir = m_root + QStringLiteral("count/");
        QVERIFY(QDir().mkpath(dir + QStringLiteral("sub.xml")));
        for (const char *name : {"a.xml", "B.XML", ".hidden.xml", "x.xmlx", "readme"})
            WriteFile(dir + QLatin1String(name), "");
        // Folder and mask travel as one string, the mask being what follows the last slash. A
        // folder that does not exist counts 0.
        QCOMPARE(CountFiles(dir + mask), count);
        QCOMPARE(CountFiles(m_root + QStringLiteral("missing/") + mask), 0);
    }

    void backgroundsFolder_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("stored");
        // An empty setting is filled in: the default folder is both returned and written back to
        // the setting.
        QTest::newRow("empty takes the user's") << "" << "xdg/Velmora/Backgrounds/" << "xdg/Velmora/Backgrounds/";
        QTest::newRow("chosen folder") << "pics/" << "pics/" << "pics/";
        // The slash is added to the returned path only; the setting keeps the text as the user
        // chose it.
        QTest::newRow("chosen folder gets its slash") << "pics" << "pics/" << "pics";
    }
    void backgroundsFolder()
    {
        QFETCH(QString, setting);
        QFETCH(QString, folder);
        QFETCH(QString, stored);
        TestServices services;
        const QString name = QStringLiteral("BackgroundsHomeFolder");
        if (!SettingsStore()->ValueExists(name))
            SettingsStore()->Values()->Add()->SetName(name);
        // The empty row must store a truly empty value. Prefixing the root would turn it into a
        // chosen folder.
        SetSetting(name, setting.isEmpty() ? QString() : m_root + setting);
        QCOMPARE(BackgroundsFolder(), m_root + folder);
        // Read after the BackgroundsFolder() call, since that call is what stores the default.
        QCOMPARE(GetSetting(name).toString(), m_root + stored);
    }

    void moveFiles()
    {
        const QString src = m_root + QStringLiteral("src/");
        const QString dest = m_root + QStringLiteral("new/deeper/dest/");
        // A folder whose name fits the mask: only files are moved, so it must still be in the
        // source after both calls.
        QVERIFY(QDir().mkpath(src + QStringLiteral("folder.xml")));
        WriteFile(src + QStringLiteral("a.xml"), "new a");
        WriteFile(src + QStringLiteral("B.XML"), QByteArray(200000, 'b'));
        WriteFile(src + QStringLiteral("c.txt"), "c");
        QVERIFY(QDir().mkpath(dest));
        // The old content is longer than the new, so overwriting without truncating would leave
        // its tail behind and fail the comparison.
        WriteFile(dest + QStringLiteral("a.xml"), "old a, longer than the new one");

        QVERIFY(MoveFolderFiles(src, dest, QStringLiteral("*.xml")));
        QCOMPARE(Entries(src), (QStringList{"c.txt", "folder.xml/"}));
        QCOMPARE(Entries(dest), (QStringList{"B.XML", "a.xml"}));
        QCOMPARE(ReadFile(dest + QStringLiteral("a.xml")), QByteArray("new a"));
        QCOMPARE(ReadFile(dest + QStringLiteral("B.XML")), QByteArray(200000, 'b'));

        // The second move takes c.txt, which "*.xml" had left, and again passes over the folder.
        QVERIFY(MoveFolderFiles(src, dest, QStringLiteral("*.*")));
        QCOMPARE(Entries(src), QStringList{"folder.xml/"});
        QCOMPARE(ReadFile(dest + QStringLiteral("c.txt")), QByteArray("c"));

        // A missing source moves nothing and is no failure.
        QVERIFY(MoveFolderFiles(m_root + QStringLiteral("missing/"), dest, QStringLiteral("*.*")));
    }

    // Each row spells the source folder in another way. Moving a file onto itself and then
    // deleting the source would destroy it, so the folders must be compared by what they resolve
    // to and not by their text.
    void sameFolder_data()
    {
        QTest::addColumn<QString>("dest");
        QTest::newRow("same text") << "src/";
        QTest::newRow("without slash") << "src";
        QTest::newRow("dot segment") << "src/./";
        QTest::newRow("through a link") << "link/";
    }
    void sameFolder()
    {
        QFETCH(QString, dest);
        const QString src = m_root + QStringLiteral("src/");
        QVERIFY(QDir().mkpath(src));
        QVERIFY(QFile::link(src, m_root + QStringLiteral("link")));
        WriteFile(src + QStringLiteral("a.xml"), "a");
        QVERIFY(MoveFolderFiles(src, m_root + dest, QStringLiteral("*.*")));
        QCOMPARE(ReadFile(src + QStringLiteral("a.xml")), QByteArray("a"));
    }

    void sameFileAliases_data()
    {
        QTest::addColumn<bool>("hardLink");
        QTest::newRow("symbolic link") << false;
        QTest::newRow("hard link") << true;
    }
    // The folders differ here, but dest/a.xml is the same file as src/a.xml. Removing the source
    // would leave the symbolic link dangling, and truncating the destination would empty the
    // source too. The pair is left alone, while b.xml is still moved as usual.
    void sameFileAliases()
    {
        QFETCH(bool, hardLink);
        const QString src = m_root + QStringLiteral("src/");
        const QString dest = m_root + QStringLiteral("dest/");
        QVERIFY(QDir().mkpath(src));
        QVERIFY(QDir().mkpath(dest));
        WriteFile(src + QStringLiteral("a.xml"), "only copy");
        WriteFile(src + QStringLiteral("b.xml"), "b");
        const QByteArray from = QFile::encodeName(src + QStringLiteral("a.xml"));
        const QByteArray to = QFile::encodeName(dest + QStringLiteral("a.xml"));
        // Both system calls return 0 on success.
        QCOMPARE(hardLink ? ::link(from.constData(), to.constData()) : ::symlink(from.constData(), to.constData()), 0);

        QVERIFY(MoveFolderFiles(src, dest, QStringLiteral("*.xml")));
        QCOMPARE(ReadFile(src + QStringLiteral("a.xml")), QByteArray("only copy"));
        QCOMPARE(ReadFile(dest + QStringLiteral("a.xml")), QByteArray("only copy"));
        QCOMPARE(ReadFile(dest + QStringLiteral("b.xml")), QByteArray("b"));
        QVERIFY(!QFile::exists(src + QStringLiteral("b.xml")));
    }

    void failedCopyKeepsSource()
    {
        const QString src = m_root + QStringLiteral("src/");
        const QString dest = m_root + QStringLiteral("dest/");
        QVERIFY(QDir().mkpath(src));
        // A folder in the way of a.xml makes its copy fail.
        QVERIFY(QDir().mkpath(dest + QStringLiteral("a.xml")));
        WriteFile(src + QStringLiteral("a.xml"), "keep me");
        WriteFile(src + QStringLiteral("b.xml"), "b");

        // One failure makes the whole result false but does not end the run: b.xml is still moved,
        // and a.xml keeps its only good copy in the source.
        QVERIFY(!MoveFolderFiles(src, dest, QStringLiteral("*.xml")));
        QCOMPARE(ReadFile(src + QStringLiteral("a.xml")), QByteArray("keep me"));
        QCOMPARE(Entries(src), QStringList{"a.xml"});
        QCOMPARE(Entries(dest), (QStringList{"a.xml/", "b.xml"}));
    }

    // A source folder that cannot be written acts as a seed. Files missing from the destination
    // are copied, existing ones are kept instead of overwritten as in moveFiles(), and the call
    // succeeds although the source stays full.
    void readOnlySourceIsCopiedOnly()
    {
        const QString src = m_root + QStringLiteral("src/");
        const QString dest = m_root + QStringLiteral("dest/");
        QVERIFY(QDir().mkpath(src));
        QVERIFY(QDir().mkpath(dest));
        WriteFile(src + QStringLiteral("a.xml"), "seed a");
        WriteFile(src + QStringLiteral("b.xml"), "seed b");
        QVERIFY(QFile::setPermissions(src + QStringLiteral("b.xml"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        WriteFile(dest + QStringLiteral("a.xml"), "user's a");
        // Without write permission on the folder its files can be read but not removed. cleanup()
        // gives the permission back.
        QVERIFY(QFile::setPermissions(src, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                               | QFile::ReadOther | QFile::ExeOther));

        QVERIFY(MoveFolderFiles(src, dest, QStringLiteral("*.xml")));
        QCOMPARE(Entries(src), (QStringList{"a.xml", "b.xml"}));
        QCOMPARE(ReadFile(dest + QStringLiteral("a.xml")), QByteArray("user's a"));
        QCOMPARE(ReadFile(dest + QStringLiteral("b.xml")), QByteArray("seed b"));
        // The source file is read-only, and a copy with the same permissions could not be edited
        // by the user.
        QVERIFY(QFileInfo(dest + QStringLiteral("b.xml")).permissions().testFlag(QFile::WriteOwner));
    }

    // A whole folder's contents: subfolders with what they hold merge into the
    // destination's, links stay links, and what cannot be moved is named and kept.
    void moveFolderContents()
    {
        const QString src = m_root + QStringLiteral("old/");
        const QString dest = m_root + QStringLiteral("new/");
        WriteFile(src + QStringLiteral("a.png"), "a");
        WriteFile(src + QStringLiteral(".hidden"), "h");
        WriteFile(src + QStringLiteral("Tiles/t1.png"), "t1");
        WriteFile(src + QStringLiteral("Tiles/deep/t2.png"), QByteArray(100000, 't'));
        QVERIFY(QDir().mkpath(src + QStringLiteral("Empty")));
        // The link target is relative, so once moved it leads to the t1.png in the new folder, as
        // the checks on link.png show.
        QVERIFY(QFile::link(QStringLiteral("Tiles/t1.png"), src + QStringLiteral("link.png")));
        // The destination already has a Tiles folder of its own, and a file where the
        // source has a folder.
        WriteFile(dest + QStringLiteral("Tiles/mine.png"), "mine");
        WriteFile(dest + QStringLiteral("Blocked"), "a file");
        WriteFile(src + QStringLiteral("Blocked/b.png"), "b");

        const QStringList stayed = MoveFolderContents(src, dest);
        // The result lists source paths that stayed. A folder blocked by a file of the same name
        // is listed itself, not the files inside it.
        QCOMPARE(stayed, QStringList{src + QStringLiteral("Blocked")});
        QCOMPARE(Entries(src), QStringList{"Blocked/"});
        QCOMPARE(ReadFile(src + QStringLiteral("Blocked/b.png")), QByteArray("b"));
        QCOMPARE(Entries(dest), (QStringList{".hidden", "Blocked", "Empty/", "Tiles/", "a.png", "link.png"}));
        QCOMPARE(Entries(dest + QStringLiteral("Tiles")), (QStringList{"deep/", "mine.png", "t1.png"}));
        QCOMPARE(ReadFile(dest + QStringLiteral("Tiles/deep/t2.png")), QByteArray(100000, 't'));
        QCOMPARE(QFileInfo(dest + QStringLiteral("link.png")).symLinkTarget(), dest + QStringLiteral("Tiles/t1.png"));
        QCOMPARE(ReadFile(dest + QStringLiteral("link.png")), QByteArray("t1"));

        // A folder that cannot be written: its files are copied and named, and stay.
        WriteFile(src + QStringLiteral("Locked/l.png"), "l");
        QVERIFY(QFile::setPermissions(src + QStringLiteral("Locked"), QFile::ReadOwner | QFile::ExeOwner));
        // The second run works on what the first one left, so Blocked is reported again. In Locked
        // the single file is named, because its folder could be merged and only the removal
        // failed.
        QCOMPARE(MoveFolderContents(src, dest),
                 (QStringList{src + QStringLiteral("Blocked"), src + QStringLiteral("Locked/l.png")}));
        QCOMPARE(ReadFile(src + QStringLiteral("Locked/l.png")), QByteArray("l"));
        QCOMPARE(ReadFile(dest + QStringLiteral("Locked/l.png")), QByteArray("l"));
        // cleanup() restores "src" only, so this test must unlock its own folder or the temporary
        // tree could not be deleted.
        QFile::setPermissions(src + QStringLiteral("Locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        // Nothing to do: a missing source, or the same folder.
        QVERIFY(MoveFolderContents(m_root + QStringLiteral("missing/"), dest).isEmpty());
        QVERIFY(MoveFolderContents(dest, dest).isEmpty());
    }

private:
    // Held by pointer so that init() can make a new folder for each run and cleanup() can delete
    // it at a set moment.
    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_root;
};

QTEST_GUILESS_MAIN(TestGlobalsFolders)
#include "tst_globals_folders.moc"
