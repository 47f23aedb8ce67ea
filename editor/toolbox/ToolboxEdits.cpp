// The toolbox's edit handlers: each works on the selected objects of its class on the
// active document's current side as one edit of the document (one undo step) and leaves the
// redraw to the timer.
#include "editor/dialogs/DialogRoutines.h"
#include "editor/document/Doc.h"
#include "editor/document/EditScope.h"
#include "editor/main/VelmoraMain.h"
#include "editor/toolbox/ObjectChooser.h"
#include "editor/toolbox/Toolbox.h"
#include "editor/widgets/BrushStyleList.h"
#include "editor/widgets/ColorButton.h"
#include "editor/widgets/GradientList.h"
#include "editor/widgets/OwnerDrawnList.h"
#include "editor/widgets/PenStyleList.h"
#include "model/document/CDLabel.h"
#include "model/image/PNGObjectFunctions.h"
#include "model/objects/CDImage.h"
#include "model/objects/CDShape.h"
#include "model/sides/CDSide.h"
#include "model/text/CDText.h"
#include "platform/DelphiMath.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QSignalBlocker>
#include <QtCore/QScopedValueRollback>
#include <QtGui/QAction>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextFormat>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFontComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolButton>
#include <algorithm>
#include <climits>

namespace {

// The largest font size the toolbox sets (what new texts are capped at as well).
constexpr int kMaxFontSize = 1638;

// A picture mirrored: the image and, when present, its alpha copy. Only an RGBA copy is
// turned through the alpha routines; a copy without alpha (kept only to be written back)
// is mirrored as a plain image, so it keeps its format and stays in step.
bool MirrorPicture(TCDImage &image, int tag)
{
    // This reference points into image, so the new picture is built completely from it before
    // SetPicture replaces what it refers to.
    const Picture &old = image.GetPicture();
    if (old.IsEmpty())
        return false;
    // Tag 1 swaps left and right, tag 2 swaps top and bottom.
    const QImage mirrored = old.Image().mirrored(tag == 1, tag == 2);
    if (mirrored.isNull())
        return false;
    QImage alpha;
    if (!image.AlphaPNG().isNull()) {
        alpha = image.AlphaPNG();
        if (image.HasAlpha() && IsRGBA(alpha)) {
            if (tag == 1)
                FlipPNGHorizontal(alpha);
            else
                FlipPNGVertical(alpha);
        } else {
            alpha = alpha.mirrored(tag == 1, tag == 2);
        }
        // Each failure returns before SetPicture, so the image and its alpha copy change together
        // or not at all.
        if (alpha.isNull())
            return false;
    }
    // An edited vector picture is a raster from now on.
    Picture flipped(old.IsVector() ? PictureClass::Png : old.Class(), mirrored, old.DpiX(), old.DpiY());
    // The transparent colour is not among the constructor's arguments and would be lost without
    // this call.
    flipped.SetTransparentColor(old.Transparent(), old.TransparentColor());
    image.SetPicture(flipped, alpha);
    image.SetPictureChanged(true);
    return true;
}

} // namespace

// The class test is a dynamic_cast, so T = TCDObject reaches every selected object, while T =
// TCDText skips selected pictures and shapes. The side's own list is walked, so edit must not add
// or remove objects. Without a current side nothing runs. No edit of the document is opened here;
// callers that change objects wrap the call in Edit.
template <class T> void TfrmToolbox::ForSelected(const std::function<void(T &)> &edit)
{
    TCDSide *side = CurrentSide();
    if (!side || !side->Objects)
        return;
    for (const auto &o : *side->Objects)
        if (o->Selected)
            if (auto *object = dynamic_cast<T *>(o.get()))
                edit(*object);
}

void TfrmToolbox::Edit(const std::function<void()> &edit, bool resize, bool record)
{
    TfrmDoc *doc = Doc();
    if (!doc)
        return;
    {
        // The bars already show what this edit sets.
        const QScopedValueRollback<bool> self(m_selfEdit, true);
        // Declared after the rollback of m_selfEdit, so it is destroyed first: whatever the
        // closing scope sets off still sees the flag set. The block ends before StartRedraw, so
        // the timer is started with the edit already closed.
        TEditScope scope(doc, record ? TEditKind::Snapshot : TEditKind::View);
        scope.RedrawLater();
        edit();
    }
    StartRedraw(resize);
}

