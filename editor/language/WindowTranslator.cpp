/*
 * Translates a live window by way of its components' object names. CaptureDesign walks the object
 * tree and stores the texts it finds as the English table, under keys made of name and suffix;
 * Apply later looks up the same keys in the dispatcher and writes the results back. The
 * dispatcher's LanguageChanged signal triggers Apply, and Applied follows once the captions are
 * set. Capturing has to come before translating, because whatever a component shows when it is
 * captured is taken for its English text.
 */
#include "editor/language/WindowTranslator.h"

#include "editor/dialogs/TitleFit.h"
#include "editor/language/LanguageDispatcher.h"

#include <QtCore/QEvent>

#include <QtGui/QAction>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QWidget>

namespace {
// These suffixes are joined to an object name to form a key, such as "ANew" and ".Caption".
// Language files use the same keys, so changing a suffix here cuts off their texts.
const QString Caption = QStringLiteral(".Caption");
const QString Hint = QStringLiteral(".Hint");
const QString Placeholder = QStringLiteral(".Placeholder");

// The caption of a component, or a null string for components without one.
QString CaptionOf(QObject *object, bool isWindow)
{
    // The null string for a separator matters: CaptureDesign tests for null and leaves the
    // separator out unless it has a hint or other texts.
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
    // Windows, dock widgets and toolbars return their title even when it is empty, while the plain
    // widgets below count only with a title.
    if (isWindow || qobject_cast<QDockWidget *>(object) || qobject_cast<QToolBar *>(object))
        return static_cast<QWidget *>(object)->windowTitle();
    // A page of a tabbed window: its title is its tab's caption.
    if (auto *widget = qobject_cast<QWidget *>(object); widget && !widget->windowTitle().isEmpty())
        return widget->windowTitle();
    return QString();
}

// Tests the types in the same order as CaptionOf, so that a text goes back to the property it came
// from. The last branch serves windows, dock widgets, toolbars and tab pages alike.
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
    else if (auto *widget = qobject_cast<QWidget *>(object))
        widget->setWindowTitle(text);
}

QString HintOf(QObject *object)
{
    // For "Save &As..." the caption is reduced to "Save As"; a tooltip with just that text came
    // from Qt and gives no hint.
    if (auto *action = qobject_cast<QAction *>(object)) {
        if (!action->statusTip().isEmpty())
            return action->statusTip();
        // A tooltip given to a command without a status text is its hint; the tooltip Qt
        // makes of the caption (without "&" and a closing "...") is none.
        QString caption = action->text().remove(QLatin1Char('&'));
        while (caption.endsWith(QLatin1Char('.')))
            caption.chop(1);
        return action->toolTip() == caption.trimmed() ? QString() : action->toolTip();
    }
    if (auto *widget = qobject_cast<QWidget *>(object))
        return widget->statusTip().isEmpty() ? widget->toolTip() : widget->statusTip();
    return QString();
}

// The fixed entries of a list-like control whose window marked them as design texts
// (property "TranslatedItems"): the entries of a combo box or list, the tabs of a tab bar,
// the column titles of a tree or table. kind names them in keys ("UnitsCB.Item0").
QStringList ItemsOf(QObject *object, QString *kind)
{
    // The mark is needed because a list may hold the user's data, such as file names, which must
    // not be translated.
    if (!object->property("TranslatedItems").toBool())
        return {};
    QStringList items;
    if (auto *combo = qobject_cast<QComboBox *>(object)) {
        *kind = QStringLiteral(".Item");
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
    } else if (auto *list = qobject_cast<QListWidget *>(object)) {
        *kind = QStringLiteral(".Item");
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
    } else if (auto *tabs = qobject_cast<QTabBar *>(object)) {
        *kind = QStringLiteral(".Tab");
        for (int i = 0; i < tabs->count(); ++i)
            items << tabs->tabText(i);
    } else if (auto *tree = qobject_cast<QTreeWidget *>(object)) {
        *kind = QStringLiteral(".Column");
        for (int i = 0; i < tree->columnCount(); ++i)
            items << tree->headerItem()->text(i);
    } else if (auto *table = qobject_cast<QTableWidget *>(object)) {
        *kind = QStringLiteral(".Column");
        // A column without a header item adds an empty string, so the later titles keep their
        // column numbers in the keys.
        for (int i = 0; i < table->columnCount(); ++i)
            items << (table->horizontalHeaderItem(i) ? table->horizontalHeaderItem(i)->text() : QString());
    }
    return items;
}

// An index past the end is ignored. A negative one is not tested for, so callers must pass 0 or
// more, as Apply does by counting up from 0.
void SetItem(QObject *object, int index, const QString &text)
{
    if (auto *combo = qobject_cast<QComboBox *>(object)) {
        if (index < combo->count())
            combo->setItemText(index, text);
    } else if (auto *list = qobject_cast<QListWidget *>(object)) {
        if (index < list->count())
            list->item(index)->setText(text);
    } else if (auto *tabs = qobject_cast<QTabBar *>(object)) {
        if (index < tabs->count())
            tabs->setTabText(index, text);
    } else if (auto *tree = qobject_cast<QTreeWidget *>(object)) {
        if (index < tree->columnCount())
            tree->headerItem()->setText(index, text);
    } else if (auto *table = qobject_cast<QTableWidget *>(object)) {
        if (index < table->columnCount() && table->horizontalHeaderItem(index))
            table->horizontalHeaderItem(index)->setText(text);
    }
}

