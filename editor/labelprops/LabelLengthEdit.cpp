#include "editor/labelprops/LabelLengthEdit.h"

#include "editor/labelprops/Presets.h"
#include "editor/widgets/LengthText.h"

#include <QtCore/QLocale>
#include <QtGui/QKeyEvent>

TLabelLengthEdit::TLabelLengthEdit(QWidget *parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, [this] { m_edited = true; });
}

QString TLabelLengthEdit::Format(double value)
{
    return QLocale().toString(value, 'f', 3).remove(QLocale().groupSeparator());
}

bool TLabelLengthEdit::TypedValue(double &value) const
{
    const std::optional<double> typed = ReadLength(text());
    if (!typed)
        return false;
    value = *typed;
    return true;
}

void TLabelLengthEdit::Normalize()
{
    m_edited = false;
    if (text().trimmed().isEmpty())
        setText(QStringLiteral("0"));
    double value = 0.0;
    if (!TypedValue(value))
        value = 0.0;
    value = ClampLength(value, Units);
    setText(Format(value));
    Q_EMIT Normalized(value);
}

void TLabelLengthEdit::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    // Keys without a character (arrows, Delete, Tab) and shortcuts work as usual.
    // Enter goes on to the dialog's default button, as a dialog key does.
    if (typed.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        || event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return
        || event->key() == Qt::Key_Enter) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Digits and one decimal separator, a comma or a point.
    if (typed.size() == 1 && LengthKeyAllowed(*this, typed, false)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept(); // swallowed
}

void TLabelLengthEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    Normalize();
}
