// The file dialogs: filters, starting folders, captions, overwrite prompt and results.
#include "ShellTestSupport.h"
#include "editor/dialogs/FileDialogs.h"

#include <QtTest/QTest>
#include <QtWidgets/QFileDialog>

class TestFileDialogs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void nameFilters_data();
    void nameFilters();
    void initialDir_data();
    void initialDir();
    void preparedDialog_data();
    void preparedDialog();
    void results();
};

void TestFileDialogs::nameFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("empty") << QString() << QStringList{QStringLiteral("All files (*.*) (*)")};
    QTest::newRow("template")
        << QStringLiteral("Velmora Template Files (*.vlt)|*.vlt|All Files (*.*)|*.*")
        << QStringList{QStringLiteral("Velmora Template Files (*.vlt) (*.vlt)"), QStringLiteral("All Files (*.*) (*)")};
    QTest::newRow("several patterns") << QStringLiteral("All Supported|*.vlm;*.tsy; *.vlt")
                                      << QStringList{QStringLiteral("All Supported (*.vlm *.tsy *.vlt)")};
}

void TestFileDialogs::nameFilters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QCOMPARE(FileDialogNameFilters(filter), expected);
}

void TestFileDialogs::initialDir_data()
{
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("expected");
    QTest::newRow("root stays") << QStringLiteral("/") << QStringLiteral("/");
    QTest::newRow("trailing slash goes") << QStringLiteral("/work/labels/") << QStringLiteral("/work/labels");
    QTest::newRow("plain") << QStringLiteral("/work") << QStringLiteral("/work");
}

void TestFileDialogs::initialDir()
{
    QFETCH(QString, dir);
    QFETCH(QString, expected);
    QCOMPARE(TrimInitialDir(dir), expected);
}

void TestFileDialogs::preparedDialog_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("selected");
    QTest::newRow("open, default filter") << false << -1 << 1;
    QTest::newRow("open, index 0 is the first") << false << 0 << 1;
    QTest::newRow("save, third filter") << true << 3 << 3;
}

void TestFileDialogs::preparedDialog()
{
    QFETCH(bool, save);
    QFETCH(int, index);
    QFETCH(int, selected);
    QFileDialog d;
    PrepareFileDialog(d, QStringLiteral("*.vlm"), QStringLiteral("A|*.a|B|*.b|C|*.c"), QStringLiteral("vlm"),
                      QStringLiteral("Open Velmora file"), QString(), save, index);
    QVERIFY(d.testOption(QFileDialog::DontUseNativeDialog));
    QCOMPARE(d.windowTitle(), QStringLiteral("Open Velmora file"));
    QCOMPARE(d.acceptMode(), save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    QCOMPARE(d.labelText(QFileDialog::Accept), save ? QStringLiteral("&Save") : QStringLiteral("Open"));
    QCOMPARE(d.testOption(QFileDialog::DontConfirmOverwrite), !save);
    QCOMPARE(d.defaultSuffix(), QStringLiteral("vlm"));
    QCOMPARE(d.fileMode(), QFileDialog::AnyFile);
    QCOMPARE(d.selectedNameFilter(), d.nameFilters().at(selected - 1));
}

void TestFileDialogs::results()
{
    TempFolders folders;
    RecordingDialogs dialogs;
    QString name = QStringLiteral("*.vlm");
    QVERIFY(!ExecuteFileDialog(name, QString(), QStringLiteral("vlm"), QStringLiteral("T"), QString(), false));
    QCOMPARE(name, QStringLiteral("*.vlm"));
    const QString chosen = folders.Path(QStringLiteral("missing.png"));
    dialogs.onModal = [chosen](QDialog &d) {
        auto &fd = static_cast<QFileDialog &>(d);
        fd.selectFile(chosen);
        fd.selectNameFilter(fd.nameFilters().at(2));
        return int(QDialog::Accepted);
    };
    TFileDialogSetup spd{QStringLiteral("Export side graphic to file"),
                        QStringLiteral("All|*.jpg;*.png|Jpeg Image (*.jpg; *.jpeg)|*.jpg;*.jpeg|PNG Image (*.png)|*.png"),
                        QStringLiteral("jpg"), QString(), QString(), 1};
    QVERIFY(ExecuteSavePictureDialog(name, spd));
    QCOMPARE(name, chosen); // a missing file is returned as typed
    QCOMPARE(spd.FilterIndex, 3);
    // Cancel leaves the remembered filter.
    dialogs.onModal = nullptr;
    QVERIFY(!ExecuteSavePictureDialog(name, spd));
    QCOMPARE(spd.FilterIndex, 3);
}

QTEST_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"
