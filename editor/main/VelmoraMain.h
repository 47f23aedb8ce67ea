// The program's main window: the frame around the document windows (menus, toolbars,
// tool windows, document tabs, status bar), its two action lists and its start and end.
#pragma once

#include "editor/main/ActionTable.h"
#include "model/globals/FontRec.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtWidgets/QMainWindow>
#include <array>
#include <memory>

class QAction;
class QDockWidget;
class QLabel;
class QMenu;
class QScrollArea;
class QStackedWidget;
class QTabBar;
class QToolBar;
class ModelServices;
class TDocumentWindow;
class TEditorServices;
class TfrmToolbox;
class TShortcutOwner;
class TRegistryCenter;
class TThemeSwitcher;
class TThemeUpdate;
class TWindowTranslator;

class TfrmVelmoraMain : public QMainWindow
{
    Q_OBJECT
public:
    // Builds the frame and runs the creation steps (settings, migration, language).
    explicit TfrmVelmoraMain(QWidget *parent = nullptr);
    ~TfrmVelmoraMain() override;

    // Shows the window and runs the steps that need it shown (new document, tip of the
    // day, the start-up timer, the start tutorial).
    void Start();

    // Ends as closing the window does (tool window layout and settings stored, documents
    // closed) but asks nothing and saves no document: the program is being ended from
    // outside. Nothing when the window has already closed.
    void EndWithoutQuestions();

    // Files named on the command line, opened by OpenCommandLineFiles.
    QStringList CommandLineFiles;
    void OpenCommandLineFiles();
    // Opens a document file; a missing file gives the "does not exist" message.
    bool OpenDocument(const QString &fileName);

    // The open document windows in tab order, and the one of the selected tab.
    int DocumentCount() const { return int(m_documents.size()); }
    TDocumentWindow *Documents(int index) const { return m_documents.value(index); }
    TDocumentWindow *ActiveDocument() const;
    // Adds a document window with its tab and selects it. Its widget goes onto the tab's
    // page, so the main window owns it: closing the main window deletes it.
    void AddDocument(TDocumentWindow *document);
    // The tab's text for a document's caption: shortened when very long, starred while
    // modified; its tip is the whole caption.
    void SetTabCaption(int index, const QString &caption, bool modified);
    static constexpr int kMaxTabTextWidth = 320;
    // Takes a document window out of the tabs; the caller owns it again.
    void RemoveDocument(TDocumentWindow *document);

    // Actions by name, from either list (null for a name that is no action).
    QAction *Action(const QString &name) const { return m_actions.value(name); }
    QAction *Action(TActionId id) const { return m_actionById[size_t(id)]; }
    // Names in the menus, toolbars and tab menu that are no action; empty when all
    // resolved.
    const QStringList &UnresolvedActionNames() const { return m_unresolvedNames; }
    QList<QAction *> ActionsMain() const;
    QList<QAction *> ActionsDoc() const;
    // Decides which action a key that several actions carry reaches.
    TShortcutOwner *ShortcutOwner() const { return m_shortcutOwner; }

    // What the session manager asks of the window when the user logs out.
    class TSessionRequest
    {
    public:
        virtual ~TSessionRequest() = default;
        // Whether the window may ask the user now (waits for the turn when several ask).
        virtual bool AllowsInteraction() = 0;
        // Stops the logout.
        virtual void Cancel() = 0;
    };
    // The user logs out: every changed document is offered for saving as when the window
    // closes; Cancel (or a save that does not happen) stops the logout. The answers hold
    // for further requests of the same logout, until the user works in the program again.
    void CommitSessionData(TSessionRequest &request);

    // The shared handler of the forwarded actions: runs the active document window's
    // action of the sender's name and copies its checked state back.
    void AAnyDocActionExecute(QAction *sender);
    // Every command's state for the active document (CommandStates.h).
    void UpdateCommandStates();

    TRegistryCenter *RC() const { return m_rc.get(); }
    // The font record of new texts ("DefaultTextFont"; Arial 12 when none is stored).
    const TFontRec &DefaultTextFont() const;
    // A message of the main window's table in the active language.
    QString Text(const QString &id) const;
    TWindowTranslator *Translator() const { return m_translator; }

    void LoadLanguage(QString name);
    void ALanguageExecute();
    void UpdateCaptions();
    // Main-menu titles with or without the accelerator character.
    void ShowTitleAccelerators(bool show);
    bool TitleAcceleratorsShown() const { return m_accelShown; }
    void MigrateSettings();
    // Whether this start wrote the file-type registration anew.
    bool FileTypesChanged() const { return m_fileTypesChanged; }

