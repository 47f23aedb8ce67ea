// The image effects dialog: thumbnails, every effect page on a small fixture, the exact
// motion blur, colour reduction that really reduces, and the question about a previewed
// effect that was not applied.
#include "ShellTestSupport.h"
#include "editor/picturedialogs/ImageEffects.h"
#include "editor/picturedialogs/ImgTransform.h"

#include <QtCore/QRandomGenerator>
#include <QtCore/QSet>
#include <QtTest/QTest>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QStackedWidget>
#include <algorithm>

namespace {

// Red rises with x, green rises with y and blue is noise from a generator with a fixed seed, so
// each run gets the same picture. The gradients and the noise together give colour effects, blurs
// and edge filters something to change.
QImage Fixture(const QSize &size = QSize(40, 30))
{
    QImage img(size, QImage::Format_RGB32);
    QRandomGenerator rng(7);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            img.setPixel(x, y, qRgb(x * 255 / size.width(), y * 255 / size.height(), int(rng.bounded(256))));
    return img;
}

// Reads through pixel(), which returns the resulting colour even for a picture with a colour
// table, so the count does not depend on the storage format.
int DistinctColours(const QImage &img)
{
    QSet<QRgb> set;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            set.insert(img.pixel(x, y));
    return int(set.size());
}

// Grey means that the three channels are equal at each pixel; the first coloured pixel ends the
// scan. An empty picture counts as grey.
bool AllGrey(const QImage &img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p))
                return false;
        }
    return true;
}

} // namespace

// Qt Test runs the private slots in order of declaration and calls a slot ending in _data first,
// to fill the rows for the test of the same name. Each test builds its own pictures and dialogs,
// so none relies on an earlier one.
class TestImageEffects : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void thumbnail_data();
    void thumbnail();
    void motionBlurExact();
    void colourFormats_data();
    void colourFormats();
    void pages_data();
    void pages();
    void progressFollowsTheEffect_data();
    void progressFollowsTheEffect();
    void pendingEffectQuestion();
    void okAsksFirst();
    void screenshots();
};

void TestImageEffects::thumbnail_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("thumbnail");
    // The longer side becomes 150 and the other follows in proportion: 600 x 400 is divided by 4
    // to give 150 x 100. Small pictures are enlarged as well, as the square row shows.
    QTest::newRow("wide") << QSize(600, 400) << QSize(150, 100);
    QTest::newRow("tall") << QSize(100, 300) << QSize(50, 150);
    QTest::newRow("square") << QSize(20, 20) << QSize(150, 150);
    // Scaled in proportion the height would be 0.15, so this row demands that a side never shrinks
    // to nothing.
    QTest::newRow("thin") << QSize(1000, 1) << QSize(150, 1);
}

void TestImageEffects::thumbnail()
{
    QFETCH(QSize, picture);
    QImage img(picture, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QTEST(TfrmImgTransform::MakeThumbnail(img).size(), "thumbnail");
}

void TestImageEffects::motionBlurExact()
{
    const QImage src = Fixture(QSize(12, 11));
    QImage out = src;
    MotionBlurEffect(out);
    // The filter reads up to three pixels right and down, so x stops at 8 and y at 7 in this 12 x
    // 11 picture, where the last reads land on column 11 and row 10.
    for (int y = 3; y < src.height() - 3; ++y)
        for (int x = 3; x < src.width() - 3; ++x) {
            // The filters truncate the weighted sum.
            auto ch = [&](int (*f)(QRgb)) {
                // The weights 4, 3, 2 and 1 run down the diagonal and add up to 10, so flat areas
                // keep their value. Channel values 100, 50, 20 and 9 give 599 / 10, which is 59
                // and not 60.
                return (4 * f(src.pixel(x, y)) + 3 * f(src.pixel(x + 1, y + 1)) + 2 * f(src.pixel(x + 2, y + 2)) +
                        f(src.pixel(x + 3, y + 3))) /
                       10;
            };
            QCOMPARE(out.pixel(x, y), qRgb(ch(qRed), ch(qGreen), ch(qBlue)));
        }
    QCOMPARE(out.pixel(0, 0), src.pixel(0, 0)); // the border is kept
}

void TestImageEffects::colourFormats_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("dither");
    QTest::addColumn<int>("maxColours");
    QTest::addColumn<bool>("grey");
    QTest::newRow("256 colours") << 4 << true << 256 << false;
    QTest::newRow("16 colours") << 3 << true << 16 << false;
    QTest::newRow("16 colours, no dither") << 3 << false << 16 << false;
    QTest::newRow("256 greys") << 2 << true << 256 << true;
    QTest::newRow("16 greys") << 1 << true << 16 << true;
    QTest::newRow("black and white") << 0 << true << 2 << true;
    QTest::newRow("black and white, no dither") << 0 << false << 2 << true;
}

