/*
 * Builds a slider whose keys and ticks share one step; dragging can still stop at values between
 * steps.
 */
#include "editor/widgets/StepSlider.h"

#include <QtWidgets/QSlider>

QSlider *MakeStepSlider(QWidget *parent, const char *name, int min, int max, int step)
{
    auto *s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(min, max);
    s->setSingleStep(step);
    s->setPageStep(step);
    s->setTickInterval(step);
    s->setTickPosition(QSlider::TicksBelow);
    return s;
}
