// Pictures read from files as the user inserts them, with a second design open: every PNG
// keeps its transparency whichever command reads it, hostile files are refused or read as
// what they draw, and the hourglass shows while a file is read and placed, never while a
// question is asked.
#include "support/UserInput.h"
#include "MainWindowFixture.h"
#include "ShellTestSupport.h"
#include "TestPaths.h"
#include "editor/dialogs/DialogRoutines.h"
#include "editor/main/MainCommands.h"
#include "editor/picturedialogs/PicProp.h"
#include "editor/picturedialogs/PictureDialogs.h"
#include "editor/services/EditorServices.h"
#include "model/objects/CDImage.h"
#include "model/services/ModelServices.h"
#include "model/settings/RegistryCenter.h"

#include <QtCore/QDir>
#include <QtGui/QAction>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolBar>
#include <functional>
#include <memory>

namespace {

// The shape of the pointer the application shows over its windows; -1 for the ordinary one.
int PointerShape()
{
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor ? int(cursor->shape()) : -1;
}

// The editor's services, noting the pointer while the unreadable-file message is made.
class PointerServices : public TEditorServices
{
public:
    using TEditorServices::TEditorServices;
    QString MainText(const QString &id) override
    {
        if (id == QLatin1String("IDS_13"))
            whileReading << PointerShape();
        return TEditorServices::MainText(id);
    }
    QList<int> whileReading;
};

// Dialogs that note the pointer shown while they are up.
class PointerDialogs : public RecordingDialogs
{
public:
    int RunModal(QDialog &dialog) override
    {
        if (!qobject_cast<QFileDialog *>(&dialog))
            whileAsked << PointerShape();
        return RecordingDialogs::RunModal(dialog);
    }
    void ShowError(QWidget *parent, const QString &text) override
    {
        whileAsked << PointerShape();
        RecordingDialogs::ShowError(parent, text);
    }
    QList<int> whileAsked;
};

// Answers a file dialog as a user does: the name typed into the name box, then Enter.
int TypeFileName(QFileDialog &d, const QString &name)
{
    if (!UserInput::Activate(&d))
        return int(QDialog::Rejected);
    auto *edit = d.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    UserInput::Click(edit);
    UserInput::Key(Qt::Key_A, Qt::ControlModifier);
    UserInput::Type(name);
    UserInput::Key(Qt::Key_Return);
    d.hide();
    return d.result();
}

QString FixturePath(const char *name)
{
    return QStringLiteral(VELMORA_FIXTURES "/pictures/") + QLatin1String(name);
}

struct Fixture : TMainWindowFixture
{
    Fixture()
    {
        RegisterPictureDialogs();
        services = std::make_unique<PointerServices>(main->RC(), main.get());
        SetServices(services.get());
        new TMainCommands(main.get());
        // A second design, the active one; the first must stay as it is.
        first = doc;
        mgr->ANewExecute();
        doc = dynamic_cast<TfrmDoc *>(main->ActiveDocument());
        doc->ResetUndo();
        pointerDialogs.onModal = [this](QDialog &d) {
            if (auto *fd = qobject_cast<QFileDialog *>(&d))
                return TypeFileName(*fd, fileName);
            return onOther ? onOther(d) : int(QDialog::Rejected);
        };
        main->resize(1100, 760);
        main->show();
        (void)QTest::qWaitForWindowExposed(main.get());
    }
    ~Fixture()
    {
        DialogRoutines() = TDialogRoutines();
        SetServices(nullptr);
        main.reset(); // while the dialogs that answer it are still installed
    }
    // A click on the edit toolbar's button of a command.
    void clickTool(const char *action)
    {
        QWidget *button = main->Toolbar(QStringLiteral("TBEditToolbar"))->widgetForAction(main->Action(QLatin1String(action)));
        QVERIFY2(button && button->isEnabled(), action);
        UserInput::Click(button);
    }
    // Insert > Picture from the edit toolbar, the file's name typed into the dialog.
    void insert(const QString &path)
    {
        fileName = path;
        clickTool("AInsertPicture");
    }
    // A command of a submenu of the menu bar chosen with the mouse.
    void chooseSubmenuItem(const char *menuName, const char *submenuName, const char *action)
    {
        QMenu *menu = main->MainMenu(QLatin1String(menuName));
        QMenu *submenu = main->MainMenu(QLatin1String(submenuName));
        QMenuBar *bar = main->menuBar();
        QVERIFY(menu && submenu && UserInput::Activate(main.get()));
        main->UpdateCommandStates();
        UserInput::Click(bar, bar->actionGeometry(menu->menuAction()).center());
        QTRY_VERIFY(menu->isVisible());
        UserInput::Click(menu, menu->actionGeometry(submenu->menuAction()).center());
        QTRY_VERIFY(submenu->isVisible());
        QAction *item = main->Action(QLatin1String(action));
        QVERIFY2(item && item->isEnabled(), action);
        UserInput::Click(submenu, submenu->actionGeometry(item).center());
    }
    // The zoom typed into the zoom box, then Enter.
    void typeZoom(int zoom)
    {
        auto *box = main->findChild<QComboBox *>(QStringLiteral("TBXComboBoxItem1"));
        QVERIFY(box && box->lineEdit() && UserInput::Activate(main.get()));
        UserInput::Click(box->lineEdit());
        UserInput::Key(Qt::Key_A, Qt::ControlModifier);
        UserInput::Type(QString::number(zoom));
        UserInput::Key(Qt::Key_Return);
    }
    QImage canvas() const { return doc->PaintBox1()->grab().toImage(); }
    TCDImage *picture(int index = 0) const
    {
        return index < side()->Objects->Count() ? dynamic_cast<TCDImage *>(side()->Objects->GetItem(index)) : nullptr;
    }
    int objectsOfFirst() const { return first->Label()->CurrentSide()->Objects->Count(); }

