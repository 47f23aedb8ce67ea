// The docked toolbox: which bars a selection shows, the shape controls by kind and fill,
// edits that reach every selected object of their class with one undo step, the font
// size box, sliders (keyboard and drag), picture flips and effects, the object chooser,
// and the redraw timer that coalesces quick edits.
#include "MainWindowFixture.h"
#include "TestPaths.h"
#include "support/UserInput.h"
#include "editor/dialogs/DialogRoutines.h"
#include "editor/toolbox/ObjectChooser.h"
#include "editor/toolbox/Toolbox.h"
#include "editor/toolbox/ToolboxBar.h"
#include "editor/widgets/BrushStyleList.h"
#include "editor/widgets/ColorButton.h"
#include "editor/widgets/GradientList.h"
#include "editor/widgets/OwnerDrawnList.h"
#include "editor/widgets/PenStyleList.h"
#include "model/document/SideKinds.h"
#include "model/services/ModelServices.h"
#include "model/objects/CDImage.h"
#include "model/objects/CDObjectGroup.h"
#include "model/objects/CDShape.h"
#include "model/text/CDCircledText.h"
#include "model/text/CDText.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtGui/QPainter>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QFontComboBox>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolButton>
#include <cmath>
#include <functional>
#include <memory>

namespace {

struct Fixture : TMainWindowFixture
{
    Fixture() : box(main->Toolbox())
    {
        side()->Objects->Clear();
        doc->SetModified(false);
        doc->ResetUndo();
    }
    TCDShape *shape(bool selected = true) { return add<TCDShape>(kRect, selected); }
    TCDText *text(const QString &content = QStringLiteral("Hello"), bool selected = true)
    {
        TCDText *t = add<TCDText>(kRect, selected);
        t->SetText(content);
        return t;
    }
    TCDCircledText *circled(bool selected = true)
    {
        TCDCircledText *t = add<TCDCircledText>(kRect, selected);
        t->SetText(QStringLiteral("Round"));
        return t;
    }
    TCDImage *picture(bool selected = true, const QImage &alpha = QImage())
    {
        TCDImage *p = add<TCDImage>(kRect, selected);
        QImage img(4, 2, QImage::Format_RGB32);
        img.fill(Qt::white);
        img.setPixel(0, 0, qRgb(255, 0, 0));
        p->SetPicture(Picture(PictureClass::Bitmap, img), alpha);
        return p;
    }
    // Records the objects made so far as the history's start and tells the toolbox the
    // selection changed, as the document window does.
    void selectionChanged()
    {
        doc->ResetUndo();
        doc->UpdateCommandStates();
        doc->UpdateToolbox();
    }
    int steps() const { return doc->UndoPosition(); }

    static constexpr TRect kRect{20, 20, 120, 80};
    TfrmToolbox *box;
};

double PointSize(const TCDText &t)
{
    return TextCharacters(t.GetEditor().Document()).front().Format.fontPointSize();
}

bool Shown(const QWidget *w)
{
    return !w->isHidden();
}

} // namespace

class TestToolbox : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void barVisibility_data();
    void barVisibility();
    void shapeControls_data();
    void shapeControls();
    void gradientListShowsFillColours();
    void editsReachEverySelected_data();
    void editsReachEverySelected();
    void fontSizeBox();
    void fontSizeTypedThroughWindow_data();
    void fontSizeTypedThroughWindow();
    void sizeBoxesFollowFittedText_data();
    void sizeBoxesFollowFittedText();
    void sliderKeyboardAndDrag();
    void flipKeepsAlphaCopyKind_data();
    void flipKeepsAlphaCopyKind();
    void effectsMarkPictureChanged();
    void objectChooser();
    void objectChooserKeepsItsWidth();
    void objectChooserItems();
    void layoutChooser();
    void redrawTimer();
    void screenshot();
};

void TestToolbox::barVisibility_data()
{
    // Selection letters: t text, c circled text, p picture, s shape, g group.
    QTest::addColumn<QString>("selection");
    QTest::addColumn<bool>("effects");
    QTest::addColumn<bool>("text");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<bool>("shape");
    QTest::addColumn<bool>("textBackground");
    QTest::newRow("nothing") << "" << false << false << false << false << false;
    QTest::newRow("text") << "t" << true << true << false << false << true;
    QTest::newRow("circled text") << "c" << true << true << false << false << false;
    QTest::newRow("picture") << "p" << true << false << true << false << false;
    QTest::newRow("shape") << "s" << true << false << false << true << false;
    QTest::newRow("group") << "g" << true << false << false << false << false;
    QTest::newRow("shape, picture, text") << "spt" << true << true << true << true << true;
}

