// The picture resize dialog (resolution choice, suggestions, aspect coupling, resampling
// with its alpha copy and a size that cannot be made) and the large-picture question
// (cover, stretch and crop arithmetic, remembered actions, a window that only OK closes).
#include "ShellTestSupport.h"
#include "editor/language/LanguageDispatcher.h"
#include "editor/picturedialogs/LargePictureAsk.h"
#include "editor/picturedialogs/PicResize.h"
#include "model/document/CDLabel.h"
#include "model/objects/CDImage.h"
#include "model/settings/RegistryCenter.h"
#include "model/sides/FrontSide.h"
#include "platform/ScreenMetrics.h"
#include "support/TestServices.h"
#include "support/UserInput.h"

#include <QtCore/QScopeGuard>
#include <QtTest/QTest>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <memory>

namespace {

QImage Filled(const QSize &size, QImage::Format format = QImage::Format_RGB32, QRgb colour = 0xFF336699)
{
    QImage img(size, format);
    // This overload of fill writes a raw pixel value. An 8 bit format takes the lowest byte, so
    // 0xFF808080 becomes grey 0x80.
    img.fill(colour);
    return img;
}

// A label without a main window, and one picture object that the fixture itself owns; it refers to
// the front side but is not put in the side's list. setPicture shows one picture pixel as one
// object pixel.
struct Fixture
{
    Fixture()
    {
        label = std::make_unique<TCDLabel>();
        label->SetZoom(100);
        side = label->FrontSide.get();
        // 1000 x 1000 is what the large-picture tests measure against: a picture of 2000 x 500 is
        // too wide for it, one of 800 x 600 fits.
        side->Rect = TRect(0, 0, 1000, 1000);
        image = std::make_unique<TCDImage>(side);
    }
    void setPicture(const QSize &size, const QImage &alpha = QImage())
    {
        image->SetPicture(Picture(PictureClass::Png, Filled(size)), alpha);
        image->SetRect(TRect(0, 0, size.width(), size.height()));
    }
    QVariant setting(const char *name) const
    {
        return Services().SettingsStore()->Values()->GetValue(QLatin1String(name));
    }
    void setSetting(const char *name, const QVariant &v)
    {
        Services().SettingsStore()->Values()->SetValue(QLatin1String(name), v);
    }

    // Members are destroyed in reverse order, so the object goes before the label whose side it
    // refers to, and the services outlive both. Keep the order when adding members.
    TestServices services;
    RecordingDialogs dialogs;
    std::unique_ptr<TCDLabel> label;
    TCDSide *side = nullptr;
    std::unique_ptr<TCDImage> image;
};

} // namespace

class TestPictureSize : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // At a fixed 96 pixels to the inch an object of 288 pixels is 3 inches on any machine; the
    // expected sizes depend on it.
    void initTestCase() { SetScreenPPIForTests(96); }
    void dpiIndex_data();
    void dpiIndex();
    void suggestion_data();
    void suggestion();
    void dialogSuggestsAndCouples();
    void resizeResamplesWithAlpha();
    void strongReductionKeepsObjectAPixel();
    void resizeRefusesBeforeChanging_data();
    void resizeRefusesBeforeChanging();
    void coverRect_data();
    void coverRect();
    void largePictureActions_data();
    void largePictureActions();
    void largePictureAsksAndRemembers();
    void largePictureOnlyOkCloses();
    void largePictureFitsItsTexts();
    void screenshots();
};

// The index is the row in the resolution box, with 0 for the screen. Upper limits count in: 120
// still gives row 1 and 121 gives row 2, 1200 gives row 5 and 1201 row 6, which also takes
// everything above.
void TestPictureSize::dpiIndex_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("index");
    QTest::newRow("screen") << 0 << 0;
    QTest::newRow("96") << 96 << 1;
    QTest::newRow("120") << 120 << 1;
    QTest::newRow("121") << 121 << 2;
    QTest::newRow("250") << 250 << 3;
    QTest::newRow("1200") << 1200 << 5;
    QTest::newRow("1201") << 1201 << 6;
    QTest::newRow("5000") << 5000 << 6;
}

void TestPictureSize::dpiIndex()
{
    QFETCH(int, dpi);
    QTEST(OutputDPIIndex(dpi), "index");
}

