// A position or size edit of the size toolbar. Its up and down steps are handed to the
// commands, which move the selection by whole pixels, so that steps never add up the
// rounding of the shown value. A typed value takes a comma or a point as its decimal
// separator and never a group separator.
#pragma once

#include "editor/widgets/LengthText.h"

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

    QValidator::State validate(QString &input, int &) const override
    {
        if (!IsLengthText(input, minimum() < 0, decimals()))
            return QValidator::Invalid;
        const std::optional<double> value = ReadLength(input);
        return value && *value >= minimum() && *value <= maximum() ? QValidator::Acceptable
                                                                   : QValidator::Intermediate;
    }

    double valueFromText(const QString &text) const override { return ReadLength(text).value_or(value()); }

    // The base class would drop the locale's group separator, reading "1,5" as 15.
    void fixup(QString &) const override {}
};