void TestToolbox::barVisibility()
{
    QFETCH(QString, selection);
    Fixture f;
    for (QChar c : selection) {
        if (c == u't')
            f.text();
        else if (c == u'c')
            f.circled();
        else if (c == u'p')
            f.picture();
        else if (c == u's')
            f.shape();
        else if (c == u'g')
            f.add<TCDObjectGroup>(Fixture::kRect);
    }
    // An unselected object of every kind shows nothing.
    f.shape(false);
    f.text(QStringLiteral("x"), false);
    f.selectionChanged();
    QVERIFY(Shown(f.box->tboxLabels));
    QTEST(Shown(f.box->tboxEffects), "effects");
    QTEST(Shown(f.box->tboxText), "text");
    QTEST(Shown(f.box->tboxPicture), "picture");
    QTEST(Shown(f.box->tboxShape), "shape");
    if (Shown(f.box->tboxText)) {
        QTEST(Shown(f.box->btnBkColor), "textBackground");
        QTEST(Shown(f.box->btnTransparent), "textBackground");
        QTEST(Shown(f.box->btnLeftJust), "textBackground");
    }
}

void TestToolbox::shapeControls_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("fill");
    QTest::addColumn<bool>("round");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("adjust");
    QTest::addColumn<bool>("rotate");
    QTest::addColumn<bool>("fills");
    QTest::addColumn<bool>("gradient");
    const int solid = sfsSolid, grad = sfsGradient;
    QTest::newRow("rectangle solid") << int(skRectangle) << solid << false << 0 << 100 << "Round" << false << false << true << false;
    QTest::newRow("rectangle gradient") << int(skRectangle) << grad << false << 0 << 100 << "Round" << false << false << true << true;
    QTest::newRow("rounded") << int(skRoundRect) << solid << true << 0 << 100 << "Round" << false << false << true << false;
    QTest::newRow("diamond gradient") << int(skDiamond) << grad << false << 0 << 100 << "Round" << false << true << true << true;
    QTest::newRow("star") << int(skStar) << solid << true << 3 << 20 << "Sides" << true << true << true << false;
    QTest::newRow("polygon gradient") << int(skPolygon) << grad << true << 3 << 20 << "Sides" << false << true << true << true;
    QTest::newRow("line top gradient") << int(skLineTop) << grad << false << 0 << 100 << "Round" << false << false << false << false;
    QTest::newRow("backward diagonal") << int(skLineBackwardDiagonal) << solid << false << 0 << 100 << "Round" << false << false << false << false;
}

void TestToolbox::shapeControls()
{
    QFETCH(int, kind);
    QFETCH(int, fill);
    Fixture f;
    TCDShape *s = f.shape();
    s->FillStyle = uint8_t(fill);
    f.selectionChanged();
    // Chosen in the list as a user would: the shape follows and the controls with it.
    f.box->cmbShapeType->setCurrentIndex(kind);
    QCOMPARE(int(s->Kind), kind);
    QTEST(f.box->slRounded->isEnabled(), "round");
    QTEST(f.box->slRounded->minimum(), "min");
    QTEST(f.box->slRounded->maximum(), "max");
    QTEST(f.box->lblRounded->text(), "caption");
    QCOMPARE(f.box->lblRounded->isEnabled(), f.box->slRounded->isEnabled());
    QTEST(f.box->slStarAdjust->isEnabled(), "adjust");
    QTEST(f.box->slRotate->isEnabled(), "rotate");
    QTEST(f.box->cmbBrushStyle->isEnabled(), "fills");
    QTEST(f.box->btnBrushColor->isEnabled(), "fills");
    QTEST(f.box->cmbGradType->isEnabled(), "gradient");
    QTEST(f.box->btnSecondColor->isEnabled(), "gradient");
    if (kind == skStar) {
        QCOMPARE(f.box->slRounded->value(), s->Points);
        QCOMPARE(f.box->slRounded->toolTip(), QStringLiteral("Number of sides"));
    }
    // The frame shows "Solid" for the default inside frame, and "Solid" stores it so.
    QCOMPARE(f.box->cmbPenStyle->currentIndex(), 0);
    f.box->cmbPenStyle->setCurrentIndex(spsDash);
    f.box->cmbPenStyle->setCurrentIndex(0);
    QCOMPARE(int(s->PenStyle), int(spsInsideFrame));
}

