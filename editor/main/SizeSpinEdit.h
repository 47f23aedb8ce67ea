// A position or size edit of the size toolbar. Its up and down steps are handed to the
// commands, which move the selection by whole pixels, so that steps never add up the
// rounding of the shown value.
#pragma once

#include <QtWidgets/QDoubleSpinBox>
#include <functional>

class TSizeSpinEdit : public QDoubleSpinBox
{
public:
    using QDoubleSpinBox::QDoubleSpinBox;

    // Takes a number of steps (negative for down); returns false to step the shown value.
    std::function<bool(int steps)> StepHandler;

    void stepBy(int steps) override
    {
        if (!StepHandler || !StepHandler(steps))
            QDoubleSpinBox::stepBy(steps);
    }
};