void TestPictureSize::suggestion_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QSize>("suggested");
    // A 3 x 2 inch object (288 x 192 pixels at 96 ppi).
    QTest::newRow("300 dpi") << QSize(3000, 2000) << 300 << QSize(900, 600);
    // 7200 x 4800 would be needed, more than the picture has, so its own size comes back.
    QTest::newRow("2400 dpi: never larger") << QSize(3000, 2000) << 2400 << QSize(3000, 2000);
    QTest::newRow("screen") << QSize(3000, 2000) << 96 << QSize(288, 192);
    // Each side is limited for itself: the width needs just its 600 pixels, the height drops from
    // 4000 to 400, and the ratio of the picture is not kept.
    QTest::newRow("one side only") << QSize(600, 4000) << 200 << QSize(600, 400);
}

void TestPictureSize::suggestion()
{
    QFETCH(QSize, picture);
    QFETCH(int, dpi);
    // The object's corner is not at 0, so the size has to come from the differences, 298 - 10 and
    // 202 - 10.
    QTEST(SuggestedPictureSize(picture, TRect(10, 10, 298, 202), dpi), "suggested");
}

void TestPictureSize::dialogSuggestsAndCouples()
{
    Fixture f;
    f.image->SetRect(TRect(0, 0, 288, 192));
    TfrmPicResize d(*f.image, QSize(3000, 2000));
    d.SetOutputDPI(300);
    QCOMPARE(d.lblSuggested->text(), QStringLiteral("900 x 600 pixels"));
    QVERIFY(d.btnAccept->isEnabled());
    // Row 6 stands for more than 1200 dpi, where a 3 inch object wants over 3600 pixels. The
    // picture has 3000, so there is nothing to suggest or accept.
    d.mbTBXComboBox1->setCurrentIndex(6);
    QCOMPARE(d.lblSuggested->text(), QStringLiteral("(no change)"));
    QVERIFY(!d.btnAccept->isEnabled());
    d.UsePrinterResolution(0); // no printer resolution: 300
    QCOMPARE(d.GetOutputDPI(), 300);
    d.cbResizeObject->setChecked(true);
    // Accepting takes the suggested size and unticks the resizing of the object: the picture gets
    // fewer pixels, the object stays as large as it is.
    d.btnAccept->click();
    QCOMPARE(d.NewSize(), QSize(900, 600));
    QVERIFY(!d.cbResizeObject->isChecked());

    TfrmPicResize k(*f.image, QSize(400, 300));
    k.seWidth->setValue(200);
    QCOMPARE(k.NewSize(), QSize(200, 150));
    k.btnHalf->click();
    QCOMPARE(k.NewSize(), QSize(100, 75));
    k.btnKeepRatio->setChecked(false);
    k.seWidth->setValue(300);
    // With the ratio off, the height keeps its last value of 75.
    QCOMPARE(k.NewSize(), QSize(300, 75));
    k.btnKeepRatio->setChecked(true); // recomputes the height from the width
    // The ratio is that of the original 400 x 300, not of the current 300 x 75: 300 * 300 / 400 =
    // 225.
    QCOMPARE(k.NewSize(), QSize(300, 225));
    k.btnDouble->click();
    QCOMPARE(k.NewSize(), QSize(600, 450));
}

void TestPictureSize::resizeResamplesWithAlpha()
{
    Fixture f;
    QImage alpha = Filled(QSize(400, 300), QImage::Format_ARGB32, 0x80FF0000);
    f.setPicture(QSize(400, 300), alpha);
    // The 400 x 300 picture is shown at half size and away from the corner, so the expected
    // rectangle shows that the top left corner stays and the sides shrink in proportion.
    f.image->SetRect(TRect(10, 20, 210, 170));
    f.setSetting("DefaultDPI", 250);
    f.dialogs.onModal = [](QDialog &dialog) {
        auto &d = static_cast<TfrmPicResize &>(dialog);
        // QCOMPARE contains a plain return on failure, which a function returning int cannot have,
        // hence the inner lambda. Row 3 is the one for the stored 250 dpi.
        [&] { QCOMPARE(d.mbTBXComboBox1->currentIndex(), 3); }();
        // Choosing another row must be remembered as the new DefaultDPI, here 600.
        d.mbTBXComboBox1->setCurrentIndex(4);
        d.seWidth->setValue(100);
        d.cbResizeObject->setChecked(true);
        return int(QDialog::Accepted);
    };
    QVERIFY(RunObjectPictureResize(*f.image));
    QCOMPARE(f.image->GetPicture().Image().size(), QSize(100, 75));
    QCOMPARE(f.image->AlphaPNG().size(), QSize(100, 75));
    // The copy is one half-transparent colour, so resampling has to give back exactly that colour,
    // alpha included.
    QCOMPARE(f.image->AlphaPNG().pixel(50, 40), 0x80FF0000u);
    QCOMPARE(f.image->GetPicture().Image().pixel(50, 40), 0xFF336699u);
    // The height of 37.5 becomes 38, so the bottom is 20 + 38 = 58.
    QCOMPARE(f.image->Rect, TRect(10, 20, 60, 58)); // 200 x 100/400, 150 x 75/300 rounded
    QCOMPARE(f.setting("DefaultDPI").toInt(), 600);
    QVERIFY(f.image->PictureChanged());
}