void TestToolbox::gradientListShowsFillColours()
{
    // The gradient styles are drawn between the fill colour and the second colour: the
    // shape's when it is shown, then each colour as it is chosen.
    const auto drawn = [](const TGradientList &list) {
        QImage img(60, 16, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        list.DrawItem(p, img.rect(), 0, Qt::black);
        return img;
    };
    const auto between = [&drawn](TColor begin, TColor end) {
        TGradientList list;
        list.SetColors(begin, end);
        return drawn(list);
    };
    Fixture f;
    TCDShape *s = f.shape();
    s->FillStyle = sfsGradient;
    s->FillColor = RGBColor(0, 160, 0);
    s->GradientColor = RGBColor(255, 255, 0);
    f.selectionChanged();
    QCOMPARE(drawn(*f.box->cmbGradType), between(RGBColor(0, 160, 0), RGBColor(255, 255, 0)));
    f.box->btnBrushColor->ChooseColor(RGBColor(200, 0, 0));
    QCOMPARE(drawn(*f.box->cmbGradType), between(RGBColor(200, 0, 0), RGBColor(255, 255, 0)));
    f.box->btnSecondColor->ChooseColor(RGBColor(0, 0, 200));
    QCOMPARE(drawn(*f.box->cmbGradType), between(RGBColor(200, 0, 0), RGBColor(0, 0, 200)));
}

void TestToolbox::editsReachEverySelected_data()
{
    QTest::addColumn<QString>("edit");
    for (const char *edit : {"transparency", "shadow", "shadow offset", "font name", "bold", "font colour", "centre",
                             "background", "angle", "tile", "tile scale", "shape kind", "frame width", "fill style",
                             "fill colour", "gradient", "rotate", "points"})
        QTest::newRow(edit) << QString::fromLatin1(edit);
}

void TestToolbox::editsReachEverySelected()
{
    QFETCH(QString, edit);
    Fixture f;
    // Two selected objects of each class, one unselected one, a selected one of another class.
    std::vector<TCDObject *> selected, unselected;
    auto keep = [&](TCDObject *a, TCDObject *b, TCDObject *c) {
        selected = {a, b};
        unselected = {c};
    };
    const bool textEdit = edit.startsWith(u"font") || edit == u"bold" || edit == u"centre" ||
                          edit == u"background" || edit == u"angle";
    const bool pictureEdit = edit.startsWith(u"tile");
    const bool shapeEdit = !textEdit && !pictureEdit && edit != u"transparency" && !edit.startsWith(u"shadow");
    if (textEdit) {
        TCDObject *a = f.text(QStringLiteral("one"));
        TCDObject *c = f.text(QStringLiteral("off"), false);
        keep(a, f.circled(), c);
        f.shape();
    } else if (pictureEdit) {
        TCDObject *a = f.picture();
        TCDObject *c = f.picture(false);
        keep(a, f.picture(), c);
        f.text();
    } else if (shapeEdit) {
        TCDShape *a = f.shape();
        TCDShape *c = f.shape(false);
        TCDShape *b = f.shape();
        b->SetKind(skStar);
        if (edit == u"points")
            for (TCDShape *s : {a, c})
                s->SetKind(skStar);
        keep(a, b, c);
        f.text();
    } else {
        TCDObject *a = f.shape();
        TCDObject *c = f.text(QStringLiteral("off"), false);
        keep(a, f.picture(), c);
    }
    f.selectionChanged();
    const int before = f.steps();
    TfrmToolbox &b = *f.box;

    std::function<bool(TCDObject *)> changed;
    auto asText = [](TCDObject *o) { return static_cast<TCDText *>(o); };
    auto asShape = [](TCDObject *o) { return static_cast<TCDShape *>(o); };
    auto asPicture = [](TCDObject *o) { return static_cast<TCDImage *>(o); };
    auto firstFormat = [asText](TCDObject *o) {
        return TextCharacters(asText(o)->GetEditor().Document()).front().Format;
    };
    if (edit == u"transparency") {
        b.slTransparency->setValue(40);
        changed = [](TCDObject *o) { return o->Transparency == 40; };
    } else if (edit == u"shadow") {
        b.cbShadowActive->setChecked(true);
        changed = [](TCDObject *o) { return o->Shadow.Active; };
    } else if (edit == u"shadow offset") {
        b.seShOffsetX->setValue(17);
        changed = [](TCDObject *o) { return o->Shadow.OffsetX == 17; };
    } else if (edit == u"font name") {
        const int other = b.cmbFontName->currentIndex() == 0 ? 1 : 0;
        const QString family = b.cmbFontName->itemText(other);
        b.cmbFontName->setCurrentIndex(other);
        changed = [firstFormat, family](TCDObject *o) {
            return firstFormat(o).fontFamilies().toStringList().value(0) == family;
        };
    } else if (edit == u"bold") {
        b.btnFontBold->click();
        changed = [firstFormat](TCDObject *o) { return firstFormat(o).fontWeight() == QFont::Bold; };
    } else if (edit == u"font colour") {
        b.btnFontColor->ChooseColor(RGBColor(255, 0, 0));
        changed = [firstFormat](TCDObject *o) { return firstFormat(o).foreground().color() == QColor(255, 0, 0); };
    } else if (edit == u"centre") {
        b.btnRightJust->click();
        changed = [asText](TCDObject *o) {
            return (asText(o)->GetEditor().Document().begin().blockFormat().alignment() & Qt::AlignRight) != 0;
        };
    } else if (edit == u"background") {
        b.btnBkColor->ChooseColor(RGBColor(0, 0, 255));
        changed = [asText](TCDObject *o) {
            return asText(o)->BackColor == RGBColor(0, 0, 255) && !asText(o)->Transparent;
        };
    } else if (edit == u"angle") {
        b.slAngle->setValue(90);
        changed = [asText](TCDObject *o) { return asText(o)->Angle == 90; };
    } else if (edit == u"tile") {
        b.btnTile->click();
        changed = [asPicture](TCDObject *o) { return asPicture(o)->Tiled(); };
    } else if (edit == u"tile scale") {
        b.slTileScale->setValue(250);
        changed = [asPicture](TCDObject *o) { return asPicture(o)->TileScale() == 2.5; };
    } else if (edit == u"shape kind") {
        b.cmbShapeType->setCurrentIndex(skEllipse);
        changed = [asShape](TCDObject *o) { return asShape(o)->Kind == skEllipse; };
    } else if (edit == u"frame width") {
        b.sePenWidth->setValue(9);
        changed = [asShape](TCDObject *o) { return asShape(o)->FrameWidth == 9; };
    } else if (edit == u"fill style") {
        b.cmbBrushStyle->setCurrentIndex(sfsCross);
        changed = [asShape](TCDObject *o) { return asShape(o)->FillStyle == sfsCross; };
    } else if (edit == u"fill colour") {
        b.btnBrushColor->ChooseColor(RGBColor(0, 128, 0));
        changed = [asShape](TCDObject *o) { return asShape(o)->FillColor == RGBColor(0, 128, 0); };
    } else if (edit == u"gradient") {
        b.cmbGradType->setCurrentIndex(6);
        changed = [asShape](TCDObject *o) { return asShape(o)->GradientKind == 7; };
    } else if (edit == u"rotate") {
        b.slRotate->setValue(30);
        changed = [asShape](TCDObject *o) { return asShape(o)->Rotation == 30; };
    } else if (edit == u"points") {
        // Stars: the slider runs 3..20 and sets the points.
        QCOMPARE(b.slRounded->minimum(), 3);
        QCOMPARE(b.slRounded->maximum(), 20);
        b.slRounded->setValue(12);
        changed = [asShape](TCDObject *o) { return asShape(o)->Points == 12; };
    }
    for (TCDObject *o : selected)
        QVERIFY2(changed(o), "a selected object missed the edit");
    for (TCDObject *o : unselected)
        QVERIFY2(!changed(o), "an unselected object took the edit");
    QCOMPARE(f.steps(), before + 1);
    QVERIFY(f.doc->Modified());
    // The step restores the state before the edit.
    f.doc->EditUndo1Execute();
    int matching = 0, took = 0;
    for (const auto &o : *f.side()->Objects) {
        TCDObject *object = o.get();
        const bool fits = textEdit      ? dynamic_cast<TCDText *>(object) != nullptr
                          : pictureEdit ? dynamic_cast<TCDImage *>(object) != nullptr
                          : shapeEdit   ? dynamic_cast<TCDShape *>(object) != nullptr
                                        : true;
        if (o->Selected && fits) {
            ++matching;
            took += changed(object) ? 1 : 0;
        }
    }
    QCOMPARE(matching, 2);
    QCOMPARE(took, 0);
}

void TestToolbox::fontSizeBox()
{
    Fixture f;
    TCDText *small = f.text(QStringLiteral("small"));
    TCDText *big = f.text(QStringLiteral("big"));
    auto setSize = [](TCDText *t, int size) {
        QTextCursor all(&t->GetEditor().Edit());
        all.select(QTextCursor::Document);
        QTextCharFormat fmt;
        fmt.setFontPointSize(size);
        all.mergeCharFormat(fmt);
    };
    setSize(small, 10);
    setSize(big, 20);
    f.selectionChanged();
    QCOMPARE(f.box->cmbFontSize->currentText(), QStringLiteral("10"));
    QLineEdit *line = f.box->cmbFontSize->lineEdit();
    int before = f.steps();

    // 0 and Enter keeps each text's own size (one step all the same).
    line->clear();
    QTest::keyClicks(line, QStringLiteral("0"));
    QTest::keyClick(line, Qt::Key_Return);
    QCOMPARE(PointSize(*small), 10.0);
    QCOMPARE(PointSize(*big), 20.0);
    QCOMPARE(f.steps(), before + 1);

    // Letters and signs never reach the box; a number sets every text.
    line->clear();
    QTest::keyClicks(line, QStringLiteral("1a-b4."));
    QCOMPARE(line->text(), QStringLiteral("14"));
    before = f.steps();
    QTest::keyClick(line, Qt::Key_Enter);
    QCOMPARE(PointSize(*small), 14.0);
    QCOMPARE(PointSize(*big), 14.0);
    QCOMPARE(f.steps(), before + 1);
    QCOMPARE(line->selectedText(), QStringLiteral("14"));

    // A size chosen from the list.
    Q_EMIT f.box->cmbFontSize->activated(f.box->cmbFontSize->findText(QStringLiteral("36")));
    QCOMPARE(PointSize(*big), 36.0);
}

// Keys typed into the font size box as the window delivers them (to the combo, the focus
// widget): letters and signs never show, and Enter sets any typed size, listed or not,
// with one undo step.
void TestToolbox::fontSizeTypedThroughWindow_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("size");
    QTest::newRow("13, not listed") << "13" << "13" << 13.0;
    QTest::newRow("40, not listed") << "40" << "40" << 40.0;
    QTest::newRow("36, listed") << "36" << "36" << 36.0;
    QTest::newRow("letters refused") << "1ab3" << "13" << 13.0;
    QTest::newRow("signs refused") << "-2.5 x" << "25" << 25.0;
}

