// The print dialog's small tools as a user meets them: the grid dialog (its title, its
// type box for a stored grid, the labels it places drawn at once in the paper preview) and
// layouts whose names make file names longer than the file system takes.
#include "PrintDialogFixture.h"
#include "ShellTestSupport.h"
#include "printing/RenderFixture.h"
#include "support/TestServices.h"
#include "support/UserInput.h"

#include "editor/language/LanguageDispatcher.h"
#include "editor/printdialog/GridLayout.h"
#include "editor/printdialog/LengthEdit.h"
#include "editor/printdialog/PreviewBox.h"
#include "editor/printdialog/PreviewGeometry.h"
#include "editor/printdialog/PrintLayoutForm.h"
#include "model/globals/DataFolders.h"
#include "model/layouts/PrintLayoutFile.h"
#include "model/services/ModelServices.h"
#include "platform/ScreenMetrics.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QFontMetrics>
#include <QtPrintSupport/QPrinter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <memory>

namespace {

// Makes French the language in force, from a language file of one window's section
// ("[Window]\nkey = text\n..."), written into the test's folder.
bool UseFrench(TempFolders &folders, const QByteArray &section)
{
    TempFolders::Write(folders.Path("French.sil"), "Velmora language file 1\nlanguage French\n" + section);
    TLanguageDispatcher &languages = TLanguageDispatcher::Instance();
    return languages.LoadFromFile(folders.Path("French.sil")) && languages.SetActiveLanguage(QStringLiteral("French"));
}

// A layout file in inches on a Letter page; grid is a run of Grid attributes or empty.
QByteArray LayoutXml(const QString &name, const QString &labels = QString(), const QString &grid = QString())
{
    return QStringLiteral("<?xml version=\"1.0\"?>\n<Layout Name=\"%1\" Units=\"0\" Orientation=\"1\" "
                          "PrinterPageSize=\"False\" CustomPageWidth=\"8.500\" CustomPageHeight=\"11.000\" %2 "
                          "Notes=\"\">\n%3</Layout>\n")
        .arg(name, grid, labels)
        .toUtf8();
}

struct Fixture : PrintFormFixture
{
    Fixture()
    {
        // The print tutorial's balloons have been seen.
        SetSetting(QStringLiteral("TutPrint"), false);
        printer.setResolution(300);
    }
    // The dialog over the design, every label type shown as a green picture of its size.
    TPrintLayoutForm &Open()
    {
        NewForm();
        form->LoadLayouts();
        form->show();
        return *form;
    }
    // The button the user clicks for an action of the labels group or the toolbar.
    QWidget *ButtonOf(const char *action) const
    {
        QAction *a = form->Action(QLatin1String(action));
        if (QWidget *w = form->ToolBar->widgetForAction(a))
            return w;
        for (QToolButton *b : form->findChildren<QToolButton *>())
            if (b->defaultAction() == a)
                return b;
        return nullptr;
    }
};

// Replaces what a box holds by text as a user does: click, select all, type.
void TypeOver(QWidget *box, const QString &text)
{
    UserInput::Click(box);
    UserInput::Key(Qt::Key_A, Qt::ControlModifier);
    UserInput::Type(text);
}

// Puts text on the clipboard and pastes it over what the box holds.
void PasteOver(QWidget *box, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    UserInput::Click(box);
    UserInput::Key(Qt::Key_A, Qt::ControlModifier);
    UserInput::Key(Qt::Key_V, Qt::ControlModifier);
}

// The layout files of the layouts folder.
QStringList LayoutFiles()
{
    return QDir(LayoutsFolder()).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
}

} // namespace