// A thin picture reduced to one pixel wide, typed into the width box with the object resized
// accordingly: the object keeps a pixel each way instead of vanishing.
void TestPictureSize::strongReductionKeepsObjectAPixel()
{
    Fixture f;
    f.setPicture(QSize(2000, 10));
    f.image->SetRect(TRect(10, 20, 14, 22));
    f.dialogs.onModal = [](QDialog &dialog) {
        auto &d = static_cast<TfrmPicResize &>(dialog);
        if (!UserInput::Activate(&d))
            return int(QDialog::Rejected);
        UserInput::Click(d.cbResizeObject);
        UserInput::Click(d.seWidth);
        // Selects the old number so that the typed 1 replaces it; Tab then leaves the box and
        // makes the value count.
        UserInput::Key(Qt::Key_A, Qt::ControlModifier);
        UserInput::Type(QStringLiteral("1"));
        UserInput::Key(Qt::Key_Tab);
        return int(QDialog::Accepted);
    };
    QVERIFY(RunObjectPictureResize(*f.image));
    // The ratio would give a height of 10 / 2000, so the picture's height is held at 1.
    QCOMPARE(f.image->GetPicture().Image().size(), QSize(1, 1));
    // The object's width would be 4 / 2000 and its height 2 / 10 rounded, both nothing, so each is
    // held at 1 pixel.
    QCOMPARE(f.image->Rect, TRect(10, 20, 11, 21));
}

void TestPictureSize::resizeRefusesBeforeChanging_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("greyAlpha");
    // The size is refused when the picture itself is to be made; in the next row the picture could
    // be made and its alpha copy could not.
    QTest::newRow("99999 x 99999") << QSize(99999, 99999) << false;
    QTest::newRow("alpha copy of a format that cannot be resized") << QSize(50, 50) << true;
}

void TestPictureSize::resizeRefusesBeforeChanging()
{
    QFETCH(QSize, size);
    QFETCH(bool, greyAlpha);
    Fixture f;
    QImage picture = Filled(QSize(40, 30));
    QImage alpha = greyAlpha ? Filled(QSize(40, 30), QImage::Format_Grayscale8, 0xFF808080)
                                           : Filled(QSize(40, 30), QImage::Format_ARGB32);
    f.dialogs.onModal = [size](QDialog &dialog) {
        auto &d = static_cast<TfrmPicResize &>(dialog);
        // Uncoupled first, otherwise setting the height would change the width just set.
        d.btnKeepRatio->setChecked(false);
        d.seWidth->setValue(size.width());
        d.seHeight->setValue(size.height());
        return int(QDialog::Accepted);
    };
    // QImage shares its pixels until one side is written, so these copies keep the state before
    // the call.
    const QImage before = picture;
    const QImage alphaBefore = alpha;
    QVERIFY(!RunPictureResize(*f.image, picture, &alpha));
    QCOMPARE(f.dialogs.errors.size(), 1);
    // Neither image may change when either cannot be resized; a new picture beside an old alpha
    // copy would no longer match in size.
    QCOMPARE(picture, before);
    QCOMPARE(alpha, alphaBefore);
    if (size.width() == 99999)
        QVERIFY(f.dialogs.errors.first().contains(QStringLiteral("99999 x 99999")));
}

