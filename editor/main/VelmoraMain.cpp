#include "editor/main/VelmoraMain.h"

#include "editor/language/LanguageDialog.h"
#include "editor/language/LanguageDispatcher.h"
#include "editor/language/WindowTranslator.h"
#include "editor/main/ActionTable.h"
#include "editor/main/CommandStates.h"
#include "editor/main/DocumentWindow.h"
#include "editor/main/MainCommands.h"
#include "editor/main/SettingsLink.h"
#include "editor/main/ShortcutOwner.h"
#include "editor/main/SizeSpinEdit.h"
#include "editor/progress/ProgressDialog.h"
#include "editor/services/DialogServices.h"
#include "editor/services/EditorServices.h"
#include "editor/startup/CommandLine.h"
#include "editor/startup/DataFileMoves.h"
#include "editor/startup/FileAssociations.h"
#include "editor/startup/ProgramData.h"
#include "editor/startup/VersionNumber.h"
#include "editor/startup/WizardTemplateFile.h"
#include "editor/theme/IconSets.h"
#include "editor/theme/ModernColorCache.h"
#include "editor/theme/ThemeMenu.h"
#include "editor/theme/ThemeSwitcher.h"
#include "editor/theme/ThemeUpdate.h"
#include "editor/toolbox/Toolbox.h"
#include "editor/toolbox/ToolboxBar.h"
#include "editor/widgets/ScreenFit.h"
#include "editor/language/SystemLanguage.h"
#include "model/globals/Captions.h"
#include "model/services/MainTexts.h"
#include "model/settings/SettingsRawValues.h"
#include "model/text/CDText.h"
#include "model/settings/RegistryCenter.h"
#include "platform/registry/FileRegistry.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtGui/QCursor>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QHelpEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QSessionManager>
#include <QtGui/QStatusTipEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSlider>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {
// Layout version of the saved toolbar state; a saved state of another version is ignored.
constexpr int ToolbarLayoutVersion = 1;
// The smallest width a control of a tool-window dock may be given.
constexpr int MinDockShare = 100;

// Local date and time as stored: days since 1899-12-30, the time of day as the fraction.
double ToStoredDateTime(const QDateTime &time)
{
    return double(QDate(1899, 12, 30).daysTo(time.date())) + time.time().msecsSinceStartOfDay() / 86400000.0;
}

#if QT_CONFIG(sessionmanager)
// The session manager's request as the main window asks it.
class TLogoutRequest : public TfrmVelmoraMain::TSessionRequest
{
public:
    explicit TLogoutRequest(QSessionManager &manager) : m_manager(manager) {}
    bool AllowsInteraction() override { return m_manager.allowsInteraction(); }
    void Cancel() override { m_manager.cancel(); }

private:
    QSessionManager &m_manager;
};
#endif

// A menu title in lower case with its first letter (the one after a leading "&") in
// the case it had.
QString CapitalisedTitle(const QString &title)
{
    QString lower = title.toLower();
    const qsizetype first = title.startsWith(QLatin1Char('&')) ? 1 : 0;
    if (first < title.size())
        lower[first] = title.at(first);
    return lower;
}
} // namespace

static void InitIcons()
{
    // The icons are compiled into this static library; register them explicitly.
    Q_INIT_RESOURCE(icons);
}

TfrmVelmoraMain::TfrmVelmoraMain(QWidget *parent) : QMainWindow(parent)
{
    InitIcons();
    setObjectName(QStringLiteral("frmVelmoraMain"));
    setWindowTitle(QStringLiteral("Velmora"));
    resize(1024, 720);

    m_rc = CreateMainSettingsStore(std::make_shared<FileRegistry>());
    m_previousServices = &Services();
    m_services = std::make_unique<TEditorServices>(m_rc.get(), this);
    SetServices(m_services.get());
    SetProgressOwner(this);

    BuildActions();
    BuildMenus();
    // The document area first among the window's parts: tools that read the window (screen
    // readers) meet the documents and their tabs before the toolbars and tool windows.
    BuildClientArea();
    BuildToolbars();
    BuildDocks();
    BuildStatusBar();

    QHash<QString, QString> messages;
    for (int i = 0; i <= 300; ++i) {
        const QString id = QStringLiteral("IDS_%1").arg(i);
        const QString text = EnglishMainText(id);
        if (!text.isEmpty())
            messages.insert(id, text);
    }
    m_translator = new TWindowTranslator(this, messages);
    m_translator->CaptureDesign();
    connect(m_translator, &TWindowTranslator::Applied, this, &TfrmVelmoraMain::UpdateCaptions);
    // Side captions are drawn on the canvas: every document redraws them in the new language.
    connect(m_translator, &TWindowTranslator::Applied, this, [this] {
        for (TDocumentWindow *doc : std::as_const(m_documents))
            doc->LanguageChanged();
    });

    m_timer1.setObjectName(QStringLiteral("Timer1"));
    m_timer1.setInterval(500);
    m_timer1.setSingleShot(true);
    connect(&m_timer1, &QTimer::timeout, this, qOverload<>(&TfrmVelmoraMain::Timer1Timer));
    m_accelCharTimer.setObjectName(QStringLiteral("AccelCharTimer"));
    m_accelCharTimer.setInterval(50);
    connect(&m_accelCharTimer, &QTimer::timeout, this, &TfrmVelmoraMain::AccelCharTimerTimer);

    FormCreate();

#if QT_CONFIG(sessionmanager)
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager &manager) {
                TLogoutRequest request(manager);
                CommitSessionData(request);
            },
            Qt::DirectConnection);
#endif
}