// Keeps a dialog at least as wide as its title whenever it is shown or retitled.
class TTitleKeeper : public QObject
{
public:
    // The window is also the parent, so the keeper is deleted along with it and needs no owner of
    // its own.
    explicit TTitleKeeper(QWidget *window) : QObject(window), m_window(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A title set while the dialog is hidden is not measured at once; the next Show event does
        // it. A dialog embedded in another widget is no window of its own and is left alone.
        if (watched == m_window && m_window->isWindow() &&
            (event->type() == QEvent::Show ||
             (event->type() == QEvent::WindowTitleChange && m_window->isVisible())))
            FitTitle(*m_window);
        // The event is watched and not consumed, so the window still handles it.
        return false;
    }

private:
    QWidget *m_window;
};

// Both texts are set, although HintOf may have found the hint in just one of them. A component
// that had only a tooltip therefore also shows its hint as a status text after the first Apply.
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

// The object name is read here once, so the window must be named before its translator is created;
// a later rename does not reach the lookups. The messages start the same table that CaptureDesign
// extends with captions and hints.
TWindowTranslator::TWindowTranslator(QWidget *window, QHash<QString, QString> messages)
    : QObject(window), m_window(window), m_windowName(window->objectName()), m_builtIn(std::move(messages))
{
    setObjectName(QStringLiteral("siLang1"));
    connect(&TLanguageDispatcher::Instance(), &TLanguageDispatcher::LanguageChanged, this, &TWindowTranslator::Apply);
    if (qobject_cast<QDialog *>(window))
        new TTitleKeeper(window);
}

// May be called again: captured components are skipped and new ones added. It does not translate,
// so after adding components under another language, Apply has to follow.
void TWindowTranslator::CaptureDesign()
{
    if (!m_window)
        return;
    QList<QObject *> objects = m_window->findChildren<QObject *>();
    // The window comes first so that it claims its name before a child with the same name can.
    objects.prepend(m_window);
    for (QObject *object : objects) {
        const QString name = object->objectName();
        // A component already captured may show translated text by now; reading it again would
        // overwrite the English entry.
        if (name.isEmpty() || object == this || m_components.contains(name, QPointer<QObject>(object)))
            continue;
        const bool isWindow = object == m_window;
        const QString caption = CaptionOf(object, isWindow);
        const QString hint = HintOf(object);
        // The name stays taken after its component is destroyed. A successor built under the same
        // name joins here if it shows the English caption and hint, and is otherwise left
        // untranslated.
        if (m_components.contains(name)) {
            // A namesake showing the same texts (the "Other Colors..." command of each
            // colour button) is translated with the first; another one keeps its own.
            if (!isWindow && !caption.isEmpty() && caption == m_builtIn.value(name + Caption) &&
                hint == m_builtIn.value(name + Hint))
                m_components.insert(name, object);
            continue;
        }
        auto *edit = qobject_cast<QLineEdit *>(object);
        const QString placeholder = edit ? edit->placeholderText() : QString();
        QString kind;
        const QStringList items = ItemsOf(object, &kind);
        // A component passed over here is not recorded, so a later call can still take it once it
        // has a text.
        if (caption.isNull() && hint.isEmpty() && placeholder.isEmpty() && items.isEmpty())
            continue;
        m_components.insert(name, object);
        if (!caption.isEmpty())
            m_builtIn.insert(name + Caption, caption);
        if (!hint.isEmpty())
            m_builtIn.insert(name + Hint, hint);
        if (!placeholder.isEmpty())
            m_builtIn.insert(name + Placeholder, placeholder);
        // Numbers are positions, with empty entries skipped but counted: "A", "", "B" become 0 and
        // 2.
        for (int i = 0; i < items.size(); ++i)
            if (!items[i].isEmpty())
                m_builtIn.insert(name + kind + QString::number(i), items[i]);
    }
}

void TWindowTranslator::Apply()
{
    // Commands last: a toolbar's or tool window's new title also renames its visibility
    // command, which has a caption of its own.
    for (const bool actions : {false, true}) {
        for (auto it = m_components.cbegin(); it != m_components.cend(); ++it) {
            QObject *object = it.value();
            // The pointer turns null when its component is deleted, and such entries are skipped.
            // The first pass takes everything but actions, the second the actions.
            if (!object || (qobject_cast<QAction *>(object) != nullptr) != actions)
                continue;
            const bool isWindow = object == m_window;
            // The lookup gives an empty text when neither the file nor the built-in table has one,
            // or when the default language is switched off and the active one lacks the key. The
            // component then keeps what it shows.
            const QString caption = Property(it.key() + Caption);
            if (!caption.isEmpty())
                SetCaption(object, caption, isWindow);
            const QString hint = Property(it.key() + Hint);
            if (!hint.isEmpty())
                SetHint(object, hint);
            if (auto *edit = qobject_cast<QLineEdit *>(object)) {
                const QString placeholder = Property(it.key() + Placeholder);
                if (!placeholder.isEmpty())
                    edit->setPlaceholderText(placeholder);
            }
            QString kind;
            // Read again for the current count and the key suffix. Texts are matched by position,
            // so the entries must stay in the order they had when captured.
            const QStringList items = ItemsOf(object, &kind);
            for (int i = 0; i < items.size(); ++i) {
                const QString text = Property(it.key() + kind + QString::number(i));
                if (!text.isEmpty())
                    SetItem(object, i, text);
            }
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
