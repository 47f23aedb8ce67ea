/*
 * Builds and drives a dockable panel with two tabs: a folder listing whose pictures go into the
 * active document, and a web page view with an address box. Folder changes pass through SetRoot,
 * which asks the model to list the folder and, only when that succeeds, updates history, stored
 * setting, path box and buttons. Web addresses pass through Navigate, which makes the page view on
 * first need or falls back to the desktop's browser. The two folder views share one model and one
 * selection, carried over a model reset by KeepSelection and RestoreSelection. The constructor
 * builds both pages first, then translates them, then restores settings and lists.
 */
#include "editor/imagebrowser/ImageBrowser.h"

#include "editor/document/Doc.h"
#include "editor/imagebrowser/BrowserLists.h"
#include "editor/imagebrowser/DownloadProgress.h"
#include "editor/imagebrowser/FolderModel.h"
#include "editor/imagebrowser/ManageFavorites.h"
#include "editor/imagebrowser/PicturePatterns.h"
#include "editor/imagebrowser/WebPageView.h"
#include "editor/language/LanguageDispatcher.h"
#include "editor/language/WindowTranslator.h"
#include "editor/main/VelmoraMain.h"
#include "editor/services/DialogServices.h"
#include "model/globals/DataFolders.h"
#include "model/services/ModelServices.h"
#include "model/settings/RegistryCenter.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QAction>
#include <QtGui/QActionGroup>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

QVariant Setting(const char *name)
{
    return Services().SettingsStore()->Values()->GetValue(QLatin1String(name));
}

// Changes the value without saving its item at once. The home page and the Keep History choice are
// set this way, so unlike those set by StoreSetting they wait for the settings to be written at
// the end.
void SetSetting(const char *name, const QVariant &value)
{
    Services().SettingsStore()->Values()->SetValue(QLatin1String(name), value);
}

// Sets a setting and writes it to the settings store at once, so that the next start finds
// it however this one ends (a crash or a kill writes nothing at the end). A write that fails
// here is tried again, and told, when the settings are written at the end.
void StoreSetting(const char *name, const QVariant &value)
{
    TKeyValues *values = Services().SettingsStore()->Values();
    values->SetValue(QLatin1String(name), value);
    // A name without an item is simply not written here; the value set above stays in memory.
    if (TKeyValue *item = values->FindValue(QLatin1String(name))) {
        try {
            item->Save();
            // Read back, so that the item counts as stored: a later change back to the
            // default then replaces what was written here.
            item->Load();
        } catch (const RegistryError &) {
        }
    }
}

// The frame's messages ("IDS_n"), each "%s" filled in order.
const char *const kTexts[] = {
    "The address cannot be opened: no web browser could be started.\n\n"
    "You can open it yourself in a web browser:\n%s", // IDS_0
    "\"%s\" cannot be opened: no program could be started to open it.", // IDS_1
    "The folder \"%s\" cannot be opened.", // IDS_2
    "Cannot save \"%s\": %s", // IDS_3
    // The list files' messages, made in BrowserLists.cpp with the same English.
    "Cannot read \"%s\": %s", // IDS_4
    "the file is larger than %s MB and cannot be a list.", // IDS_5
};

// The id is both the index into kTexts and the number in the key, so it must be within the array,
// and moving an entry there changes which translation it gets. Text(3, {file, cause}) looks up
// IDS_3 and puts the file in the first "%s" and the cause in the second.
QString Text(int id, const QStringList &values = {})
{
    return FillPlaceholders(TLanguageDispatcher::Instance().Text(QStringLiteral("frmImageBrowser"),
                                                                 QStringLiteral("IDS_%1").arg(id), QLatin1String(kTexts[id])),
                            values);
}

// Saves a list file; a failure is told, the list in memory stays.
void SaveList(QWidget *parent, const QString &fileName, const QStringList &list)
{
    QString cause;
    if (!SaveListFile(fileName, list, &cause))
        Dialogs().ShowError(parent, Text(3, {QDir::toNativeSeparators(fileName), cause}));
}

// Takes off one trailing slash but leaves "/" itself: "/data/art/" becomes "/data/art". Folders
// are compared as strings with Root(), so both sides have to be written the same way.
QString WithoutSlash(const QString &folder)
{
    return folder.size() > 1 && folder.endsWith(QLatin1Char('/')) ? folder.chopped(1) : folder;
}

const char *const kAddFavorite = "&Add to Favorites";
const char *const kManageFavorites = "&Manage Favorites";
// Entries of the folder view's context menu, made each time it opens: key, English text.
const std::pair<const char *, const char *> kContextAdd{"AddSelected.Caption", "&Add selected"};
const std::pair<const char *, const char *> kContextOpen{"OpenItem.Caption", "&Open"};
const std::pair<const char *, const char *> kContextRefresh{"RefreshItem.Caption", "&Refresh"};

// Looked up each time a menu is built, so the entries follow a change of language without being
// translated in place. The keys must also be among the messages given to the translator in the
// constructor.
QString ContextText(const std::pair<const char *, const char *> &entry)
{
    return TLanguageDispatcher::Instance().Text(QStringLiteral("frmImageBrowser"), QLatin1String(entry.first),
                                                QLatin1String(entry.second));
}

} // namespace