TfrmVelmoraMain::~TfrmVelmoraMain()
{
    // A box losing the focus acts on its text (the zoom box applies it): let that happen
    // now, while the window's members are whole, not while its children are deleted.
    if (QWidget *focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus();
    if (&Services() == m_services.get())
        SetServices(m_previousServices == m_services.get() ? nullptr : m_previousServices);
}

QVariant TfrmVelmoraMain::Get(const char *name) const
{
    return m_rc->Values()->GetValue(QLatin1String(name));
}

void TfrmVelmoraMain::Set(const char *name, const QVariant &value)
{
    m_rc->Values()->SetValue(QLatin1String(name), value);
}

// ---------------------------------------------------------------------------- frame

QAction *TfrmVelmoraMain::AddAction(QObject *list, const TActionDef &def)
{
    auto *action = new QAction(QString::fromUtf8(def.caption), list);
    action->setObjectName(QLatin1String(def.name));
    action->setData(def.tag);
    if (*def.shortcut)
        action->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(def.shortcut), QKeySequence::PortableText));
    // Shortcuts work through the window, whether or not a menu or toolbar shows them.
    action->setShortcutContext(Qt::WindowShortcut);
    action->setVisible(def.visible);
    action->setCheckable(def.checkable || def.radioGroup != 0);
    action->setStatusTip(StripAccelerators(action->text()).remove(QStringLiteral("...")));
    action->setIcon(IconFromSet(QLatin1String(MainActionImages), action->objectName()));
    addAction(action);
    m_actions.insert(action->objectName(), action);
    m_actionById[size_t(def.id)] = action;
    if (def.forwarded)
        connect(action, &QAction::triggered, this, [this, action] { AAnyDocActionExecute(action); });
    return action;
}

QAction *TfrmVelmoraMain::ListedAction(const char *name)
{
    QAction *action = Action(QLatin1String(name));
    if (!action)
        m_unresolvedNames << QLatin1String(name);
    return action;
}

void TfrmVelmoraMain::BuildActions()
{
    m_actionsMain = new QObject(this);
    m_actionsMain->setObjectName(QStringLiteral("ActionsMain"));
    m_actionsDoc = new QObject(this);
    m_actionsDoc->setObjectName(QStringLiteral("ActionsDoc"));
    // Both lists take their icons from one image set, swapped for its dark twin by themes.
    m_actionsMain->setProperty("Images", QLatin1String(MainActionImages));
    m_actionsDoc->setProperty("Images", QLatin1String(MainActionImages));
    for (const TActionDef &def : ActionTable()) {
        QAction *action = AddAction(def.list == TActionList::Main ? m_actionsMain : m_actionsDoc, def);
        // Radio items are kept exclusive by hand, after the document window has run the
        // command, so that a command that did not run changes no check mark.
        action->setProperty("RadioGroup", def.radioGroup);
    }
    Action(TActionId::ALockRatio)->setChecked(true);
    // The document list is offered a key first: Ctrl+E centres while several objects are
    // selected and exports otherwise; the plus/equals and minus keys change the columns
    // while they can and zoom otherwise.
    m_shortcutOwner = new TShortcutOwner(this, {ActionsDoc(), ActionsMain()});
    // The keypad's plus and minus with Ctrl are keys of their own: they zoom.
    m_shortcutOwner->AddKeypadKey(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Plus, Action(TActionId::AZoomIn));
    m_shortcutOwner->AddKeypadKey(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Minus,
                                  Action(TActionId::AZoomOut));
    connect(Action(TActionId::AExit), &QAction::triggered, this, &QWidget::close);
    connect(Action(TActionId::ALanguage), &QAction::triggered, this, &TfrmVelmoraMain::ALanguageExecute);
}

QMenu *TfrmVelmoraMain::AddMenu(const QString &name, const QString &title)
{
    auto *menu = new QMenu(title, this);
    menu->setObjectName(name);
    return menu;
}

