// The picture properties dialog: crop arithmetic, the applied rectangle kept on the side,
// picture and alpha copy kept in register through flips, turns and crops, quarter turns
// that start again from the turned object, edited vector pictures becoming rasters,
// immediate changes marking the document, and opening that changes nothing.
#include "MainWindowFixture.h"
#include "support/UserInput.h"
#include "editor/dialogs/DialogRoutines.h"
#include "editor/document/ScanDialog.h"
#include "editor/document/Doc.h"
#include "editor/main/DocumentManager.h"
#include "editor/main/MainCommands.h"
#include "editor/main/VelmoraMain.h"
#include "editor/picturedialogs/ImageView.h"
#include "editor/picturedialogs/ImgTransform.h"
#include "editor/picturedialogs/PicResize.h"
#include "editor/picturedialogs/PicProp.h"
#include "editor/picturedialogs/PictureDialogs.h"
#include "editor/shapedialog/EditShape.h"
#include "editor/widgets/ColorButton.h"
#include "model/document/CDLabel.h"
#include "model/objects/CDImage.h"
#include "model/objects/CDObjectList.h"
#include "model/services/ModelServices.h"
#include "model/settings/RegistryCenter.h"
#include "model/sides/CDSide.h"

#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <memory>

namespace {

// Every pixel's colour tells its position; alpha varies too.
QImage PositionImage(const QSize &size)
{
    // The alpha of PositionImage has to survive as written, so the format is ARGB32, which stores
    // colours without premultiplying them; a premultiplied format would round the colours.
    QImage img(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            img.setPixel(x, y, qRgba(x % 256, y % 256, (x / 256) * 16 + y / 256, 100 + (x + y) % 100));
    return img;
}

// A main window with an open document, plus one picture object on the label's current side. The
// side's object list owns the object; image is a plain pointer that stays usable as long as the
// object remains in that list.
struct Fixture : TMainWindowFixture
{
    Fixture()
    {
        TCDSide *side = doc->Label()->CurrentSide();
        auto owned = std::make_unique<TCDImage>(side);
        // Taken before the move below, which leaves owned empty.
        image = owned.get();
        side->Objects->Insert(side->Objects->Count(), std::move(owned));
    }
    // With alpha set, the same image serves as picture and as alpha copy, so the two start in
    // register. The class says what kind of picture the object believes it holds, whatever the
    // pixels are.
    void setPicture(const QImage &img, PictureClass cls = PictureClass::Png, bool alpha = false)
    {
        image->SetPicture(Picture(cls, img), alpha ? img : QImage());
        // One object unit for each picture pixel, so a test that wants another scale sets the
        // rectangle again afterwards.
        image->SetRect(TRect(0, 0, img.width(), img.height()));
        // Comes last, so that a later check of Modified() sees what the dialog did and not this
        // preparation.
        doc->SetModified(false);
    }

    // Not owned here.
    TCDImage *image = nullptr;
};

// The picture's and the alpha copy's colour channels agree pixel by pixel.
bool InRegister(const QImage &picture, const QImage &alpha)
{
    // The sizes are compared first because the loops below read both images at the same
    // coordinates, and a smaller alpha copy would be read outside its bounds.
    if (picture.size() != alpha.size())
        return false;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if ((picture.pixel(x, y) & 0xFFFFFF) != (alpha.pixel(x, y) & 0xFFFFFF))
                return false;
    return true;
}

} // namespace

// Some tests build TfrmPicProp themselves and trigger its actions. Others go through
// RunPictureProperties or a command; then the onModal function of the recording dialogs stands in
// for the user, and the number it returns is the dialog's result. What a test needs from such a
// dialog is copied into locals inside onModal and checked after the run.
class TestPictureProperties : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void appliedRect_data();
    void appliedRect();
    void cropAtHalfZoom();
    void alphaStaysInRegister();
    void quarterTurnStartsFromObject();
    void editedVectorBecomesRaster();
    void immediateChangesMarkDocument();
    void openingChangesNothing();
    void enterApplies();
    void zoomBox_data();
    void zoomBox();
    void commandsOpenTheDialogs();
    void windowPlace_data();
    void windowPlace();
    void transparentColourPickedAgain();
    void viewShowsTransparentColour();
    void languageReachesPictureDialogs();
    void everyToolShowsAtDefaultSize_data();
    void everyToolShowsAtDefaultSize();
    void transparentColourMenu();
    void scan();
    void screenshot();
};