// activeDocument is kept and asked again at each use, since the active document changes while the
// panel lives. It may be empty or return null; both AddSelectedToDocument and BuildContextMenu
// allow for that.
TfrmImageBrowser::TfrmImageBrowser(std::function<TfrmDoc *()> activeDocument, QWidget *parent)
    : QWidget(parent), m_activeDocument(std::move(activeDocument))
{
    setObjectName(QStringLiteral("frmImageBrowser"));
    JvTabBar1 = new QTabBar(this);
    JvTabBar1->setObjectName(QStringLiteral("JvTabBar1"));
    JvTabBar1->setDocumentMode(true);
    JvTabBar1->setExpanding(false);
    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    QWidget *local = BuildLocalPage();
    local->setWindowTitle(QStringLiteral("Local disk"));
    QWidget *internet = BuildInternetPage();
    internet->setWindowTitle(QStringLiteral("Internet"));
    // Tab number and page number must agree, because a tab change is passed on as a page index.
    // The order matters too: InternetPage takes index 1 to be the Internet page.
    for (QWidget *page : {local, internet}) {
        PageControl1->addWidget(page);
        JvTabBar1->addTab(page->windowTitle());
    }
    // The texts follow the language: the tabs show their pages' captions, and the local
    // Home takes the Internet Home's caption and hint.
    QHash<QString, QString> messages{{QLatin1String(kContextAdd.first), QLatin1String(kContextAdd.second)},
                                     {QLatin1String(kContextOpen.first), QLatin1String(kContextOpen.second)},
                                     {QLatin1String(kContextRefresh.first), QLatin1String(kContextRefresh.second)}};
    for (int id = 0; id < int(std::size(kTexts)); ++id)
        messages.insert(QStringLiteral("IDS_%1").arg(id), QLatin1String(kTexts[id]));
    auto *translator = new TWindowTranslator(this, messages);
    // This runs when both pages exist and still carry the English texts they were built with, and
    // before Apply puts translated ones in their place.
    translator->CaptureDesign();
    // Connected before the first Apply, so that the first translation reaches the tabs and the
    // local Home button as well.
    connect(translator, &TWindowTranslator::Applied, this, [this] {
        for (int i = 0; i < PageControl1->count(); ++i)
            JvTabBar1->setTabText(i, PageControl1->widget(i)->windowTitle());
        // Both actions are found by the object names set in BuildLocalPage and BuildInternetPage.
        // They must exist, so a name changed there has to be changed here too.
        auto *localHome = findChild<QAction *>(QStringLiteral("SpTBXItem14"));
        auto *netHome = findChild<QAction *>(QStringLiteral("SpTBXItem4"));
        localHome->setText(netHome->text());
        localHome->setToolTip(netHome->toolTip());
        localHome->setStatusTip(netHome->statusTip());
    });
    translator->Apply();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(JvTabBar1);
    layout->addWidget(PageControl1, 1);
    // Connected only after the tabs were added: the first tab added becomes the current one, and
    // that change would write 0 over the stored LastTab before it is read below.
    connect(JvTabBar1, &QTabBar::currentChanged, this, [this](int index) {
        PageControl1->setCurrentIndex(index);
        StoreSetting("LastTab", index);
    });

    Label3->setVisible(!Setting("ImagesDownloaded").toBool());
    // Held within the existing tabs: with two tabs a stored 5 gives 1 and a stored -3 gives 0. A
    // value that is no number reads as 0.
    JvTabBar1->setCurrentIndex(qBound(0, Setting("LastTab").toInt(), JvTabBar1->count() - 1));
    // Set directly as well, because the tab bar reports only a change: when the stored tab is the
    // one already current, the handler above does not run.
    PageControl1->setCurrentIndex(JvTabBar1->currentIndex());
    // The home page is shown in the box; the page view goes there when the tab is first
    // shown (it is made only then).
    ShowAddress(Setting("NetHome").toString());

    // The store and the view are set before the first folder is listed, so that this listing can
    // already use kept thumbnails and RestoreSelection knows whether to fit the details columns.
    FolderModel->SetStoreFile(UserDataFolder() + QStringLiteral("Thumbnails.album"));
    SetFileView(Setting("FileView").toInt());
    // The last folder, else the backgrounds folder; when that cannot be shown, the
    // documents folder (and the home folder when even that is missing).
    const QString last = Setting("LastFolder").toString();
    // The && stops at the first folder that can be listed. Each call passes false, so a fresh
    // start has nothing to go Back to.
    if (!SetRoot(last.isEmpty() ? BackgroundsFolder() : last, false) && !SetRoot(DocumentsFolder(), false))
        SetRoot(QDir::homePath(), false);

    // A list file that cannot be read is told and left as it is until the list changes.
    QStringList refused;
    // Errors are gathered over the three list files and shown below in one message, instead of up
    // to three dialogs in a row.
    const auto load = [&refused](const QString &fileName) {
        QString error;
        QStringList list = LoadListFile(fileName, &error);
        if (!error.isEmpty())
            refused << error;
        return list;
    };
    FolderFavorites = load(FolderFavoritesFile());
    // An empty list can mean a missing file, an empty one or one that could not be read. Each case
    // gets the backgrounds folder in memory, but it is saved only when nothing was refused, so
    // that an unreadable file is not overwritten. Only the folder favorites have been loaded by
    // now, so refused speaks of that file alone.
    if (FolderFavorites.isEmpty()) {
        FolderFavorites << WithoutSlash(BackgroundsFolder());
        if (refused.isEmpty())
            SaveList(this, FolderFavoritesFile(), FolderFavorites);
    }
    BuildFavoritesMenu(FolderFavorites, mnuFileFav);
    InternetFavorites = load(InternetFavoritesFile());
    BuildFavoritesMenu(InternetFavorites, mnuNetFav);
    InternetHistory = load(InternetHistoryFile());
    ShowHistory();
    if (!refused.isEmpty())
        Dialogs().ShowError(this, refused.join(QLatin1Char('\n')));
    // setChecked emits toggled but not triggered, and KeepHistoryExecute is connected to
    // triggered. Restoring an unchecked state therefore does not clear the history and save it.
    mnuKeepHistory->setChecked(Setting("KeepHistory").toBool());
}

TfrmImageBrowser::~TfrmImageBrowser() = default;

// ------------------------------------------------------------------------ building

QMenu *TfrmImageBrowser::BuildFavoritesDropDown(QToolBar *bar, const QString &name)
{
    auto *menu = new QMenu(QStringLiteral("Favorites"), this);
    menu->setObjectName(name);
    // One pair of handlers serves both favorites menus and finds the right list by the page shown.
    // The object name is the menu's name with a suffix; "mnuNetFav" gives "mnuNetFavAdd", which
    // BuildInternetPage looks up to enable or disable the entry.
    menu->addAction(QLatin1String(kAddFavorite), this, &TfrmImageBrowser::AddToFavoritesExecute)
        ->setObjectName(name + QStringLiteral("Add"));
    menu->addAction(QLatin1String(kManageFavorites), this, &TfrmImageBrowser::ManageFavoritesExecute)
        ->setObjectName(name + QStringLiteral("Manage"));
    // The separator is the third and last fixed action. BuildFavoritesMenu replaces everything
    // from index 3 on, so another fixed entry here needs that number changed as well.
    menu->addSeparator();
    QAction *drop = menu->menuAction();
    drop->setIcon(style()->standardIcon(QStyle::SP_DialogYesButton));
    bar->addAction(drop);
    // Without this a tool button opens its menu only after being held down; with it a plain click
    // is enough.
    if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(drop)))
        button->setPopupMode(QToolButton::InstantPopup);
    return menu;
}

