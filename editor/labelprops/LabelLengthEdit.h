// A length box of the label properties dialog: it takes digits and one decimal
// separator, a comma or a point (no minus sign); leaving it clamps the number to 0.1..20 inches in the
// dialog's unit and shows it with three decimals.
#pragma once

#include <QtWidgets/QLineEdit>

class TLabelLengthEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TLabelLengthEdit(QWidget *parent = nullptr);

    // The unit of the limits (0 inches, 1 cm, 2 mm).
    int Units = 0;

    // The number fixed-point with 3 decimals and the locale's separator.
    static QString Format(double value);
    // The text read with a comma or a point as the separator; false when it is no number.
    bool TypedValue(double &value) const;
    // What leaving the box does: empty becomes 0, then the limits, then the fixed form.
    void Normalize();
    // The user typed into the box since it last took its value.
    bool Edited() const { return m_edited; }

Q_SIGNALS:
    // Leaving the box set its final value.
    void Normalized(double value);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool m_edited = false;
};