// The rows give an object rectangle, the size of the edited picture, the object units for each
// picture pixel (ws, hs) and the crop offset as a fraction of the old rectangle (ox, oy).
void TestPictureProperties::appliedRect_data()
{
    QTest::addColumn<TRect>("r");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<double>("ws");
    QTest::addColumn<double>("hs");
    QTest::addColumn<double>("ox");
    QTest::addColumn<double>("oy");
    QTest::addColumn<TRect>("expected");
    const TRect side(0, 0, 500, 400);
    Q_UNUSED(side);
    // The size comes from picture and scale: 50 x 2 by 25 x 2 is 100 x 50, which is the old
    // rectangle again.
    QTest::newRow("plain") << TRect(10, 20, 110, 70) << QSize(50, 25) << 2.0 << 2.0 << 0.0 << 0.0
                           << TRect(10, 20, 110, 70);
    // The offset moves the corner by 0.25 * 800 = 200 and 600 / 6 = 100, and the new size is that
    // of the 400 x 400 picture.
    QTest::newRow("crop shift") << TRect(0, 0, 800, 600) << QSize(400, 400) << 1.0 << 1.0 << 0.25 << 1.0 / 6
                                << TRect(200, 100, 600, 500);
    // An object lying wholly left of the side is brought back to its left edge with its size kept:
    // right is -200, so left becomes 0 and right 100.
    QTest::newRow("right edge below 0") << TRect(-300, 10, -200, 60) << QSize(100, 50) << 1.0 << 1.0 << 0.0 << 0.0
                                        << TRect(0, 10, 100, 60);
    QTest::newRow("bottom below 0") << TRect(10, -90, 60, -80) << QSize(50, 10) << 1.0 << 1.0 << 0.0 << 0.0
                                    << TRect(10, 0, 60, 10);
    // Beginning at 600 on a side 500 wide, the object is put against the right edge: 500 - 100 =
    // 400.
    QTest::newRow("starts right of the side") << TRect(600, 10, 700, 60) << QSize(100, 50) << 1.0 << 1.0 << 0.0
                                              << 0.0 << TRect(400, 10, 500, 60);
    // The same downwards: the side is 400 high and the object 50, so the top becomes 350.
    QTest::newRow("starts below the side") << TRect(10, 450, 60, 500) << QSize(50, 50) << 1.0 << 1.0 << 0.0 << 0.0
                                           << TRect(10, 350, 60, 400);
    // Part of this object still lies on the side, so its negative corner is left as it is.
    QTest::newRow("partly off stays") << TRect(-50, -20, 50, 80) << QSize(100, 100) << 1.0 << 1.0 << 0.0 << 0.0
                                      << TRect(-50, -20, 50, 80);
}

void TestPictureProperties::appliedRect()
{
    QFETCH(TRect, r);
    QFETCH(QSize, picture);
    QFETCH(double, ws);
    QFETCH(double, hs);
    QFETCH(double, ox);
    QFETCH(double, oy);
    // The side is 500 x 400 for each row. QTEST compares the result with the row's "expected"
    // column.
    QTEST(AppliedPictureRect(r, picture, ws, hs, ox, oy, TRect(0, 0, 500, 400)), "expected");
}

void TestPictureProperties::cropAtHalfZoom()
{
    Fixture f;
    f.setPicture(PositionImage(QSize(800, 600)));
    // The side is made large enough that the cropped object lies well inside it; a correction for
    // objects off the side could otherwise hide a wrong shift.
    f.doc->Label()->CurrentSide()->Rect = TRect(0, 0, 2000, 2000);
    TfrmPicProp d(f.doc, *f.image);
    d.ImageScrollBox1->SetZoom(50);
    d.AModeSelect->trigger();
    // The selection is in view pixels and QRect counts both corner points in, so it is 299 - 100 +
    // 1 = 200 wide and 249 - 50 + 1 = 200 high. At 50% that is 400 x 400 picture pixels starting
    // at (200, 100).
    d.ImageScrollBox1->SetSelection(QRect(QPoint(100, 50), QPoint(299, 249)));
    QVERIFY(d.ACrop->isEnabled());
    d.ACrop->trigger();
    const QImage &work = d.ImageScrollBox1->Image();
    QCOMPARE(work.size(), QSize(400, 400));
    // The first pixel of the crop must be the old pixel (200, 100), which tells a right place from
    // a merely right size.
    QCOMPARE(work.pixel(0, 0) & 0xFFFFFF, PositionImage(QSize(800, 600)).pixel(200, 100) & 0xFFFFFF);
    // The offsets are fractions of the picture before the crop: 200 of 800 columns and 100 of 600
    // rows.
    QCOMPARE(d.CropOffsetX, 0.25);
    QCOMPARE(d.CropOffsetY, 100.0 / 600);
    d.Button1->click();
    d.ApplyPicture();
    // The crop leaves the object's rectangle alone until it is applied. Then the corner moves by
    // 0.25 * 800 = 200 and 100 / 600 * 600 = 100, and the size becomes 400 x 400, so the remaining
    // part stays where it was on the side.
    QCOMPARE(f.image->Rect, TRect(200, 100, 600, 500));
    QCOMPARE(f.image->GetPicture().Image().size(), QSize(400, 400));
    // The shift is applied once: a second application keeps the rectangle.
    d.ApplyPicture();
    // Had the offset been kept, it would now act on a rectangle 400 wide and push the object
    // another 0.25 * 400 = 100 to the right.
    QCOMPARE(f.image->Rect, TRect(200, 100, 600, 500));
}

