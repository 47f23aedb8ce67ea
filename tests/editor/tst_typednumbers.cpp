// Numbers as users type them and as files store them: the size toolbar, the zoom box, the
// toolbox's font size and frame width, the text editor's boxes and the label lengths take
// what they allow and correct or refuse the rest (signs, zero, letters, either decimal
// separator, huge values), showing what was taken; objects of no size read from a document
// come out with a size.
#include "support/OffscreenScreen.h"
#include "support/UserInput.h"
#include "MainWindowFixture.h"
#include "editor/labelprops/LabelLengthEdit.h"
#include "editor/labelprops/LabelProperties.h"
#include "editor/main/MainCommands.h"
#include "editor/texteditor/RichMemo.h"
#include "editor/texteditor/TextEdit.h"
#include "editor/toolbox/Toolbox.h"
#include "model/globals/Lengths.h"
#include "model/objects/CDObjectGroup.h"
#include "model/objects/CDShape.h"
#include "model/services/ModelServices.h"
#include "model/sides/CDSide.h"
#include "model/text/CDText.h"
#include "platform/BinaryStream.h"
#include "platform/ScreenMetrics.h"
#include "platform/rtf/RtfFormat.h"

#include <QtCore/QLocale>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabBar>
#include <cstring>

namespace QTest {
template <> char *toString(const TRect &r)
{
    return qstrdup(QStringLiteral("(%1, %2, %3, %4)").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom).toLatin1().constData());
}
} // namespace QTest

namespace {

struct LocaleGuard
{
    explicit LocaleGuard(const QString &name) { QLocale::setDefault(name == QLatin1String("de") ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c()); }
    ~LocaleGuard() { QLocale::setDefault(QLocale::c()); }
};

const QString kHuge = QStringLiteral("99999999999999999999");

struct Fixture : TMainWindowFixture
{
    Fixture()
    {
        cmd = new TMainCommands(main.get());
        side()->Objects->Clear();
        SetSetting(QStringLiteral("MeasUnit"), 0);
        cmd->UpdateSpinIncrements();
        main->Action(QStringLiteral("ALockRatio"))->setChecked(false);
        main->resize(1000, 740);
    }
    void selectionChanged()
    {
        doc->ResetUndo();
        doc->UpdateCommandStates();
        doc->UpdateToolbox();
    }
    TMainCommands *cmd = nullptr;
};

// Selects what a box holds and types over it, as a user does after clicking into it.
void TypeOver(QWidget *box, const QString &text)
{
    UserInput::Click(box);
    UserInput::Key(Qt::Key_A, Qt::ControlModifier);
    UserInput::Type(text);
}

double FirstSize(const TCDText &t)
{
    const std::vector<TTextChar> chars = TextCharacters(t.GetEditor().Document());
    return chars.empty() ? 0.0 : chars.front().Format.fontPointSize();
}

} // namespace

class TestTypedNumbers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void mainWindowBoxes_data();
    void mainWindowBoxes();
    void toolboxBoxes_data();
    void toolboxBoxes();
    void textEditorBoxes_data();
    void textEditorBoxes();
    void labelLength_data();
    void labelLength();
    void storedInDocument_data();
    void storedInDocument();
};

// The size toolbar (in inches) and the zoom box, typed and left with Tab or Enter under a
// point and a comma locale: the object keeps at least a pixel each way and at most the
// longest length; a comma or a point is the decimal separator; the zoom stays in 25..500.
void TestTypedNumbers::mainWindowBoxes_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<TRect>("rect"); // from (10, 10, 110, 70)
    QTest::addColumn<QString>("zoom");
    const TRect same(10, 10, 110, 70);
    const TRect wide(10, 10, 154, 70); // 1.5 inches wide
    for (const char *locale : {"C", "de"}) {
        auto row = [locale](const char *name) -> QTestData & { return QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(locale), QLatin1String(name)))) << QString::fromLatin1(locale); };
        row("width -2") << "ObjWidth" << "-2" << TRect(10, 10, 11, 70) << "";
        row("width 0") << "ObjWidth" << "0" << TRect(10, 10, 11, 70) << "";
        row("width abc") << "ObjWidth" << "abc" << same << "";
        row("width 1,5") << "ObjWidth" << "1,5" << wide << "";
        row("width 1.5") << "ObjWidth" << "1.5" << wide << "";
        row("width huge") << "ObjWidth" << "99999" << TRect(10, 10, 4810, 70) << "";
        row("height -2") << "ObjHeight" << "-2" << TRect(10, 10, 110, 11) << "";
        row("height 0") << "ObjHeight" << "0" << TRect(10, 10, 110, 11) << "";
        row("left 1,5") << "ObjX" << "1,5" << TRect(144, 10, 244, 70) << "";
        row("zoom abc") << "zoom" << "abc" << same << "25%";
        row("zoom -2") << "zoom" << "-2" << same << "25%";
        row("zoom 0") << "zoom" << "0" << same << "25%";
        row("zoom 99,5") << "zoom" << "99,5" << same << "100%";
        row("zoom 99.5") << "zoom" << "99.5" << same << "100%";
        row("zoom 1,5") << "zoom" << "1,5" << same << "25%";
        row("zoom huge") << "zoom" << kHuge << same << "500%";
    }
}

