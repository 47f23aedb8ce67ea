/*
 * Runs a modal window that edits a list of favourite folders or addresses. The entries are copied
 * into a list widget, changed there, and copied back to the caller's list only when the dialog is
 * accepted, so the widget's rows are the working data. Toolbar buttons, the context menu and a
 * double click share the same actions, whose enabled state follows the selection. Texts come from
 * one table indexed by message number, used both for single lookups and for the window's
 * translator.
 */
#include "editor/imagebrowser/ManageFavorites.h"

#include "editor/dialogs/TitleFit.h"
#include "editor/imagebrowser/BrowserLists.h"
#include "editor/language/LanguageDispatcher.h"
#include "editor/language/WindowTranslator.h"
#include "editor/services/DialogServices.h"
#include "model/services/ModelServices.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtGui/QAction>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolBar>
#include <iterator>

namespace {

// The position in the array is the message number, so the null entry keeps "Enter new location" at
// index 4. A new text must go where its number says, and reordering would pair texts with the
// wrong IDS keys.
const char *const kTexts[] = {
    "Are you sure you want to delete selected favorites?", // IDS_0
    "Favorites",                                           // IDS_1
    "Change location",                                     // IDS_2
    nullptr,
    "Enter new location", // IDS_4
    "The address cannot be opened: no web browser could be started.\n\n"
    "You can open it yourself in a web browser:\n%s", // IDS_5
    "\"%s\" cannot be opened: no program could be started to open it.", // IDS_6
};

// The id must be an index of kTexts that holds a text; Text(4) asks for the key "IDS_4" and passes
// "Enter new location" along with it.
QString Text(int id)
{
    return TLanguageDispatcher::Instance().Text(QStringLiteral("frmManageFavorites"),
                                                QStringLiteral("IDS_%1").arg(id), QLatin1String(kTexts[id]));
}

} // namespace

TfrmManageFavorites::TfrmManageFavorites(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmManageFavorites"));
    setWindowTitle(QStringLiteral("Manage Favorites"));
    resize(384, 314);

    // Each action is a child of the dialog and is deleted with it. The hint serves as both tool
    // tip and status tip.
    auto action = [this](const char *name, const char *caption, const char *hint, void (TfrmManageFavorites::*run)()) {
        auto *a = new QAction(QLatin1String(caption), this);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(QLatin1String(hint));
        a->setStatusTip(QLatin1String(hint));
        connect(a, &QAction::triggered, this, run);
        return a;
    };
    ANew = action("ANew", "&New", "New favorite location", &TfrmManageFavorites::ANewExecute);
    AEdit = action("AEdit", "&Edit", "Edit favorite location", &TfrmManageFavorites::AEditExecute);
    ADelete = action("ADelete", "&Delete", "Delete favorite location", &TfrmManageFavorites::ADeleteExecute);
    AOpen = action("AOpen", "&Open", "Open favorite location in external browser", &TfrmManageFavorites::AOpenExecute);
    AMoveUp = action("AMoveUp", "Move &Up", "Move favorite up", &TfrmManageFavorites::AMoveUpExecute);
    AMoveDown = action("AMoveDown", "Move &Down", "Move favorite down", &TfrmManageFavorites::AMoveDownExecute);

    // The actions stand in a column beside the list: in a row, the six captions do not fit
    // the dialog's width and the last ones would hide behind the toolbar's overflow.
    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("ToolBar1"));
    toolbar->setOrientation(Qt::Vertical);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (QAction *a : {ANew, AEdit, ADelete, AOpen})
        toolbar->addAction(a);
    toolbar->addSeparator();
    toolbar->addAction(AMoveUp);
    toolbar->addAction(AMoveDown);
    // Every button as wide as the column.
    for (QAction *a : toolbar->actions())
        if (QWidget *button = toolbar->widgetForAction(a))
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // With this policy Qt builds the context menu from the widget's own actions, so the order of
    // the addAction calls below is the menu order. They are the same objects as on the toolbar, so
    // one setEnabled covers both places.
    ListBox1->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (QAction *a : {ANew, AEdit, ADelete, AOpen, AMoveUp, AMoveDown})
        ListBox1->addAction(a);
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, &TfrmManageFavorites::UpdateActions);
    // Going through trigger() respects the enabled state: a double click that leaves two rows
    // selected finds Edit disabled and does nothing.
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { AEdit->trigger(); });

    auto *ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *body = new QHBoxLayout;
    body->addWidget(ListBox1, 1);
    body->addWidget(toolbar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    // The list is still empty here, so this leaves only New enabled.
    UpdateActions();

    // The same texts are handed to the translator under the keys that Text() builds. The null
    // entry is skipped, so there is no "IDS_3".
    QHash<QString, QString> messages;
    for (int id = 0; id < int(std::size(kTexts)); ++id)
        if (kTexts[id])
            messages.insert(QStringLiteral("IDS_%1").arg(id), QLatin1String(kTexts[id]));
    // This comes last because the captions, tool tips and widgets have to exist before the design
    // is captured, and the capture precedes Apply.
    auto *translator = new TWindowTranslator(this, messages);
    translator->CaptureDesign();
    translator->Apply();
}