void TestPictureProperties::alphaStaysInRegister()
{
    Fixture f;
    f.setPicture(PositionImage(QSize(60, 40)), PictureClass::Png, true);
    TfrmPicProp d(f.doc, *f.image);
    // Effects is expected to be off while the picture has an alpha copy.
    QVERIFY(!d.AEffects->isEnabled());
    d.AFlipHor->trigger();
    QVERIFY(InRegister(d.ImageScrollBox1->Image(), d.AlphaCopy));
    d.AFlipVert->trigger();
    QVERIFY(InRegister(d.ImageScrollBox1->Image(), d.AlphaCopy));
    d.ImageScrollBox1->SetZoom(200);
    d.AModeSelect->trigger();
    // At 200% this selection covers 30 x 15 picture pixels beginning at (5, 10). The copy has to
    // be cut by the same converted rectangle, not by the view's numbers.
    d.ImageScrollBox1->SetSelection(QRect(10, 20, 60, 30));
    d.ACrop->trigger();
    QCOMPARE(d.ImageScrollBox1->Image().size(), QSize(30, 15));
    QVERIFY(InRegister(d.ImageScrollBox1->Image(), d.AlphaCopy));
    d.ApplyPicture();
    // Applying has to hand over both images together; the object is compared here, not the
    // dialog's working pictures.
    QVERIFY(InRegister(f.image->GetPicture().Image(), f.image->AlphaPNG()));
    d.ARotateRight->trigger();
    QVERIFY(InRegister(d.ImageScrollBox1->Image(), d.AlphaCopy));
    // No ApplyPicture comes before this check: a quarter turn reaches the object at once, so the
    // object's own pair is compared again.
    QVERIFY(InRegister(f.image->GetPicture().Image(), f.image->AlphaPNG()));
    d.ARotateLeft->trigger();
    // Two turns left after one right, so a turn that begins from an already turned object is
    // covered as well.
    d.ARotateLeft->trigger();
    QVERIFY(InRegister(d.ImageScrollBox1->Image(), d.AlphaCopy));
}

void TestPictureProperties::quarterTurnStartsFromObject()
{
    Fixture f;
    f.setPicture(PositionImage(QSize(80, 40)), PictureClass::Png, true);
    // The 80 x 40 picture is shown at twice its size, so the turn has to swap the sides of the
    // object's rectangle and not just those of the picture.
    f.image->SetRect(TRect(0, 0, 160, 80));
    TfrmPicProp d(f.doc, *f.image);
    d.AModeSelect->trigger();
    // At 100% the view's pixels are the picture's, so the selection below means 40 x 20 pixels
    // from (20, 10), an offset of 20 / 80 = 0.25.
    d.ImageScrollBox1->SetZoom(100);
    d.ImageScrollBox1->SetSelection(QRect(20, 10, 40, 20));
    d.ACrop->trigger(); // not applied: the turn replaces it
    QVERIFY(d.CropOffsetX > 0);
    d.ARotateRight->trigger();
    QVERIFY(f.doc->Modified());
    // The whole 80 x 40 picture turned gives 40 x 80. Had the turn taken the cropped working
    // picture, this would be 20 x 40.
    QCOMPARE(d.ImageScrollBox1->Image().size(), QSize(40, 80));
    QCOMPARE(d.AlphaCopy.size(), QSize(40, 80));
    // The offset belonged to the crop that has been dropped. Left in place, it would shift the
    // object at the next application.
    QCOMPARE(d.CropOffsetX, 0.0);
    QCOMPARE(d.CropOffsetY, 0.0);
    // 160 x 80 becomes 80 x 160 with the top left corner kept.
    QCOMPARE(f.image->Rect, TRect(0, 0, 80, 160));
    d.ApplyPicture();
    // Applying after the turn changes nothing more: 40 x 80 pixels at scale 2 make 80 x 160 again,
    // and the offset is 0.
    QCOMPARE(f.image->Rect, TRect(0, 0, 80, 160));
}

void TestPictureProperties::editedVectorBecomesRaster()
{
    Fixture f;
    QImage img(30, 20, QImage::Format_RGB32);
    img.fill(Qt::green);
    // The class alone makes this a vector picture for the dialog; the pixels are a plain green
    // image.
    f.setPicture(img, PictureClass::Pdf);
    {
        TfrmPicProp d(f.doc, *f.image);
        d.ApplyPicture(); // not edited: the vector picture stays
        QCOMPARE(f.image->GetPicture().Class(), PictureClass::Pdf);
        // A flip works on the pixels, so the result can no longer be stored as the Pdf class.
        d.AFlipHor->trigger();
        d.ApplyPicture();
    }
    // The raster that replaces the vector picture keeps the pixel size the dialog worked on, 30 x
    // 20.
    QCOMPARE(f.image->GetPicture().Class(), PictureClass::Png);
    QCOMPARE(f.image->GetPicture().Image().size(), QSize(30, 20));
}

void TestPictureProperties::immediateChangesMarkDocument()
{
    Fixture f;
    f.setPicture(PositionImage(QSize(20, 20)));
    f.dialogs.onModal = [](QDialog &dialog) {
        // The cast relies on RunPictureProperties opening no other dialog in this test.
        auto &d = static_cast<TfrmPicProp &>(dialog);
        d.ATile->trigger();
        d.APickColor->setChecked(true);
        // In PositionImage the pixel at (3, 4) is red 3, green 4, blue 0, which is the colour
        // expected below.
        d.PickColorAt(QPoint(3, 4));
        return int(QDialog::Rejected);
    };
    // The dialog is rejected, so the run reports false. Tiling and the transparent colour are
    // still set afterwards, because these two go to the object at once; the document must
    // therefore be marked even after Cancel.
    QVERIFY(!RunPictureProperties(*f.doc, *f.image));
    QVERIFY(f.image->Tiled());
    QCOMPARE(f.image->TransparentColor(), RGBColor(3, 4, 0));
    QVERIFY(f.doc->Modified());
}