void TestTypedNumbers::mainWindowBoxes()
{
    QFETCH(QString, locale);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, zoom);
    LocaleGuard guard(locale);
    Fixture f;
    TCDShape *shape = f.add<TCDShape>(TRect(10, 10, 110, 70));
    f.selectionChanged();
    f.cmd->SetZoomText(100);
    QVERIFY(UserInput::Activate(f.main.get()));
    if (box == QLatin1String("zoom")) {
        auto *combo = f.main->findChild<QComboBox *>(QStringLiteral("TBXComboBoxItem1"));
        TypeOver(combo->lineEdit(), typed);
        UserInput::Key(Qt::Key_Return);
        QCOMPARE(combo->currentText(), zoom);
        QCOMPARE(QString::number(f.doc->Zoom()) + QLatin1Char('%'), zoom);
    } else {
        auto *spin = f.main->findChild<QDoubleSpinBox *>(box);
        QVERIFY(spin && spin->isEnabled());
        TypeOver(spin, typed);
        UserInput::Key(Qt::Key_Tab);
        // The box shows what the object took.
        const int values[] = {shape->Rect.Left, shape->Rect.Top, shape->Rect.Width(), shape->Rect.Height()};
        const int tag = spin->property("Tag").toInt();
        QCOMPARE(MeasUnitToPixels(false, spin->value()), values[tag - 1]);
    }
    QTEST(shape->Rect, "rect");
}

// The toolbox's font size takes digits only (so "1,5" is 15) and Enter sets it on every
// selected text up to the largest size a text keeps, which the box then shows; 0 or
// nothing keeps each text's size. The frame width box keeps to 1..100.
void TestTypedNumbers::toolboxBoxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown"); // "*": what the box showed before
    QTest::addColumn<int>("value");     // the size or width taken; 0: unchanged
    QTest::newRow("size -5") << "cmbFontSize" << "-5" << "5" << 5;
    QTest::newRow("size 0") << "cmbFontSize" << "0" << "0" << 0;
    QTest::newRow("size abc") << "cmbFontSize" << "abc" << "" << 0;
    QTest::newRow("size 1,5") << "cmbFontSize" << "1,5" << "15" << 15;
    QTest::newRow("size 1.5") << "cmbFontSize" << "1.5" << "15" << 15;
    QTest::newRow("size 5000") << "cmbFontSize" << "5000" << "1638" << 1638;
    QTest::newRow("size huge") << "cmbFontSize" << kHuge << "1638" << 1638;
    QTest::newRow("frame -2") << "sePenWidth" << "-2" << "2" << 2;
    QTest::newRow("frame 0") << "sePenWidth" << "0" << "*" << 0;
    QTest::newRow("frame abc") << "sePenWidth" << "abc" << "*" << 0;
    QTest::newRow("frame huge") << "sePenWidth" << kHuge << "99" << 99;
}

void TestTypedNumbers::toolboxBoxes()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(int, value);
    QFETCH(QString, shown);
    Fixture f;
    TfrmToolbox *toolbox = f.main->Toolbox();
    TCDText *text = nullptr;
    TCDShape *shape = nullptr;
    QWidget *edit = nullptr;
    if (box == QLatin1String("cmbFontSize")) {
        text = f.add<TCDText>(TRect(20, 20, 120, 80));
        text->SetText(QStringLiteral("Hello"));
        edit = toolbox->cmbFontSize->lineEdit();
    } else {
        shape = f.add<TCDShape>(TRect(20, 20, 120, 80));
        edit = toolbox->sePenWidth;
    }
    f.selectionChanged();
    QVERIFY(UserInput::Activate(f.main.get()));
    f.main->ToolboxScrollBox()->ensureWidgetVisible(edit);
    QVERIFY(edit->isVisible());
    const double sizeBefore = text ? FirstSize(*text) : 0.0;
    const int widthBefore = shape ? shape->FrameWidth : 0;
    if (shown == QLatin1String("*"))
        shown = text ? toolbox->cmbFontSize->currentText() : toolbox->sePenWidth->text();
    // Ctrl+A is the main window's Select All: the box is emptied from its end.
    UserInput::Click(edit);
    UserInput::Key(Qt::Key_End);
    for (int i = 0; i < 6; ++i)
        UserInput::Key(Qt::Key_Backspace);
    UserInput::Type(typed);
    UserInput::Key(text ? Qt::Key_Return : Qt::Key_Tab);
    if (text) {
        QCOMPARE(toolbox->cmbFontSize->currentText(), shown);
        QCOMPARE(FirstSize(*text), value ? double(value) : sizeBefore);
    } else {
        QCOMPARE(toolbox->sePenWidth->text(), shown);
        QCOMPARE(shape->FrameWidth, value ? value : widthBefore);
    }
}