void TestPictureSize::coverRect_data()
{
    QTest::addColumn<TRect>("r");
    QTest::addColumn<TRect>("target");
    QTest::addColumn<TRect>("expected");
    // The larger of the two factors 1000 / 2000 and 1000 / 500 is used, so the rectangle becomes
    // 4000 x 1000. Centred, it sticks out by 1500 on the left and on the right.
    QTest::newRow("wide picture") << TRect(0, 0, 2000, 500) << TRect(0, 0, 1000, 1000) << TRect(-1500, 0, 2500, 1000);
    QTest::newRow("tall picture") << TRect(0, 0, 500, 2000) << TRect(0, 0, 1000, 1000) << TRect(0, -1500, 1000, 2500);
    QTest::newRow("same ratio, offset target") << TRect(0, 0, 400, 200) << TRect(10, 20, 210, 120)
                                               << TRect(10, 20, 210, 120);
    // A rectangle without width has no ratio to keep and comes back unchanged.
    QTest::newRow("no area") << TRect(0, 0, 0, 50) << TRect(0, 0, 100, 100) << TRect(0, 0, 0, 50);
}

void TestPictureSize::coverRect()
{
    QFETCH(TRect, r);
    QFETCH(TRect, target);
    QTEST(CoverRect(r, target), "expected");
}

void TestPictureSize::largePictureActions_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<TRect>("rect");
    QTest::addColumn<QSize>("pictureAfter");
    // The picture fits on the side, so nothing is done, not even a move to the corner, and the
    // call reports false.
    QTest::newRow("fits") << 1 << QSize(800, 600) << false << TRect(50, 60, 850, 660) << QSize(800, 600);
    QTest::newRow("cover") << 1 << QSize(2000, 500) << true << TRect(-1500, 0, 2500, 1000) << QSize(2000, 500);
    QTest::newRow("stretch") << 2 << QSize(2000, 500) << true << TRect(0, 0, 1000, 1000) << QSize(2000, 500);
    // The picture itself loses half its columns, 2000 to 1000, keeps its 500 rows, and the object
    // takes the whole side.
    QTest::newRow("crop") << 3 << QSize(2000, 500) << true << TRect(0, 0, 1000, 1000) << QSize(1000, 500);
    // Leaving keeps the size but still puts the object in the side's corner, and it counts as
    // handled.
    QTest::newRow("leave") << 4 << QSize(2000, 500) << true << TRect(0, 0, 2000, 500) << QSize(2000, 500);
}

void TestPictureSize::largePictureActions()
{
    QFETCH(int, action);
    QFETCH(QSize, picture);
    Fixture f;
    f.setSetting("DefaultLargePictureAction", action);
    f.setPicture(picture, Filled(picture, QImage::Format_ARGB32, 0x40010203));
    f.image->SetRect(TRect(50, 60, 50 + picture.width(), 60 + picture.height()));
    QTEST(HandleLargePicture(*f.image, *f.side), "handled");
    QTEST(f.image->Rect, "rect");
    QTEST(f.image->GetPicture().Image().size(), "pictureAfter");
    // The alpha copy stays in register with the picture.
    QTEST(f.image->AlphaPNG().size(), "pictureAfter");
    // A stored action other than 0 is carried out without the question.
    QVERIFY(f.dialogs.modals.isEmpty());
}

void TestPictureSize::largePictureAsksAndRemembers()
{
    Fixture f;
    // 0 means that no action is remembered and the question is asked.
    f.setSetting("DefaultLargePictureAction", 0);
    f.setPicture(QSize(2000, 500));
    // OK without a choice, "always" checked: nothing done, 0 stored, asked again.
    QString caption;
    f.dialogs.onModal = [&caption](QDialog &dialog) {
        auto &d = static_cast<TfrmLargePictureAsk &>(dialog);
        caption = d.CheckBox1->text();
        d.CheckBox1->setChecked(true);
        d.Button1->click();
        return int(QDialog::Accepted);
    };
    QVERIFY(HandleLargePicture(*f.image, *f.side));
    QCOMPARE(caption, QStringLiteral("Always do the same"));
    QCOMPARE(f.image->Rect, TRect(0, 0, 2000, 500));
    QCOMPARE(f.setting("DefaultLargePictureAction").toInt(), 0);
    f.dialogs.onModal = [](QDialog &dialog) {
        auto &d = static_cast<TfrmLargePictureAsk &>(dialog);
        // Button 1 of the group is action 2, stretch: the actions count from 1 because 0 is taken
        // by "ask".
        d.RadioGroup1->button(1)->setChecked(true);
        d.CheckBox1->setChecked(true);
        d.Button1->click();
        return int(QDialog::Accepted);
    };
    QVERIFY(HandleLargePicture(*f.image, *f.side));
    // The second dialog shows that "always" without a choice was not remembered as an answer.
    QCOMPARE(f.dialogs.modals.size(), 2);
    QCOMPARE(f.image->Rect, TRect(0, 0, 1000, 1000));
    QCOMPARE(f.setting("DefaultLargePictureAction").toInt(), 2);
}