void TestPictureProperties::openingChangesNothing()
{
    Fixture f;
    f.setPicture(PositionImage(QSize(20, 20)));
    // A value with three decimals and a colour already set: if filling the dialog's controls
    // triggered their change handlers, a rounded scale or a reset colour would be written back to
    // the object.
    f.image->SetTileScale(1.234);
    f.image->SetTransparentColor(clRed);
    TfrmPicProp d(f.doc, *f.image);
    QCOMPARE(f.image->TileScale(), 1.234);
    QCOMPARE(f.image->TransparentColor(), clRed);
    QVERIFY(d.ATransparent->isChecked());
    // The palette takes over the object's colour, and Transparent is ticked because there is one.
    QCOMPARE(d.TransColorPalette->Color(), clRed);
    // The setters above ran after setPicture had cleared the mark, so this also needs them to
    // leave the document's mark alone.
    QVERIFY(!f.doc->Modified());
}

void TestPictureProperties::enterApplies()
{
    Fixture f;
    f.setPicture(PositionImage(QSize(20, 10)));
    TfrmPicProp d(f.doc, *f.image);
    // The window is shown so that the check of isVisible() below can tell whether Return closed
    // it.
    d.show();
    d.AFlipVert->trigger();
    // Return goes to Button2, which has to apply the flip and leave the dialog open.
    QTest::keyClick(d.Button2, Qt::Key_Return);
    QVERIFY(d.isVisible());
    // The picture is 10 rows high, so after the vertical flip row 0 holds the former row 9.
    QCOMPARE(f.image->GetPicture().Image().pixel(0, 0) & 0xFFFFFF, PositionImage(QSize(20, 10)).pixel(0, 9) & 0xFFFFFF);
    QVERIFY(f.doc->Modified());
}

void TestPictureProperties::zoomBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("zoom");
    QTest::newRow("percent") << "150%" << 150.0;
    QTest::newRow("bare number") << "75" << 75.0;
    // Text that is no number has to leave a usable zoom, here 100.
    QTest::newRow("not a number") << "abc" << 100.0;
    // The view is 400 x 400 and the picture 400 x 800. The whole picture fits at 400 / 800 = 50%,
    // its width at 400 / 400 = 100%.
    QTest::newRow("whole") << "Whole" << 50.0;
    QTest::newRow("width") << "Width" << 100.0;
}

void TestPictureProperties::zoomBox()
{
    QFETCH(QString, text);
    Fixture f;
    f.setPicture(PositionImage(QSize(400, 800)));
    TfrmPicProp d(f.doc, *f.image);
    // A fixed size, so that the zooms for "Whole" and "Width" do not depend on the dialog's
    // layout.
    d.ImageScrollBox1->setFixedSize(400, 400);
    d.ApplyZoomText(text);
    QTEST(d.ImageScrollBox1->Zoom(), "zoom");
    // Whatever was typed, the box ends up showing a percentage: "75" gains its sign, and words
    // such as "Whole" give way to the zoom they led to.
    QVERIFY(d.SpTBXComboBoxItem1->currentText().endsWith(QLatin1Char('%')));
}

void TestPictureProperties::commandsOpenTheDialogs()
{
    Fixture f;
    auto *cmd = new TMainCommands(f.main.get());
    Q_UNUSED(cmd);
    // The commands reach their dialogs through the routines registered in DialogRoutines(), which
    // is shared by the whole program.
    RegisterShapeDialog();
    RegisterPictureDialogs();
    struct Clear
    {
        // Puts back an empty set of routines when the test ends, including when a failed check
        // returns early, so that later tests do not meet dialogs they did not register.
        ~Clear() { DialogRoutines() = TDialogRoutines(); }
    } clear;
    f.setPicture(PositionImage(QSize(50, 40)));
    // The picture commands depend on the selection. The states are recomputed by hand here, first
    // the document's and then the main window's, before the actions are looked at.
    f.image->SetSelected(true);
    f.doc->UpdateCommandStates();
    f.main->UpdateCommandStates();
    QAction *insertShape = f.doc->FindAction(QStringLiteral("AInsertShape"));
    QAction *properties = f.doc->FindAction(QStringLiteral("AProperties"));
    QAction *resize = f.main->Action(QStringLiteral("AResizeImage"));
    QVERIFY(insertShape->isEnabled());
    QVERIFY(properties->isEnabled());
    QVERIFY(resize->isEnabled());
    // Forgets dialogs recorded so far, so that the list below holds just the three that follow.
    f.dialogs.modals.clear();
    properties->trigger();
    resize->trigger();
    insertShape->trigger();
    // The names come in the order of the triggers, so a command wired to the wrong dialog is
    // noticed too.
    QCOMPARE(f.dialogs.modals,
             QStringList({QStringLiteral("frmPicProp"), QStringLiteral("frmPicResize"), QStringLiteral("frmEditShape")}));
}