// Creates the model, both views, the path box and the navigation actions. SetRoot and
// UpdateNavigation use them directly, so no folder may be set before this has returned.
QWidget *TfrmImageBrowser::BuildLocalPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto *bar = new QToolBar(page);
    bar->setObjectName(QStringLiteral("LocalToolbar"));
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ABack = bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("Back"), this,
                           &TfrmImageBrowser::BackExecute);
    ABack->setObjectName(QStringLiteral("ABack"));
    ABack->setToolTip(QStringLiteral("Previous folder"));
    ABack->setStatusTip(ABack->toolTip());
    AForward = bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("Forward"), this,
                              &TfrmImageBrowser::ForwardExecute);
    AForward->setObjectName(QStringLiteral("AForward"));
    AForward->setToolTip(QStringLiteral("Next folder"));
    AForward->setStatusTip(AForward->toolTip());
    bar->addSeparator();
    QAction *home = bar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QStringLiteral("Home"), this,
                                   &TfrmImageBrowser::HomeExecute);
    home->setObjectName(QStringLiteral("SpTBXItem14"));
    AUp = bar->addAction(style()->standardIcon(QStyle::SP_FileDialogToParent), QStringLiteral("Up"), this,
                         &TfrmImageBrowser::UpExecute);
    AUp->setObjectName(QStringLiteral("AUp"));
    AUp->setToolTip(QStringLiteral("Parent folder"));
    AUp->setStatusTip(AUp->toolTip());
    bar->addSeparator();

    auto *viewMenu = new QMenu(QStringLiteral("View"), this);
    viewMenu->setObjectName(QStringLiteral("mnuView"));
    m_viewGroup = new QActionGroup(this);
    // The code is what SetFileView takes and what the FileView setting stores, so changing one
    // would give stored settings another meaning. The tag is a separate number kept as a property:
    // List has tag 1 but code 2, Icons tag 2 but code 0.
    static const struct { const char *name, *caption; int tag; int code; } views[] = {
        {"mnuViewList", "&List", 1, 2},
        {"mnuViewIcons", "&Icons", 2, 0},
        {"mnuViewDetails", "&Details", 3, 3},
        {"mnuViewThumbnails", "&Thumbnails", 4, 4}};
    for (const auto &v : views) {
        QAction *a = viewMenu->addAction(QLatin1String(v.caption));
        a->setObjectName(QLatin1String(v.name));
        a->setCheckable(true);
        // SetFileView compares this with the current code to decide which entry is checked.
        a->setData(v.code);
        a->setProperty("Tag", v.tag);
        m_viewGroup->addAction(a);
        const int code = v.code;
        // triggered comes from the user's choice and not from setChecked, so the check marks
        // SetFileView sets do not call it again.
        connect(a, &QAction::triggered, this, [this, code] { SetFileView(code); });
    }
    QAction *viewDrop = viewMenu->menuAction();
    viewDrop->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    bar->addAction(viewDrop);
    if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(viewDrop)))
        button->setPopupMode(QToolButton::InstantPopup);
    bar->addSeparator();
    mnuFileFav = BuildFavoritesDropDown(bar, QStringLiteral("mnuFileFav"));

    VirtualExplorerCombobox1 = new QComboBox(page);
    VirtualExplorerCombobox1->setObjectName(QStringLiteral("VirtualExplorerCombobox1"));
    VirtualExplorerCombobox1->setEditable(true);
    // A typed path is not added to the drop-down, whose entries are the chain of parent folders
    // that SetRoot fills in.
    VirtualExplorerCombobox1->setInsertPolicy(QComboBox::NoInsert);
    VirtualExplorerCombobox1->installEventFilter(this);
    connect(VirtualExplorerCombobox1, &QComboBox::textActivated, this, &TfrmImageBrowser::GoToTyped);

    FolderModel = new TFolderModel(this);
    VirtualExplorerEasyListview1 = new QListView(page);
    VirtualExplorerEasyListview1->setObjectName(QStringLiteral("VirtualExplorerEasyListview1"));
    DetailsView = new QTreeView(page);
    DetailsView->setObjectName(QStringLiteral("DetailsView"));
    DetailsView->setRootIsDecorated(false);
    DetailsView->setItemsExpandable(false);
    DetailsView->setUniformRowHeights(true);
    DetailsView->setModel(FolderModel);
    VirtualExplorerEasyListview1->setModel(FolderModel);
    // setModel gives a view a new selection model of its own, so the sharing has to come after
    // both setModel calls. From here on a selection made in one view is the other's too, and code
    // may ask either view for it.
    DetailsView->setSelectionModel(VirtualExplorerEasyListview1->selectionModel());
    // Every column as wide as its texts (a narrow dock scrolls sideways rather than cut
    // the names); the user may widen or narrow them.
    DetailsView->header()->setStretchLastSection(false);
    DetailsView->header()->setSectionResizeMode(QHeaderView::Interactive);
    // A click on a column's header sorts by it, a second click the other way round; the
    // other views show the same order.
    DetailsView->header()->setSortIndicator(TFolderModel::ColName, Qt::AscendingOrder);
    // Switching sorting on sorts at once by the column and direction of the header's indicator,
    // which is why the indicator is set first.
    DetailsView->setSortingEnabled(true);
    // What the user chose stays chosen, and in sight, when the folder is read again
    // (files added or written meanwhile).
    connect(FolderModel, &QAbstractItemModel::modelAboutToBeReset, this, &TfrmImageBrowser::KeepSelection);
    // Connected after the views got their model. Slots run in the order they were connected, so
    // the views and their selection model have dropped the old rows before the selection is put
    // back.
    connect(FolderModel, &QAbstractItemModel::modelReset, this, &TfrmImageBrowser::RestoreSelection);
    // The folder shown was deleted or renamed: the nearest folder above it that is still
    // there is shown.
    connect(FolderModel, &TFolderModel::FolderGone, this, [this](const QString &gone) {
        QString folder = gone;
        // If "/a/b/c" and "/a/b" are both gone, the walk passes them and stops at "/a". The top
        // folder is its own parent, so the comparison below ends the loop when nothing on the way
        // up is a folder.
        while (!QFileInfo(folder).isDir()) {
            const QString up = QFileInfo(folder).path();
            if (up == folder)
                break;
            folder = up;
        }
        // The step is not remembered, since Back would only lead to the folder that went away.
        if (!SetRoot(folder, false))
            SetRoot(QDir::homePath(), false);
    });
    for (QAbstractItemView *view : {static_cast<QAbstractItemView *>(VirtualExplorerEasyListview1),
                                    static_cast<QAbstractItemView *>(DetailsView)}) {
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // The views share one selection: each picks whole rows, so that a row picked in
        // one view is taken away (or extended from) in the other as the user sees it.
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setDragEnabled(true);
        view->setDragDropMode(QAbstractItemView::DragOnly);
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        connect(view, &QAbstractItemView::doubleClicked, this, &TfrmImageBrowser::ItemActivated);
        // Enter does what a double click does, on the current item.
        view->installEventFilter(this);
        // A scrolling view reports this position in the coordinates of its viewport. The same
        // point therefore serves indexAt as it is, but has to be mapped to the screen through the
        // viewport and not the view.
        connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint &pos) {
            // The menu is also a child of the browser and would stay until the browser goes, one
            // for each right click. The pointer deletes it as soon as exec returns.
            std::unique_ptr<QMenu> menu(BuildContextMenu(view->indexAt(pos)));
            if (!menu->isEmpty())
                menu->exec(view->viewport()->mapToGlobal(pos));
        });
    }
    m_views = new QStackedWidget(page);
    m_views->addWidget(VirtualExplorerEasyListview1);
    m_views->addWidget(DetailsView);

    auto *downloads = new QWidget(page);
    downloads->setObjectName(QStringLiteral("Panel2"));
    Label3 = new QLabel(QStringLiteral("To reduce installation size, not all backgrounds are included by default. "
                                       "These are few samples at lower quality. To download more for free, click "
                                       "the button below."),
                        downloads);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setWordWrap(true);
    SpeedButton1 = new QPushButton(QStringLiteral("Download more backgrounds"), downloads);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setFlat(true);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->setStyleSheet(QStringLiteral("QPushButton { color: palette(link); text-decoration: underline; }"));
    connect(SpeedButton1, &QPushButton::released, this, &TfrmImageBrowser::DownloadMoreExecute);
    auto *downloadLayout = new QVBoxLayout(downloads);
    downloadLayout->setContentsMargins(4, 4, 4, 4);
    downloadLayout->addWidget(Label3);
    downloadLayout->addWidget(SpeedButton1, 0, Qt::AlignLeft);

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(bar);
    layout->addWidget(VirtualExplorerCombobox1);
    layout->addWidget(m_views, 1);
    layout->addWidget(downloads);
    return page;
}