void TfrmToolbox::ConnectSlider(QSlider *slider, bool resize, std::function<void(int)> apply)
{
    // Example: dragging from 10 through 25 to 40 applies 25 and 40 without recording, then the
    // release adds one step. A key press from 10 to 11 applies and records at once.
    connect(slider, &QSlider::valueChanged, this, [this, slider, resize, apply](int value) {
        if (Updating || !Doc())
            return;
        // Keyboard, wheel and clicks on the groove are finished changes; a drag records
        // its step when the handle is let go.
        const bool dragging = slider->isSliderDown();
        // The mark is kept on the slider because this handler and the release handler share no
        // variable. It tells a real drag from a handle pressed and let go without moving, which
        // must not leave an undo step.
        if (dragging)
            slider->setProperty("DragEdited", true);
        Edit([&] { apply(value); }, resize, !dragging);
    });
    connect(slider, &QSlider::sliderReleased, this, [this, slider, resize] {
        if (!slider->property("DragEdited").toBool())
            return;
        slider->setProperty("DragEdited", false);
        // The dragged values are already in the objects, so the edit is empty and serves only to
        // record the step.
        Edit([] {}, resize);
    });
}

// The callback gets the cursor FormatAll supplies for each selected text. Handlers merge a format
// holding just the property they change, so a text with mixed fonts or colours keeps its other
// formatting. Like EditShapes, this opens no edit of its own and has to run inside Edit.
void TfrmToolbox::EditTexts(const std::function<void(TCDText &, QTextCursor &)> &edit)
{
    ForSelected<TCDText>([&edit](TCDText &text) { text.FormatAll([&](QTextCursor &all) { edit(text, all); }); });
}

void TfrmToolbox::EditShapes(const std::function<void(TCDShape &)> &edit)
{
    ForSelected<TCDShape>(edit);
}

// Reads all four shadow controls, not just the one that changed, so several selected objects end
// up with the same shadow. Callers run it inside Edit.
void TfrmToolbox::ApplyShadow()
{
    TShadowRec shadow;
    shadow.Active = cbShadowActive->isChecked();
    shadow.OffsetX = seShOffsetX->value();
    shadow.OffsetY = seShOffsetY->value();
    shadow.Transparency = slShTransparency->value();
    ForSelected<TCDObject>([&shadow](TCDObject &o) { o.SetShadow(shadow); });
    UpdateShadowControls();
}