void TestPictureProperties::windowPlace_data()
{
    QTest::addColumn<int>("left"); // the stored PicDlgLeft; 0 centres
    QTest::newRow("stored left 0: centred") << 0;
    QTest::newRow("stored left 40") << 40;
}

void TestPictureProperties::windowPlace()
{
    QFETCH(int, left);
    Fixture f;
    f.setPicture(PositionImage(QSize(20, 20)));
    ModelServices &s = Services();
    // Read when the dialog opens, so the four values must be stored before RunPictureProperties.
    s.SettingsStore()->Values()->SetValue(QStringLiteral("PicDlgLeft"), left);
    s.SettingsStore()->Values()->SetValue(QStringLiteral("PicDlgTop"), 30);
    s.SettingsStore()->Values()->SetValue(QStringLiteral("PicDlgWidth"), 600);
    s.SettingsStore()->Values()->SetValue(QStringLiteral("PicDlgHeight"), 400);
    QRect shown;
    f.dialogs.onModal = [&shown](QDialog &dialog) {
        // Position and size are noted while the dialog exists; after the run there is nothing left
        // to ask.
        shown = QRect(dialog.pos(), dialog.size());
        return int(QDialog::Rejected);
    };
    RunPictureProperties(*f.doc, *f.image);
    QCOMPARE(shown.size(), QSize(600, 400));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // With a stored left of 0 the stored top of 30 is ignored too, and both directions are centred
    // on the full screen: at 1920 x 1080 that is (660, 340).
    const QPoint expected = left == 0 ? QPoint((screen.width() - 600) / 2, (screen.height() - 400) / 2) : QPoint(40, 30);
    QCOMPARE(shown.topLeft(), expected);
}

void TestPictureProperties::transparentColourPickedAgain()
{
    // Transparent unticked on its toolbar button, then the same colour chosen again from
    // the palette: Transparent is ticked again and the object is transparent in it.
    Fixture f;
    f.setPicture(PositionImage(QSize(20, 20)));
    f.image->SetTransparentColor(clRed);
    // The position of red in the palette's colour list is also the position of its cell among the
    // grid's buttons, which is how the cell is found below.
    const int red = TColorButton::PaletteColors().indexOf(clRed);
    QVERIFY(red >= 0);
    bool ticked = false;
    f.dialogs.onModal = [&](QDialog &dialog) {
        auto &d = static_cast<TfrmPicProp &>(dialog);
        d.show();
        QApplication::setActiveWindow(&d);
        QToolBar *bar = d.findChild<QToolBar *>(QStringLiteral("ToolBar2"));
        // Opening with a transparent colour ticks the action, so this click unticks it.
        QTest::mouseClick(bar->widgetForAction(d.ATransparent), Qt::LeftButton);
        // The palette opens as a menu; its red cell is clicked while it is up.
        QTimer::singleShot(0, &d, [&d, red] {
            QWidget *grid = d.TransColorPalette->menu()->findChild<QWidget *>(QStringLiteral("Palette"));
            const QList<QToolButton *> cells = grid->findChildren<QToolButton *>();
            QTest::mouseClick(cells.at(red), Qt::LeftButton);
        });
        QTest::mouseClick(d.TransColorPalette, Qt::LeftButton);
        ticked = d.ATransparent->isChecked();
        return int(QDialog::Rejected);
    };
    RunPictureProperties(*f.doc, *f.image);
    QVERIFY(ticked);
    // The palette already showed red, so choosing it is no change of colour. A dialog that reacted
    // just to changes would leave the object without transparency.
    QCOMPARE(f.image->TransparentColor(), clRed);
}