// Until EnsureWebView puts a page view into it, WebBrowser1 is only an empty frame with a layout.
// The rest of the page, with favorites, history and address box, works without one.
QWidget *TfrmImageBrowser::BuildInternetPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet2"));
    auto *bar = new QToolBar(page);
    bar->setObjectName(QStringLiteral("SpTBXToolbar1"));
    bar->setIconSize(QSize(16, 16));
    // The page commands act on the page view; they wait for it (and for its history).
    ANetBack = bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("Back"), this,
                              [this] { if (m_web) m_web->Back(); });
    ANetBack->setObjectName(QStringLiteral("ANetBack"));
    ANetForward = bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("Forward"), this,
                                 [this] { if (m_web) m_web->Forward(); });
    ANetForward->setObjectName(QStringLiteral("ANetForward"));
    bar->addSeparator();
    QAction *home = bar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QStringLiteral("Home"), this,
                                   &TfrmImageBrowser::NetHomeExecute);
    home->setObjectName(QStringLiteral("SpTBXItem4"));
    home->setToolTip(QStringLiteral("Navigate to home"));
    home->setStatusTip(home->toolTip());
    ANetRefresh = bar->addAction(style()->standardIcon(QStyle::SP_BrowserReload), QStringLiteral("Refresh"), this,
                                 [this] { if (m_web) m_web->Reload(); });
    ANetRefresh->setObjectName(QStringLiteral("ANetRefresh"));
    // Called once the three actions exist. There is no page view yet, so all of them start
    // disabled.
    UpdateWebCommands();
    bar->addSeparator();
    auto *settings = new QMenu(QStringLiteral("Settings"), this);
    settings->setObjectName(QStringLiteral("mnuNetSettings"));
    settings->addAction(QStringLiteral("Set This as a &Home page"), this, &TfrmImageBrowser::SetHomePageExecute)
        ->setObjectName(QStringLiteral("mnuSetHomePage"));
    settings->addAction(QStringLiteral("Set &Blank page as a Home page"), this,
                        &TfrmImageBrowser::SetBlankHomePageExecute)
        ->setObjectName(QStringLiteral("mnuSetBlankHomePage"));
    settings->addSeparator();
    mnuKeepHistory = settings->addAction(QStringLiteral("Keep &History"));
    mnuKeepHistory->setObjectName(QStringLiteral("mnuKeepHistory"));
    mnuKeepHistory->setCheckable(true);
    // Only the state until the constructor sets the stored one.
    mnuKeepHistory->setChecked(true);
    connect(mnuKeepHistory, &QAction::triggered, this, &TfrmImageBrowser::KeepHistoryExecute);
    QAction *settingsDrop = settings->menuAction();
    settingsDrop->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    bar->addAction(settingsDrop);
    if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(settingsDrop)))
        button->setPopupMode(QToolButton::InstantPopup);
    mnuNetFav = BuildFavoritesDropDown(bar, QStringLiteral("mnuNetFav"));
    // An empty address box has nothing to add.
    connect(mnuNetFav, &QMenu::aboutToShow, this, [this] {
        if (auto *add = mnuNetFav->findChild<QAction *>(QStringLiteral("mnuNetFavAdd")))
            add->setEnabled(!SpTBXComboBox1->currentText().trimmed().isEmpty());
    });

    auto *addressRow = new QHBoxLayout;
    addressRow->setContentsMargins(2, 0, 2, 0);
    auto *addressLabel = new QLabel(QStringLiteral("Address / Search"), page);
    addressLabel->setObjectName(QStringLiteral("lblAddress"));
    SpTBXComboBox1 = new QComboBox(page);
    SpTBXComboBox1->setObjectName(QStringLiteral("SpTBXComboBox1"));
    SpTBXComboBox1->setEditable(true);
    SpTBXComboBox1->setInsertPolicy(QComboBox::NoInsert);
    SpTBXComboBox1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The combo box holds the focus and hands keys to its line edit itself, past any
    // filter on the line edit: Enter is caught on the combo box.
    SpTBXComboBox1->installEventFilter(this);
    connect(SpTBXComboBox1, &QComboBox::textActivated, this, &TfrmImageBrowser::ChooseAddress);
    addressRow->addWidget(addressLabel);
    addressRow->addWidget(SpTBXComboBox1, 1);

    // The page view starts a browser process: it is made when the tab is first shown.
    WebBrowser1 = new QWidget(page);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // EnsureWebView adds the page view, or the label saying why there is none, to this layout, so
    // the frame must have it from the start.
    auto *browserLayout = new QVBoxLayout(WebBrowser1);
    browserLayout->setContentsMargins(0, 0, 0, 0);
    // The frame's first Show event is what makes eventFilter create the page view.
    WebBrowser1->installEventFilter(this);
    auto *note = new QLabel(QStringLiteral("Not every image available on the Internet is free to use in your "
                                           "designs. Please check specific artwork terms."),
                            page);
    note->setObjectName(QStringLiteral("Label1"));
    note->setWordWrap(true);
    note->setMargin(4);

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(bar);
    layout->addLayout(addressRow);
    layout->addWidget(WebBrowser1, 1);
    layout->addWidget(note);
    return page;
}