void TfrmToolbox::ConnectEdits()
{
    // Labels bar.
    connect(cmbLayout, &QComboBox::activated, this, [this] {
        // The activated signal comes from a choice by the user and not from filling the list in
        // code, which is why the document can be marked modified here.
        if (!Updating)
            cmbLayoutChange(true);
    });
    connect(cmbObjects, &QComboBox::activated, this, &TfrmToolbox::ObjectChosen);

    // Effects bar.
    ConnectSlider(slTransparency, false, [this](int value) {
        ForSelected<TCDObject>([value](TCDObject &o) { o.SetTransparency(value); });
    });
    // The canvas may grow with the shadow.
    ConnectSlider(slShTransparency, true, [this](int) { ApplyShadow(); });
    // The box is also toggled when the bar is filled from the selection. Then only the dependent
    // controls follow and the document stays as it is.
    connect(cbShadowActive, &QCheckBox::toggled, this, [this] {
        if (Updating)
            UpdateShadowControls();
        else
            Edit([this] { ApplyShadow(); }, true);
    });
    for (QSpinBox *spin : {seShOffsetX, seShOffsetY})
        connect(spin, &QSpinBox::valueChanged, this, [this] {
            if (!Updating)
                Edit([this] { ApplyShadow(); }, true);
        });

    // Text bar. A face counts when it is chosen from the list or confirmed with Enter, not
    // at every typed letter; a face the selected texts already name is accepted as they
    // spell it, although the system may draw it with another.
    auto setFace = [this](const QString &face) {
        Edit([&] {
            EditTexts([&face](TCDText &, QTextCursor &all) {
                QTextCharFormat f;
                f.setFontFamilies(QStringList{face});
                all.mergeCharFormat(f);
            });
        });
    };
    // setFace is copied into both connections because the local is gone once ConnectEdits returns.
    // An index of -1 means that no row is chosen.
    connect(cmbFontName, &QComboBox::currentIndexChanged, this, [this, setFace](int index) {
        if (!Updating && index >= 0)
            setFace(cmbFontName->itemText(index));
    });
    connect(cmbFontName->lineEdit(), &QLineEdit::returnPressed, this, [this, setFace] {
        const QString typed = cmbFontName->currentText().trimmed();
        // MatchFixedString compares without regard to case, so "arial" counts as a listed "Arial"
        // and is left to the currentIndexChanged handler above.
        if (Updating || cmbFontName->findText(typed, Qt::MatchFixedString) >= 0)
            return; // the list's face, taken by the box itself
        QString own;
        TCDText *first = nullptr;
        // Searches the selected texts for the typed face and keeps the spelling of the first
        // match: typing "foo sans" for a text that names "Foo Sans" yields "Foo Sans". The first
        // text is remembered even without a match, since the box has to be reset from it.
        ForSelected<TCDText>([&](TCDText &text) {
            if (!first)
                first = &text;
            for (const TTextChar &c : TextCharacters(text.GetEditor().Document()))
                if (const QString face = c.Format.fontFamilies().toStringList().value(0);
                    own.isEmpty() && face.compare(typed, Qt::CaseInsensitive) == 0)
                    own = face;
        });
        if (!own.isEmpty())
            setFace(own);
        // The box shows the face the text now has (a name nobody has is refused).
        if (first)
            ShowTextProperties(first);
    });
    connect(cmbFontSize, &QComboBox::activated, this, &TfrmToolbox::FontSizeSelect);
    for (QToolButton *b : {btnFontBold, btnFontItalic, btnFontUnderline})
        connect(b, &QToolButton::toggled, this, [this, b](bool down) {
            if (Updating)
                return;
            // The button's Tag picks the property: 1 is bold, 2 is italic, anything else is
            // underline. One handler can so serve all three buttons.
            const int tag = b->property("Tag").toInt();
            Edit([&] {
                EditTexts([tag, down](TCDText &, QTextCursor &all) {
                    QTextCharFormat f;
                    if (tag == 1)
                        f.setFontWeight(down ? QFont::Bold : QFont::Normal);
                    else if (tag == 2)
                        f.setFontItalic(down);
                    else
                        f.setFontUnderline(down);
                    all.mergeCharFormat(f);
                });
            });
        });
    for (QToolButton *b : {btnLeftJust, btnCenterJust, btnRightJust, btnBothJust})
        connect(b, &QToolButton::clicked, this, [this, b] {
            if (Updating)
                return;
            // Ordered by the buttons' Tag, 1 to 4. AlignAbsolute keeps left and right fixed in
            // right-to-left paragraphs, where Qt would otherwise swap them.
            static const Qt::Alignment aligns[] = {Qt::AlignLeft | Qt::AlignAbsolute, Qt::AlignHCenter,
                                                   Qt::AlignRight | Qt::AlignAbsolute, Qt::AlignJustify};
            // The clamp keeps the index within 0 to 3; a button without a Tag reads as 0 and would
            // give left alignment.
            const Qt::Alignment a = aligns[std::clamp(b->property("Tag").toInt(), 1, 4) - 1];
            Edit([&] {
                EditTexts([a](TCDText &, QTextCursor &all) {
                    QTextBlockFormat f;
                    f.setAlignment(a);
                    // Alignment belongs to the paragraph, so it is merged as a block format and
                    // not as a character format.
                    all.mergeBlockFormat(f);
                });
            });
        });
    connect(btnFontColor, &TColorButton::ColorChanged, this, [this](TColor color) {
        if (Updating)
            return;
        Edit([&] {
            EditTexts([color](TCDText &, QTextCursor &all) {
                QTextCharFormat f;
                f.setForeground(TColorToQColor(ColorToRGB(color)));
                all.mergeCharFormat(f);
            });
        });
    });
    connect(btnBkColor, &TColorButton::ColorChanged, this, [this](TColor color) {
        if (Updating)
            return;
        // Picking a background colour also makes the texts opaque, as the colour would not show on
        // a transparent one. Both changes share one undo step.
        Edit([&] {
            ForSelected<TCDText>([color](TCDText &t) {
                t.SetBackColor(color);
                t.SetTransparent(false);
            });
        });
        // The button is released with Updating set; otherwise its toggled handler would run a
        // second edit and add another undo step.
        const QScopedValueRollback<bool> updating(Updating, true);
        btnTransparent->setChecked(false);
    });
    connect(btnTransparent, &QToolButton::toggled, this, [this](bool on) {
        if (Updating)
            return;
        Edit([&] { ForSelected<TCDText>([on](TCDText &t) { t.SetTransparent(on); }); });
    });
    ConnectSlider(slAngle, false, [this](int value) {
        ForSelected<TCDText>([value](TCDText &t) { t.SetAngle(value); });
    });

    // Picture bar.
    connect(btnFlipHor, &QToolButton::clicked, this, [this] { FlipPictures(1); });
    connect(btnFlipVert, &QToolButton::clicked, this, [this] { FlipPictures(2); });
    connect(btnEffects, &QToolButton::clicked, this, &TfrmToolbox::RunEffects);
    connect(btnSetAsBack, &QToolButton::clicked, this, [this] {
        if (TfrmDoc *doc = Doc())
            doc->DocAction(TActionId::ASetAsBackground)->trigger();
    });
    connect(btnResize, &QToolButton::clicked, this, [this] {
        TCDSide *side = CurrentSide();
        TCDImage *picture = side ? side->FirstSelectedOf<TCDImage>() : nullptr;
        // The dialog is reached through a replaceable function that may be empty, in which case
        // the button does nothing.
        const auto &run = DialogRoutines().RunPictureResize;
        TfrmDoc *doc = Doc();
        if (!picture || !run || !doc)
            return;
        {
            // The dialog changes the picture only on OK and records no step of its own.
            TEditScope edit(doc);
            // The scope is used directly instead of through Edit because a refused dialog has to
            // cancel it, and Edit offers no way to do so.
            edit.RedrawLater();
            if (!run(*picture)) {
                edit.Cancel();
                return;
            }
        }
        StartRedraw(true);
    });
    connect(btnTile, &QToolButton::toggled, this, [this](bool on) {
        if (Updating)
            return;
        Edit([&] { ForSelected<TCDImage>([on](TCDImage &p) { p.SetTiled(on); }); });
        UpdatePictureControls();
    });
    ConnectSlider(slTileScale, false, [this](int value) {
        // The slider counts in percent: 150 sets a tile scale of 1.5.
        ForSelected<TCDImage>([value](TCDImage &p) { p.SetTileScale(value / 100.0); });
    });

    // Shape bar.
    connect(cmbShapeType, &QComboBox::currentIndexChanged, this, [this](int kind) {
        if (Updating || kind < 0)
            return;
        // Stays null when no shape is selected; the sliders then get the new kind's range but keep
        // their values.
        TCDShape *first = nullptr;
        Edit([&] {
            EditShapes([kind, &first](TCDShape &s) {
                s.SetKind(kind);
                if (!first)
                    first = &s;
            });
        });
        {
            // The sliders show the shape's values for its new kind, in that kind's range.
            const bool was = Updating;
            // Keeps the slider handlers from writing these values back to the shapes as further
            // edits. The range must be set before the values, because a slider clamps a value to
            // the range it has at that moment.
            Updating = true;
            m_shapeControls.SetRoundRange(kind);
            if (first) {
                slRounded->setValue(IsPointKind(kind) ? first->Points : first->Rounding);
                slStarAdjust->setValue(kind == skStar ? first->StarAdjust : 0);
                slRotate->setValue(first->Rotation);
            }
            // Restores the earlier value instead of plain false, so an update already under way is
            // not ended early.
            Updating = was;
        }
        UpdateShapeControls();
    });
    connect(cmbPenStyle, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (Updating || index < 0)
            return;
        // "Solid" is the frame drawn inside the shape.
        const int style = index == 0 ? spsInsideFrame : index;
        Edit([&] { EditShapes([style](TCDShape &s) { s.SetPenStyle(style); }); });
    });
    connect(btnPenClear, &QToolButton::toggled, this, [this](bool down) {
        if (Updating)
            return;
        // Releasing the button gives the inside frame, not the pen style the shape had before it
        // was cleared.
        Edit([&] { EditShapes([down](TCDShape &s) { s.SetPenStyle(down ? spsClear : spsInsideFrame); }); });
    });
    connect(sePenWidth, &QSpinBox::valueChanged, this, [this](int width) {
        if (Updating)
            return;
        Edit([&] { EditShapes([width](TCDShape &s) { s.SetFrameWidth(width); }); });
    });
    connect(btnPenColor, &TColorButton::ColorChanged, this, [this](TColor color) {
        if (Updating)
            return;
        Edit([&] { EditShapes([color](TCDShape &s) { s.SetFrameColor(color); }); });
    });
    connect(cmbBrushStyle, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (Updating || index < 0)
            return;
        Edit([&] { EditShapes([index](TCDShape &s) { s.SetFillStyle(index); }); });
        m_shapeControls.UpdateGradient();
    });
    connect(btnBrushColor, &TColorButton::ColorChanged, this, [this](TColor color) {
        // Runs before the Updating test, so the gradient controls also follow a colour that is set
        // while the bar is being filled.
        m_shapeControls.UpdateGradient();
        if (Updating)
            return;
        Edit([&] { EditShapes([color](TCDShape &s) { s.SetFillColor(color); }); });
    });
    connect(btnSecondColor, &TColorButton::ColorChanged, this, [this](TColor color) {
        m_shapeControls.UpdateGradient();
        if (Updating)
            return;
        Edit([&] { EditShapes([color](TCDShape &s) { s.SetGradientColor(color); }); });
    });
    connect(cmbGradType, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (Updating || index < 0)
            return;
        // Rows count from 0 and the stored gradient kinds from 1: row 0 sets kind 1 and row 2 sets
        // kind 3.
        Edit([&] { EditShapes([index](TCDShape &s) { s.SetGradientKind(index + 1); }); });
    });
    // One slider serves two properties. The choice is made for each shape by its own kind, so in a
    // mixed selection the same value becomes the number of points for some and the rounding for
    // others.
    ConnectSlider(slRounded, false, [this](int value) {
        EditShapes([value](TCDShape &s) {
            if (IsPointKind(s.Kind))
                s.SetPoints(value);
            else
                s.SetRounding(value);
        });
    });
    // Selected shapes of other kinds are passed over, so a mixed selection changes its stars only.
    ConnectSlider(slStarAdjust, false, [this](int value) {
        EditShapes([value](TCDShape &s) {
            if (s.Kind == skStar)
                s.SetStarAdjust(value);
        });
    });
    ConnectSlider(slRotate, false, [this](int value) { EditShapes([value](TCDShape &s) { s.SetRotation(value); }); });
}