// The dialog's view shows the picture as the object draws it: a colour picked in it turns
// transparent there at once, and comes back when Transparent is unticked.
void TestPictureProperties::viewShowsTransparentColour()
{
    Fixture f;
    RegisterPictureDialogs();
    struct Clear
    {
        ~Clear() { DialogRoutines() = TDialogRoutines(); }
    } clear;
    // A green disc on white, a palette picture.
    QImage disc(40, 40, QImage::Format_RGB32);
    disc.fill(Qt::white);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if ((x - 19.5) * (x - 19.5) + (y - 19.5) * (y - 19.5) <= 15 * 15)
                disc.setPixel(x, y, qRgb(0, 160, 0));
    // Indexed8 keeps the colours in a table, so the transparent colour must also be found in a
    // picture whose pixels are table indexes.
    f.setPicture(disc.convertToFormat(QImage::Format_Indexed8));
    f.image->SetSelected(true);
    f.main->show();
    QVERIFY(UserInput::Activate(f.main.get()));
    f.doc->UpdateCommandStates();
    f.main->UpdateCommandStates();
    QRgb corner = 0, middle = 0, untickedCorner = 0, background = 0;
    f.dialogs.onModal = [&](QDialog &dialog) {
        auto &d = static_cast<TfrmPicProp &>(dialog);
        // Without an active window the clicks are not tried and the colours stay 0. The corner
        // would then equal the background, but the check of the middle fails.
        if (!UserInput::Activate(&d))
            return int(QDialog::Rejected);
        QToolBar *bar = d.findChild<QToolBar *>(QStringLiteral("ToolBar2"));
        TImageView *view = d.ImageScrollBox1;
        const double z = view->Zoom() / 100.0;
        // Turns a picture pixel into a point of the view. The added 0.5 aims at the pixel's
        // middle: at 200% pixel 2 covers view pixels 4 and 5, and int(2.5 * 2) gives 5.
        auto at = [&](int x, int y) { return view->Origin() + QPoint(int((x + 0.5) * z), int((y + 0.5) * z)); };
        UserInput::Click(bar->widgetForAction(d.APickColor));
        UserInput::Click(view, at(2, 2)); // the white corner
        QImage shown = view->grab().toImage();
        // Pixel (2, 2) lies outside the disc and (20, 20) close to its centre, so one must vanish
        // and the other must stay.
        corner = shown.pixel(at(2, 2));
        middle = shown.pixel(at(20, 20));
        // Where the picture is transparent, the view shows its own background in the palette's
        // Dark colour.
        background = view->palette().color(QPalette::Dark).rgb();
        UserInput::Click(bar->widgetForAction(d.ATransparent));
        untickedCorner = view->grab().toImage().pixel(at(2, 2));
        return int(QDialog::Rejected);
    };
    QWidget *button = f.main->Toolbar(QStringLiteral("TBEditToolbar"))
                          ->widgetForAction(f.main->Action(QStringLiteral("AProperties")));
    QVERIFY(button && button->isEnabled());
    // The dialog is opened through the main window's toolbar button, so the command and its
    // registration are part of the test.
    UserInput::Click(button);
    QCOMPARE(f.dialogs.modals.count(QStringLiteral("frmPicProp")), 1);
    QCOMPARE(corner, background);
    QCOMPARE(middle, qRgb(0, 160, 0));
    QCOMPARE(untickedCorner, qRgb(255, 255, 255));
    // Both changes reached the object at once and stay after Cancel.
    QCOMPARE(f.image->TransparentColor(), clNone);
    QVERIFY(f.doc->Modified());
}

// A language file reaches the picture dialogs' hints, messages and value texts, as the
// user meets them: properties, then its Resize picture and Effects.
void TestPictureProperties::languageReachesPictureDialogs()
{
    Fixture f;
    RegisterPictureDialogs();
    struct Clear
    {
        ~Clear() { DialogRoutines() = TDialogRoutines(); }
    } clear;
    // The file has to be in place before LoadLanguage. In it \s stands for a space that would
    // otherwise be lost at the start of a text, and the %d places are filled with numbers by the
    // dialogs.
    TempFolders::Write(f.folders.Path(QStringLiteral("seed/Test.sil")),
                       "Velmora language file 1\n"
                       "language Test\n"
                       "[frmPicProp]\n"
                       "AModeDrag.Hint = Mode main\n"
                       "SpTBXComboBoxItem1.Hint = Niveau de zoom\n"
                       "[frmPicResize]\n"
                       "IDS_0 = %d sur %d points\n"
                       "IDS_2 = (aucun changement)\n"
                       "seWidth.Hint = Nouvelle largeur\n"
                       "[frmImgTransform]\n"
                       "IDS_0 = Appliquer l'effet ?\n"
                       "IDS_1 = \\sdeg\n"
                       "[frmLargePictureAsk]\n"
                       "CheckBox1.Hint = Ne plus demander\n");
    f.main->LoadLanguage(QStringLiteral("Test"));
    f.setPicture(PositionImage(QSize(60, 40)));
    f.image->SetSelected(true);
    // 300 DPI for an object of its picture's pixels: no smaller size is suggested.
    Services().SettingsStore()->Values()->SetValue(QStringLiteral("DefaultDPI"), 300);
    f.main->show();
    QVERIFY(UserInput::Activate(f.main.get()));
    f.doc->UpdateCommandStates();
    f.main->UpdateCommandStates();
    QStringList seen;
    // The question about applying an effect is answered with No, which has to keep the effect that
    // was chosen.
    f.dialogs.answerYes = false;
    f.dialogs.threeWayAnswer = DialogServices::Cancel;
    // Called again for each dialog opened from within another: the clicks on Resize and Effects
    // below run this same function for the inner dialog before they return. The cast decides which
    // one it is.
    f.dialogs.onModal = [&](QDialog &dialog) {
        if (!UserInput::Activate(&dialog))
            return int(QDialog::Rejected);
        if (auto *d = qobject_cast<TfrmPicProp *>(&dialog)) {
            seen << d->AModeDrag->toolTip() << d->SpTBXComboBoxItem1->toolTip();
            UserInput::Click(d->findChild<QToolBar *>(QStringLiteral("ToolBar3"))->widgetForAction(d->AResize));
            // The action can be clicked because the picture was set without an alpha copy.
            UserInput::Click(d->findChild<QToolBar *>(QStringLiteral("ToolBar3"))->widgetForAction(d->AEffects));
        } else if (auto *d = qobject_cast<TfrmPicResize *>(&dialog)) {
            seen << d->lblOriginal->text() << d->lblSuggested->text() << d->seWidth->toolTip();
        } else if (auto *d = qobject_cast<TfrmImgTransform *>(&dialog)) {
            // Rotate: the angle's unit; a previewed turn, then another effect: the question.
            auto choose = [d](int row) {
                UserInput::Click(d->ComboBox1);
                QAbstractItemView *list = d->ComboBox1->view();
                // The list opens with a delay. If it does not appear, nothing is chosen and the
                // expected texts below are missed.
                if (!QTest::qWaitFor([list] { return list->isVisible(); }))
                    return;
                UserInput::Click(list->viewport(), list->visualRect(list->model()->index(row, 0)).center());
            };
            choose(4);
            // A click near the slider's right end moves the angle from 0, expected to give 15, and
            // starts a preview.
            UserInput::Click(d->slAngle, QPoint(d->slAngle->width() - 3, d->slAngle->height() / 2));
            seen << d->slAngle->parentWidget()->findChildren<QLabel *>().last()->text();
            choose(0);
            // Row 4 must still be current: the previewed turn raised the question, and the refusal
            // took back the choice of row 0.
            seen << QString::number(d->ComboBox1->currentIndex());
        }
        return int(QDialog::Rejected);
    };
    UserInput::Click(f.main->Toolbar(QStringLiteral("TBEditToolbar"))
                         ->widgetForAction(f.main->Action(QStringLiteral("AProperties"))));
    // The order follows the nesting: two hints of the properties dialog, three texts of Resize,
    // then the angle with its unit and the row from Effects.
    QCOMPARE(seen, QStringList({QStringLiteral("Mode main"), QStringLiteral("Niveau de zoom"),
                                QStringLiteral("60 sur 40 points"), QStringLiteral("(aucun changement)"),
                                QStringLiteral("Nouvelle largeur"), QStringLiteral("15 deg"), QStringLiteral("4")}));
    // Exactly one question: the first choice of an effect, with nothing previewed, must not ask.
    QCOMPARE(f.dialogs.questions, QStringList{QStringLiteral("Appliquer l'effet ?")});
}