class TestPrintLayoutTools : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The window system shows the grid dialog's whole title with the program's name, in a
    // bold title font beside the title bar's buttons.
    void gridDialogShowsItsWholeTitle()
    {
        const QString program = QGuiApplication::applicationDisplayName();
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Velmora"));
        const auto restore = qScopeGuard([program] { QGuiApplication::setApplicationDisplayName(program); });
        Fixture f;
        f.Write("a.xml", LayoutXml("Empty"));
        TPrintLayoutForm &form = f.Open();
        QVERIFY(UserInput::Activate(&form));
        QString title;
        int width = 0;
        f.dialogs.onModal = [&](QDialog &d) {
            if (UserInput::Activate(&d)) {
                title = d.windowTitle();
                width = d.frameGeometry().width();
            }
            return int(QDialog::Rejected);
        };
        UserInput::Click(f.ButtonOf("AGridLayout"));
        QCOMPARE(title, QStringLiteral("Create grid layout"));
        QFont bold = QApplication::font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        const int needed = metrics.horizontalAdvance(title + QStringLiteral(" \u2014 Velmora")) + 7 * metrics.height();
        QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 px, %2 needed").arg(width).arg(needed)));
    }

    // The labels a grid places show the design's picture in the paper preview as soon as the
    // grid dialog closes, not blank frames until the preview is scaled again.
    void gridLabelsAreDrawnAtOnce()
    {
        Fixture f;
        f.Write("a.xml", LayoutXml("Empty"));
        TPrintLayoutForm &form = f.Open();
        QVERIFY(UserInput::Activate(&form));
        f.dialogs.onModal = [](QDialog &d) {
            auto *grid = qobject_cast<TfrmGridLayout *>(&d);
            if (!grid || !UserInput::Activate(grid))
                return int(QDialog::Rejected);
            // Two rows of fronts (the design's 4.75 x 4.7 in) from 0.5 in off both edges,
            // 0.2 in apart.
            TypeOver(grid->SpinRows, QStringLiteral("2"));
            TypeOver(grid->EdgeLeft, QStringLiteral("0.5"));
            TypeOver(grid->EdgeTop, QStringLiteral("0.5"));
            TypeOver(grid->DistVer, QStringLiteral("0.2"));
            UserInput::Click(grid->findChild<QPushButton *>(QStringLiteral("OKB")));
            return grid->result();
        };
        UserInput::Click(f.ButtonOf("AGridLayout"));
        TPrintLayout *layout = form.SelectedLayout();
        QVERIFY(layout);
        QCOMPARE(layout->Items.size(), size_t(2));
        QCOMPARE(form.ListView1->topLevelItemCount(), 2);
        QTRY_VERIFY(!form.pb->grab().isNull());
        const QImage shown = form.pb->grab().toImage();
        const TPreviewMapping map(ScreenPPI(), form.pb->size(), form.PaperInches());
        for (const auto &item : layout->Items) {
            const QRect r = map.LabelRect(*item);
            QVERIFY2(r.width() > 20 && r.height() > 20, "the labels are too small to look at");
            for (const QPoint at : {r.center(), r.topLeft() + QPoint(4, 4), r.bottomRight() - QPoint(4, 4)}) {
                const QColor c = shown.pixelColor(at);
                QVERIFY2(c.green() > 120 && c.red() < 60 && c.blue() < 60,
                         qPrintable(QStringLiteral("%1 at %2,%3").arg(c.name()).arg(at.x()).arg(at.y())));
            }
        }
    }

    // A stored grid shows its own values; a grid of a type the box does not list (a sleeve,
    // a second disc, a number no type has) shows "Business Card".
    void storedGridIsShown_data()
    {
        QTest::addColumn<int>("gridId");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("widthCaption");
        QTest::addColumn<bool>("heightShown");
        QTest::addColumn<bool>("french");
        QTest::newRow("disc") << 4 << "Disc" << "Diameter" << false << false;
        QTest::newRow("DVD box") << 5 << "DVD/BD box" << "Width" << true << false;
        QTest::newRow("sleeve") << 8 << "Business Card" << "Width" << true << false;
        QTest::newRow("second disc") << 9 << "Business Card" << "Width" << true << false;
        QTest::newRow("no such type") << 42 << "Business Card" << "Width" << true << false;
        // The size captions of a stored grid are in the user's language.
        QTest::newRow("disc, French") << 4 << "Disc" << "Diam\u00e8tre" << false << true;
        QTest::newRow("DVD box, French") << 5 << "DVD/BD box" << "Largeur" << true << true;
    }
    void storedGridIsShown()
    {
        QFETCH(int, gridId);
        QFETCH(QString, type);
        QFETCH(QString, widthCaption);
        QFETCH(bool, heightShown);
        QFETCH(bool, french);
        Fixture f;
        TLanguageDispatcher &languages = TLanguageDispatcher::Instance();
        const auto reset = qScopeGuard([&languages] { languages.Reset(); });
        if (french) {
            QVERIFY(UseFrench(f.folders, "[frmGridLayout]\n"
                                         "IDS_0 = Largeur\n"
                                         "IDS_1 = Diam\u00e8tre\n"));
        }
        const QString grid = QStringLiteral("GridInfoPresent=\"True\" GridID=\"%1\" GridRows=\"2\" GridColumns=\"3\" "
                                            "GridLeft=\"0.250\" GridTop=\"0.500\" GridWidth=\"4.600\" "
                                            "GridHeight=\"1.600\" GridDistH=\"0.100\" GridDistV=\"0.300\"")
                                 .arg(gridId);
        f.Write("a.xml", LayoutXml("Grid", QStringLiteral("<L ID=\"4\" Aligned=\"0\" Left=\"0\" Top=\"0\" "
                                                          "AlignWith=\"-1\" AlignTo=\"0\"/>\n"),
                                   grid));
        TPrintLayoutForm &form = f.Open();
        QVERIFY(UserInput::Activate(&form));
        f.dialogs.answerYes = true; // the layout's labels may be replaced
        QStringList shown;
        f.dialogs.onModal = [&](QDialog &d) {
            auto *g = qobject_cast<TfrmGridLayout *>(&d);
            if (!g || !UserInput::Activate(g))
                return int(QDialog::Rejected);
            shown << g->ComboBox1->currentText() << QString::number(g->SpinRows->value())
                  << QString::number(g->SpinColumns->value()) << g->EdgeLeft->text() << g->EdgeTop->text()
                  << g->LabWidth->text() << g->DistHor->text() << g->DistVer->text() << g->LabelWidth->text()
                  << (g->LabHeight->isVisible() ? g->LabHeight->text() : QStringLiteral("hidden"));
            UserInput::Click(g->findChild<QPushButton *>(QStringLiteral("CancelB")));
            return g->result();
        };
        UserInput::Click(f.ButtonOf("AGridLayout"));
        QCOMPARE(shown, (QStringList{type, "2", "3", "0.250", "0.500", "4.600", "0.100", "0.300", widthCaption,
                                     heightShown ? QStringLiteral("1.600") : QStringLiteral("hidden")}));
        // Cancel leaves the layout's labels alone.
        QCOMPARE(form.SelectedLayout()->Items.size(), size_t(1));
    }

    // The program's own PDF printer is named in the user's language.
    void pdfPrinterNamedInUsersLanguage()
    {
        Fixture f;
        f.Write("a.xml", LayoutXml("A"));
        TLanguageDispatcher &languages = TLanguageDispatcher::Instance();
        const auto reset = qScopeGuard([&languages] { languages.Reset(); });
        QVERIFY(UseFrench(f.folders, "[PrintLayoutForm]\n"
                                     "PdfPrinter = Imprimer dans un fichier PDF\n"));
        TPrintLayoutForm &form = f.Open();
        QVERIFY(UserInput::Activate(&form));
        QCOMPARE(form.PrinterName->text(), QStringLiteral("Imprimer dans un fichier PDF"));
    }

    // The label types are named in the user's language: in the labels list, and as the
    // element names of a layout saved from the dialog (readers ignore those names).
    void labelTypesNamedInUsersLanguage()
    {
        Fixture f;
        const QString label = QStringLiteral("<L ID=\"%1\" Aligned=\"0\" Left=\"0\" Top=\"0\" AlignWith=\"-1\" "
                                             "AlignTo=\"0\"/>\n");
        f.Write("a.xml", LayoutXml("Three", label.arg(1) + label.arg(1) + label.arg(4)));
        TLanguageDispatcher &languages = TLanguageDispatcher::Instance();
        const auto reset = qScopeGuard([&languages] { languages.Reset(); });
        QVERIFY(UseFrench(f.folders, "[PrintLayoutForm]\n"
                                     "IDS_0 = Recto\n"
                                     "IDS_3 = Disque\n"));
        TPrintLayoutForm &form = f.Open();
        QVERIFY(UserInput::Activate(&form));
        QStringList captions;
        for (int i = 0; i < form.ListView1->topLevelItemCount(); ++i)
            captions << form.ListView1->topLevelItem(i)->text(0);
        QCOMPARE(captions, (QStringList{"Recto", "Recto (2)", "Disque"}));
        TypeOver(form.LayoutName, QStringLiteral("Trois"));
        UserInput::Click(f.ButtonOf("ASave"));
        const QByteArray saved = TempFolders::Read(LayoutsFolder() + QStringLiteral("a.xml"));
        QVERIFY2(saved.contains("<Recto ID=\"1\"") && saved.contains("<Disque ID=\"4\""), saved.constData());
        // Once the dialog is gone the names are the built-in ones again.
        f.form.reset();
        QCOMPARE(LayoutTypeName(1), QStringLiteral("Front"));
    }

    // Each entry of the labels list shows the picture of its label type, the same for the
    // labels of one type, as the add-label menu shows it beside the type's name.
    void labelsShowTheirTypesPictures()
    {
        Fixture f;
        const QString label = QStringLiteral("<L ID=\"%1\" Aligned=\"0\" Left=\"0\" Top=\"0\" AlignWith=\"-1\" "
                                             "AlignTo=\"0\"/>\n");
        f.Write("a.xml", LayoutXml("Three", label.arg(1) + label.arg(1) + label.arg(4)));
        TPrintLayoutForm &form = f.Open();
        QVERIFY(UserInput::Activate(&form));
        QCOMPARE(form.ListView1->topLevelItemCount(), 3);
        auto shown = [&form](int row) {
            return form.ListView1->topLevelItem(row)->icon(0).pixmap(QSize(16, 16)).toImage();
        };
        const QImage front = shown(0);
        QVERIFY(!front.isNull());
        QCOMPARE(shown(1), front);
        QVERIFY(!shown(2).isNull());
        QVERIFY(shown(2) != front);
        // The add-label menu shows the same pictures.
        for (QAction *a : form.AddLabelMenu->actions())
            QVERIFY2(!a->icon().isNull(), qPrintable(a->text()));
    }

    // A layout whose name is longer than a file name may be is saved, and imported, under a
    // name cut to the file system's 255 bytes; a second one of the same name gets " (2)".
    void longNamesAreSavedAndImported_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fileStart");
        QTest::addColumn<int>("kept"); // characters of the name in the file name
        QTest::newRow("300 letters") << QString(300, QLatin1Char('n')) << "n" << 251;
        QTest::newRow("84 CJK") << QString(84, QChar(0x6F22)) << QString(QChar(0x6F22)) << 83;
        QTest::newRow("70 emoji") << QString::fromUtf8("\xF0\x9F\x98\x80").repeated(70)
                                  << QString::fromUtf8("\xF0\x9F\x98\x80") << 62 * 2;
    }
    void longNamesAreSavedAndImported()
    {
        QFETCH(QString, name);
        QFETCH(QString, fileStart);
        QFETCH(int, kept);
        Fixture f;
        f.Write("a.xml", LayoutXml("A"));
        TPrintLayoutForm &form = f.Open();
        QVERIFY(UserInput::Activate(&form));
        for (int n = 1; n <= 2; ++n) {
            UserInput::Click(f.ButtonOf("ANew"));
            PasteOver(form.LayoutName, name);
            QCOMPARE(form.SelectedLayout()->Name, name);
            UserInput::Click(f.ButtonOf("ASave"));
            QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join(QLatin1Char('\n'))));
        }
        const QString base = name.left(kept);
        QStringList expected{QStringLiteral("a.xml"), base + QStringLiteral(".xml")};
        // The number takes the room of the last characters.
        const QString second = QStringLiteral(" (2).xml");
        QString cut = base;
        while ((cut + second).toUtf8().size() > 255)
            cut.chop(cut.at(cut.size() - 1).isLowSurrogate() ? 2 : 1);
        expected << cut + second;
        std::sort(expected.begin(), expected.end());
        QCOMPARE(LayoutFiles(), expected);
        for (const QString &file : LayoutFiles()) {
            QVERIFY(file.startsWith(QLatin1Char('a')) || file.startsWith(fileStart));
            QVERIFY(QFileInfo(file).fileName().toUtf8().size() <= 255);
        }

        // The same name imported from a file of the user's: a third file, the name whole.
        const QString source = f.folders.Path(QStringLiteral("mine.xml"));
        TempFolders::Write(source, LayoutXml(name.toHtmlEscaped()));
        f.dialogs.onModal = [&source](QDialog &d) {
            auto *file = qobject_cast<QFileDialog *>(&d);
            if (!file)
                return int(QDialog::Rejected);
            file->selectFile(source);
            return int(QDialog::Accepted);
        };
        QWidget *list = form.LayoutsLB->viewport();
        UserInput::Click(list, QPoint(10, 10), Qt::RightButton);
        QTRY_VERIFY(form.LayoutMenu->isVisible());
        UserInput::Click(form.LayoutMenu, form.LayoutMenu->actionGeometry(form.Action("AImportFile")).center());
        QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join(QLatin1Char('\n'))));
        QCOMPARE(LayoutFiles().size(), 4);
        int named = 0;
        for (const QString &file : LayoutFiles()) {
            QVERIFY(file.toUtf8().size() <= 255);
            auto layout = TPrintLayout::CreateWithOwnItems(LayoutsFolder() + file);
            named += layout->Name == name;
        }
        QCOMPARE(named, 3);
        QVERIFY(QFileInfo::exists(source));
    }
};

QTEST_MAIN(TestPrintLayoutTools)
#include "tst_printlayouttools.moc"