// ---------------------------------------------------------------------- font size

bool TfrmToolbox::eventFilter(QObject *watched, QEvent *event)
{
    // Both the combo box and its line edit are watched, since a key press can be delivered to
    // either. Returning true for Enter ends its handling here, so the box does not process the
    // same key again.
    if ((watched == cmbFontSize || watched == cmbFontSize->lineEdit()) && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            FontSizeEnter();
            return true;
        }
        // Only digits reach the box as typed characters; editing and moving keys stay.
        const QString text = key->text();
        // Backspace and Ctrl combinations carry a control character and arrow keys carry no text,
        // so none of them counts as typed. "7" passes and "a" is swallowed; the limit of 128 also
        // stops digits of other scripts.
        const bool typed = !text.isEmpty() && text.front().isPrint();
        if (typed && !(text.size() == 1 && text.front().isDigit() && text.front().unicode() < 128))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmToolbox::FontSizeEnter()
{
    TfrmDoc *doc = Doc();
    TCDSide *side = CurrentSide();
    if (!doc || !side)
        return;
    // The text is applied as typed, whether or not it is a row of the list. Selecting it
    // afterwards lets the next typed number replace it.
    ApplyFontSize(cmbFontSize->currentText());
    cmbFontSize->lineEdit()->selectAll();
}

void TfrmToolbox::FontSizeSelect(int index)
{
    if (Updating || !Doc() || index < 0)
        return;
    ApplyFontSize(cmbFontSize->itemText(index));
}

void TfrmToolbox::ApplyFontSize(const QString &text)
{
    bool ok = false;
    const QString digits = text.trimmed();
    // A failed conversion returns 0 and clears ok, so an empty box or "abc" ends with no size to
    // set.
    qlonglong typed = digits.toLongLong(&ok);
    // Only digits can be typed: a row of them too long for a number is a huge size.
    if (!ok && !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); })) {
        ok = true;
        typed = LLONG_MAX;
    }
    // Clamping happens in 64 bits before the cast to int, so even LLONG_MAX becomes 1638 and does
    // not wrap. "12" stays 12 and "-5" becomes 0.
    const int size = int(std::clamp<qlonglong>(typed, 0, kMaxFontSize));
    // A size past the largest a text keeps is taken as that largest, and shown so.
    if (ok && typed > kMaxFontSize) {
        // With the combo box's signals blocked, correcting the shown text cannot set off its
        // handlers in the middle of this edit.
        const QSignalBlocker block(cmbFontSize);
        cmbFontSize->setEditText(QString::number(size));
    }
    // 0 or no number leaves every text at its own size.
    Edit([&] {
        if (ok && size > 0)
            EditTexts([size](TCDText &, QTextCursor &all) {
                QTextCharFormat f;
                f.setFontPointSize(size);
                all.mergeCharFormat(f);
            });
    });
}