void TestPictureSize::largePictureOnlyOkCloses()
{
    Fixture f;
    TfrmLargePictureAsk d(*f.image, *f.side);
    d.show();
    // Neither Escape nor a request to close may end the question, because the caller needs it to
    // be answered with OK.
    QTest::keyClick(&d, Qt::Key_Escape);
    d.close();
    QVERIFY(d.isVisible());
    d.Button1->click();
    QVERIFY(!d.isVisible());
    // OK without a chosen button counts as action 0.
    QCOMPARE(d.ChosenAction(), 0);
}

// In a language of longer words the question grows from its designed 285 x 211 until
// every text shows whole.
void TestPictureSize::largePictureFitsItsTexts()
{
    Fixture f;
    TempFolders folders;
    TempFolders::Write(folders.Path(QStringLiteral("Long.sil")),
                       "Velmora language file 1\nlanguage Long\n[frmLargePictureAsk]\n"
                       "Label1.Caption = L'image est plus grande que l'étiquette. Veuillez choisir l'action à "
                       "effectuer sur cette image maintenant.\n"
                       "RadioGroup1_0.Caption = Redimensionner en conservant les proportions d'origine\n"
                       "CheckBox1.Caption = Toujours faire la même chose sans plus jamais demander\n");
    TLanguageDispatcher &languages = TLanguageDispatcher::Instance();
    QVERIFY(languages.LoadFromFile(folders.Path(QStringLiteral("Long.sil"))));
    QVERIFY(languages.SetActiveLanguage(QStringLiteral("Long")));
    // The dispatcher is shared by the whole program, so English has to come back at every exit.
    // Declared before the dialog, the guard runs after the dialog is gone.
    const auto english = qScopeGuard([&languages] { languages.SetActiveLanguage(QStringLiteral("English")); });
    TfrmLargePictureAsk d(*f.image, *f.side);
    d.show();
    // The sizes checked below are settled once the window is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QVERIFY(d.width() >= 285 && d.height() >= 211);
    auto *radio = d.RadioGroup1->button(0);
    QCOMPARE(radio->text(), QStringLiteral("Redimensionner en conservant les proportions d'origine"));
    // A button narrower than its size hint would cut its text.
    QVERIFY2(radio->width() >= radio->sizeHint().width(), qPrintable(QString::number(d.width())));
    QVERIFY(d.CheckBox1->width() >= d.CheckBox1->sizeHint().width());
    auto *text = d.findChild<QLabel *>(QStringLiteral("Label1"));
    // The label wraps, so its height must suit the number of lines it needs at its present width.
    QVERIFY(text->height() >= text->heightForWidth(text->width()));
    QVERIFY(d.Button1->geometry().bottom() < d.height());
    // OK is the way to close this window, so the test ends it like that.
    d.Button1->click();
}

void TestPictureSize::screenshots()
{
    Fixture f;
    // 3 x 2 inches at 96 ppi, so that the picture shows the dialog with a real suggestion, 900 x
    // 600 at 300 dpi.
    f.image->SetRect(TRect(0, 0, 288, 192));
    TfrmPicResize r(*f.image, QSize(3000, 2000));
    r.SetOutputDPI(300);
    r.show();
    QVERIFY(r.grab().save(QDir::tempPath() + QStringLiteral("/velmora-picresize.png")));
    TfrmLargePictureAsk a(*f.image, *f.side);
    a.show();
    QVERIFY(a.grab().save(QDir::tempPath() + QStringLiteral("/velmora-largepicture.png")));
    a.Button1->click();
}

QTEST_MAIN(TestPictureSize)
#include "tst_picturesize.moc"