void TestToolbox::fontSizeTypedThroughWindow()
{
    QFETCH(QString, typed);
    Fixture f;
    TCDText *text = f.text();
    f.selectionChanged();
    f.main->resize(1200, 1000);
    QVERIFY(UserInput::Activate(f.main.get()));
    QComboBox *box = f.box->cmbFontSize;
    f.main->ToolboxScrollBox()->ensureWidgetVisible(box);
    QVERIFY(box->isVisible());
    const double before = PointSize(*text);
    const int steps = f.steps();

    UserInput::Click(box->lineEdit());
    QTRY_VERIFY(box->hasFocus());
    UserInput::Key(Qt::Key_End);
    for (int i = 0; i < 4; ++i)
        UserInput::Key(Qt::Key_Backspace);
    UserInput::Type(typed);
    QTEST(box->currentText(), "shown");
    QCOMPARE(PointSize(*text), before); // nothing applied before Enter
    UserInput::Key(Qt::Key_Return);
    QTEST(PointSize(*text), "size");
    QCOMPARE(f.steps(), steps + 1);
    QVERIFY(f.doc->Modified());
    QTEST(box->currentText(), "shown");
}

void TestToolbox::sizeBoxesFollowFittedText_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("font size typed") << "size";
    QTest::newRow("bold clicked") << "bold";
}