void TfrmImageBrowser::changeEvent(QEvent *event)
{
    // The model is not a widget and gets no language event itself, so the change is passed on to
    // it for its column captions.
    if (event->type() == QEvent::LanguageChange)
        FolderModel->Retranslate();
    QWidget::changeEvent(event);
}

// Watches the web frame for its first Show and the boxes and views for Enter. Returning true ends
// the handling of a key here; otherwise a combo box would act on the same Enter itself and could
// open the address or folder twice.
bool TfrmImageBrowser::eventFilter(QObject *watched, QEvent *event)
{
    // When Navigate has already made the view, m_webTried is set and this is skipped, so that the
    // home page does not replace the page asked for.
    if (watched == WebBrowser1 && event->type() == QEvent::Show && !m_webTried) {
        EnsureWebView();
        // The home page is the first page shown.
        if (m_web && m_web->Url().isEmpty())
            NetHomeExecute();
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Key_Return is the main Enter key and Key_Enter the one on the number pad.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == SpTBXComboBox1) {
                ChooseAddress(SpTBXComboBox1->currentText());
                return true;
            }
            if (watched == VirtualExplorerCombobox1) {
                GoToTyped(VirtualExplorerCombobox1->currentText());
                return true;
            }
            if (watched == VirtualExplorerEasyListview1 || watched == DetailsView) {
                // The selection model is shared, so the list view's current item is also the one
                // of the details view. With no current item the key is still taken but does
                // nothing.
                const QModelIndex current = VirtualExplorerEasyListview1->selectionModel()->currentIndex();
                if (current.isValid())
                    ItemActivated(current);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ------------------------------------------------------------------------ local disk

QString TfrmImageBrowser::Root() const
{
    return FolderModel->Folder();
}

void TfrmImageBrowser::GoToTyped(const QString &text)
{
    // As a file manager's path box takes it: "~" is the home folder, and a relative name
    // is below the folder shown.
    QString folder = QDir::fromNativeSeparators(text.trimmed());
    // mid(1) drops only the tilde, so "~/art" becomes the home folder followed by "/art". "~art"
    // does not match and is taken as a relative name: with "/data" shown it gives "/data/~art".
    if (folder == QLatin1String("~") || folder.startsWith(QLatin1String("~/")))
        folder = QDir::homePath() + folder.mid(1);
    else if (!folder.isEmpty() && QDir::isRelativePath(folder) && !Root().isEmpty())
        folder = QDir(Root()).absoluteFilePath(folder);
    if (!SetRoot(folder))
        ShowFolderError(text);
}

// Called after SetRoot returned false. Root() is then still the folder listed before, so the path
// box goes back from the text that failed to the folder really shown.
void TfrmImageBrowser::ShowFolderError(const QString &folder)
{
    Dialogs().ShowError(this, Text(2, {folder}));
    VirtualExplorerCombobox1->setEditText(QDir::toNativeSeparators(Root()));
}

// When the model refuses the folder, this returns before anything else changes, so history,
// setting and path box go on describing the folder still shown. With remember, the folder left
// goes on the Back list and the Forward list is dropped. BackExecute and ForwardExecute pass false
// because they move the entries themselves.
bool TfrmImageBrowser::SetRoot(const QString &folder, bool remember)
{
    const QString previous = Root();
    if (!FolderModel->SetFolder(WithoutSlash(folder)))
        return false;
    // Compared with Root() after the change and not with the argument, so that both sides are
    // paths as the model gives them. Choosing the folder already shown leaves both lists alone,
    // and the first folder has no previous one to remember.
    if (remember && !previous.isEmpty() && previous != Root()) {
        m_back << previous;
        m_forward.clear();
    }
    StoreSetting("LastFolder", Root());
    // The drop-down lists the folders above the one shown, from the top.
    QStringList chain;
    // For "/home/art" the chain becomes "/", "/home", "/home/art": each parent is put in front,
    // until cdUp fails at the top. The folder shown is therefore the last entry, which is made the
    // current one below.
    for (QDir dir(Root());; ) {
        chain.prepend(QDir::toNativeSeparators(dir.absolutePath()));
        if (!dir.cdUp())
            break;
    }
    // The box is refilled by the program and not by a choice of the user, so its signals are held
    // back until the end of the method.
    const QSignalBlocker block(VirtualExplorerCombobox1);
    VirtualExplorerCombobox1->clear();
    VirtualExplorerCombobox1->addItems(chain);
    VirtualExplorerCombobox1->setCurrentIndex(int(chain.size()) - 1);
    VirtualExplorerCombobox1->setEditText(QDir::toNativeSeparators(Root()));
    // The top folder has an empty dirName, so its whole path is shown instead.
    VirtualExplorerCombobox1->setToolTip(QDir(Root()).dirName().isEmpty() ? Root() : QDir(Root()).dirName());
    UpdateNavigation();
    return true;
}

// Has to run after each change of the Back or Forward list or of the folder. SetRoot calls it, but
// callers that change a list afterwards must call it again.
void TfrmImageBrowser::UpdateNavigation()
{
    ABack->setEnabled(!m_back.isEmpty());
    AForward->setEnabled(!m_forward.isEmpty());
    AUp->setEnabled(!QDir(Root()).isRoot());
}

// With A, B, C on the Back list and D shown, a missing C is taken off and dropped, B is listed,
// and D goes on the Forward list, leaving A. If no folder can be listed, the Back list ends empty
// and D stays shown.
void TfrmImageBrowser::BackExecute()
{
    // Folders that went away since are passed over.
    while (!m_back.isEmpty()) {
        // Read before SetRoot, which makes Root() the new folder.
        const QString current = Root();
        if (SetRoot(m_back.takeLast(), false)) {
            m_forward << current;
            break;
        }
    }
    // SetRoot updated the buttons before the folder left was put on the Forward list, and not at
    // all if it failed, so they are set again.
    UpdateNavigation();
}

// The mirror of BackExecute: the entry added last is the next one forward, and the folder left
// goes back on the Back list. The Forward list survives because SetRoot is told not to remember.
void TfrmImageBrowser::ForwardExecute()
{
    while (!m_forward.isEmpty()) {
        const QString current = Root();
        if (SetRoot(m_forward.takeLast(), false)) {
            m_back << current;
            break;
        }
    }
    UpdateNavigation();
}

void TfrmImageBrowser::HomeExecute()
{
    if (!SetRoot(BackgroundsFolder()))
        ShowFolderError(QDir::toNativeSeparators(BackgroundsFolder()));
}

void TfrmImageBrowser::UpExecute()
{
    QDir dir(Root());
    // At the top of the disk cdUp fails and the folder stays as it is.
    if (dir.cdUp())
        SetRoot(dir.absolutePath());
}

// Code 0 is icons, 2 the list, 3 the details and 4 thumbnails. Details is a widget of its own,
// while the other three are settings of the one list view, so each of them must undo what another
// set.
void TfrmImageBrowser::SetFileView(int code)
{
    if (code != 0 && code != 2 && code != 3 && code != 4)
        code = 2; // small icons and any unknown code show as the list
    m_fileView = code;
    QListView *list = VirtualExplorerEasyListview1;
    FolderModel->SetThumbnails(code == 4);
    switch (code) {
    case 2:
        list->setViewMode(QListView::ListMode);
        list->setFlow(QListView::TopToBottom);
        list->setWrapping(true);
        list->setIconSize(QSize(16, 16));
        // An invalid size switches off the grid left by the icon modes, so that rows take the size
        // of their own contents again.
        list->setGridSize(QSize());
        break;
    case 0:
    case 4: {
        // The cells follow from the edge: thumbnails of 96 pixels stand in cells of 124 by 132,
        // icons of 32 in cells of 60 by 68.
        const int edge = code == 4 ? TFolderModel::ThumbnailSize : 32;
        list->setViewMode(QListView::IconMode);
        list->setFlow(QListView::LeftToRight);
        list->setWrapping(true);
        list->setIconSize(QSize(edge, edge));
        list->setGridSize(QSize(edge + 28, edge + 36));
        list->setWordWrap(true);
        list->setMovement(QListView::Static);
        list->setResizeMode(QListView::Adjust);
        break;
    }
    default: break;
    }
    // The list view switches dragging off with each mode (its items stand still): items
    // are dragged out, onto a document, in every mode.
    list->setDragDropMode(QAbstractItemView::DragOnly);
    m_views->setCurrentWidget(code == 3 ? static_cast<QWidget *>(DetailsView) : list);
    // The columns are measured when the details are shown (measured in another view,
    // the names would make room for thumbnails).
    if (code == 3)
        FitDetailsColumns(false);
    // Needed because the constructor also calls this with the stored code, without any click on
    // the menu.
    for (QAction *a : m_viewGroup->actions())
        a->setChecked(a->data().toInt() == code);
    // The code stored is the one after the correction above, so an unknown value in the settings
    // is replaced by 2.
    StoreSetting("FileView", code);
}

// Returns the paths in the order of the listing, whatever order they were picked in. Folders and
// files that IsBrowserPicture refuses are left out, so a mixed selection gives just its pictures
// and may give none.
QStringList TfrmImageBrowser::SelectedPictures() const
{
    // Every view selects whole rows: each row with a selected cell counts, once.
    QList<int> rows;
    for (const QModelIndex &index : VirtualExplorerEasyListview1->selectionModel()->selectedIndexes())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    // unique removes only neighbours that are equal, hence the sort before it. Two rows picked
    // with all their cells, such as 5 5 5 5 2 2 2 2, become 2 2 2 2 5 5 5 5 and then 2 5.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QStringList files;
    for (const int row : rows) {
        const QFileInfo info = FolderModel->FileInfo(FolderModel->index(row, TFolderModel::ColName));
        if (info.isFile() && IsBrowserPicture(info.fileName()))
            files << info.absoluteFilePath();
    }
    return files;
}

void TfrmImageBrowser::AddSelectedToDocument()
{
    TfrmDoc *doc = m_activeDocument ? m_activeDocument() : nullptr;
    if (!doc)
        return;
    // The paths are collected before the first insert, so a listing that is read again meanwhile
    // does not disturb the loop.
    for (const QString &file : SelectedPictures())
        doc->InsertPictureFile(file, nullptr);
}

// Runs just before the model drops its rows, while the indexes still mean something. Paths are
// kept instead of row numbers, because files added or removed shift the rows.
void TfrmImageBrowser::KeepSelection()
{
    m_keptSelection.clear();
    for (const QModelIndex &index : VirtualExplorerEasyListview1->selectionModel()->selectedIndexes())
        if (index.column() == TFolderModel::ColName)
            m_keptSelection << FolderModel->FilePath(index);
    m_keptCurrent = FolderModel->FilePath(VirtualExplorerEasyListview1->selectionModel()->currentIndex());
    // This is the folder noted at the last reset, so it names the listing about to go even if the
    // model has already taken on its new folder.
    m_keptFolder = m_listedFolder;
    // One point carries two vertical positions: x is the list view's and y the details view's.
    m_keptScroll = {VirtualExplorerEasyListview1->verticalScrollBar()->value(),
                    DetailsView->verticalScrollBar()->value()};
}

void TfrmImageBrowser::RestoreSelection()
{
    // Only a folder read again keeps them; another folder starts at its top, unselected.
    m_listedFolder = Root();
    // Before the first listing m_keptFolder is empty, and that must not count as the same folder
    // read again.
    const bool again = m_keptFolder == Root() && !m_keptFolder.isEmpty();
    // For a folder read again the columns may only grow, so that widths the user chose are not
    // narrowed; another folder gets them fitted anew.
    if (m_fileView == 3)
        FitDetailsColumns(again);
    if (!again)
        return;
    QItemSelectionModel *selection = VirtualExplorerEasyListview1->selectionModel();
    QItemSelection kept;
    // Files that went away find no row and so drop out of the selection without further care.
    for (int row = 0; row < FolderModel->rowCount(); ++row) {
        const QModelIndex index = FolderModel->index(row, TFolderModel::ColName);
        const QString path = FolderModel->FilePath(index);
        if (m_keptSelection.contains(path))
            kept.select(index, index);
        // NoUpdate moves the current item without selecting it; the selection is set in one step
        // after the loop.
        if (path == m_keptCurrent)
            selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }
    // kept holds only the name cells. Rows widens each to its whole row, as the views select them,
    // and ClearAndSelect removes whatever was selected before.
    selection->select(kept, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The views lay out their items later: the scroll positions go back once they did.
    const QPoint scroll = m_keptScroll;
    // A zero timer fires once control is back in the event loop. The positions are copied into the
    // lambda because another reset could overwrite the members first, and with the browser as
    // context the call is dropped if the browser goes.
    QTimer::singleShot(0, this, [this, scroll] {
        VirtualExplorerEasyListview1->verticalScrollBar()->setValue(scroll.x());
        DetailsView->verticalScrollBar()->setValue(scroll.y());
    });
}

// Makes each column as wide as the larger of its caption and its widest cell plus 4. A caption of
// 60 and a cell of 150 need 154: with growOnly a width of 200 stays and one of 100 becomes 154,
// while without it both become 154.
void TfrmImageBrowser::FitDetailsColumns(bool growOnly)
{
    QHeaderView *header = DetailsView->header();
    // The size hint is asked through the base class because QTreeView declares its own version of
    // that method protected.
    for (int c = 0; c < header->count(); ++c) {
        // A few pixels beyond the texts' own widths, so that no font rounding cuts them.
        const int need = std::max(header->sectionSizeHint(c),
                                  static_cast<QAbstractItemView *>(DetailsView)->sizeHintForColumn(c) + 4);
        if (!growOnly || header->sectionSize(c) < need)
            header->resizeSection(c, need);
    }
}

// For a file the index only decides that pictures are to be added; which ones comes from the
// selection. Enter with three pictures selected inserts all three, not just the current one.
void TfrmImageBrowser::ItemActivated(const QModelIndex &index)
{
    const QFileInfo info = FolderModel->FileInfo(index);
    if (info.isDir())
        SetRoot(info.absoluteFilePath());
    else
        AddSelectedToDocument();
}

// The entries depend on the moment: adding needs a selected picture and is enabled only with a
// document, and opening needs an item under the mouse. The caller owns the menu and deletes it.
QMenu *TfrmImageBrowser::BuildContextMenu(const QModelIndex &at)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("FolderContextMenu"));
    if (!SelectedPictures().isEmpty()) {
        QAction *add = menu->addAction(ContextText(kContextAdd), this, &TfrmImageBrowser::AddSelectedToDocument);
        add->setObjectName(QStringLiteral("AddSelected"));
        add->setEnabled(m_activeDocument && m_activeDocument());
        menu->addSeparator();
    }
    if (at.isValid()) {
        // The path is copied into the handler, because the folder may be read again while the menu
        // is open and the index would then no longer be valid.
        const QString path = FolderModel->FilePath(at);
        menu->addAction(ContextText(kContextOpen), this, [this, path] {
            if (!Services().OpenUrl(QUrl::fromLocalFile(path).toString()))
                Dialogs().ShowError(this, Text(1, {QDir::toNativeSeparators(path)}));
        });
    }
    // Reading the folder again shows something only when it changed on disk.
    menu->addAction(ContextText(kContextRefresh), this, [this] { FolderModel->Refresh(); })
        ->setEnabled(FolderModel->ChangedOnDisk());
    return menu;
}

void TfrmImageBrowser::DownloadMoreExecute()
{
    // The callback refreshes the listing only while the backgrounds folder is the one shown.
    // SetRoot took the trailing slash off the folder it listed, so it is taken off here too or the
    // two would never be equal.
    const bool result = RunBackgroundDownload(BackgroundListAddress(), BackgroundsFolder(), window(), [this] {
        if (WithoutSlash(BackgroundsFolder()) == Root())
            FolderModel->Refresh();
    });
    // Once true the setting stays true: a later download that returns false does not bring the
    // hint label back.
    StoreSetting("ImagesDownloaded", Setting("ImagesDownloaded").toBool() || result);
    FolderModel->Refresh();
    Label3->setVisible(!Setting("ImagesDownloaded").toBool());
}

// ------------------------------------------------------------------------ internet

void TfrmImageBrowser::EnsureWebView()
{
    if (m_webTried)
        return;
    // Set before the attempt, so that creation is tried once only. After a failure later calls
    // return at once, m_web stays null and the label with the reason is not added a second time.
    m_webTried = true;
    QString whyNot;
    m_web = CreateWebPageView(WebBrowser1, &whyNot);
    if (!m_web) {
        // The tab says why it shows no pages; the rest of the program goes on.
        if (!whyNot.isEmpty()) {
            auto *reason = new QLabel(whyNot, WebBrowser1);
            reason->setObjectName(QStringLiteral("WebPageUnavailable"));
            reason->setWordWrap(true);
            reason->setAlignment(Qt::AlignCenter);
            reason->setMargin(12);
            WebBrowser1->layout()->addWidget(reason);
        }
        return;
    }
    m_web->setObjectName(QStringLiteral("WebPageView"));
    WebBrowser1->layout()->addWidget(m_web);
    // This also covers pages reached by links or by Back and Forward. The box then shows their
    // address, but only ChooseAddress adds to the history, so such pages are not recorded.
    connect(m_web, &TWebPageView::NavigationCompleted, this, [this](const QUrl &url) {
        if (!url.isEmpty())
            ShowAddress(url.toString());
        UpdateWebCommands();
    });
    UpdateWebCommands();
}

// May be called at any time: while m_web is null the tests stop there and all three commands are
// disabled. The answers change with each page, so it runs again after each completed navigation.
void TfrmImageBrowser::UpdateWebCommands()
{
    ANetBack->setEnabled(m_web && m_web->CanGoBack());
    ANetForward->setEnabled(m_web && m_web->CanGoForward());
    ANetRefresh->setEnabled(m_web != nullptr);
}

// Shows a page in the page view, or in the desktop's browser when there is no view. A blank page
// is not sent to the desktop, where it would open an empty window for nothing. An empty address is
// ignored and leaves m_address alone.
void TfrmImageBrowser::Navigate(const QUrl &url)
{
    if (url.isEmpty())
        return;
    m_address = url.toString(QUrl::FullyEncoded);
    EnsureWebView();
    if (m_web)
        m_web->Navigate(url);
    else if (m_address != QLatin1String("about:blank") && !Services().OpenUrl(m_address))
        Dialogs().ShowError(this, Text(0, {url.toDisplayString()})); // the desktop's browser did not start
}

void TfrmImageBrowser::ShowAddress(const QString &text)
{
    SpTBXComboBox1->setEditText(text);
    // A long address shows its start (the site), as web browsers show it.
    if (QLineEdit *edit = SpTBXComboBox1->lineEdit())
        edit->setCursorPosition(0);
}

// Clearing a combo box empties its edit line too, and filling it can put the first entry there.
// Text and cursor are therefore read before and set again after, so an address being typed is not
// lost.
void TfrmImageBrowser::ShowHistory()
{
    // The box keeps its text and where its cursor stood.
    const QString text = SpTBXComboBox1->currentText();
    const int cursor = SpTBXComboBox1->lineEdit()->cursorPosition();
    const QSignalBlocker block(SpTBXComboBox1);
    SpTBXComboBox1->clear();
    SpTBXComboBox1->addItems(InternetHistory);
    SpTBXComboBox1->setEditText(text);
    SpTBXComboBox1->lineEdit()->setCursorPosition(cursor);
}

// Both an entry picked from the drop-down and a typed text with Enter come here. The page is
// opened whether or not history is kept, and what is recorded is the trimmed text as typed, not
// the address made from it.
void TfrmImageBrowser::ChooseAddress(const QString &text)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return;
    Navigate(AddressForInput(typed));
    if (!Setting("KeepHistory").toBool())
        return;
    AddToHistory(InternetHistory, typed);
    ShowAddress(typed);
    ShowHistory();
    SaveList(this, InternetHistoryFile(), InternetHistory);
}

