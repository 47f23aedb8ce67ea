#include "editor/language/WindowTranslator.h"

#include "editor/dialogs/TitleFit.h"
#include "editor/language/LanguageDispatcher.h"

#include <QtCore/QEvent>

#include <QtGui/QAction>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QWidget>

namespace {
const QString Caption = QStringLiteral(".Caption");
const QString Hint = QStringLiteral(".Hint");

// The caption of a component, or a null string for components without one.
QString CaptionOf(QObject *object, bool isWindow)
{
    if (auto *action = qobject_cast<QAction *>(object))
        return action->isSeparator() ? QString() : action->text();
    if (auto *menu = qobject_cast<QMenu *>(object))
        return menu->title();
    if (auto *button = qobject_cast<QAbstractButton *>(object))
        return button->text();
    if (auto *label = qobject_cast<QLabel *>(object))
        return label->text();
    if (auto *group = qobject_cast<QGroupBox *>(object))
        return group->title();
    if (isWindow || qobject_cast<QDockWidget *>(object) || qobject_cast<QToolBar *>(object))
        return static_cast<QWidget *>(object)->windowTitle();
    return QString();
}

void SetCaption(QObject *object, const QString &text, bool isWindow)
{
    if (auto *action = qobject_cast<QAction *>(object))
        action->setText(text);
    else if (auto *menu = qobject_cast<QMenu *>(object))
        menu->setTitle(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(object))
        button->setText(text);
    else if (auto *label = qobject_cast<QLabel *>(object))
        label->setText(text);
    else if (auto *group = qobject_cast<QGroupBox *>(object))
        group->setTitle(text);
    else if (isWindow || qobject_cast<QDockWidget *>(object) || qobject_cast<QToolBar *>(object))
        static_cast<QWidget *>(object)->setWindowTitle(text);
}

QString HintOf(QObject *object)
{
    if (auto *action = qobject_cast<QAction *>(object))
        return action->statusTip();
    if (auto *widget = qobject_cast<QWidget *>(object))
        return widget->statusTip();
    return QString();
}

// Keeps a dialog at least as wide as its title whenever it is shown or retitled.
class TTitleKeeper : public QObject
{
public:
    explicit TTitleKeeper(QWidget *window) : QObject(window), m_window(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && m_window->isWindow() &&
            (event->type() == QEvent::Show ||
             (event->type() == QEvent::WindowTitleChange && m_window->isVisible())))
            FitTitle(*m_window);
        return false;
    }

private:
    QWidget *m_window;
};

void SetHint(QObject *object, const QString &text)
{
    if (auto *action = qobject_cast<QAction *>(object)) {
        action->setStatusTip(text);
        action->setToolTip(text);
    } else if (auto *widget = qobject_cast<QWidget *>(object)) {
        widget->setStatusTip(text);
        widget->setToolTip(text);
    }
}
} // namespace

TWindowTranslator::TWindowTranslator(QWidget *window, QHash<QString, QString> messages)
    : QObject(window), m_window(window), m_windowName(window->objectName()), m_builtIn(std::move(messages))
{
    setObjectName(QStringLiteral("siLang1"));
    connect(&TLanguageDispatcher::Instance(), &TLanguageDispatcher::LanguageChanged, this, &TWindowTranslator::Apply);
    if (qobject_cast<QDialog *>(window))
        new TTitleKeeper(window);
}

void TWindowTranslator::CaptureDesign()
{
    if (!m_window)
        return;
    QList<QObject *> objects = m_window->findChildren<QObject *>();
    objects.prepend(m_window);
    for (QObject *object : objects) {
        const QString name = object->objectName();
        if (name.isEmpty() || m_components.contains(name) || object == this)
            continue;
        const bool isWindow = object == m_window;
        const QString caption = CaptionOf(object, isWindow);
        const QString hint = HintOf(object);
        if (caption.isNull() && hint.isEmpty())
            continue;
        m_components.insert(name, object);
        if (!caption.isEmpty())
            m_builtIn.insert(name + Caption, caption);
        if (!hint.isEmpty())
            m_builtIn.insert(name + Hint, hint);
    }
}

void TWindowTranslator::Apply()
{
    // Commands last: a toolbar's or tool window's new title also renames its visibility
    // command, which has a caption of its own.
    for (const bool actions : {false, true}) {
        for (auto it = m_components.cbegin(); it != m_components.cend(); ++it) {
            QObject *object = it.value();
            if (!object || (qobject_cast<QAction *>(object) != nullptr) != actions)
                continue;
            const bool isWindow = object == m_window;
            const QString caption = Property(it.key() + Caption);
            if (!caption.isEmpty())
                SetCaption(object, caption, isWindow);
            const QString hint = Property(it.key() + Hint);
            if (!hint.isEmpty())
                SetHint(object, hint);
        }
    }
    Q_EMIT Applied();
}

QString TWindowTranslator::Text(const QString &id) const
{
    return TLanguageDispatcher::Instance().Text(m_windowName, id, m_builtIn.value(id));
}

QString TWindowTranslator::Property(const QString &key) const
{
    return TLanguageDispatcher::Instance().Text(m_windowName, key, m_builtIn.value(key));
}