// An auto-sized text fits itself to its content when it is drawn again: the position and
// size boxes show the new size at once, not after the next edit. A second document is open
// with a shape of another size selected.
void TestToolbox::sizeBoxesFollowFittedText()
{
    QFETCH(QString, edit);
    Fixture f;
    TCDText *text = f.text(QStringLiteral("Title"));
    text->SetAutoSize(true);
    f.selectionChanged();
    f.main->resize(1200, 1000);
    QVERIFY(UserInput::Activate(f.main.get()));
    f.mgr->ANewExecute();
    auto *other = dynamic_cast<TfrmDoc *>(f.main->ActiveDocument());
    QVERIFY(other && other != f.doc);
    other->Label()->CurrentSide()->Objects->Clear();
    auto shape = std::make_unique<TCDShape>(other->Label()->CurrentSide());
    shape->SetRect(TRect(0, 0, 300, 250));
    shape->SetSelected(true);
    other->Label()->CurrentSide()->Objects->Insert(0, std::move(shape));
    QTabBar *tabs = f.main->JvTabBar1();
    UserInput::Click(tabs, tabs->tabRect(0).center());
    QTRY_COMPARE(f.main->ActiveDocument(), static_cast<TDocumentWindow *>(f.doc));
    QCoreApplication::processEvents();
    // A box shows the object's length in inches (the default unit), to its three decimals.
    auto shows = [&f](const char *name, int pixels) {
        const double value = f.main->findChild<QDoubleSpinBox *>(QLatin1String(name))->value();
        return std::abs(value - pixels / 96.0) < 0.001;
    };
    QVERIFY(shows("ObjWidth", text->Rect.Width()));
    const TRect before = text->Rect;

    if (edit == QLatin1String("size")) {
        QComboBox *box = f.box->cmbFontSize;
        f.main->ToolboxScrollBox()->ensureWidgetVisible(box);
        UserInput::Click(box->lineEdit());
        QTRY_VERIFY(box->hasFocus());
        UserInput::Key(Qt::Key_End);
        for (int i = 0; i < 4; ++i)
            UserInput::Key(Qt::Key_Backspace);
        UserInput::Type(QStringLiteral("36"));
        UserInput::Key(Qt::Key_Return);
    } else {
        f.main->ToolboxScrollBox()->ensureWidgetVisible(f.box->btnFontBold);
        UserInput::Click(f.box->btnFontBold);
    }
    // The redraw that fits the text follows the toolbox's short timer.
    QTRY_VERIFY(text->Rect != before);
    QTRY_VERIFY(shows("ObjWidth", text->Rect.Width()));
    QVERIFY(shows("ObjHeight", text->Rect.Height()));
    QVERIFY(shows("ObjX", text->Rect.Left));
}

void TestToolbox::sliderKeyboardAndDrag()
{
    Fixture f;
    TCDShape *s = f.shape();
    f.selectionChanged();
    QSlider *slider = f.box->slTransparency;
    int before = f.steps();

    // Keyboard: each press is a finished change.
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Right);
    QCOMPARE(s->Transparency, 10);
    QVERIFY(f.doc->Modified());
    QCOMPARE(f.steps(), before + 1);
    QTest::keyClick(slider, Qt::Key_PageUp);
    QCOMPARE(f.steps(), before + 2);

    // A drag: the object follows every tick; one step when the handle is let go.
    f.doc->SetModified(false);
    f.doc->ResetUndo();
    before = f.steps();
    slider->setSliderDown(true);
    for (int v = 30; v <= 90; v += 10)
        slider->setValue(v);
    QCOMPARE(s->Transparency, 90);
    QCOMPARE(f.steps(), before);
    QVERIFY(!f.doc->Modified());
    slider->setSliderDown(false);
    QCOMPARE(f.steps(), before + 1);
    QVERIFY(f.doc->Modified());
    // A press and release without a move records nothing.
    slider->setSliderDown(true);
    slider->setSliderDown(false);
    QCOMPARE(f.steps(), before + 1);
}