void TestImageEffects::colourFormats()
{
    QFETCH(int, format);
    QFETCH(bool, dither);
    QFETCH(int, maxColours);
    QFETCH(bool, grey);
    // At 64 x 64 each column has its own red and each row its own green, so all 4096 pixels differ
    // and even the 256 colour limit needs a real reduction.
    QImage img = Fixture(QSize(64, 64));
    ColorFormatEffect(img, format, dither);
    QVERIFY(DistinctColours(img) <= maxColours);
    // A picture flattened to one colour would meet the upper limit too, so this rules it out.
    QVERIFY(DistinctColours(img) > 1);
    // Compared in both directions: the grey formats must leave no colour, and the colour formats
    // must not come out grey.
    QCOMPARE(AllGrey(img), grey);
}

void TestImageEffects::pages_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("choice"); // radio or list row; -1 none
    QTest::addColumn<QSize>("size"); // of the applied work picture (40 x 30 source)
    for (int page = 0; page <= 10; ++page) {
        const char *names[] = {"brightness", "colours", "smooth", "negative", "rotate", "skew",
                               "emboss",     "blur",    "edge",   "sharpen",  "misc"};
        QSize size(40, 30);
        // The rotate page is tested with 90 degrees, which swaps width and height.
        if (page == 4)
            size = QSize(30, 40);
        // Choice 1 goes into every row, but pages with only sliders or a single button ignore it.
        QTest::newRow(names[page]) << page << 1 << size;
    }
    QTest::newRow("emboss colour") << 6 << 0 << QSize(40, 30);
    QTest::newRow("motion blur") << 7 << 6 << QSize(40, 30);
    QTest::newRow("last misc") << 10 << 15 << QSize(40, 30);
}

void TestImageEffects::pages()
{
    QFETCH(int, page);
    QFETCH(int, choice);
    RecordingDialogs dialogs;
    const QImage src = Fixture();
    TfrmImgTransform d(src);
    d.ComboBox1->setCurrentIndex(page);
    QCOMPARE(d.PageControl1->currentIndex(), page);
    switch (page) {
    case 0: d.slBrightness->setValue(30); break;
    case 1: d.rgColors->button(choice + 1)->click(); break;
    case 2: d.slSmooth->setValue(100); break;
    case 3: d.btnNegative->click(); break;
    case 4: d.slAngle->setValue(90); break;
    case 5: d.slSkewH->setValue(30); break;
    case 6: d.rgEmboss->button(choice)->click(); break;
    case 7: d.rgBlur->button(choice)->click(); break;
    case 8: d.rgEdge->button(choice)->click(); break;
    case 9: d.rgSharpen->button(choice)->click(); break;
    default:
        d.lbMisc->setCurrentRow(choice);
        // Selecting a row from code does not emit itemClicked, so the signal is sent by hand to
        // act as the user's click.
        Q_EMIT d.lbMisc->itemClicked(d.lbMisc->currentItem());
        break;
    }
    QVERIFY(!d.EffectApplied());
    QVERIFY(d.PreviewPicture() != d.Thumbnail());
    QCOMPARE(d.WorkPicture(), src); // a preview leaves the working picture alone
    // Button3 applies the previewed effect to the working picture, so the checks before it see the
    // preview state and those after it the applied state.
    d.Button3->click();
    QVERIFY(d.EffectApplied());
    QVERIFY(d.WorkPicture() != src);
    if (page != 5) // a skew's size depends on its crop
        QTEST(d.WorkPicture().size(), "size");
    else
        QVERIFY(d.WorkPicture().width() > 40);
    QVERIFY(d.isEnabled());
}

void TestImageEffects::progressFollowsTheEffect_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("steps"); // least count of values shown between 0 and 100
    QTest::newRow("brightness, contrast, gamma") << 0 << 20;
    QTest::newRow("16 colours") << 1 << 20;
    QTest::newRow("smooth") << 2 << 20;
    QTest::newRow("blur") << 7 << 20;
    // Negative need not show intermediate values, but it must still reach 100 and return to 0.
    QTest::newRow("negative") << 3 << 0;
}

void TestImageEffects::progressFollowsTheEffect()
{
    // Applying to the original moves the bar along with the work, up to 100, and back to
    // 0 when it is done.
    QFETCH(int, page);
    QFETCH(int, steps);
    RecordingDialogs dialogs;
    TfrmImgTransform d(Fixture(QSize(300, 200)));
    d.ComboBox1->setCurrentIndex(page);
    if (page == 1)
        d.rgColors->button(2)->click();
    if (page == 7)
        d.rgBlur->button(0)->click();
    d.show();
    QList<int> shown;
    // The bar signals only real changes, so setting the same value twice does not inflate the
    // count of steps.
    connect(d.ProgressBar1, &QProgressBar::valueChanged, &d, [&shown](int v) { shown << v; });
    QTest::mouseClick(d.Button3, Qt::LeftButton);
    QVERIFY(d.EffectApplied());
    QVERIFY(!shown.isEmpty());
    QCOMPARE(shown.last(), 0);
    // The final 0 is taken off first, because a run such as 5, 40, 100, 0 would otherwise fail the
    // check for rising order.
    shown.removeLast();
    QVERIFY(!shown.isEmpty());
    QCOMPARE(shown.last(), 100);
    QVERIFY(std::is_sorted(shown.begin(), shown.end()));
    const auto between = std::count_if(shown.begin(), shown.end(), [](int v) { return v > 0 && v < 100; });
    QVERIFY2(between >= steps, qPrintable(QString::number(between)));
    QVERIFY(!shown.contains(50) || between > 1); // no jump to the middle alone
}