void TfrmVelmoraMain::BuildMenus()
{
    auto add = [this](QMenu *menu, const char *const *names) {
        for (; *names; ++names) {
            if (**names == '-')
                menu->addSeparator();
            else
                menu->addAction(ListedAction(*names));
        }
    };
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("SpTBXTitleBar1"));

    QMenu *file = AddMenu(QStringLiteral("mnuFile"), QStringLiteral("&FILE"));
    static const char *const fileTop[] = {"ANew", "ANewWizard", "ANewFromTemplate", "AOpen", "ASave", "ASaveAs",
                                          "AClose", "-", nullptr};
    add(file, fileTop);
    QMenu *exportMenu = AddMenu(QStringLiteral("mnuExport"), QStringLiteral("&Export"));
    static const char *const exports[] = {"AExportFront", "AExportInside", "AExportBack", "AExportSleeve",
                                          "AExportDVD", "AExportBooklet", "AExportCDLabel", "AExportCDLabel2",
                                          "AExportBus", "AExportAny", nullptr};
    add(exportMenu, exports);
    file->addMenu(exportMenu);
    static const char *const fileMiddle[] = {"-", "APrintSetup", "APrint", "-", nullptr};
    add(file, fileMiddle);
    // Filled with the recent-file list by the document commands.
    QMenu *recent = AddMenu(QStringLiteral("mnuRecentFiles"), QStringLiteral("&Recent Files"));
    recent->addSeparator();
    recent->addAction(Action(TActionId::AClearRecent));
    file->addMenu(recent);
    file->addSeparator();
    file->addAction(Action(TActionId::AExit));

    QMenu *edit = AddMenu(QStringLiteral("mnuEdit"), QStringLiteral("&EDIT"));
    static const char *const editItems[] = {"EditUndo1", "EditRedo1", "-", "EditCut1", "EditCopy1", "EditPaste1",
                                            "-", "ASelectAll", nullptr};
    add(edit, editItems);

    QMenu *label = AddMenu(QStringLiteral("mnuLabel"), QStringLiteral("&LABEL"));
    static const char *const labelItems[] = {
        "ASideBkColor", "ASetBackground", "AClearBackground", "ABkProperties", "-", "AFileList", "AColInc",
        "AColDec", "AReadDrive", "-", "ACustomFields", "-", "AEditSpine", "AGetDimFromLayout", "ALabelProperties",
        nullptr};
    add(label, labelItems);

    QMenu *insert = AddMenu(QStringLiteral("mnuInsert"), QStringLiteral("&INSERT"));
    static const char *const insertItems[] = {"AInsertPicture", "AScan", "AInsertShape", "AInsertText",
                                              "AInsertCircledText", nullptr};
    add(insert, insertItems);

    QMenu *object = AddMenu(QStringLiteral("mnuObject"), QStringLiteral("&OBJECT"));
    static const char *const objectTop[] = {"ADelete", "-", "AGroup", "AUngroup", "ALock", "-", nullptr};
    add(object, objectTop);
    QMenu *arrange = AddMenu(QStringLiteral("mnuArrange"), QStringLiteral("&Arrange"));
    static const char *const arrangeItems[] = {"AAlignHPage", "AAlignVPage", "ACenterHoriz", "ACenterVert",
                                               "AAlignLeft", "AAlignRight", "AAlignTop", "AAlignBottom", "-",
                                               "AMoveToFront", "AMoveUp", "AMoveDown", "AMoveToBack", nullptr};
    add(arrange, arrangeItems);
    object->addMenu(arrange);
    QMenu *rotate = AddMenu(QStringLiteral("mnuRotate"), QStringLiteral("&Rotate"));
    // Right first: tag 3 turns right, tag 1 left.
    static const char *const rotateItems[] = {"ARotate270", "ARotate180", "ARotate90", nullptr};
    add(rotate, rotateItems);
    object->addMenu(rotate);
    QMenu *picture = AddMenu(QStringLiteral("mnuPicture"), QStringLiteral("&Picture"));
    static const char *const pictureItems[] = {"ASetAsBackground", "AResizeImage", "AResetSize",
                                               "AResetRatioKeepHor", "AResetRatioKeepVer", "AReplaceImage",
                                               nullptr};
    add(picture, pictureItems);
    object->addMenu(picture);
    static const char *const objectEnd[] = {"AChangeBkColor", "-", "AProperties", nullptr};
    add(object, objectEnd);

    QMenu *booklet = AddMenu(QStringLiteral("mnuBooklet"), QStringLiteral("&BOOKLET"));
    static const char *const bookletItems[] = {"ABookPrev", "ABookNext", "ABookAdd", "ABookDelete",
                                               "ABookPageLeft", "ABookPageRight", nullptr};
    add(booklet, bookletItems);

    QMenu *view = AddMenu(QStringLiteral("mnuView"), QStringLiteral("&VIEW"));
    // Filled with the themes when the theme switcher exists.
    QMenu *style = AddMenu(QStringLiteral("mnuStyle"), QStringLiteral("&Style"));
    style->setEnabled(false);
    view->addMenu(style);
    view->addMenu(AddMenu(QStringLiteral("mnuToolbars"), QStringLiteral("&Toolbars")));
    static const char *const viewItems[] = {"AViewFront", "AViewInside", "AViewBack", "AViewSleeve",
                                            "AViewDVD", "AViewBooklet", "AViewLabel", "AViewLabel2",
                                            "AViewBus", "AViewAny", "-", "AZoomIn", "AZoomOut",
                                            "AZoomSelected", "AZoomPage", nullptr};
    add(view, viewItems);

    QMenu *tools = AddMenu(QStringLiteral("mnuTools"), QStringLiteral("&TOOLS"));
    static const char *const toolItems[] = {"AConfigWizard", "AConfig", "ALanguage", nullptr};
    add(tools, toolItems);

    QMenu *help = AddMenu(QStringLiteral("mnuHelp"), QStringLiteral("&HELP"));
    static const char *const helpItems[] = {"AContents", "AResetTutorials", "ATipOfTheDay", "AAbout", "-",
                                            "ACheckForUpdates", "-", "ASendMail", "AOnlineSupport",
                                            "ASupportForum", "AProductWebPage", nullptr};
    add(help, helpItems);

    m_mainMenus = {file, edit, label, insert, object, booklet, view, tools, help};
    for (QMenu *menu : std::as_const(m_mainMenus))
        bar->addMenu(menu);
}