void TestToolbox::flipKeepsAlphaCopyKind_data()
{
    QTest::addColumn<bool>("rgba");
    QTest::addColumn<int>("tag");
    QTest::newRow("RGBA copy, horizontal") << true << 1;
    QTest::newRow("RGBA copy, vertical") << true << 2;
    QTest::newRow("copy without alpha, horizontal") << false << 1;
    QTest::newRow("copy without alpha, vertical") << false << 2;
}

void TestToolbox::flipKeepsAlphaCopyKind()
{
    QFETCH(bool, rgba);
    QFETCH(int, tag);
    Fixture f;
    QImage alpha(4, 2, rgba ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    alpha.fill(rgba ? qRgba(0, 0, 255, 100) : qRgb(0, 0, 255));
    alpha.setPixel(0, 0, rgba ? qRgba(0, 255, 0, 200) : qRgb(0, 255, 0));
    TCDImage *p = f.picture(true, alpha);
    TCDImage *other = f.picture(true);
    QCOMPARE(p->HasAlpha(), rgba);
    f.selectionChanged();
    const int before = f.steps();
    (tag == 1 ? f.box->btnFlipHor : f.box->btnFlipVert)->click();
    const QPoint moved = tag == 1 ? QPoint(3, 0) : QPoint(0, 1);
    QCOMPARE(QColor(p->GetPicture().Image().pixel(moved)), QColor(255, 0, 0));
    QCOMPARE(QColor(other->GetPicture().Image().pixel(moved)), QColor(255, 0, 0));
    QCOMPARE(QColor(p->AlphaPNG().pixel(moved)).green(), 255);
    QCOMPARE(p->HasAlpha(), rgba);
    if (rgba)
        QCOMPARE(qAlpha(p->AlphaPNG().pixel(moved)), 200);
    QCOMPARE(f.steps(), before + 1);
    // Undo brings back the picture as it was, alpha copy included.
    f.doc->EditUndo1Execute();
    TCDImage *back = f.side()->FirstSelectedOf<TCDImage>();
    QCOMPARE(QColor(back->GetPicture().Image().pixel(0, 0)), QColor(255, 0, 0));
    QCOMPARE(QColor(back->AlphaPNG().pixel(0, 0)).green(), 255);
}

void TestToolbox::effectsMarkPictureChanged()
{
    Fixture f;
    TCDImage *p = f.picture();
    p->SetRect(TRect(10, 10, 50, 30)); // 10 x 10 units per pixel of the 4 x 2 picture
    f.selectionChanged();
    // Take the picture into the undo pool, as a saved or snapshot state has it.
    f.doc->SetModified(true);
    QVERIFY(!p->PictureChanged());
    auto &routine = DialogRoutines().RunImageEffects;
    const auto saved = routine;
    routine = [](QImage &image) {
        // An effect that doubles the width and paints everything blue.
        image = QImage(image.width() * 2, image.height(), QImage::Format_RGB32);
        image.fill(Qt::blue);
        return true;
    };
    const auto restore = qScopeGuard([&routine, saved] { routine = saved; });
    f.box->UpdatePictureControls();
    QVERIFY(f.box->btnEffects->isEnabled());
    const int before = f.steps();
    f.box->btnEffects->click();
    QCOMPARE(f.steps(), before + 1);
    // The scale shown stays: twice the pixels, twice the width.
    QCOMPARE(p->Rect, TRect(10, 10, 90, 30));
    QCOMPARE(QColor(p->GetPicture().Image().pixel(0, 0)), QColor(Qt::blue));

    // Undo brings the old picture back, redo the effect.
    f.doc->EditUndo1Execute();
    TCDImage *back = f.side()->FirstSelectedOf<TCDImage>();
    QVERIFY(back);
    QCOMPARE(back->GetPicture().Width(), 4);
    QCOMPARE(QColor(back->GetPicture().Image().pixel(0, 0)), QColor(255, 0, 0));
    f.doc->EditRedo1Execute();
    TCDImage *again = f.side()->FirstSelectedOf<TCDImage>();
    QCOMPARE(again->GetPicture().Width(), 8);
    QCOMPARE(QColor(again->GetPicture().Image().pixel(0, 0)), QColor(Qt::blue));
}

void TestToolbox::objectChooser()
{
    Fixture f;
    TCDImage *first = f.picture(false);
    f.picture(false);
    f.text(QStringLiteral("Hello"), false);
    f.shape(false);
    f.selectionChanged();
    QCOMPARE(f.box->ObjectTexts, (QStringList{QStringLiteral("Picture 1"), QStringLiteral("Picture 2"),
                                              QStringLiteral("Text (Hello)"), QStringLiteral("Shape 1")}));
    QCOMPARE(f.box->cmbObjects->currentIndex(), -1);
    QAction *moveUp = f.main->Action(TActionId::AMoveUp);
    QVERIFY(!moveUp->isEnabled());

    // Choosing selects that object alone, shows its bars and refreshes the commands.
    f.box->ObjectChosen(0);
    QVERIFY(first->Selected);
    QCOMPARE(f.side()->SelectedCount(), 1);
    QVERIFY(Shown(f.box->tboxPicture));
    QVERIFY(moveUp->isEnabled());
    QCOMPARE(f.box->cmbObjects->currentIndex(), 0);
    QCOMPARE(f.steps(), 1); // no undo step

    // Two selected: no item is chosen.
    f.side()->Objects->GetItem(1)->SetSelected(true);
    f.selectionChanged();
    QCOMPARE(f.box->cmbObjects->currentIndex(), -1);

    // After a delete and its undo the list follows the document.
    f.side()->Objects->GetItem(1)->SetSelected(false);
    f.dialogs.answerYes = true;
    f.doc->DocAction(TActionId::ADelete)->trigger();
    QCOMPARE(f.box->ObjectTexts.size(), 3);
    QCOMPARE(f.box->ObjectTexts.front(), QStringLiteral("Picture 1"));
    QCOMPARE(f.box->cmbObjects->count(), 3);
    f.doc->EditUndo1Execute();
    QCOMPARE(f.box->ObjectTexts.size(), 4);
    QCOMPARE(f.box->cmbObjects->count(), 4);
    // The items name the objects the document now holds.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(f.box->cmbObjects->ObjectAt(i), f.side()->Objects->GetItem(i));
}

// A text hundreds of characters long does not stretch the object list across the screen:
// the list drops down as wide as the box, its item ending in an ellipsis; a second
// document is open.
void TestToolbox::objectChooserKeepsItsWidth()
{
    Fixture f;
    f.mgr->ANewExecute();
    auto *second = dynamic_cast<TfrmDoc *>(f.main->ActiveDocument());
    QVERIFY(second && second != f.doc);
    f.main->resize(1200, 800);
    QVERIFY(UserInput::Activate(f.main.get()));
    QTabBar *tabs = f.main->JvTabBar1();
    UserInput::Click(tabs, tabs->tabRect(0).center());
    QTRY_COMPARE(f.main->ActiveDocument(), static_cast<TDocumentWindow *>(f.doc));
    f.shape(false);
    f.text(QStringLiteral("\u041e\u0447\u0435\u043d\u044c \u0434\u043b\u0438\u043d\u043d\u044b\u0439 ").repeated(40), false);
    f.selectionChanged();
    QComboBox *box = f.box->cmbObjects;
    QCOMPARE(box->count(), 2);
    UserInput::Click(box);
    QTRY_VERIFY(box->view()->isVisible());
    QWidget *popup = box->view()->window();
    QVERIFY2(popup->width() <= box->width() + 2, qPrintable(QStringLiteral("list %1 px, box %2 px")
                                                                 .arg(popup->width()).arg(box->width())));
    QCOMPARE(popup->mapToGlobal(QPoint(0, 0)).x(), box->mapToGlobal(QPoint(0, 0)).x());
    // Choosing the long text's item with the keys still selects it.
    UserInput::Key(Qt::Key_End);
    UserInput::Key(Qt::Key_Return);
    QTRY_VERIFY(f.side()->Objects->GetItem(1)->Selected);
    QVERIFY(!f.side()->Objects->GetItem(0)->Selected);
}

void TestToolbox::layoutChooser()
{
    Fixture f;
    // A design without a disc: the layout's disc label brings it in.
    f.label()->GetSide(siDisc)->Enabled = false;
    f.mgr->UpdateSideActions();
    QToolButton *discItem = f.box->SideItems[size_t(TfrmDoc::ToolboxSideItem(siDisc))];
    QVERIFY(discItem->isHidden()); // the side items follow the view actions
    f.selectionChanged();
    const QString folder = f.folders.Path(QStringLiteral("layouts"));
    QDir().mkpath(folder);
    const QString name = QStringLiteral("1 disc 117 mm, 41 mm hole, A4");
    QVERIFY(QFile::copy(QStringLiteral(VELMORA_SOURCE_DIR "/data/Layouts/") + name + QStringLiteral(".xml"),
                        folder + QStringLiteral("/b.xml")));
    TempFolders::Write(folder + QStringLiteral("/a.xml"),
                       "<?xml version=\"1.0\"?>\n<Layout Version=\"8.0.0.0\" Name=\"Nothing placed\" Units=\"2\"/>\n");
    TempFolders::Write(folder + QStringLiteral("/c.xml"), "<Layout Name=\"Broken\"><Disc ID=");
    SetSetting(QStringLiteral("LastPrintLayout"), name);

    // Only the layout that places a label is offered; the last one used is chosen and
    // applied without marking the document modified.
    f.box->LoadLayouts(folder);
    QCOMPARE(f.box->cmbLayout->count(), 1);
    QCOMPARE(f.box->cmbLayout->currentText(), name);
    QCOMPARE(f.box->Layouts.size(), size_t(1));
    QCOMPARE(f.doc->CurrentSideIndex(), int(siDisc));
    QVERIFY(!discItem->isHidden());
    QVERIFY(discItem->isChecked());
    QVERIFY(!f.doc->Modified());
    // The history starts with the layout applied: undoing a later edit keeps the disc.
    QVERIFY(f.label()->GetSide(siDisc)->GetEnabled());
    f.doc->SetModified(true);
    f.doc->EditUndo1Execute();
    QVERIFY(f.label()->GetSide(siDisc)->GetEnabled());

    // Chosen by the user: one undo step, and the choice is remembered.
    SetSetting(QStringLiteral("LastPrintLayout"), QString());
    f.doc->SetCurrentSide(siFront);
    const int before = f.steps();
    Q_EMIT f.box->cmbLayout->activated(0);
    QCOMPARE(f.steps(), before + 1);
    QCOMPARE(f.doc->CurrentSideIndex(), int(siDisc));
    QCOMPARE(GetSetting(QStringLiteral("LastPrintLayout")).toString(), name);
    QVERIFY(discItem->isChecked());
    // A side item views its side.
    f.box->SideItems[0]->click();
    QCOMPARE(f.doc->CurrentSideIndex(), int(siFront));
    QVERIFY(f.box->SideItems[0]->isChecked());
}

void TestToolbox::redrawTimer()
{
    Fixture f;
    TCDShape *s = f.shape();
    f.selectionChanged();
    QTest::qWait(20);
    const int redraws = f.box->RedrawCount();
    const int before = f.steps();

    // Twenty quick edits: twenty steps, one redraw.
    for (int w = 1; w <= 20; ++w)
        f.box->sePenWidth->setValue(w + 1);
    QCOMPARE(s->FrameWidth, 21);
    QCOMPARE(f.steps(), before + 20);
    QCOMPARE(f.box->RedrawCount(), redraws);
    QTRY_COMPARE(f.box->RedrawCount(), redraws + 1);
    QTest::qWait(20);
    QCOMPARE(f.box->RedrawCount(), redraws + 1);

    // A pending resize survives a plain redraw asked for before the timer fires.
    const QSize old = f.doc->OffscreenGraphic().size();
    f.doc->Label()->View().Zoom *= 2;
    f.box->StartRedraw(true);
    f.box->StartRedraw(false);
    QTRY_COMPARE(f.box->RedrawCount(), redraws + 2);
    QVERIFY(f.doc->OffscreenGraphic().width() > old.width());
}

void TestToolbox::screenshot()
{
    Fixture f;
    f.text();
    f.picture();
    TCDShape *s = f.shape();
    s->FillStyle = sfsGradient;
    s->FillColor = clYellow;
    f.selectionChanged();
    f.main->resize(1100, 1400);
    f.main->show();
    QApplication::processEvents();
    QWidget *box = f.main->ToolboxScrollBox()->widget();
    QCOMPARE(box, static_cast<QWidget *>(f.box));
    box->resize(box->width(), box->sizeHint().height());
    const QImage shot = box->grab().toImage();
    QVERIFY(shot.save(QDir::tempPath() + QStringLiteral("/velmora-toolbox.png")));
    // Collapsing a bar folds its body away.
    f.box->tboxLabels->Header()->click();
    QVERIFY(f.box->tboxLabels->Collapsed());
    QCOMPARE(f.box->ExpandedBars(), 30);
    QVERIFY(f.box->tboxLabels->Body()->isHidden());
    QTRY_VERIFY(f.box->tboxLabels->height() < f.box->tboxLabels->Header()->height() + 4);
    QVERIFY(f.box->grab().save(QDir::tempPath() + QStringLiteral("/velmora-toolbox-collapsed.png")));
}

// The object list shows a text's lines apart, and a thumbnail for an object the canvas never
// draws because an opaque rectangle lies wholly over it.
void TestToolbox::objectChooserItems()
{
    Fixture f;
    TCDText *song = f.text(QStringLiteral("1. Song number 1\r\n2. Song number 2"), false);
    TCDShape *cover = f.shape(false);
    cover->SetRect(TRect(Fixture::kRect.Left - 5, Fixture::kRect.Top - 5, Fixture::kRect.Right + 5,
                         Fixture::kRect.Bottom + 5));
    QVERIFY(song->IsCovered());
    f.main->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.main.get()));
    f.selectionChanged();
    QTRY_VERIFY(!cover->Rendering.isNull()); // the canvas has drawn what it shows
    QVERIFY(song->Rendering.isNull());

    TObjectChooser *list = f.box->cmbObjects;
    QCOMPARE(list->count(), 2);
    QVERIFY2(list->itemText(0).endsWith(QStringLiteral("(1. Song number 1 2. Song number 2)")),
             qPrintable(list->itemText(0)));

    // Each item's thumbnail square holds something besides the list's background.
    const QColor background(0x12, 0x34, 0x56);
    for (int index = 0; index < 2; ++index) {
        QImage item(240, 32, QImage::Format_RGB32);
        item.fill(background);
        {
            QPainter painter(&item);
            list->DrawItem(painter, item.rect(), index, Qt::black);
        }
        int drawn = 0;
        for (int y = 1; y < 31; ++y)
            for (int x = 1; x < 31; ++x)
                drawn += item.pixelColor(x, y) != background;
        QVERIFY2(drawn > 20, qPrintable(QStringLiteral("item %1 has %2 thumbnail pixels").arg(index).arg(drawn)));
    }
}

QTEST_MAIN(TestToolbox)
#include "tst_toolbox.moc"
