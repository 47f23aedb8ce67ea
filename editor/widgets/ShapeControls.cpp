/*
 * Adapts a shared set of shape controls to the chosen shape kind. Update sets the slider range
 * first, then the captions and enabled states, and finishes with UpdateGradient, which depends on
 * the fill state just set. The widgets are reached through pointers the owner fills in, which is
 * why const methods can change them.
 */
#include "editor/widgets/ShapeControls.h"

#include "editor/language/WindowTranslator.h"
#include "editor/widgets/BrushStyleList.h"
#include "editor/widgets/ColorButton.h"
#include "editor/widgets/GradientList.h"
#include "model/objects/CDShape.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>

bool IsPointKind(int kind)
{
    return kind == skStar || kind == skPolygon;
}

QHash<QString, QString> TShapeControls::Messages()
{
    return {{QStringLiteral("IDS_0"), QStringLiteral("Number of sides")},
            {QStringLiteral("IDS_1"), QStringLiteral("Sides")},
            {QStringLiteral("IDS_2"), QStringLiteral("Percent rounded")},
            {QStringLiteral("IDS_3"), QStringLiteral("Round")}};
}

void TShapeControls::SetRoundRange(int kind) const
{
    bool unused = false;
    // Without an owner's flag a local one stands in, so the code below needs no null checks.
    bool &flag = updating ? *updating : unused;
    // Restoring the earlier value, rather than false, keeps a caller's own guard in force after a
    // nested call.
    const bool was = flag;
    flag = true;
    const bool points = IsPointKind(kind);
    const int step = points ? 1 : 10;
    // A polygon has at least three corners.
    slRounded->setRange(points ? kShapeMinPoints : 0, points ? 20 : 100);
    slRounded->setSingleStep(step);
    slRounded->setPageStep(step);
    slRounded->setTickInterval(step);
    flag = was;
}

void TShapeControls::Update(int kind) const
{
    SetRoundRange(kind);
    const auto text = [this](const char *id) {
        return translator ? translator->Text(QString::fromLatin1(id)) : QString();
    };
    if (IsPointKind(kind)) {
        slRounded->setEnabled(true);
        slRounded->setToolTip(text("IDS_0"));
        lblRounded->setText(text("IDS_1"));
    } else {
        slRounded->setEnabled(kind == skRoundRect);
        slRounded->setToolTip(text("IDS_2"));
        lblRounded->setText(text("IDS_3"));
    }
    lblRounded->setEnabled(slRounded->isEnabled());
    slStarAdjust->setEnabled(kind == skStar);
    lblStarAdjust->setEnabled(kind == skStar);
    const bool rotates = kind == skDiamond || kind == skStar || kind == skPolygon;
    slRotate->setEnabled(rotates);
    lblRotate->setEnabled(rotates);
    // Relies on the numbering of the kinds: those from skLineTop upwards get no fill.
    const bool fills = kind < skLineTop;
    cmbBrushStyle->setEnabled(fills);
    btnBrushColor->setEnabled(fills);
    lblFill->setEnabled(fills);
    UpdateGradient();
}

void TShapeControls::UpdateGradient() const
{
    // The gradient style is found by position, so a style appended after it would take over its
    // role here.
    const bool on = cmbBrushStyle->isEnabled() && cmbBrushStyle->currentIndex() == cmbBrushStyle->count() - 1;
    cmbGradType->setEnabled(on);
    btnSecondColor->setEnabled(on);
    lblGradient->setEnabled(on);
    if (gradientColors) {
        cmbGradType->SetColors(btnBrushColor->Color(), btnSecondColor->Color());
        cmbGradType->update();
    }
}