void TfrmVelmoraMain::BuildToolbars()
{
    auto make = [this](const char *name, const char *title) {
        auto *bar = new QToolBar(QLatin1String(title), this);
        bar->setObjectName(QLatin1String(name));
        bar->setIconSize(QSize(16, 16));
        // Buttons without an icon show their caption instead.
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // The left side takes only the tool windows.
        bar->setAllowedAreas(Qt::ToolBarAreas(Qt::AllToolBarAreas) & ~Qt::ToolBarAreas(Qt::LeftToolBarArea));
        m_toolbars.insert(bar->objectName(), bar);
        return bar;
    };
    auto fill = [this](QToolBar *bar, const char *const *names) {
        for (; *names; ++names) {
            if (**names == '-')
                bar->addSeparator();
            else
                bar->addAction(ListedAction(*names));
        }
    };

    QToolBar *main = make("TBMainToolbar", "Main Toolbar");
    static const char *const mainFirst[] = {"ANew", "ANewWizard", "AOpen", "ASave", "-", "APrint", nullptr};
    fill(main, mainFirst);
    // Open's drop-down lists the recent files; Export runs the current side's export and
    // drops down the export menu.
    if (auto *open = qobject_cast<QToolButton *>(main->widgetForAction(Action(TActionId::AOpen)))) {
        open->setMenu(MainMenu(QStringLiteral("mnuRecentFiles")));
        open->setPopupMode(QToolButton::MenuButtonPopup);
    }
    main->addAction(Action(TActionId::AExportCurrent));
    if (auto *exp = qobject_cast<QToolButton *>(main->widgetForAction(Action(TActionId::AExportCurrent)))) {
        exp->setObjectName(QStringLiteral("ExportButton"));
        exp->setMenu(MainMenu(QStringLiteral("mnuExport")));
        exp->setPopupMode(QToolButton::MenuButtonPopup);
    }
    static const char *const mainLast[] = {"-", "AConfig", "-", "AContents", "AExit", nullptr};
    fill(main, mainLast);

    QToolBar *zoom = make("TBZoomToolbar", "Zoom Toolbar");
    auto *zoomBox = new QComboBox(zoom);
    zoomBox->setObjectName(QStringLiteral("TBXComboBoxItem1"));
    zoomBox->setEditable(true);
    // A typed zoom is applied, never added to the list.
    zoomBox->setInsertPolicy(QComboBox::NoInsert);
    zoomBox->addItems({QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"),
                       QStringLiteral("125%"), QStringLiteral("150%"), QStringLiteral("175%"),
                       QStringLiteral("200%")});
    zoomBox->setCurrentText(QStringLiteral("100%"));
    zoomBox->setStatusTip(QStringLiteral("Zoom percent"));
    zoom->addWidget(zoomBox);
    static const char *const zoomItems[] = {"AZoomIn", "AZoomOut", "AZoomSelected", "AZoomPage", nullptr};
    fill(zoom, zoomItems);

    QToolBar *edit = make("TBEditToolbar", "Edit Toolbar");
    static const char *const editItems[] = {
        "AInsertPicture", "AInsertText", "AInsertShape", "AInsertCircledText", "ADelete", "AProperties",
        "AGetDimFromLayout", "EditUndo1", "EditRedo1", "EditCut1", "EditCopy1", "EditPaste1", "ASelectAll",
        "AGroup", "AUngroup", "ALock", "AFileList", "AColInc", "AColDec", "AReadDrive", "ACustomFields",
        nullptr};
    fill(edit, editItems);

    QToolBar *booklet = make("TBBookletToolbar", "Booklet Toolbar");
    booklet->addAction(Action(TActionId::ABookPrev));
    auto *pageBox = new QLineEdit(QStringLiteral("1 / 1"), booklet);
    pageBox->setObjectName(QStringLiteral("TBXEditItem1"));
    pageBox->setStatusTip(QStringLiteral("Page number"));
    pageBox->setFixedWidth(60);
    pageBox->setAlignment(Qt::AlignCenter);
    booklet->addWidget(pageBox);
    static const char *const bookletItems[] = {"ABookNext", "ABookAdd", "ABookDelete", "ABookPageLeft",
                                               "ABookPageRight", nullptr};
    fill(booklet, bookletItems);

    QToolBar *size = make("TBSizeToolbar", "Size Toolbar");
    static const struct { const char *label, *edit, *hint; int tag; } edits[] = {
        {"  X:", "ObjX", "Left position", 1},
        {"  Y:", "ObjY", "Top position", 2},
        {"  W:", "ObjWidth", "Width", 3},
        {"  H:", "ObjHeight", "Height", 4},
    };
    for (const auto &e : edits) {
        auto *label = new QLabel(QLatin1String(e.label), size);
        label->setObjectName(QStringLiteral("Label") + QLatin1String(e.edit));
        size->addWidget(label);
        auto *spin = new TSizeSpinEdit(size);
        spin->setObjectName(QLatin1String(e.edit));
        spin->setProperty("Tag", e.tag);
        spin->setStatusTip(QLatin1String(e.hint));
        spin->setDecimals(3);
        spin->setRange(-100000, 100000);
        // A typed value counts when it is confirmed, not at every keystroke.
        spin->setKeyboardTracking(false);
        spin->setEnabled(false);
        size->addWidget(spin);
    }
    size->addAction(Action(TActionId::ALockRatio));

    QToolBar *object = make("TBObjectToolbar", "Object Toolbar");
    static const char *const objectItems[] = {"AAlignHPage", "AAlignVPage", "ACenterHoriz", "ACenterVert",
                                              "AAlignLeft", "AAlignRight", "AAlignTop", "AAlignBottom",
                                              "AMoveUp", "AMoveDown", nullptr};
    fill(object, objectItems);

    QToolBar *view = make("TBViewToolbar", "View toolbar");
    static const char *const viewItems[] = {"AViewFront", "AViewInside", "AViewBack", "AViewSleeve",
                                            "AViewDVD", "AViewBooklet", "AViewLabel", "AViewBus", "AViewAny",
                                            "ALabelProperties", nullptr};
    fill(view, viewItems);

    // Three rows: main and zoom; edit and booklet; size, object and view.
    addToolBar(Qt::TopToolBarArea, main);
    addToolBar(Qt::TopToolBarArea, zoom);
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, edit);
    addToolBar(Qt::TopToolBarArea, booklet);
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, size);
    addToolBar(Qt::TopToolBarArea, object);
    addToolBar(Qt::TopToolBarArea, view);
    view->hide();
}

void TfrmVelmoraMain::BuildDocks()
{
    // The left and right docks take only the two tool windows; the bottom one stays
    // empty. Each control of a dock keeps at least 100 px when a splitter is dragged.
    setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);

    m_tbImageBrowser = new QDockWidget(QStringLiteral("Image Browser"), this);
    m_tbImageBrowser->setObjectName(QStringLiteral("TBImageBrowser"));
    m_tbImageBrowser->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    m_imageBrowserHost = new QWidget(m_tbImageBrowser);
    m_imageBrowserHost->setObjectName(QStringLiteral("ImageBrowserHost"));
    m_imageBrowserHost->setLayout(new QVBoxLayout);
    m_imageBrowserHost->layout()->setContentsMargins(0, 0, 0, 0);
    m_imageBrowserHost->setMinimumWidth(MinDockShare);
    m_tbImageBrowser->setWidget(m_imageBrowserHost);
    addDockWidget(Qt::LeftDockWidgetArea, m_tbImageBrowser);

    m_tbToolbox = new QDockWidget(QStringLiteral("Toolbox"), this);
    m_tbToolbox->setObjectName(QStringLiteral("TBToolbox"));
    m_tbToolbox->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    m_toolboxHost = new QScrollArea(m_tbToolbox);
    m_toolboxHost->setObjectName(QStringLiteral("ToolboxScrollBox"));
    m_toolboxHost->setWidgetResizable(true);
    m_toolboxHost->setMinimumWidth(MinDockShare);
    m_tbToolbox->setWidget(m_toolboxHost);
    addDockWidget(Qt::RightDockWidgetArea, m_tbToolbox);
    resizeDocks({m_tbImageBrowser, m_tbToolbox}, {220, 240}, Qt::Horizontal);

    QMenu *toggles = MainMenu(QStringLiteral("mnuToolbars"));
    static const struct { const char *bar, *caption; } items[] = {
        {"TBMainToolbar", "Main &Toolbar"}, {"TBEditToolbar", "&Edit Toolbar"},
        {"TBObjectToolbar", "&Object Toolbar"}, {"TBViewToolbar", "&View toolbar"},
        {"TBZoomToolbar", "&Zoom toolbar"}, {"TBSizeToolbar", "&Size Toolbar"},
        {"TBBookletToolbar", "&Booklet Toolbar"},
    };
    for (const auto &item : items) {
        QAction *toggle = Toolbar(QLatin1String(item.bar))->toggleViewAction();
        toggle->setText(QLatin1String(item.caption));
        toggle->setObjectName(QLatin1String(item.bar) + QStringLiteral("Visible"));
        toggles->addAction(toggle);
    }
    QAction *toolbox = m_tbToolbox->toggleViewAction();
    toolbox->setText(QStringLiteral("Toolbo&x"));
    toolbox->setObjectName(QStringLiteral("TBToolboxVisible"));
    toggles->addAction(toolbox);
    QAction *browser = m_tbImageBrowser->toggleViewAction();
    browser->setText(QStringLiteral("&Image Browser"));
    browser->setObjectName(QStringLiteral("TBImageBrowserVisible"));
    toggles->addAction(browser);
}