void TfrmImageBrowser::NetHomeExecute()
{
    const QString home = Setting("NetHome").toString();
    ShowAddress(home);
    // Addresses such as "about:blank" are used as they stand. Any other home page is turned into
    // an address like typed text, since SetHomePageExecute stores whatever the box holds.
    Navigate(home.startsWith(QLatin1String("about:")) ? QUrl(home) : AddressForInput(home));
}

void TfrmImageBrowser::SetHomePageExecute()
{
    const QString text = SpTBXComboBox1->currentText().trimmed();
    if (!text.isEmpty())
        SetSetting("NetHome", text);
}

void TfrmImageBrowser::SetBlankHomePageExecute()
{
    SetSetting("NetHome", QStringLiteral("about:blank"));
    NetHomeExecute();
}

// Switching history off also empties the list in memory, the drop-down and the saved file.
// Switching it on brings nothing back; recording starts with the next address chosen.
void TfrmImageBrowser::KeepHistoryExecute()
{
    // The check mark has already changed when triggered arrives, so this is the new state.
    const bool keep = mnuKeepHistory->isChecked();
    SetSetting("KeepHistory", keep);
    if (keep)
        return;
    InternetHistory.clear();
    ShowHistory();
    SaveList(this, InternetHistoryFile(), InternetHistory);
}