// The text editor's size, frame and zoom boxes typed through its window and confirmed with
// Enter; OK then writes what the boxes show.
void TestTypedNumbers::textEditorBoxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("size -2 refused") << "cmbFontSize" << "-2" << "12";
    QTest::newRow("size 0 becomes 1") << "cmbFontSize" << "0" << "1";
    QTest::newRow("size abc refused") << "cmbFontSize" << "abc" << "12";
    QTest::newRow("size 1,5 refused") << "cmbFontSize" << "1,5" << "12";
    QTest::newRow("size 1.5 refused") << "cmbFontSize" << "1.5" << "12";
    QTest::newRow("size 5000 becomes 1638") << "cmbFontSize" << "5000" << "1638";
    QTest::newRow("size huge becomes 1638") << "cmbFontSize" << kHuge << "1638";
    QTest::newRow("frame -2 refused") << "seFrameWidth" << "-2" << "3";
    QTest::newRow("frame 0") << "seFrameWidth" << "0" << "0";
    QTest::newRow("frame abc refused") << "seFrameWidth" << "abc" << "3";
    QTest::newRow("frame 1,5 refused") << "seFrameWidth" << "1,5" << "3";
    QTest::newRow("frame huge becomes 100") << "seFrameWidth" << kHuge << "100";
    QTest::newRow("zoom -2") << "cmbZoom" << "-2" << "25%";
    QTest::newRow("zoom 0") << "cmbZoom" << "0" << "25%";
    QTest::newRow("zoom abc") << "cmbZoom" << "abc" << "25%";
    QTest::newRow("zoom 99,5") << "cmbZoom" << "99,5" << "100%";
    QTest::newRow("zoom 99.5") << "cmbZoom" << "99.5" << "100%";
    QTest::newRow("zoom huge") << "cmbZoom" << kHuge << "500%";
}

void TestTypedNumbers::textEditorBoxes()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    Fixture f;
    TCDText *t = f.add<TCDText>(TRect(20, 20, 320, 120));
    t->GetEditor().SetRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs24 Text\\par}");
    t->SetFrameWidth(3);
    QString boxShows;
    int zoom = 0;
    f.dialogs.onModal = [&](QDialog &dialog) {
        auto &d = static_cast<TfrmTextEdit &>(dialog);
        if (!UserInput::Activate(&d))
            return int(QDialog::Rejected);
        UserInput::Click(d.Memo1);
        UserInput::Key(Qt::Key_A, Qt::ControlModifier);
        auto *combo = d.findChild<QComboBox *>(box);
        if (!combo || !combo->isVisible())
            return int(QDialog::Rejected);
        TypeOver(combo->lineEdit(), typed);
        UserInput::Key(Qt::Key_Return);
        boxShows = combo->currentText();
        zoom = d.Memo1->Zoom();
        UserInput::Click(d.Button1);
        return d.result();
    };
    QVERIFY(RunTextEditor(*f.doc, *t));
    QCOMPARE(boxShows, shown);
    if (box == QLatin1String("cmbFontSize"))
        QCOMPARE(QString::number(FirstSize(*t)), shown);
    else if (box == QLatin1String("seFrameWidth"))
        QCOMPARE(QString::number(t->FrameWidth), shown);
    else
        QCOMPARE(QString::number(zoom) + QLatin1Char('%'), shown);
}

// The front's width typed in inches and left with Tab: no minus sign and no letter reaches
// the box, either separator is the decimal one, and the length keeps to 0.1..20 inches,
// in the box and in the design after OK.
void TestTypedNumbers::labelLength_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown"); // in the C locale
    QTest::addColumn<double>("taken");
    for (const char *locale : {"C", "de"}) {
        auto row = [locale](const char *name) -> QTestData & { return QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(locale), QLatin1String(name)))) << QString::fromLatin1(locale); };
        row("-2") << "-2" << "2.000" << 2.0;
        row("0") << "0" << "0.100" << 0.1;
        row("abc") << "abc" << "4.750" << 4.75; // nothing typed: the width stays
        row("1,5") << "1,5" << "1.500" << 1.5;
        row("1.5") << "1.5" << "1.500" << 1.5;
        row("huge") << kHuge << "20.000" << 20.0;
    }
}

