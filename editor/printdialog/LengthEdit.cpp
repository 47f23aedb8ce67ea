#include "editor/printdialog/LengthEdit.h"

#include "model/globals/FloatText.h"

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
    return NumberLocale().toString(value, 'f', 3);
}

void TLengthEdit::SetValue(double value)
{
    m_value = value;
    setText(Format(value));
}

bool TLengthEdit::TypedValue(double &value) const
{
    bool ok = false;
    const double v = NumberLocale().toDouble(text(), &ok);
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

void TLengthEdit::keyPressEvent(QKeyEvent *event)
{
    // Only keys that type a character are filtered; moving and deleting stay as they are.
    const QString typed = event->text();
    if (typed.size() == 1 && typed.at(0).isPrint()) {
        const QChar c = typed.at(0);
        const QString separator = QLocale().decimalPoint();
        // The text the key would type into: a selection is replaced.
        QString rest = text();
        int position = cursorPosition();
        if (hasSelectedText()) {
            position = selectionStart();
            rest.remove(selectionStart(), selectedText().size());
        }
        bool allowed = c.isDigit() && c.unicode() < 128;
        if (QString(c) == separator && !rest.contains(separator))
            allowed = true;
        if (c == QLatin1Char('-') && position == 0 && !rest.contains(QLatin1Char('-')))
            allowed = true;
        if (!allowed)
            return;
    }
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
    double value = m_value;
    try {
        value = StrToFloatAnySeparator(t, NoFloatDefault);
    } catch (const EConvertError &) {
        // Not a number: the last good value stays, in the box and in the layout.
        setText(Format(m_value));
        return;
    }
    SetValue(value);
    Q_EMIT ValueAccepted(value);
}