// ------------------------------------------------------------------------ favourites

bool TfrmImageBrowser::InternetPage() const
{
    // The constructor adds the local page first and the Internet page second.
    return PageControl1->currentIndex() == 1;
}

// Replaces the entries below the three fixed ones. Each entry remembers its position in the list
// and not its text, so the menu has to be rebuilt after every change of the list or a click would
// open the wrong favorite.
void TfrmImageBrowser::BuildFavoritesMenu(const QStringList &list, QMenu *menu)
{
    const QList<QAction *> actions = menu->actions();
    for (qsizetype i = 3; i < actions.size(); ++i) {
        menu->removeAction(actions.at(i));
        // The loop runs over a copy of the action list, so removing does not shift the positions
        // still to come. The action whose click led here is not among those deleted: rebuilding is
        // started by Add and Manage, which lie before index 3.
        delete actions.at(i);
    }
    for (int i = 0; i < list.size(); ++i) {
        // "&" in a path is shown, not taken as an accelerator.
        QAction *a = menu->addAction(QString(list.at(i)).replace(QLatin1Char('&'), QStringLiteral("&&")));
        a->setData(i);
        connect(a, &QAction::triggered, this, [this, i] { FavoriteClick(i); });
    }
}

// Adds the text of the address box or the folder shown, depending on the page. The new entry goes
// into the list first, so it appears in the menu even when saving fails and is told. A text
// already in the list is added again.
void TfrmImageBrowser::AddToFavoritesExecute()
{
    if (InternetPage()) {
        const QString text = SpTBXComboBox1->currentText().trimmed();
        if (text.isEmpty())
            return;
        InternetFavorites << text;
        SaveList(this, InternetFavoritesFile(), InternetFavorites);
        BuildFavoritesMenu(InternetFavorites, mnuNetFav);
    } else {
        FolderFavorites << Root();
        SaveList(this, FolderFavoritesFile(), FolderFavorites);
        BuildFavoritesMenu(FolderFavorites, mnuFileFav);
    }
}

