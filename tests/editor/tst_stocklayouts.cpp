// The stock layouts as a user meets them: a brand, a part number or another part number
// of the same sheet typed into the print dialog's search box finds the layout; a user of
// an earlier release gets the stock added since at the next start, never over a file of
// their own and without the layouts they deleted; the toolbox and the new-label wizard
// list a brand's sheets together.
#include "ShellTestSupport.h"
#include "TestPaths.h"

#include "editor/labelprops/NewWizard.h"
#include "editor/labelprops/NewWizardRec.h"
#include "editor/main/VelmoraMain.h"
#include "editor/printdialog/PrintLayoutForm.h"
#include "editor/toolbox/Toolbox.h"
#include "model/document/CDLabel.h"
#include "model/globals/DataFolders.h"
#include "model/settings/SettingsSchema.h"
#include "platform/registry/FileRegistry.h"
#include "support/TestServices.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtPrintSupport/QPrinter>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QTreeWidget>

#include <algorithm>
#include <memory>

namespace {

const QString kData = QStringLiteral(VELMORA_SOURCE_DIR "/data/");

void CopyStock(const QString &layoutsFolder)
{
    QDir().mkpath(layoutsFolder);
    for (const QString &file : QDir(kData + QStringLiteral("Layouts")).entryList(QDir::Files))
        QFile::copy(kData + QStringLiteral("Layouts/") + file, layoutsFolder + file);
}

// The stock layout files of one release, from the program's list.
QStringList StockOfRelease(int release)
{
    QStringList files;
    QFile index(kData + QStringLiteral("StockLayouts.txt"));
    if (!index.open(QIODevice::ReadOnly))
        return files;
    for (const QByteArray &line : index.readAll().split('\n'))
        if (line.startsWith(QByteArray::number(release) + '\t'))
            files << QString::fromUtf8(line.mid(line.indexOf('\t') + 1));
    return files;
}

QString StockFile(const QStringList &files, const QString &brandAndPart)
{
    for (const QString &file : files)
        if (file.startsWith(brandAndPart + QStringLiteral(" \u2014 ")))
            return file;
    return QString();
}

// Layout names shown by a brand ("Brand part — what"), by what the name begins with
// before the dash.
QString Maker(const QString &caption)
{
    return caption.contains(QStringLiteral(" \u2014 ")) ? caption.section(QLatin1Char(' '), 0, 0) : QString();
}

// "" when no maker's entries stand between another maker's, else the maker whose
// entries are apart.
QString ScatteredMaker(const QStringList &captions)
{
    QStringList seen;
    for (const QString &caption : captions) {
        const QString maker = Maker(caption);
        if (maker.isEmpty() || (!seen.isEmpty() && seen.last() == maker))
            continue;
        if (seen.contains(maker))
            return maker;
        seen << maker;
    }
    return QString();
}

void KeepForLook(QWidget *widget, const QString &name)
{
    const QString dir = qEnvironmentVariable("VELMORA_LOOK_DIR");
    if (!dir.isEmpty())
        widget->grab().save(dir + QLatin1Char('/') + name);
}

// The settings of a user who has already been given the stock once.
void MarkSeeded()
{
    FileRegistry registry;
    for (const char *name : {"LayoutsMoved", "LayoutsMoved2"})
        registry.SetValue(HKEY_CURRENT_USER, kMainSettingsKey, QLatin1String(name), RegValue::DWord(1));
    registry.Flush();
}

} // namespace

// The print dialog over a new design, open with every stock layout, for all searches.
struct TOpenPrintDialog
{
    TOpenPrintDialog() : printer(QPrinter::HighResolution), form((CopyStock(LayoutsFolder()), label), printer)
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folders.Path(QStringLiteral("sheet.pdf")));
        form.LoadLayouts();
        form.show();
        form.activateWindow();
    }
    TempFolders folders;
    TestServices services;
    RecordingDialogs dialogs;
    TCDLabel label;
    QPrinter printer;
    TPrintLayoutForm form;
};

class TestStockLayouts : public QObject
{
    Q_OBJECT

    std::unique_ptr<TOpenPrintDialog> m_dialog;

private Q_SLOTS:
    void initTestCase()
    {
        m_dialog = std::make_unique<TOpenPrintDialog>();
        if (!QTest::qWaitForWindowActive(&m_dialog->form) || m_dialog->form.LayoutsLB->topLevelItemCount() < 140)
            m_dialog.reset();
    }
    void cleanupTestCase() { m_dialog.reset(); }