// ------------------------------------------------------------------------ pictures

void TfrmToolbox::FlipPictures(int tag)
{
    if (!Doc())
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard puts the cursor back on every way out. Override cursors stack, so each set needs
    // exactly one restore.
    const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    // All selected pictures are mirrored within one edit, so a single undo turns them back
    // together.
    Edit([&] { ForSelected<TCDImage>([tag](TCDImage &p) { MirrorPicture(p, tag); }); });
}

void TfrmToolbox::RunEffects()
{
    // Unlike the other handlers, this one works on the first selected picture alone, because the
    // dialog edits one image.
    TCDSide *side = CurrentSide();
    TCDImage *picture = side ? side->FirstSelectedOf<TCDImage>() : nullptr;
    const auto &run = DialogRoutines().RunImageEffects;
    if (!picture || !run || picture->GetPicture().IsEmpty())
        return;
    const Picture &old = picture->GetPicture();
    // The dialog gets a copy, so leaving it without a result changes nothing in the document and
    // opens no edit.
    QImage image = old.Image();
    // The displayed scale stays when an effect changes the pixel size.
    const double sx = double(picture->Rect.Width()) / image.width();
    const double sy = double(picture->Rect.Height()) / image.height();
    if (!run(image) || image.isNull())
        return;
    // Built before the edit because old refers into the picture that SetPicture is about to
    // replace. As with mirroring, a vector picture becomes a raster one.
    Picture edited(old.IsVector() ? PictureClass::Png : old.Class(), image, old.DpiX(), old.DpiY());
    edited.SetTransparentColor(old.Transparent(), old.TransparentColor());
    Edit(
        [&] {
            // An empty image takes the place of the alpha copy, which matched the pixels from
            // before the effect.
            picture->SetPicture(edited, QImage());
            // The top left corner stays put and the size follows the new pixels: an image 400 wide
            // shown at 200 has sx = 0.5, so growing to 440 pixels makes it 220 wide. The minimum
            // of 1 keeps a tiny result from collapsing to an empty rectangle.
            const TRect r = picture->Rect;
            picture->SetRect(TRect(r.Left, r.Top, r.Left + std::max(1, DelphiRoundInt(image.width() * sx)),
                                   r.Top + std::max(1, DelphiRoundInt(image.height() * sy))));
            // The new pixels go into the undo history and the canvas, not the pooled copy.
            picture->SetPictureChanged(true);
        },
        true);
    UpdatePictureControls();
}
