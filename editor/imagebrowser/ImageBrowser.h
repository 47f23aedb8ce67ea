// The image browser docked in the main window. "Local disk": a folder view (list, icons,
// details, thumbnails) from which pictures are added to the active document, with folder
// history, favourite folders and the download of more backgrounds. "Internet": a page
// view with an address-or-search box, a home page, favourite addresses and a history of
// what was typed.
#pragma once

#include <QtCore/QPoint>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>
#include <functional>

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QListView;
class QMenu;
class QModelIndex;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QToolBar;
class QTreeView;
class QUrl;
class TFolderModel;
class TWebPageView;
class TfrmDoc;
class TfrmVelmoraMain;

class TfrmImageBrowser : public QWidget
{
    Q_OBJECT
public:
    // activeDocument gives the document pictures are added to (null when none).
    explicit TfrmImageBrowser(std::function<TfrmDoc *()> activeDocument, QWidget *parent = nullptr);
    ~TfrmImageBrowser() override;

    QStringList FolderFavorites;
    QStringList InternetFavorites;
    QStringList InternetHistory;

    // ---- local disk ----
    // Shows a folder; false (nothing changed) when it cannot be listed.
    bool SetRoot(const QString &folder, bool remember = true);
    QString Root() const;
    void BackExecute();
    void ForwardExecute();
    void HomeExecute();
    void UpExecute();
    // View codes as stored in "FileView": 0 icons, 2 list, 3 details, 4 thumbnails.
    void SetFileView(int code);
    int FileView() const { return m_fileView; }
    // The selected files that are pictures, in the view's order.
    QStringList SelectedPictures() const;
    void AddSelectedToDocument();
    // The folder view's context menu for the current selection (the caller owns it).
    QMenu *BuildContextMenu(const QModelIndex &at);
    void DownloadMoreExecute();

    // ---- internet ----
    // Goes to what the address box holds: an address, or the image search for words.
    void ChooseAddress(const QString &text);
    void NetHomeExecute();
    void SetHomePageExecute();
    void SetBlankHomePageExecute();
    void KeepHistoryExecute();
    // The last address navigated to.
    QString CurrentAddress() const { return m_address; }
    // The page view; null until the Internet tab was first shown (and in a build without one).
    TWebPageView *WebPage() const { return m_web; }

    // ---- favourites of the page shown ----
    void AddToFavoritesExecute();
    void ManageFavoritesExecute();
    void FavoriteClick(int index);

    QTabBar *JvTabBar1 = nullptr;
    QStackedWidget *PageControl1 = nullptr;
    TFolderModel *FolderModel = nullptr;
    QListView *VirtualExplorerEasyListview1 = nullptr;
    QTreeView *DetailsView = nullptr;
    QComboBox *VirtualExplorerCombobox1 = nullptr;
    QLabel *Label3 = nullptr;
    QPushButton *SpeedButton1 = nullptr;
    QComboBox *SpTBXComboBox1 = nullptr;
    QMenu *mnuFileFav = nullptr;
    QMenu *mnuNetFav = nullptr;
    QAction *mnuKeepHistory = nullptr;
    QAction *ABack = nullptr;
    QAction *AForward = nullptr;
    QAction *AUp = nullptr;
    QWidget *WebBrowser1 = nullptr; // holds the page view
    QAction *ANetBack = nullptr;
    QAction *ANetForward = nullptr;
    QAction *ANetRefresh = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *BuildLocalPage();
    QWidget *BuildInternetPage();
    QMenu *BuildFavoritesDropDown(QToolBar *bar, const QString &name);
    void BuildFavoritesMenu(const QStringList &list, QMenu *menu);
    void ShowHistory();
    // Shows an address in the address box, from its start.
    void ShowAddress(const QString &text);
    void Navigate(const QUrl &url);
    void EnsureWebView();
    void UpdateWebCommands();
    void ItemActivated(const QModelIndex &index);
    void KeepSelection();
    void RestoreSelection();
    // The details view's columns as wide as their texts; growOnly keeps wider ones (a
    // folder read again keeps the widths the user chose).
    void FitDetailsColumns(bool growOnly);
    void UpdateNavigation();
    bool InternetPage() const;
    void ShowFolderError(const QString &folder);
    // Goes to the folder typed in the path box; a folder that cannot be shown is told.
    void GoToTyped(const QString &text);

    std::function<TfrmDoc *()> m_activeDocument;
    QStringList m_back;
    QStringList m_forward;
    QActionGroup *m_viewGroup = nullptr;
    QStackedWidget *m_views = nullptr;
    int m_fileView = 4;
    QString m_address;
    TWebPageView *m_web = nullptr;
    bool m_webTried = false;
    // The selection, current item and scroll positions while the folder is read again.
    QStringList m_keptSelection;
    QString m_keptCurrent;
    QString m_keptFolder;
    QString m_listedFolder; // the folder the views showed last
    QPoint m_keptScroll;
};

// Creates the image browser in the main window's image-browser dock.
TfrmImageBrowser *CreateImageBrowser(TfrmVelmoraMain &main);