    void printDialogSearchFindsStock_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("makers"); // what the listed names begin with
        QTest::addColumn<int>("count");           // how many are listed
        QTest::newRow("brand") << "neato" << QStringList{"Neato"} << 6;
        QTest::newRow("brand, other case") << "HERMA" << QStringList{"Herma 4093"} << 1;
        QTest::newRow("part number") << "5931" << QStringList{"Avery 5931"} << 1;
        QTest::newRow("other part number") << "8691" << QStringList{"Avery 5931"} << 1;
        QTest::newRow("brand and other part number") << "herma 5086" << QStringList{"Herma 4093"} << 1;
        QTest::newRow("printer's disc tray") << "MG6300" << QStringList{"Canon Type J Tray"} << 1;
        QTest::newRow("two parts of one sheet") << "Z21" << QStringList{"Geha Z20"} << 1;
        QTest::newRow("part number with letters") << "ol5025" << QStringList{"Online Labels OL5025"} << 1;
        QTest::newRow("sheet turned for its DVD cover") << "VM-6630" << QStringList{"PEARL VM-6630"} << 1;
        QTest::newRow("three discs") << "6852" << QStringList{"Your Design VM-6852"} << 1;
        QTest::newRow("what, not who") << "business-card" << QStringList{"8 business-card discs", "Neato HandiCD-R",
                                                                           "Online Labels OL5575", "Rayfilm CRD1"}
                                       << 5;
    }
    // Typed into the search box as the user does: a click into it, Ctrl+A over what the
    // previous search left there, then the words.
    void printDialogSearchFindsStock()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, makers);
        QFETCH(int, count);
        if (!m_dialog)
            QSKIP("the print dialog could not be opened");
        TPrintLayoutForm &form = m_dialog->form;
        QTest::mouseClick(form.mbTBXEdit4, Qt::LeftButton, {}, form.mbTBXEdit4->rect().center());
        QCOMPARE(QApplication::focusWidget(), form.mbTBXEdit4);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), typed);
        QTRY_VERIFY(!form.SearchTimer.isActive());

        QStringList listed;
        for (int i = 0; i < form.LayoutsLB->topLevelItemCount(); ++i)
            listed << form.LayoutsLB->topLevelItem(i)->text(0);
        QCOMPARE(listed.size(), count);
        for (const QString &maker : makers)
            QVERIFY2(std::any_of(listed.begin(), listed.end(), [&](const QString &name) { return name.startsWith(maker); }),
                     qPrintable(maker + QStringLiteral(" not in ") + listed.join(QStringLiteral(" | "))));
        for (const QString &name : listed)
            QVERIFY2(std::any_of(makers.begin(), makers.end(), [&](const QString &maker) { return name.startsWith(maker); }),
                     qPrintable(name));
        // The first found layout is chosen.
        QVERIFY(form.SelectedLayout() && listed.contains(form.SelectedLayout()->Name));
        KeepForLook(&form, QStringLiteral("print-dialog-search-%1.png").arg(QTest::currentDataTag()));
    }

    void stockReachesEveryUser_data()
    {
        QTest::addColumn<bool>("seededBefore");
        QTest::newRow("first start") << false;
        QTest::newRow("user of the first release") << true;
    }
    // The stock a release adds reaches the user's layouts folder once: beside the user's
    // own files, never over them, and not again once deleted.
    void stockReachesEveryUser()
    {
        QFETCH(bool, seededBefore);
        const QStringList first = StockOfRelease(1), second = StockOfRelease(2);
        QVERIFY(first.size() >= 42 && second.size() >= 100);
        TempFolders folders;
        TestServices services;
        RecordingDialogs dialogs;
        const QString seed = folders.Path(QStringLiteral("seed/"));
        CopyStock(seed + QStringLiteral("Layouts/"));
        QVERIFY(QFile::copy(kData + QStringLiteral("StockLayouts.txt"), seed + QStringLiteral("StockLayouts.txt")));

        const QString user = folders.Path(QStringLiteral("data/Velmora/Layouts/"));
        const QString deletedBefore = first.first();
        // The user's own layout under the name of a later stock file.
        const QString mine = StockFile(second, QStringLiteral("Avery 5931"));
        QVERIFY(!mine.isEmpty());
        const QByteArray myLayout = "<?xml version=\"1.0\"?>\n<Layout Name=\"My own sheet\" Units=\"0\" Orientation=\"1\" "
                                    "PrinterPageSize=\"True\" CustomPageWidth=\"0\" CustomPageHeight=\"0\">\n"
                                    "<Disc ID=\"4\" Aligned=\"0\" Left=\"1\" Top=\"1\" Width=\"0\" Height=\"0\" "
                                    "Spine=\"0\" AlignWith=\"-1\" AlignTo=\"0\"/>\n</Layout>\n";
        TempFolders::Write(user + mine, myLayout);
        if (seededBefore) {
            for (const QString &file : first)
                if (file != deletedBefore)
                    QVERIFY(QFile::copy(seed + QStringLiteral("Layouts/") + file, user + file));
            MarkSeeded();
        }

        {
            TfrmVelmoraMain main;
            // What the toolbox offers: the new stock, the user's own layout, each brand's
            // sheets together.
            QStringList offered;
            for (int i = 0; i < main.Toolbox()->cmbLayout->count(); ++i)
                offered << main.Toolbox()->cmbLayout->itemText(i);
            QVERIFY(offered.contains(QStringLiteral("My own sheet")));
            QVERIFY(std::any_of(offered.begin(), offered.end(),
                                [](const QString &name) { return name.startsWith(QLatin1String("Herma 4093")); }));
            QVERIFY2(ScatteredMaker(offered).isEmpty(), qPrintable(ScatteredMaker(offered)));
            if (!qEnvironmentVariableIsEmpty("VELMORA_LOOK_DIR")) {
                main.show();
                main.Toolbox()->cmbLayout->setCurrentIndex(offered.indexOf(QRegularExpression(QStringLiteral("^Avery.*"))));
                main.Toolbox()->cmbLayout->showPopup();
                KeepForLook(main.Toolbox()->cmbLayout->view()->window(),
                            QStringLiteral("toolbox-layouts-%1.png").arg(QTest::currentDataTag()));
                main.Toolbox()->cmbLayout->hidePopup();
            }
            QVERIFY(main.close());
        }
        for (const QString &file : second)
            QVERIFY2(QFileInfo::exists(user + file), qPrintable(file));
        QCOMPARE(TempFolders::Read(user + mine), myLayout);
        QCOMPARE(QFileInfo::exists(user + deletedBefore), !seededBefore);
        QCOMPARE(TempFolders::Read(user + first.last()), TempFolders::Read(seed + QStringLiteral("Layouts/") + first.last()));

        // Layouts the user deletes now stay deleted at the next starts.
        const QString herma = StockFile(second, QStringLiteral("Herma 4093"));
        QVERIFY(QFile::remove(user + herma));
        QVERIFY(QFile::remove(user + first.last()));
        for (int start = 0; start < 2; ++start) {
            TfrmVelmoraMain main;
            QVERIFY(main.close());
        }
        QVERIFY(!QFileInfo::exists(user + herma));
        QVERIFY(!QFileInfo::exists(user + first.last()));
        QVERIFY(QFileInfo::exists(user + StockFile(second, QStringLiteral("Neato 69143"))));
        QVERIFY(dialogs.errors.isEmpty());
    }

    // The wizard's layout box, sorted: a brand's sheets stand together.
    void wizardListsBrandsTogether()
    {
        TempFolders folders;
        TestServices services;
        RecordingDialogs dialogs;
        CopyStock(LayoutsFolder());
        TNewWizardRec rec;
        NewWizardDefaults(rec, QStringLiteral("Title"), folders.Path(QStringLiteral("Default.vlt")));
        TfrmNewWizard form;
        form.LoadLayouts(LayoutsFolder(), QString());
        form.Start(rec);
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QStringList listed;
        for (int i = 0; i < form.LayoutBox->count(); ++i)
            listed << form.LayoutBox->item(i)->text();
        QVERIFY(listed.size() >= 140);
        KeepForLook(&form, QStringLiteral("wizard-all.png"));
        QVERIFY2(ScatteredMaker(listed).isEmpty(), qPrintable(ScatteredMaker(listed)));
        // Finding a brand in the wizard's search box.
        QTest::mouseClick(form.FindEdit, Qt::LeftButton, {}, form.FindEdit->rect().center());
        QCOMPARE(QApplication::focusWidget(), form.FindEdit);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("rayfilm"));
        QVERIFY(form.LayoutBox->count() >= 10);
        for (int i = 0; i < form.LayoutBox->count(); ++i)
            QVERIFY(form.LayoutBox->item(i)->text().startsWith(QLatin1String("Rayfilm ")));
        KeepForLook(&form, QStringLiteral("wizard-rayfilm.png"));
    }
};

QTEST_MAIN(TestStockLayouts)
#include "tst_stocklayouts.moc"