void TestPictureProperties::everyToolShowsAtDefaultSize_data()
{
    QTest::addColumn<QString>("captions"); // of a language file's window section
    QTest::addColumn<int>("width"); // 0: wider than designed
    QTest::newRow("English") << QString() << 700;
    QTest::newRow("longer captions") << QStringLiteral("AModeDrag.Caption = Mode &d\u00e9placement\n"
                                                       "AModeSelect.Caption = Mode &s\u00e9lection\n"
                                                       "ACrop.Caption = &Rogner\n"
                                                       "AFlipHor.Caption = Retourner &horizontalement\n"
                                                       "AFlipVert.Caption = Retourner &verticalement\n")
                                     << 0;
}

// At its default size every tool of the toolbars lies in sight on its bar: none is pushed
// behind a toolbar's overflow button, in a language with longer captions too (the window
// then opens wider than designed).
void TestPictureProperties::everyToolShowsAtDefaultSize()
{
    QFETCH(QString, captions);
    QFETCH(int, width);
    Fixture f;
    if (!captions.isEmpty()) {
        TempFolders::Write(f.folders.Path(QStringLiteral("seed/Test.sil")),
                           ("Velmora language file 1\nlanguage Test\n[frmPicProp]\n" + captions).toUtf8());
        // Loaded before the dialog is built, so that its first size is worked out from the longer
        // captions.
        f.main->LoadLanguage(QStringLiteral("Test"));
    }
    f.setPicture(PositionImage(QSize(20, 20)));
    QStringList hidden;
    QSize shown;
    f.dialogs.onModal = [&](QDialog &dialog) {
        // The toolbars place their tools when the window is shown; before that the geometry says
        // nothing.
        dialog.show();
        (void)QTest::qWaitForWindowExposed(&dialog);
        shown = dialog.size();
        for (QToolBar *bar : dialog.findChildren<QToolBar *>()) {
            for (QAction *a : bar->actions()) {
                QWidget *tool = bar->widgetForAction(a);
                // Separators and the two named widgets are no tools to be found in sight, so they
                // are left out of the check.
                if (a->isSeparator() || !tool || tool->objectName() == QLatin1String("lblScaling")
                    || tool->objectName() == QLatin1String("TBXSpinEditItem1"))
                    continue;
                // An action may have no name of its own; then its widget's name goes into the list
                // that a failure prints.
                const QString name = a->objectName().isEmpty() ? tool->objectName() : a->objectName();
                // A tool pushed into the overflow is either hidden or lies outside the bar's
                // rectangle.
                if (!tool->isVisible() || !bar->rect().contains(tool->geometry()))
                    hidden << name;
            }
        }
        return int(QDialog::Rejected);
    };
    RunPictureProperties(*f.doc, *f.image);
    QCOMPARE(shown.height(), 500);
    // Longer captions may widen the window by an amount that depends on the font, so that row just
    // asks for more than 700; the height stays 500 for both.
    if (width > 0)
        QCOMPARE(shown.width(), width);
    else
        QVERIFY(shown.width() > 700);
    QCOMPARE(hidden, QStringList());
}

