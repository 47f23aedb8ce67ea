// The print dialog as a window on a 1024×768 screen: every way of closing it from every
// place that opens it, its size on a small screen in any language, the paper preview
// turned as the sheet prints and a renamed layout kept in sight.
#include "support/OffscreenScreen.h"
#include "support/TestServices.h"
#include "support/UserInput.h"
#include "PrintDialogFixture.h"
#include "ShellTestSupport.h"
#include "TestPaths.h"

#include "editor/document/Doc.h"
#include "editor/labelprops/LabelProperties.h"
#include "editor/language/LanguageDispatcher.h"
#include "editor/main/DocumentManager.h"
#include "editor/main/PrintCommands.h"
#include "editor/main/VelmoraMain.h"
#include "editor/printdialog/LengthEdit.h"
#include "editor/printdialog/PreviewBox.h"
#include "editor/printdialog/PrintLayoutForm.h"
#include "model/document/CDLabel.h"
#include "model/globals/DataFolders.h"
#include "model/services/ModelServices.h"
#include "model/settings/RegistryCenter.h"
#include "platform/ScreenMetrics.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtPrintSupport/QPrinter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <memory>

namespace {

QByteArray LayoutXml(const QString &name, const QString &labels, const QString &attributes, const QString &notes = QString())
{
    return QStringLiteral("<?xml version=\"1.0\"?>\n<Layout Name=\"%1\" %2 Notes=\"%3\">\n%4</Layout>\n")
        .arg(name.toHtmlEscaped(), attributes, notes.toHtmlEscaped(), labels)
        .toUtf8();
}

QByteArray LayoutXml(const QString &name, const QString &labels = QString())
{
    return LayoutXml(name, labels,
                     QStringLiteral("Units=\"0\" MediaType=\"0\" Orientation=\"1\" PrinterPageSize=\"True\" "
                                    "CustomPageWidth=\"8.500\" CustomPageHeight=\"11.000\""));
}

// A front label at (1, 1) inches, from the design's size.
QString FrontLabel()
{
    return QStringLiteral("<L ID=\"1\" Aligned=\"0\" Left=\"1\" Top=\"1\" AlignWith=\"-1\" AlignTo=\"0\"/>\n");
}

// The main window over a new design, with its print commands printing to a PDF file.
struct MainFixture : PrintMainFixture
{
    MainFixture() { printer.setOutputFileName(folders.Path(QStringLiteral("sheet.pdf"))); }
};

// The dialog by itself over a design, for what concerns the dialog alone.
struct FormFixture : PrintFormFixture
{
    FormFixture() { SetSetting(QStringLiteral("TutPrint"), false); }
    TPrintLayoutForm &Open(const QString &last, bool compact = false)
    {
        NewForm();
        form->CompactMode = compact;
        form->LastLayoutName = last;
        form->LoadLayouts();
        UserInput::Activate(form.get());
        return *form;
    }
};

// A language "Long" whose print dialog texts are the French ones three times over.
QString TripleLengthLanguage(TempFolders &folders)
{
    QFile french(QStringLiteral(VELMORA_SOURCE_DIR "/data/French.sil"));
    if (!french.open(QIODevice::ReadOnly))
        return QString();
    QByteArray out = "Velmora language file 1\nlanguage Long\n[PrintLayoutForm]\n";
    bool inForm = false;
    const QList<QByteArray> lines = french.readAll().split('\n');
    for (QByteArray line : lines) {
        line = line.trimmed();
        if (line.startsWith("language "))
            inForm = false;
        if (line.startsWith('[')) {
            inForm = line == "[PrintLayoutForm]";
            continue;
        }
        const int equals = line.indexOf('=');
        if (!inForm || equals < 0 || line.startsWith('#'))
            continue;
        const QByteArray key = line.left(equals).trimmed();
        const QByteArray text = line.mid(equals + 1).trimmed();
        if (key.endsWith(".Filter"))
            continue; // a filter keeps its number of entries
        out += key + " = " + text + ' ' + text + ' ' + text + '\n';
    }
    const QString file = folders.Path(QStringLiteral("Long.sil"));
    TempFolders::Write(file, out);
    return file;
}

// The paper's size as the preview shows it: the part of the picture that is not the grey
// background, less the shadow's 5 pixels.
QSize ShownPaper(const QImage &preview)
{
    QRect shown;
    for (int y = 0; y < preview.height(); ++y)
        for (int x = 0; x < preview.width(); ++x)
            if (preview.pixelColor(x, y) != QColor(128, 128, 128))
                shown |= QRect(x, y, 1, 1);
    return shown.size() - QSize(5, 5);
}

// Wholly inside the window and the widget found at its centre: a click there reaches it.
bool Reachable(QWidget *window, QWidget *widget)
{
    if (!widget->isVisible())
        return false;
    const QRect r(widget->mapTo(window, QPoint(0, 0)), widget->size());
    if (!window->rect().contains(r))
        return false;
    QWidget *hit = window->childAt(r.center());
    return hit == widget || (hit && widget->isAncestorOf(hit));
}

} // namespace

class TestPrintDialogWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A saved layout's label gets Left 1.5 typed (Tab leaves the box); then the dialog is
    // closed. From File > Print, from "Get From Print Layout" and from it while the label
    // properties are open, each way out asks about the layout: Cancel keeps the dialog
    // and the edit, No leaves the file as it was, Yes writes the new value.
    void everyCloseAsksAboutChanges_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("answer");
        const char *const answers[] = {"cancel", "no", "yes"};
        const int values[] = {DialogServices::Cancel, DialogServices::No, DialogServices::Yes};
        for (const char *opener : {"print", "toolbox", "properties"}) {
            for (const char *path : {"button", "escape", "titlebar", "ok"}) {
                if (QByteArray(path) == "ok" && QByteArray(opener) == "print")
                    continue; // Print asks too, and then prints (the print dialog's own tests)
                for (int i = 0; i < 3; ++i)
                    QTest::addRow("%s, %s, %s", opener, path, answers[i]) << opener << path << values[i];
            }
        }
    }
    void everyCloseAsksAboutChanges()
    {
        QFETCH(QString, opener);
        QFETCH(QString, path);
        QFETCH(int, answer);
        MainFixture f;
        const QByteArray saved = LayoutXml(QStringLiteral("Layout A"), FrontLabel());
        TempFolders::Write(LayoutsFolder() + QStringLiteral("a.xml"), saved);
        f.dialogs.threeWayAnswer = DialogServices::TAnswer(answer);
        std::unique_ptr<TfrmLabelProperties> properties;
        if (opener == QLatin1String("properties")) {
            properties = std::make_unique<TfrmLabelProperties>();
            properties->Fill(*f.documents->ActiveDoc()->Label(), {}, 0, siFront);
            frmLabelProperties = properties.get();
        }
        const auto noProperties = qScopeGuard([] { frmLabelProperties = nullptr; });

        QString edited, shownAfterCancel;
        bool stayed = false;
        int asked = -1;
        f.dialogs.onModal = [&](QDialog &d) {
            if (qobject_cast<QFileDialog *>(&d))
                return int(QDialog::Rejected);
            auto &form = static_cast<TPrintLayoutForm &>(d);
            form.setWindowModality(Qt::ApplicationModal);
            if (!UserInput::Activate(&form))
                return int(QDialog::Rejected);
            ClickEntry(form.LayoutsLB, Entry(form.LayoutsLB, QStringLiteral("Layout A")));
            ClickEntry(form.ListView1, form.ListView1->topLevelItem(0));
            form.GroupsScroll->ensureWidgetVisible(form.Edit4); // scrolled to, where the screen is short
            UserInput::Click(form.Edit4);
            UserInput::Key(Qt::Key_End);
            for (int i = form.Edit4->text().size(); i > 0; --i)
                UserInput::Key(Qt::Key_Backspace);
            UserInput::Type(QStringLiteral("1.5"));
            UserInput::Key(Qt::Key_Tab);
            edited = form.Edit4->text();
            if (!form.Action(QStringLiteral("ASave"))->isEnabled())
                return int(QDialog::Rejected);
            f.dialogs.questions.clear();
            if (path == QLatin1String("button"))
                UserInput::Click(form.CancelB);
            else if (path == QLatin1String("ok"))
                UserInput::Click(form.OKB);
            else if (path == QLatin1String("escape"))
                UserInput::Key(Qt::Key_Escape);
            else
                UserInput::CloseFromTitleBar(&form);
            QCoreApplication::processEvents();
            asked = int(f.dialogs.questions.size());
            stayed = form.isVisible();
            if (stayed) {
                shownAfterCancel = form.Edit4->text() + QLatin1Char('|') + QString::number(form.SelectedLayout()->Items[0]->Left)
                                   + QLatin1Char('|') + (form.Action(QStringLiteral("ASave"))->isEnabled() ? "save" : "-");
                // Out at last, leaving the edit unsaved.
                f.dialogs.threeWayAnswer = DialogServices::No;
                UserInput::Click(form.CancelB);
            }
            return form.result();
        };
        f.main->Action(opener == QLatin1String("print") ? QStringLiteral("APrint") : QStringLiteral("AGetDimFromLayout"))
            ->trigger();
        QCOMPARE(f.dialogs.modals.count(QStringLiteral("PrintLayoutForm")), 1);
        QCOMPARE(edited, QStringLiteral("1.500"));
        QCOMPARE(asked, 1);
        QCOMPARE(f.dialogs.questions.value(0),
                 QStringLiteral("You have changed print layout \"Layout A\".\nDo you want to save the changes?"));
        QCOMPARE(stayed, answer == DialogServices::Cancel);
        if (stayed)
            QCOMPARE(shownAfterCancel, QStringLiteral("1.500|1.5|save"));
        const QByteArray file = TempFolders::Read(LayoutsFolder() + QStringLiteral("a.xml"));
        if (answer == DialogServices::Yes)
            QVERIFY2(file.contains("Left=\"1.500\""), file.constData());
        else
            QCOMPARE(file, saved);
        QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join('\n')));
    }

    // On a 1024×768 screen the dialog lies within the screen's free area, in the full and
    // the compact arrangement, in English, in French and with texts three times as long:
    // Preview, the disc-printing button, Print and Close show whole and take the click,
    // and the groups' last box can be scrolled to.
    void fitsTheSmallScreen_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::addColumn<QString>("language");
        for (bool compact : {false, true})
            for (const char *language : {"English", "French", "Long"})
                QTest::addRow("%s, %s", compact ? "compact" : "full", language) << compact << QString::fromLatin1(language);
    }
    void fitsTheSmallScreen()
    {
        QFETCH(bool, compact);
        QFETCH(QString, language);
        const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
        if (room.width() > 1024 || room.height() > 768)
            QSKIP("the screen is larger than 1024×768 (the offscreen platform makes one that size)");
        FormFixture f;
        TLanguageDispatcher &languages = TLanguageDispatcher::Instance();
        const auto reset = qScopeGuard([&languages] { languages.Reset(); });
        if (language == QLatin1String("French")) {
            QVERIFY(languages.LoadFromFile(QStringLiteral(VELMORA_SOURCE_DIR "/data/French.sil")));
            QVERIFY(languages.SetActiveLanguage(QStringLiteral("French")));
        } else if (language == QLatin1String("Long")) {
            const QString file = TripleLengthLanguage(f.folders);
            QVERIFY(!file.isEmpty());
            QVERIFY(languages.LoadFromFile(file));
            QVERIFY(languages.SetActiveLanguage(QStringLiteral("Long")));
        }
        const QString longName = QStringLiteral("A layout name as long as a brand, a product line and a part number: ")
                                 + QString(60, QLatin1Char('W'));
        TempFolders::Write(LayoutsFolder() + QStringLiteral("a.xml"),
                           LayoutXml(longName, FrontLabel(),
                                     QStringLiteral("Units=\"0\" MediaType=\"0\" Orientation=\"1\" PrinterPageSize=\"True\" "
                                                    "CustomPageWidth=\"8.500\" CustomPageHeight=\"11.000\""),
                                     QString(400, QLatin1Char('N'))));
        TPrintLayoutForm &form = f.Open(longName, compact);
        QTest::qWait(50);
        QVERIFY2(room.contains(form.frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3×%4 (minimum %5×%6)")
                                .arg(form.frameGeometry().x()).arg(form.frameGeometry().y())
                                .arg(form.frameGeometry().width()).arg(form.frameGeometry().height())
                                .arg(form.minimumSizeHint().width()).arg(form.minimumSizeHint().height())));
        for (QWidget *button : {static_cast<QWidget *>(form.mbTBXButton1), static_cast<QWidget *>(form.Button1),
                                static_cast<QWidget *>(form.OKB), static_cast<QWidget *>(form.CancelB)})
            QVERIFY2(Reachable(&form, button), qPrintable(button->objectName()));
        QVERIFY(Reachable(&form, form.LayoutsLB));
        QVERIFY(Reachable(&form, form.pb));
        if (!compact) {
            // The last box of the groups comes into view when scrolled to (its start, where
            // texts three times as long make the groups wider than the column).
            form.GroupsScroll->ensureWidgetVisible(form.mbTBXEdit2);
            QWidget *box = form.mbTBXEdit2;
            const QPoint start = box->mapTo(&form, QPoint(8, box->height() / 2));
            QVERIFY(form.GroupsScroll->geometry().contains(start));
            QCOMPARE(form.childAt(start), box);
        }
        UserInput::Click(form.CancelB);
        QVERIFY(!form.isVisible());
    }

    // A layout whose orientation is stored as 0 shows the landscape picture pressed and
    // prints landscape: the preview shows the paper landscape too, on the printer's page
    // as on its own page size.
    void previewTurnsThePaperAsItPrints_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<bool>("printerPage");
        QTest::addColumn<bool>("landscape");
        QTest::newRow("0, printer's page") << 0 << true << true;
        QTest::newRow("0, own page") << 0 << false << true;
        QTest::newRow("1, printer's page") << 1 << true << false;
        QTest::newRow("2, printer's page") << 2 << true << true;
        QTest::newRow("2, own page") << 2 << false << true;
    }
    void previewTurnsThePaperAsItPrints()
    {
        QFETCH(int, orientation);
        QFETCH(bool, printerPage);
        QFETCH(bool, landscape);
        FormFixture f;
        TempFolders::Write(LayoutsFolder() + QStringLiteral("other.xml"), LayoutXml(QStringLiteral("Other"), FrontLabel()));
        TempFolders::Write(LayoutsFolder() + QStringLiteral("a.xml"),
                           LayoutXml(QStringLiteral("Turned"), FrontLabel(),
                                     QStringLiteral("Units=\"0\" MediaType=\"0\" Orientation=\"%1\" PrinterPageSize=\"%2\" "
                                                    "CustomPageWidth=\"8.500\" CustomPageHeight=\"11.000\"")
                                         .arg(orientation)
                                         .arg(printerPage ? "True" : "False")));
        TPrintLayoutForm &form = f.Open(QStringLiteral("Other"));
        ClickEntry(form.LayoutsLB, Entry(form.LayoutsLB, QStringLiteral("Turned")));
        QCOMPARE(form.LayoutName->text(), QStringLiteral("Turned"));
        QCOMPARE(form.Image2->isChecked(), landscape);
        const QSize paper = ShownPaper(form.PreviewBitmap);
        QVERIFY2(landscape ? paper.width() > paper.height() : paper.width() < paper.height(),
                 qPrintable(QStringLiteral("%1×%2").arg(paper.width()).arg(paper.height())));
        // The sheet printed takes the same turn.
        QCOMPARE(f.printer.pageLayout().orientation(), landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    }

    // A layout renamed in the Name box moves to its new place in the sorted list, and the
    // list shows it there.
    void renamedLayoutStaysInSight()
    {
        FormFixture f;
        for (int i = 1; i <= 60; ++i)
            TempFolders::Write(LayoutsFolder() + QStringLiteral("l%1.xml").arg(i),
                               LayoutXml(QStringLiteral("Layout %1").arg(i, 2, 10, QLatin1Char('0')), FrontLabel()));
        TPrintLayoutForm &form = f.Open(QStringLiteral("Layout 01"));
        QTreeWidgetItem *entry = Entry(form.LayoutsLB, QStringLiteral("Layout 01"));
        QVERIFY(entry && entry->isSelected());
        UserInput::Click(form.LayoutName);
        UserInput::Key(Qt::Key_A, Qt::ControlModifier);
        UserInput::Type(QStringLiteral("Zeta"));
        QCOMPARE(entry->text(0), QStringLiteral("Zeta"));
        QCOMPARE(form.LayoutsLB->indexOfTopLevelItem(entry), form.LayoutsLB->topLevelItemCount() - 1);
        QCoreApplication::processEvents();
        const QRect shown = form.LayoutsLB->visualItemRect(entry);
        QVERIFY2(!shown.isEmpty() && form.LayoutsLB->viewport()->rect().contains(shown),
                 qPrintable(QStringLiteral("%1,%2 in %3").arg(shown.top()).arg(shown.bottom()).arg(form.LayoutsLB->viewport()->height())));
        QVERIFY(entry->isSelected());
    }
};

QTEST_MAIN_ON_SCREEN(TestPrintDialogWindow, 1024, 768)
#include "tst_printdialogwindow.moc"
