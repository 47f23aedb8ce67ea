// A box for a length in a layout's units: it takes only digits, one decimal separator
// (a comma or a point) and a leading minus, and on leaving shows its number fixed-point with
// three decimals. A text that is no number brings back the last good value. A box for a
// size or a gap takes no minus: a value below zero brings back the last good value too.
#pragma once

#include <QtWidgets/QLineEdit>

class TLengthEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TLengthEdit(QWidget *parent = nullptr);

    // The number shown, in the fixed form ("0.000" with the locale's separator).
    void SetValue(double value);
    // The last good number: what SetValue set or what leaving the box accepted.
    double Value() const { return m_value; }
    // The text as typed so far, a comma or a point read as the decimal separator; false
    // while it is no number.
    bool TypedValue(double &value) const;

    static QString Format(double value);

    // Whether a value below zero is taken (positions: yes; sizes and gaps: no).
    void SetAllowNegative(bool allow) { m_allowNegative = allow; }
    bool AllowNegative() const { return m_allowNegative; }

Q_SIGNALS:
    // The box was left and its text became a new value.
    void ValueAccepted(double value);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void Accept();

    double m_value = 0.0;
    bool m_allowNegative = true;
};