    PointerDialogs pointerDialogs; // installed over the fixture's own
    std::unique_ptr<PointerServices> services;
    TfrmDoc *first = nullptr;
    QString fileName;
    std::function<int(QDialog &)> onOther;
};

// A pixel of the canvas where the picture's point (a fraction of its size) is shown.
QRgb Shown(const QImage &canvas, const TCDObject &o, double fx, double fy)
{
    const TRect r = o.GetCanvasRect();
    return canvas.pixel(r.Left + int(r.Width() * fx), r.Top + int(r.Height() * fy));
}

bool Near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

QString Describe(QRgb c)
{
    return QStringLiteral("(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

} // namespace

class TestInsertPicture : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pngTransparencyKept_data();
    void pngTransparencyKept();
    void effectsOnlyWithoutPngFile_data();
    void effectsOnlyWithoutPngFile();
    void hostileFiles_data();
    void hostileFiles();
    void hourglassWhileReading();
    void hourglassDownWhileAsked();
};

void TestInsertPicture::pngTransparencyKept_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QRgb>("over"); // the colour laid over the paper outside the disc
    QTest::addColumn<int>("alpha"); // and its opacity
    QTest::addColumn<QRgb>("disc");
    QTest::newRow("grey with alpha") << FixturePath("grey-alpha.png") << qRgb(0, 0, 0) << 0 << qRgb(128, 128, 128);
    QTest::newRow("palette, half transparent")
        << FixturePath("palette-half-transparent.png") << qRgb(0, 0, 255) << 128 << qRgb(0, 128, 0);
}

// Insert and Replace Image read a PNG file into the same picture, its transparency kept.
void TestInsertPicture::pngTransparencyKept()
{
    QFETCH(QString, file);
    QFETCH(QRgb, over);
    QFETCH(int, alpha);
    QFETCH(QRgb, disc);
    Fixture f;
    f.typeZoom(200);
    QCOMPARE(f.doc->Label()->View().Zoom, 200);
    const QImage paper = f.canvas();
    f.insert(file);
    QCOMPARE(f.pointerDialogs.errors, QStringList());
    TCDImage *inserted = f.picture();
    QVERIFY(inserted);
    const QImage shown = f.canvas();
    const TRect r = inserted->GetCanvasRect();
    const QPoint outside(r.Left + r.Width() / 5, r.Top + r.Height() / 5);
    const QRgb under = paper.pixel(outside);
    auto blend = [&](int c, int u) { return (c * alpha + u * (255 - alpha)) / 255; };
    const QRgb expected =
        qRgb(blend(qRed(over), qRed(under)), blend(qGreen(over), qGreen(under)), blend(qBlue(over), qBlue(under)));
    const QRgb got = shown.pixel(outside);
    QVERIFY2(Near(got, expected, 3), qPrintable(Describe(got) + QStringLiteral(" where ") + Describe(expected)
                                                 + QStringLiteral(" is expected")));
    QVERIFY(Near(Shown(shown, *inserted, 0.5, 0.5), disc, 1));

    // Object > Picture > Replace Image with the same file on the selected picture: the
    // very same pixels.
    f.chooseSubmenuItem("mnuObject", "mnuPicture", "AReplaceImage");
    QCOMPARE(f.pointerDialogs.errors, QStringList());
    QCOMPARE(f.side()->Objects->Count(), 1);
    QCOMPARE(f.canvas().pixel(outside), got);
    QCOMPARE(f.objectsOfFirst(), 0);
}

void TestInsertPicture::effectsOnlyWithoutPngFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("effects");
    QTest::newRow("PNG without alpha") << "opaque.png" << false;
    QTest::newRow("bitmap") << "opaque.bmp" << true;
}