void TfrmVelmoraMain::BuildClientArea()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    m_pageList = new QStackedWidget(panel);
    m_pageList->setObjectName(QStringLiteral("JvPageList1"));
    m_tabBar = new QTabBar(panel);
    m_tabBar->setObjectName(QStringLiteral("JvTabBar1"));
    m_tabBar->setShape(QTabBar::RoundedSouth);
    m_tabBar->setExpanding(false);
    m_tabBar->setDocumentMode(true);
    // The tabs' pop-up menu acts on the document of the tab it was opened on: that tab is
    // selected first, so Save, Save As and Close reach the document the user pointed at.
    m_tabPopup = AddMenu(QStringLiteral("TabPopup"), QString());
    for (const char *name : {"ANew", "ASave", "ASaveAs", "AClose"})
        m_tabPopup->addAction(ListedAction(name));
    m_tabBar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tabBar, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (const int index = m_tabBar->tabAt(pos); index >= 0)
            m_tabBar->setCurrentIndex(index);
        UpdateCommandStates();
        m_tabPopup->popup(m_tabBar->mapToGlobal(pos));
    });
    connect(m_tabBar, &QTabBar::currentChanged, this, &TfrmVelmoraMain::TabSelected);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pageList, 1);
    layout->addWidget(m_tabBar);
    setCentralWidget(panel);
}

void TfrmVelmoraMain::BuildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusPanels[0] = new QLabel(bar);
    m_statusPanels[0]->setObjectName(QStringLiteral("StatusPanel0"));
    m_statusPanels[0]->setFixedWidth(200);
    m_statusPanels[0]->setAlignment(Qt::AlignCenter);
    m_statusPanels[1] = new QLabel(bar);
    m_statusPanels[1]->setObjectName(QStringLiteral("StatusPanel1"));
    m_statusPanels[1]->setMinimumWidth(200);
    bar->addWidget(m_statusPanels[0]);
    bar->addWidget(m_statusPanels[1], 1);
}

QMenu *TfrmVelmoraMain::MainMenu(const QString &name) const
{
    return findChild<QMenu *>(name);
}

QToolBar *TfrmVelmoraMain::Toolbar(const QString &name) const
{
    return m_toolbars.value(name);
}

QLabel *TfrmVelmoraMain::StatusPanel(int index) const
{
    return index == 0 || index == 1 ? m_statusPanels[index] : nullptr;
}

QList<QAction *> TfrmVelmoraMain::ActionsMain() const
{
    return m_actionsMain->findChildren<QAction *>(Qt::FindDirectChildrenOnly);
}

QList<QAction *> TfrmVelmoraMain::ActionsDoc() const
{
    return m_actionsDoc->findChildren<QAction *>(Qt::FindDirectChildrenOnly);
}

// ------------------------------------------------------------------------ documents

TDocumentWindow *TfrmVelmoraMain::ActiveDocument() const
{
    return m_documents.value(m_tabBar->currentIndex());
}

void TfrmVelmoraMain::AddDocument(TDocumentWindow *document)
{
    m_documents << document;
    m_pageList->addWidget(document->Widget());
    const int index = m_tabBar->addTab(QString());
    SetTabCaption(index, document->Caption(), false);
    m_tabBar->setCurrentIndex(index);
}

void TfrmVelmoraMain::SetTabCaption(int index, const QString &caption, bool modified)
{
    // A long file name is shortened in its middle, so that one tab never takes the whole bar
    // from the others; the tab's tip gives the whole name. An "&" shows as itself, a star
    // marks a modified document.
    QString shown = m_tabBar->fontMetrics().elidedText(caption, Qt::ElideMiddle, kMaxTabTextWidth);
    shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    m_tabBar->setTabText(index, modified ? shown + QStringLiteral(" *") : shown);
    m_tabBar->setTabToolTip(index, caption);
}

void TfrmVelmoraMain::RemoveDocument(TDocumentWindow *document)
{
    const int index = int(m_documents.indexOf(document));
    if (index < 0)
        return;
    m_documents.removeAt(index);
    m_pageList->removeWidget(document->Widget());
    document->Widget()->setParent(nullptr);
    m_tabBar->removeTab(index);
}