void TfrmImageBrowser::ManageFavoritesExecute()
{
    if (InternetPage()) {
        // False ends it here: nothing is saved and the menu stays as it was.
        if (!RunManageFavorites(InternetFavorites, window()))
            return;
        SaveList(this, InternetFavoritesFile(), InternetFavorites);
        BuildFavoritesMenu(InternetFavorites, mnuNetFav);
    } else {
        if (!RunManageFavorites(FolderFavorites, window()))
            return;
        SaveList(this, FolderFavoritesFile(), FolderFavorites);
        BuildFavoritesMenu(FolderFavorites, mnuFileFav);
    }
}

// The menu clicked sits on the toolbar of the page shown, so the current page tells which list the
// index belongs to. An index outside that list is ignored. An Internet favorite goes straight to
// Navigate and so is not put into the history.
void TfrmImageBrowser::FavoriteClick(int index)
{
    if (InternetPage()) {
        if (index < 0 || index >= InternetFavorites.size())
            return;
        ShowAddress(InternetFavorites.at(index));
        Navigate(AddressForInput(InternetFavorites.at(index)));
    } else if (index >= 0 && index < FolderFavorites.size()) {
        if (!SetRoot(FolderFavorites.at(index)))
            ShowFolderError(FolderFavorites.at(index));
    }
}

// The host must already have a layout; as the browser's parent it also owns it. The main window is
// kept as a plain pointer and must outlive the browser. The cast gives null when the active
// document is not a TfrmDoc, which the browser treats as having no document.
TfrmImageBrowser *CreateImageBrowser(TfrmVelmoraMain &main)
{
    TfrmVelmoraMain *window = &main;
    auto *browser = new TfrmImageBrowser([window] { return dynamic_cast<TfrmDoc *>(window->ActiveDocument()); },
                                         main.ImageBrowserHost());
    main.ImageBrowserHost()->layout()->addWidget(browser);
    return browser;
}