// A PNG file is kept beside its picture, alpha channel or not: the picture dialog offers
// no effects for it (they would not reach the PNG), for a bitmap it does.
void TestInsertPicture::effectsOnlyWithoutPngFile()
{
    QFETCH(QString, name);
    QFETCH(bool, effects);
    Fixture f;
    const QString path = f.folders.Path(name);
    QImage img(30, 20, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    QVERIFY(img.save(path));
    QVERIFY(UserInput::Activate(f.main.get()));
    f.insert(path);
    TCDImage *inserted = f.picture();
    QVERIFY(inserted);
    // Drawn from the picture, opaque, either way.
    QVERIFY(!inserted->HasAlpha());
    bool offered = !effects;
    f.onOther = [&offered](QDialog &d) {
        if (auto *prop = qobject_cast<TfrmPicProp *>(&d))
            offered = prop->AEffects->isEnabled();
        return int(QDialog::Rejected);
    };
    QVERIFY(UserInput::Activate(f.main.get()));
    f.main->UpdateCommandStates();
    f.clickTool("AProperties");
    QCOMPARE(f.pointerDialogs.modals.count(QStringLiteral("frmPicProp")), 1);
    QCOMPARE(offered, effects);
}

void TestInsertPicture::hostileFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("cause"); // empty: the file is read
    QTest::addColumn<QSize>("size");
    // Strip tags of a count libtiff ignores: 36 bytes of a claimed 25167 x 10243 picture.
    QTest::newRow("tiff claims more than its strips hold")
        << FixturePath("tiff-claims-25167x10243.tif")
        << QStringLiteral("The TIFF picture claims 25167 x 10243 pixels but holds only 36 bytes of them.") << QSize();
    // A frame of 400 x 15162 pixels around a drawing of 400 x 300: read as what it draws.
    QTest::newRow("emf frame far beyond its drawing")
        << FixturePath("emf-318-bytes-slow.emf") << QString() << QSize(400, 300);
}

void TestInsertPicture::hostileFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, cause);
    QFETCH(QSize, size);
    Fixture f;
    f.main->RC()->Values()->SetValue(QStringLiteral("DefaultLargePictureAction"), 4); // leave as is
    QVERIFY(UserInput::Activate(f.main.get()));
    f.insert(file);
    if (!cause.isEmpty()) {
        QCOMPARE(f.pointerDialogs.errors.size(), 1);
        const QString error = f.pointerDialogs.errors.first();
        QCOMPARE(error, QStringLiteral("Error reading image file \"%1\"\n%2").arg(file, cause));
        QCOMPARE(f.side()->Objects->Count(), 0);
        QVERIFY(!f.doc->Modified());
    } else {
        QCOMPARE(f.pointerDialogs.errors, QStringList());
        TCDImage *inserted = f.picture();
        QVERIFY(inserted);
        QCOMPARE(QSize(inserted->Rect.Width(), inserted->Rect.Height()), size);
        // The ellipse the file draws keeps its shape: black in its middle, white beside it.
        QVERIFY(Near(inserted->GetPicture().Image().pixel(175, 150), qRgb(0, 0, 0), 0));
        QVERIFY(Near(inserted->GetPicture().Image().pixel(350, 250), qRgb(255, 255, 255), 0));
    }
    QCOMPARE(f.objectsOfFirst(), 0);
}

// A file that cannot be read: the hourglass while it is read, the ordinary pointer while
// the message names it, and after.
void TestInsertPicture::hourglassWhileReading()
{
    Fixture f;
    const QString bad = f.folders.Path(QStringLiteral("bad.png"));
    TempFolders::Write(bad, "not a picture");
    QVERIFY(UserInput::Activate(f.main.get()));
    f.insert(bad);
    QCOMPARE(f.pointerDialogs.errors.size(), 1);
    QCOMPARE(f.services->whileReading, QList<int>{int(Qt::WaitCursor)});
    QCOMPARE(f.pointerDialogs.whileAsked, QList<int>{-1});
    QCOMPARE(PointerShape(), -1);
}

// A picture larger than its label: the hourglass stays until the picture is placed, and
// is taken down while the large-picture question is asked.
void TestInsertPicture::hourglassDownWhileAsked()
{
    Fixture f;
    f.main->RC()->Values()->SetValue(QStringLiteral("DefaultLargePictureAction"), 0); // ask
    const QString large = f.folders.Path(QStringLiteral("large.png"));
    QImage img(1200, 1200, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    QVERIFY(img.save(large));
    QList<int> whenShown;
    connect(f.doc, &TfrmDoc::ModifiedChanged, f.doc, [&whenShown] { whenShown << PointerShape(); });
    f.onOther = [](QDialog &d) {
        // The user picks "Leave as is" and OK.
        if (!UserInput::Activate(&d))
            return int(QDialog::Rejected);
        UserInput::Click(d.findChild<QWidget *>(QStringLiteral("RadioGroup1_3")));
        UserInput::Click(d.findChild<QWidget *>(QStringLiteral("Button1")));
        d.hide();
        return d.result();
    };
    QVERIFY(UserInput::Activate(f.main.get()));
    f.insert(large);
    QCOMPARE(f.pointerDialogs.modals.count(QStringLiteral("frmLargePictureAsk")), 1);
    QCOMPARE(f.pointerDialogs.whileAsked, QList<int>{-1});
    QVERIFY(f.picture());
    QCOMPARE(f.picture()->Rect.Width(), 1200);
    // The design was shown changed with the hourglass still up, and it went after.
    QCOMPARE(whenShown, QList<int>{int(Qt::WaitCursor)});
    QCOMPARE(PointerShape(), -1);
}

QTEST_MAIN(TestInsertPicture)
#include "tst_insertpicture.moc"