void TfrmVelmoraMain::TabSelected(int index)
{
    if (TDocumentWindow *doc = m_documents.value(index)) {
        // The focus goes from the page left to the page shown, not through the next
        // control in the chain (a toolbar box would take its text to the new document).
        QWidget *page = doc->Widget();
        QWidget *focus = QApplication::focusWidget();
        QWidget *left = m_pageList->currentWidget();
        const bool onLeftPage = focus && left && left != page && left->isAncestorOf(focus);
        if (onLeftPage)
            m_pageList->setFocus(Qt::OtherFocusReason);
        m_pageList->setCurrentWidget(page);
        if (onLeftPage) {
            // The control of the page that had the focus last, else its first that takes it.
            QWidget *next = page->focusWidget();
            for (QWidget *w = page->nextInFocusChain(); !next && w != page; w = w->nextInFocusChain())
                if (page->isAncestorOf(w) && w->isVisibleTo(page) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
                    next = w;
            (next ? next : page)->setFocus(Qt::OtherFocusReason);
        }
    }
    UpdateCaptions();
    UpdateCommandStates();
}

void TfrmVelmoraMain::UpdateCommandStates()
{
    ApplyCommandStates(this, ActiveDocument());
}

void TfrmVelmoraMain::AAnyDocActionExecute(QAction *sender)
{
    TDocumentWindow *doc = ActiveDocument();
    QAction *target = doc ? doc->FindAction(sender->objectName()) : nullptr;
    if (!target) {
        // Nothing ran, so a checkable action keeps the state it had.
        if (sender->isCheckable())
            sender->setChecked(!sender->isChecked());
        return;
    }
    target->trigger();
    if (target->isCheckable()) {
        sender->setCheckable(true);
        sender->setChecked(target->isChecked());
    }
    const int group = sender->property("RadioGroup").toInt();
    if (group != 0 && sender->isChecked())
        for (QAction *other : ActionsDoc())
            if (other != sender && other->property("RadioGroup").toInt() == group)
                other->setChecked(false);
}

bool TfrmVelmoraMain::OpenDocument(const QString &fileName)
{
    if (!QFileInfo(fileName).isFile()) {
        Dialogs().ShowError(this, Text(QStringLiteral("IDS_8")).replace(QStringLiteral("%s"), fileName));
        return false;
    }
    Q_EMIT DocumentOpenRequested(QFileInfo(fileName).absoluteFilePath());
    return true;
}

void TfrmVelmoraMain::OpenCommandLineFiles()
{
    const QStringList names = FilesToOpen(CommandLineFiles);
    for (const QString &name : names)
        OpenDocument(name);
}

// ---------------------------------------------------------------------- life cycle

void TfrmVelmoraMain::FormCreate()
{
    RegisterFileAssociations();
    setAcceptDrops(true);

    LoadStore(*m_rc, this);

    if (Get("Style").toString() == QLatin1String("Vista"))
        Set("Style", QStringLiteral("Modern Dark"));
    // The retired public CDDB service gives way to the default server.
    if (Get("Server").toString().toUpper().contains(QLatin1String("FREEDB.ORG")))
        Set("Server", m_rc->Values()->FindValue(QStringLiteral("Server"))->DefaultValue());

    MigrateSettings();
    MoveDataFilesOnce();

    // The toolbox goes into its tool window with the bars expanded as they were left; the
    // program runs on without it when it cannot be made. The image browser is placed into
    // ImageBrowserHost() when it exists.
    try {
        m_toolbox = new TfrmToolbox(this);
        m_toolboxHost->setWidget(m_toolbox);
        m_toolbox->SetExpandedBars(Get("ToolboxStates").toInt());
        m_toolbox->LoadLayouts();
    } catch (const std::exception &) {
        delete m_toolbox;
        m_toolbox = nullptr;
    }
    m_themeSwitcher = new TThemeSwitcher(this);
    m_themeSwitcher->setObjectName(QStringLiteral("TBXSwitcher1"));
    m_themeUpdater = new TThemeUpdate(this, m_themeSwitcher);
    connect(m_themeSwitcher, &TThemeSwitcher::ThemeChange, this, &TfrmVelmoraMain::TBXSwitcher1ThemeChange);
    FillThemeMenu(MainMenu(QStringLiteral("mnuStyle")), m_themeSwitcher);
    menuBar()->setCornerWidget(CreateThemeButton(menuBar(), m_themeSwitcher));
    m_themeSwitcher->SetTheme(Get("Style").toString());

    LoadLanguage(Get("Language").toString());
    LoadDefaultTextFont();
    MoveWizardTemplateFile(*m_rc);
    Action(TActionId::ALockRatio)->setChecked(Get("LastLockRatio").toBool());

    const QByteArray layout = LoadToolbarLayout(*m_rc);
    if (!layout.isEmpty())
        restoreState(layout, ToolbarLayoutVersion);
    if (const int width = LoadToolboxWidth(*m_rc); width > 0)
        resizeDocks({m_tbToolbox}, {width}, Qt::Horizontal);

    m_accelCharTimer.start();
    qApp->installEventFilter(this);
}

const TFontRec &TfrmVelmoraMain::DefaultTextFont() const
{
    return DefaultTextFontRec();
}

void TfrmVelmoraMain::LoadDefaultTextFont()
{
    // New texts take the record the options dialog edits: the program's one record.
    TFontRec &font = DefaultTextFontRec();
    if (const std::optional<QByteArray> stored = ReadDefaultTextFont(*m_rc)) {
        font = TFontRec::FromBytes(*stored);
        if (!font.FontName().isEmpty() && font.Size != 0)
            return;
    }
    font = TFontRec();
    font.SetFontName(QStringLiteral("Arial"));
    font.Size = 12;
    font.Charset = 1;
    try {
        WriteDefaultTextFont(*m_rc, font.ToBytes());
    } catch (const std::exception &error) {
        // The record is rewritten at the next start; this one goes on with it in memory.
        qWarning("Cannot store the default text font: %s", error.what());
    }
}

void TfrmVelmoraMain::Start()
{
    show();
    // No document is open yet: a new one from the default template.
    Action(TActionId::ANew)->trigger();
    if (Get("ShowTipOfTheDay").toBool())
        Q_EMIT TipOfTheDayRequested();
    m_timer1.start();
    if (Get("TutStart").toBool())
        Action(TActionId::ATutorial)->trigger();
}

void TfrmVelmoraMain::RegisterFileAssociations()
{
    try {
        m_fileTypesChanged = ::RegisterFileAssociations(QCoreApplication::applicationFilePath());
    } catch (...) {
        // Registration is a convenience; start-up goes on without it.
    }
}

void TfrmVelmoraMain::MigrateSettings()
{
    const float last = Get("LastVersionStarted").toFloat();
    if (last < 6.1f) {
        TKeyValue *style = m_rc->Values()->FindValue(QStringLiteral("Style"));
        style->SetValue(style->DefaultValue());
        DeleteToolboxWidth(*m_rc);
    }
    const double running = RunningVersionNumber();
    if (Get("LastVersionStarted").toDouble() < running)
        Set("LastVersionStarted", running);
}

void TfrmVelmoraMain::MoveDataFilesOnce()
{
    if (!Get("LayoutsMoved").toBool()) {
        if (CopySeedDataFiles())
            Set("LayoutsMoved", true);
    } else {
        // Stock files the user lacks (a data folder deleted or new) come back; stock
        // layouts of a later release reach a user who was seeded before. A failure is
        // tried again at the next start.
        RestoreMissingDataFiles();
        CopyNewStockLayouts();
    }
    if (!Get("LayoutsMoved2").toBool() && MoveOldUserDataFiles())
        Set("LayoutsMoved2", true);
}

void TfrmVelmoraMain::Timer1Timer()
{
    Timer1Timer(Services().Now());
}

void TfrmVelmoraMain::Timer1Timer(const QDateTime &now)
{
    m_timer1.stop();
    if (Get("FirstStart").toBool()) {
        Set("FirstStart", false);
        const bool yes = Dialogs().AskYesNo(this, Text(QStringLiteral("IDS_10")) + QStringLiteral("\n\n") +
                                                      Text(QStringLiteral("IDS_11")));
        Set("AutoCheck", yes);
    }
    if (Get("AutoCheck").toBool() &&
        ToStoredDateTime(now) > Get("LastAutoCheck").toDouble() + 1.0)
        Q_EMIT SilentUpdateCheckRequested();
}

bool TfrmVelmoraMain::FormCloseQuery()
{
    for (TDocumentWindow *doc : std::as_const(m_documents)) {
        if (doc->Modified())
            m_tabBar->setCurrentIndex(int(m_documents.indexOf(doc)));
        if (!doc->CloseQuery())
            return false;
    }
    return true;
}

void TfrmVelmoraMain::FormClose()
{
    SaveToolbarLayout(*m_rc, saveState(ToolbarLayoutVersion), m_tbToolbox->widget()->width());
    while (!m_documents.isEmpty()) {
        TDocumentWindow *doc = m_documents.last();
        RemoveDocument(doc);
        if (QWidget *widget = doc->Widget())
            widget->deleteLater();
    }
    if (m_toolbox)
        Set("ToolboxStates", m_toolbox->ExpandedBars());
    Set("LastLockRatio", Action(TActionId::ALockRatio)->isChecked());
    Set("Style", m_themeSwitcher->Theme());
    Set("XPStyle", m_themeSwitcher->UsesSystemStyles());
    if (auto *commands = findChild<TMainCommands *>())
        commands->StoreLastImgFilter();
    SaveStore(*m_rc, this);
}

void TfrmVelmoraMain::closeEvent(QCloseEvent *event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    // At a logout the documents have been offered already; the answers stand.
    if (!m_sessionAnswered && !FormCloseQuery()) {
        event->ignore();
        return;
    }
    m_closing = true;
    CloseProgress();
    try {
        FormClose();
    } catch (const std::exception &error) {
        Dialogs().ShowFatal(this, QString::fromLocal8Bit(error.what()));
    }
    event->accept();
}

void TfrmVelmoraMain::CommitSessionData(TSessionRequest &request)
{
    if (m_closing || m_sessionAnswered)
        return;
    const bool changed = std::any_of(m_documents.cbegin(), m_documents.cend(),
                                     [](const TDocumentWindow *doc) { return doc->Modified(); });
    // Without leave to ask, the user cannot be asked; nothing is saved for them unasked.
    if (!changed || !request.AllowsInteraction())
        return;
    if (!FormCloseQuery()) {
        request.Cancel();
        return;
    }
    m_sessionAnswered = true;
}

void TfrmVelmoraMain::EndWithoutQuestions()
{
    if (m_closing)
        return;
    m_closing = true;
    CloseProgress();
    try {
        FormClose();
    } catch (const std::exception &error) {
        qWarning("Cannot store the settings: %s", error.what());
    }
}

void TfrmVelmoraMain::TBXSwitcher1ThemeChange(const QString &theme)
{
    if (!m_themeUpdater || theme == m_appliedTheme)
        return;
    m_appliedTheme = theme;
    m_themeUpdater->SetColorsFor(theme);
    m_themeUpdater->ApplyTheme(this);
    // The toolbox's bars after the windows' colours, which would reset them.
    ApplyToolboxColors(theme);
    for (TDocumentWindow *doc : std::as_const(m_documents))
        doc->ThemeChanged();
}

void TfrmVelmoraMain::ApplyToolboxColors(const QString &theme)
{
    if (!m_toolbox || !m_themeSwitcher)
        return;
    const bool dark = theme == QLatin1String("Modern Dark");
    const QColor view = TColorToQColor(m_themeSwitcher->ViewColor(0x2000));
    const QColor body = theme == QLatin1String("Modern Light") ? QColor(Qt::white) : view;
    const QColor text = dark ? QColor(192, 192, 192) : QColor(0, 0, 128);
    const QColor checked = dark ? TColorToQColor(TModernColorCache(TModernKind::Dark)[ItemColor(isSelected, ipFill)])
                                : QColor(187, 193, 217);
    // The tool panels in the panel colour; the empty dock area around them keeps the
    // window's dock colour.
    for (QWidget *panel : {static_cast<QWidget *>(m_tbToolbox), static_cast<QWidget *>(m_tbImageBrowser),
                           static_cast<QWidget *>(m_toolbox)}) {
        if (!panel)
            continue;
        QPalette palette = panel->palette();
        palette.setColor(QPalette::Active, QPalette::Window, view);
        palette.setColor(QPalette::Inactive, QPalette::Window, view);
        panel->setPalette(palette);
        panel->setAutoFillBackground(true);
    }
    for (TToolboxBar *bar : m_toolbox->findChildren<TToolboxBar *>()) {
        bar->SetColors(body, view, QColor(192, 192, 192), text, checked);
        for (QWidget *w : bar->Body()->findChildren<QWidget *>())
            if (qobject_cast<QSlider *>(w) || w == static_cast<QWidget *>(m_toolbox->cbShadowActive)) {
                QPalette own = w->palette();
                own.setColor(QPalette::Window, body);
                w->setPalette(own);
            }
    }
}

// -------------------------------------------------------------------------- language

QString TfrmVelmoraMain::Text(const QString &id) const
{
    return m_translator ? m_translator->Text(id) : EnglishMainText(id);
}

void TfrmVelmoraMain::LoadLanguage(QString name)
{
    const bool wasEmpty = name.isEmpty();
    if (wasEmpty) {
        name = LanguageForLocale(QLocale().language());
        Set("Language", name);
    }
    TLanguageDispatcher &dispatcher = TLanguageDispatcher::Instance();
    const QString path = LanguageFolder() + name + QStringLiteral(".sil");
    // A language is a file of the language folder, never a path to elsewhere.
    if (!name.contains(QLatin1Char('/')) && QFileInfo(path).isFile()) {
        QString error;
        if (!dispatcher.LoadFromFile(path, &error))
            Dialogs().ShowError(this, QStringLiteral("The language file \"%1\" cannot be used: %2.").arg(path, error));
        if (!dispatcher.SetActiveLanguage(name))
            dispatcher.SetActiveIndex(dispatcher.Languages().size() < 2 ? 0 : 1);
    } else {
        dispatcher.Reset();
        Set("Language", TLanguageDispatcher::DefaultLanguage());
    }
    if (wasEmpty)
        ALanguageExecute();
    m_translator->Apply();
}

void TfrmVelmoraMain::ALanguageExecute()
{
    QString name = Get("Language").toString();
    if (!ChooseLanguage(name, LanguageFolder(), this))
        return;
    Set("Language", name);
    LoadLanguage(name);
}

void TfrmVelmoraMain::UpdateCaptions()
{
    if (TDocumentWindow *doc = ActiveDocument()) {
        for (QAction *action : ActionsDoc()) {
            if (QAction *namesake = doc->FindAction(action->objectName())) {
                namesake->setText(action->text());
                namesake->setStatusTip(action->statusTip());
                namesake->setToolTip(action->toolTip());
            }
        }
    }
    if (auto *exp = findChild<QToolButton *>(QStringLiteral("ExportButton")))
        exp->setText(StripAccelerators(MainMenu(QStringLiteral("mnuExport"))->title()));
    ShowTitleAccelerators(m_accelShown);
}

void TfrmVelmoraMain::ShowTitleAccelerators(bool show)
{
    m_accelShown = show;
    const bool upper = Get("UppercaseMenu").toBool();
    for (QMenu *menu : std::as_const(m_mainMenus)) {
        // The title as designed or translated, "&FILE", before any change of case.
        const QString designed = m_translator ? m_translator->Property(menu->objectName() + QStringLiteral(".Caption"))
                                              : menu->title();
        QString title = StripAccelerators(upper ? designed.toUpper() : CapitalisedTitle(designed));
        if (show)
            title.prepend(QLatin1Char('&'));
        menu->setTitle(title);
    }
}

void TfrmVelmoraMain::AccelCharTimerTimer()
{
    AltStateChanged(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier));
}

