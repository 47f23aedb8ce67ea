#include "editor/printdialog/LengthEdit.h"

#include "editor/widgets/LengthText.h"
#include "model/layouts/PrintLayoutFile.h"

#include <QtCore/QLocale>
#include <QtGui/QKeyEvent>
#include <cmath>

namespace {
QLocale NumberLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}
} // namespace

TLengthEdit::TLengthEdit(QWidget *parent) : QLineEdit(parent)
{
    SetValue(0.0);
}

QString TLengthEdit::Format(double value)
{
    // As the layout file writes it (three decimals, seven digits, exponent form beyond),
    // with the locale's decimal separator.
    QString text = FormatLayoutNumber(value);
    text.replace(QLatin1Char('.'), NumberLocale().decimalPoint());
    return text;
}

void TLengthEdit::SetValue(double value)
{
    m_value = value;
    setText(Format(value));
}

bool TLengthEdit::TypedValue(double &value) const
{
    const std::optional<double> v = ReadLength(text());
    if (!v || (!m_allowNegative && *v < 0))
        return false;
    value = *v;
    return true;
}

void TLengthEdit::keyPressEvent(QKeyEvent *event)
{
    // Only keys that type a character are filtered; moving and deleting stay as they are.
    // A comma or a point is the one decimal separator; a minus leads.
    const QString typed = event->text();
    if (typed.size() == 1 && typed.at(0).isPrint() && !LengthKeyAllowed(*this, typed, m_allowNegative))
        return;
    QLineEdit::keyPressEvent(event);
}

void TLengthEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    Accept();
}

void TLengthEdit::Accept()
{
    const QString t = text().trimmed();
    if (t.isEmpty()) {
        SetValue(0.0);
        Q_EMIT ValueAccepted(0.0);
        return;
    }
    const std::optional<double> value = ReadLength(t);
    if (!value || (!m_allowNegative && *value < 0)) {
        // Not a number (or below zero where none is taken): the last good value stays, in
        // the box and in the layout.
        setText(Format(m_value));
        return;
    }
    SetValue(*value);
    Q_EMIT ValueAccepted(*value);
}