void TfrmManageFavorites::SetEntries(const QStringList &entries)
{
    ListBox1->clear();
    ListBox1->addItems(entries);
    // Refilling the list drops the selection, and clearing a model need not emit the selection
    // signal, so the actions are updated explicitly.
    UpdateActions();
}

QStringList TfrmManageFavorites::Entries() const
{
    QStringList entries;
    for (int i = 0; i < ListBox1->count(); ++i)
        entries << ListBox1->item(i)->text();
    return entries;
}

void TfrmManageFavorites::UpdateActions()
{
    const int selected = int(ListBox1->selectedItems().size());
    AEdit->setEnabled(selected == 1);
    AOpen->setEnabled(selected == 1);
    ADelete->setEnabled(selected > 0);
    AMoveUp->setEnabled(selected > 0);
    AMoveDown->setEnabled(selected > 0);
}

bool TfrmManageFavorites::AskLocation(const QString &prompt, QString &value)
{
    QInputDialog input(this);
    input.setObjectName(QStringLiteral("LocationInput"));
    input.setWindowTitle(Text(1));
    input.setLabelText(prompt);
    input.setTextValue(value);
    // The input box builds its layout when shown: its title is fitted then.
    KeepTitleFitted(input);
    if (Dialogs().RunModal(input) != QDialog::Accepted)
        return false;
    // The value is overwritten before the test for emptiness: an input of blanks returns false
    // like Cancel, but value is then empty. Callers should use it only after true.
    value = input.textValue().trimmed();
    return !value.isEmpty();
}

void TfrmManageFavorites::ANewExecute()
{
    QString value;
    if (!AskLocation(Text(4), value))
        return;
    // The entry goes to the end of the list; an entry that is already there is not looked for, so
    // duplicates are kept.
    ListBox1->addItem(value);
    UpdateActions();
}

void TfrmManageFavorites::AEditExecute()
{
    // Checked again here because the method is public and can be called without the action, whose
    // enabled state would otherwise ensure a single selection.
    QListWidgetItem *item = ListBox1->selectedItems().size() == 1 ? ListBox1->selectedItems().first() : nullptr;
    if (!item)
        return;
    QString value = item->text();
    if (AskLocation(Text(2), value))
        item->setText(value);
}

void TfrmManageFavorites::ADeleteExecute()
{
    if (ListBox1->selectedItems().isEmpty() || !Dialogs().AskYesNo(this, Text(0)))
        return;
    // Going from the last row up keeps the rows still to be visited in place: with rows 1 and 2
    // selected, 2 goes first and 1 is still row 1. takeItem gives up ownership, hence the delete.
    for (int i = ListBox1->count() - 1; i >= 0; --i)
        if (ListBox1->item(i)->isSelected())
            delete ListBox1->takeItem(i);
    UpdateActions();
}

void TfrmManageFavorites::AOpenExecute()
{
    QListWidgetItem *item = ListBox1->selectedItems().size() == 1 ? ListBox1->selectedItems().first() : nullptr;
    if (!item)
        return;
    const QString entry = item->text();
    // A folder opens in the desktop's file manager, an address in the web browser.
    const QString url = QFileInfo(entry).isAbsolute() ? QUrl::fromLocalFile(entry).toString()
                                                      : AddressForInput(entry).toString();
    // An entry that yields no address ends here without a message, as does one that was opened.
    if (url.isEmpty() || Services().OpenUrl(url))
        return;
    const bool folder = QFileInfo(entry).isAbsolute();
    Dialogs().ShowError(this, Text(folder ? 6 : 5)
                                  .replace(QLatin1String("%s"), folder ? QDir::toNativeSeparators(entry)
                                                                       : QUrl(url).toDisplayString()));
}

void TfrmManageFavorites::Move(bool up)
{
    QStringList entries = Entries();
    QList<bool> selected;
    // Where each entry came from, so that the current entry (the focus frame) moves along.
    QStringList from;
    for (int i = 0; i < ListBox1->count(); ++i) {
        selected << ListBox1->item(i)->isSelected();
        from << QString::number(i);
    }
    // MoveSelected gets a copy of the flags for the row numbers, so that the second call, for the
    // texts, starts from the same original flags and both lists are rearranged alike.
    QList<bool> moved = selected;
    MoveSelected(from, moved, up);
    MoveSelected(entries, selected, up);
    // The rows stay and only their texts and selection are rewritten. Blocking the list's signals
    // avoids an update of the actions for every row, which is why UpdateActions is called at the
    // end.
    const QSignalBlocker block(ListBox1);
    for (int i = 0; i < ListBox1->count(); ++i) {
        ListBox1->item(i)->setText(entries.at(i));
        ListBox1->item(i)->setSelected(selected.at(i));
    }
    // The current row's old number is looked up in the rearranged numbers: if row 1 went to the
    // top, from reads 1, 0, 2 and the new current row is 0. NoUpdate leaves the selection just
    // restored untouched.
    if (const int current = ListBox1->currentRow(); current >= 0)
        ListBox1->setCurrentRow(int(from.indexOf(QString::number(current))), QItemSelectionModel::NoUpdate);
    UpdateActions();
}

bool RunManageFavorites(QStringList &list, QWidget *parent)
{
    TfrmManageFavorites dialog(parent);
    dialog.SetEntries(list);
    if (Dialogs().RunModal(dialog) != QDialog::Accepted)
        return false;
    list = dialog.Entries();
    return true;
}