void TestTypedNumbers::labelLength()
{
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(double, taken);
    LocaleGuard guard(locale);
    Fixture f;
    QString boxShows;
    f.dialogs.onModal = [&](QDialog &dialog) {
        auto &form = static_cast<TfrmLabelProperties &>(dialog);
        if (!UserInput::Activate(&form))
            return int(QDialog::Rejected);
        UserInput::Click(form.JvTabBar1, form.JvTabBar1->tabRect(0).center());
        TypeOver(form.Dim1Edit, typed);
        UserInput::Key(Qt::Key_Tab);
        boxShows = form.Dim1Edit->text();
        UserInput::Click(form.Button1);
        return form.result();
    };
    QVERIFY(RunLabelProperties(*f.label(), siFront));
    if (locale == QLatin1String("de"))
        shown.replace(QLatin1Char('.'), QLatin1Char(','));
    QCOMPARE(boxShows, shown);
    QCOMPARE(f.label()->Dim.FrontWidth, taken);
}

// A document whose object is stored with no width or height, or a negative one: it opens
// with the object at least one pixel each way, and is saved so; a group keeps the size of
// its members.
void TestTypedNumbers::storedInDocument_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("right");  // inches; the object is stored from (1, 1)
    QTest::addColumn<double>("bottom");
    QTest::addColumn<TRect>("opened");
    QTest::newRow("shape of no width") << "shape" << 1.0 << 2.0 << TRect(96, 96, 97, 192);
    QTest::newRow("shape of negative width") << "shape" << 0.5 << 2.0 << TRect(96, 96, 97, 192);
    QTest::newRow("text of no height") << "text" << 2.0 << 1.0 << TRect(96, 96, 192, 97);
    QTest::newRow("text of negative size") << "text" << -3.0 << -3.0 << TRect(96, 96, 97, 97);
    QTest::newRow("shape in a group") << "group" << 1.0 << 1.0 << TRect(96, 96, 97, 97);
    QTest::newRow("shape of some size") << "shape" << 2.0 << 1.5 << TRect(96, 96, 192, 144);
}

void TestTypedNumbers::storedInDocument()
{
    QFETCH(QString, kind);
    QFETCH(double, right);
    QFETCH(double, bottom);
    QFETCH(TRect, opened);
    if (ScreenPPI() != 96)
        QSKIP("the rectangles are given at 96 pixels per inch");
    Fixture f;
    TCDLabel &label = *f.label();
    TCDSide *front = label.GetSide(siFront);
    front->Objects->Clear();
    const TRect stored(96, 96, 192, 192); // (1, 1)-(2, 2) inches
    std::unique_ptr<TCDObject> object;
    if (kind == QLatin1String("text")) {
        auto text = std::make_unique<TCDText>(front);
        text->SetText(QStringLiteral("Hello"));
        object = std::move(text);
    } else {
        object = std::make_unique<TCDShape>(front);
    }
    object->SetRect(stored);
    if (kind == QLatin1String("group")) {
        auto group = std::make_unique<TCDObjectGroup>(front);
        group->AddObject(std::move(object));
        object = std::move(group);
    }
    front->Objects->Add(std::move(object));
    StreamWriter out;
    label.SaveToStream(out, false);
    QByteArray bytes = out.TakeData();

    // The stored rectangle's right and bottom replaced by the row's.
    QByteArray rect(32, '\0');
    const double inches[4] = {1.0, 1.0, 2.0, 2.0};
    std::memcpy(rect.data(), inches, sizeof inches);
    const qsizetype at = bytes.indexOf(rect);
    QVERIFY(at > 0);
    QCOMPARE(bytes.indexOf(rect, at + 1), qsizetype(-1));
    std::memcpy(bytes.data() + at + 16, &right, 8);
    std::memcpy(bytes.data() + at + 24, &bottom, 8);

    TCDLabel reopened;
    QVERIFY(reopened.LoadFromStream(bytes, false, QStringLiteral("sizes.vlm")));
    TCDObject *read = reopened.GetSide(siFront)->Objects->GetItem(0);
    QVERIFY(read);
    QCOMPARE(read->Rect, opened);
    if (auto *group = dynamic_cast<TCDObjectGroup *>(read))
        QCOMPARE(group->Children.GetItem(0)->Rect, opened);

    // Saved and opened again: the same.
    StreamWriter again;
    reopened.SaveToStream(again, false);
    TCDLabel third;
    QVERIFY(third.LoadFromStream(again.TakeData(), false, QStringLiteral("again.vlm")));
    QCOMPARE(third.GetSide(siFront)->Objects->GetItem(0)->Rect, opened);
}

QTEST_MAIN_ON_SCREEN(TestTypedNumbers, 1024, 768)
#include "tst_typednumbers.moc"