    // The one-shot start-up timer's work: the first-start question and the daily
    // update check.
    void Timer1Timer();
    void Timer1Timer(const QDateTime &now);

    QMenu *MainMenu(const QString &name) const;
    QToolBar *Toolbar(const QString &name) const;
    QDockWidget *TBToolbox() const { return m_tbToolbox; }
    QDockWidget *TBImageBrowser() const { return m_tbImageBrowser; }
    // The tool windows' client areas, where the toolbox and the image browser go.
    QScrollArea *ToolboxScrollBox() const { return m_toolboxHost; }
    // The toolbox in its tool window; null when it could not be made.
    TfrmToolbox *Toolbox() const { return m_toolbox; }
    QWidget *ImageBrowserHost() const { return m_imageBrowserHost; }
    QTabBar *JvTabBar1() const { return m_tabBar; }
    // The tabs' pop-up menu.
    QMenu *TabPopup() const { return m_tabPopup; }
    QLabel *StatusPanel(int index) const;
    QTimer *Timer1() { return &m_timer1; }
    // The theme switcher (its theme is the setting "Style") and the window recolourer.
    TThemeSwitcher *TBXSwitcher1() const { return m_themeSwitcher; }
    TThemeUpdate *ThemeUpdater() const { return m_themeUpdater; }
    // Applies a new theme to the main window, its tool windows and the documents.
    void TBXSwitcher1ThemeChange(const QString &theme);
    // The toolbox and its bars in the theme's panel, header, body and checked colours.
    void ApplyToolboxColors(const QString &theme);

Q_SIGNALS:
    // Seams for the commands built with the document window and the dialogs: a document
    // file to open, the update check to run silently, the tip of the day.
    void DocumentOpenRequested(const QString &fileName);
    void SilentUpdateCheckRequested();
    void TipOfTheDayRequested();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void ClearStaleButtonHover();
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void BuildActions();
    void BuildMenus();
    void BuildToolbars();
    void BuildDocks();
    void BuildClientArea();
    void BuildStatusBar();
    void FormCreate();
    bool FormCloseQuery();
    void FormClose();
    void RegisterFileAssociations();
    void MoveDataFilesOnce();
    void LoadDefaultTextFont();
    void AccelCharTimerTimer();
    void AltStateChanged(bool altDown);
    void TabSelected(int index);
    QAction *AddAction(QObject *list, const struct TActionDef &def);
    // The action a menu, toolbar or tab menu lists by name; an unknown name is recorded
    // for the start-up test.
    QAction *ListedAction(const char *name);
    QMenu *AddMenu(const QString &name, const QString &title);
    // A value of this window's settings store.
    QVariant Get(const char *name) const;
    void Set(const char *name, const QVariant &value);

    std::unique_ptr<TRegistryCenter> m_rc;
    std::unique_ptr<TEditorServices> m_services;
    ModelServices *m_previousServices = nullptr;
    TWindowTranslator *m_translator = nullptr;

    QObject *m_actionsMain = nullptr;
    QObject *m_actionsDoc = nullptr;
    QHash<QString, QAction *> m_actions;
    std::array<QAction *, kActionCount> m_actionById{};
    QStringList m_unresolvedNames;
    QList<QMenu *> m_mainMenus;
    QHash<QString, QToolBar *> m_toolbars;
    QDockWidget *m_tbToolbox = nullptr;
    QDockWidget *m_tbImageBrowser = nullptr;
    QScrollArea *m_toolboxHost = nullptr;
    TfrmToolbox *m_toolbox = nullptr;
    QWidget *m_imageBrowserHost = nullptr;
    QStackedWidget *m_pageList = nullptr;
    QTabBar *m_tabBar = nullptr;
    QMenu *m_tabPopup = nullptr;
    QLabel *m_statusPanels[2] = {nullptr, nullptr};

    QList<TDocumentWindow *> m_documents;
    QTimer m_timer1;
    QTimer m_accelCharTimer;
    bool m_accelShown = false;
    bool m_altWasDown = false;
    bool m_closing = false;
    // The documents were offered for saving at a logout and the user has not worked since.
    bool m_sessionAnswered = false;
    TShortcutOwner *m_shortcutOwner = nullptr;
    bool m_fileTypesChanged = false;
    TThemeSwitcher *m_themeSwitcher = nullptr;
    TThemeUpdate *m_themeUpdater = nullptr;
    QString m_appliedTheme;
};