void TestImageEffects::pendingEffectQuestion()
{
    RecordingDialogs dialogs;
    const QImage src = Fixture();
    TfrmImgTransform d(src);
    d.slBrightness->setValue(50);
    dialogs.threeWayAnswer = DialogServices::Cancel;
    d.ComboBox1->setCurrentIndex(3);
    // Cancel puts the combo box back to page 0, and that change back must not raise a second
    // question.
    QCOMPARE(dialogs.questions.size(), 1);
    QCOMPARE(d.ComboBox1->currentIndex(), 0);
    QCOMPARE(d.PageControl1->currentIndex(), 0);
    dialogs.threeWayAnswer = DialogServices::No;
    d.ComboBox1->setCurrentIndex(3);
    QCOMPARE(d.PageControl1->currentIndex(), 3);
    // No drops the preview: the page changes, the preview equals the plain thumbnail again and the
    // working picture is untouched.
    QCOMPARE(d.PreviewPicture(), d.Thumbnail());
    QCOMPARE(d.WorkPicture(), src);
    d.btnNegative->click();
    dialogs.threeWayAnswer = DialogServices::Yes;
    d.ComboBox1->setCurrentIndex(2);
    QCOMPARE(d.PageControl1->currentIndex(), 2);
    // Yes applies the pending negative before the page changes. The XOR inverts the three colour
    // channels and keeps alpha: red at x = 5 is 31 and becomes 224.
    QCOMPARE(d.WorkPicture().pixel(5, 5), src.pixel(5, 5) ^ 0x00FFFFFFu);
}

void TestImageEffects::okAsksFirst()
{
    RecordingDialogs dialogs;
    QImage picture = Fixture();
    const QImage before = picture;
    // The handler plays the user while RunImageEffects has its dialog open, and returns the
    // dialog's result. The cast relies on that dialog being a TfrmImgTransform.
    dialogs.onModal = [&dialogs](QDialog &dialog) {
        auto &d = static_cast<TfrmImgTransform &>(dialog);
        d.ComboBox1->setCurrentIndex(3);
        d.btnNegative->click();
        // The dialog has to be visible first, or the check that Cancel leaves it open would mean
        // nothing.
        d.show();
        dialogs.threeWayAnswer = DialogServices::Cancel;
        d.Button1->click();
        // QVERIFY returns without a value on failure, which a lambda returning an int cannot do,
        // so it sits in a void lambda of its own. A failure is still recorded, but the handler
        // carries on.
        [&] { QVERIFY(d.isVisible()); }();
        dialogs.threeWayAnswer = DialogServices::Yes;
        d.Button1->click();
        return d.result();
    };
    QVERIFY(RunImageEffects(picture));
    QCOMPARE(picture.pixel(0, 0), before.pixel(0, 0) ^ 0x00FFFFFFu);
    // One question for each click on Button1, the cancelled one and the accepted one.
    QCOMPARE(dialogs.questions.size(), 2);
}

void TestImageEffects::screenshots()
{
    RecordingDialogs dialogs;
    QImage photo(300, 200, QImage::Format_RGB32);
    // Blue forms a checkerboard of 20 pixel squares with the values 0 and 200, whose hard edges
    // make rotation and blur easy to see over the smooth gradients.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            photo.setPixel(x, y, qRgb(x * 255 / 300, y * 255 / 200, ((x / 20 + y / 20) % 2) * 200));
    TfrmImgTransform d(photo);
    d.show();
    // A fixed dialog, at least of its designed size.
    QCOMPARE(d.minimumSize(), d.maximumSize());
    QVERIFY(d.width() >= 437 && d.height() >= 400);
    QVERIFY(d.ProgressBar1->geometry().top() > d.ImageScrollBox1->geometry().bottom());
    d.ComboBox1->setCurrentIndex(4);
    d.slAngle->setValue(30);
    // Only the saving is checked; the pictures go to the temporary directory for viewing and are
    // not compared with anything.
    QVERIFY(d.grab().save(QDir::tempPath() + QStringLiteral("/velmora-effects-rotate.png")));
    // The rotation is still only a preview, so leaving its page raises the question. The answer No
    // stays set and also serves the later change from colours to blur.
    dialogs.threeWayAnswer = DialogServices::No;
    d.ComboBox1->setCurrentIndex(1);
    d.rgColors->button(2)->click();
    QVERIFY(d.grab().save(QDir::tempPath() + QStringLiteral("/velmora-effects-colours.png")));
    d.ComboBox1->setCurrentIndex(7);
    d.rgBlur->button(6)->click();
    QVERIFY(d.grab().save(QDir::tempPath() + QStringLiteral("/velmora-effects-blur.png")));
}

// Supplies main() with an application object for the widgets. The moc include after it is needed
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestImageEffects)
#include "tst_imageeffects.moc"