void TfrmVelmoraMain::AltStateChanged(bool altDown)
{
    if (altDown == m_altWasDown)
        return;
    m_altWasDown = altDown;
    ShowTitleAccelerators(altDown);
}

bool TfrmVelmoraMain::eventFilter(QObject *watched, QEvent *event)
{
    // Working in the program again after a logout was answered (the logout did not happen):
    // the next logout or close asks again.
    if (m_sessionAnswered && (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress))
        m_sessionAnswered = false;
    // A toolbar button's tip names its command's key.
    if (event->type() == QEvent::ToolTip) {
        auto *button = qobject_cast<QToolButton *>(watched);
        QAction *action = button ? button->defaultAction() : nullptr;
        if (action && button->window() == this && qobject_cast<QToolBar *>(button->parentWidget()) &&
            !action->shortcut().isEmpty() && !button->toolTip().isEmpty()) {
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(),
                               QStringLiteral("%1 (%2)").arg(button->toolTip(),
                                                             action->shortcut().toString(QKeySequence::NativeText)),
                               button);
            return true;
        }
    }
    // Alt itself is seen at once, so that Alt and a letter pressed within one timer tick
    // already find the accelerators in place.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Alt)
        AltStateChanged(event->type() == QEvent::KeyPress);
    // A menu that closed over a toolbar button leaves the button lit as if the pointer were
    // still on it (it never saw the pointer leave): once the menu is gone, a button the
    // pointer is no longer over is told so.
    if (event->type() == QEvent::Hide && qobject_cast<QMenu *>(watched))
        QTimer::singleShot(0, this, &TfrmVelmoraMain::ClearStaleButtonHover);
    // Every dialog of the program stays on the screen, whatever it was given to show.
    if (event->type() == QEvent::Show)
        if (auto *dialog = qobject_cast<QDialog *>(watched); dialog && dialog->isWindow())
            KeepOnScreenWhenShown(dialog);
    return QMainWindow::eventFilter(watched, event);
}

void TfrmVelmoraMain::ClearStaleButtonHover()
{
    const QPoint cursor = QCursor::pos();
    for (QToolButton *button : findChildren<QToolButton *>()) {
        if (!button->testAttribute(Qt::WA_UnderMouse) || !button->isVisible())
            continue;
        if (button->rect().contains(button->mapFromGlobal(cursor)))
            continue;
        button->setAttribute(Qt::WA_UnderMouse, false);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(button, &leave);
        button->update();
    }
}

// ---------------------------------------------------------------------------- events

bool TfrmVelmoraMain::event(QEvent *event)
{
    // Hints go to the second status panel: the long part after "|", or the whole hint.
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent *>(event)->tip();
        const qsizetype bar = tip.indexOf(QLatin1Char('|'));
        m_statusPanels[1]->setText(isActiveWindow() || tip.isEmpty() ? (bar < 0 ? tip : tip.mid(bar + 1))
                                                                      : QString());
        return true;
    }
    return QMainWindow::event(event);
}

void TfrmVelmoraMain::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TfrmVelmoraMain::dropEvent(QDropEvent *event)
{
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile())
            OpenDocument(url.toLocalFile());
    event->acceptProposedAction();
}