// The transparent colour's drop-down: "Default", the palette, "More Colors...".
void TestPictureProperties::transparentColourMenu()
{
    Fixture f;
    f.setPicture(PositionImage(QSize(20, 20)));
    QStringList entries;
    f.dialogs.onModal = [&](QDialog &dialog) {
        auto &d = static_cast<TfrmPicProp &>(dialog);
        (void)UserInput::Activate(&d);
        // Queued before the click, since the click returns when the menu has closed. Closing the
        // menu below is what lets the test go on.
        QTimer::singleShot(0, &d, [&entries] {
            QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction *a : menu->actions())
                entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
            menu->close();
        });
        UserInput::Click(d.TransColorPalette);
        return int(QDialog::Rejected);
    };
    RunPictureProperties(*f.doc, *f.image);
    // Guards first() and last(), which must not be called on an empty list; it stays empty when no
    // menu was found.
    QVERIFY2(entries.size() >= 2, qPrintable(entries.join(QLatin1Char('|'))));
    QCOMPARE(entries.first(), QStringLiteral("Default"));
    QCOMPARE(entries.last(), QStringLiteral("More Colors..."));
}

void TestPictureProperties::scan()
{
    Fixture f;
    f.setPicture(PositionImage(QSize(20, 20)));
    // SANE reads only its test backend, from a configuration of our own.
    TempFolders::Write(f.folders.Path(QStringLiteral("sane/dll.conf")), "test\n");
    const QByteArray oldConfig = qgetenv("SANE_CONFIG_DIR");
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(f.folders.Path(QStringLiteral("sane"))));
    struct Restore
    {
        QByteArray value;
        // Runs at every exit from the test, including a skip or a failed check.
        ~Restore() { qputenv("SANE_CONFIG_DIR", value); }
    } restore{oldConfig};
    // Taken by reference in onModal, so the second run below can ask for another device with the
    // same function.
    QString device = QStringLiteral("test");
    QSize viewed;
    f.dialogs.onModal = [&](QDialog &dialog) {
        // Two dialogs arrive here: the properties dialog, and inside its click on the scan button
        // the scan dialog.
        if (dialog.objectName() == QLatin1String("frmScan")) {
            auto &scan = static_cast<TScanDialog &>(dialog);
            if (scan.DeviceBox()->count() == 0)
                return int(QDialog::Rejected);
            if (device != QLatin1String("test")) {
                // A device SANE does not list has to be added to the box with its name as data
                // before it can be chosen.
                scan.DeviceBox()->addItem(device, device);
                scan.DeviceBox()->setCurrentIndex(scan.DeviceBox()->count() - 1);
            }
            // Looked up by its data and not by its row, since the row depends on what the box
            // offers.
            scan.ResolutionBox()->setCurrentIndex(scan.ResolutionBox()->findData(75));
            return int(QDialog::Accepted);
        }
        auto &d = static_cast<TfrmPicProp &>(dialog);
        d.show();
        QToolBar *bar = d.findChild<QToolBar *>(QStringLiteral("ToolBar3"));
        QTest::mouseClick(bar->widgetForAction(d.AScan), Qt::LeftButton);
        // The click has returned, so the scan dialog is finished and the view shows its outcome.
        viewed = d.ImageScrollBox1->Image().size();
        return int(QDialog::Accepted);
    };
    QVERIFY(RunPictureProperties(*f.doc, *f.image));
    // The scan dialog never opened. This is asked before the checks of the result, so a machine
    // without the backend skips instead of failing.
    if (f.dialogs.modals.count(QStringLiteral("frmScan")) == 0)
        QSKIP("SANE's test backend is not installed");
    QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join(QLatin1Char('\n'))));
    // The picture was 20 x 20 before, so a width over 100 shows that a scan has replaced it.
    QVERIFY(viewed.width() > 100);
    QCOMPARE(f.image->GetPicture().Image().size(), viewed);
    // The resolution picked in the scan dialog travels with the picture to the object.
    QCOMPARE(f.image->GetPicture().DpiX(), 75.0);

    // A scanner that cannot be opened: the dialog says it could not acquire, the picture stays.
    device = QStringLiteral("nosuchbackend:0");
    // Empties the list so that the count below belongs to the second run.
    f.dialogs.errors.clear();
    QVERIFY(RunPictureProperties(*f.doc, *f.image));
    QCOMPARE(f.dialogs.errors.size(), 1);
    QVERIFY(f.dialogs.errors.first().startsWith(QLatin1String("Unable to acquire an image")));
    QCOMPARE(viewed, f.image->GetPicture().Image().size());
}

// Checks no more than that the picture of the dialog can be saved in the temporary folder; it is
// there to be looked at.
void TestPictureProperties::screenshot()
{
    Fixture f;
    f.setPicture(PositionImage(QSize(300, 200)));
    TfrmPicProp d(f.doc, *f.image);
    d.show();
    d.AModeSelect->trigger();
    d.ImageScrollBox1->SetSelection(QRect(40, 30, 120, 80));
    QVERIFY(d.grab().save(QDir::tempPath() + QStringLiteral("/velmora-picprop.png")));
}

// The test class is declared in a .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestPictureProperties)
#include "tst_pictureproperties.moc"
