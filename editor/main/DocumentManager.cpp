#include "editor/main/DocumentManager.h"

#include "editor/document/Doc.h"
#include "editor/document/EditScope.h"
#include "editor/main/VelmoraMain.h"
#include "editor/services/DialogServices.h"
#include "editor/toolbox/Toolbox.h"
#include "model/services/MainTexts.h"
#include "model/document/CDLabel.h"
#include "model/format/DocumentFileCheck.h"
#include "model/globals/DataFolders.h"
#include "model/layouts/PlacedPrintItem.h"
#include "model/layouts/PrintItem.h"
#include "model/layouts/PrintLayout.h"
#include "model/services/ModelServices.h"
#include "model/objects/CDObjectList.h"
#include "model/settings/RegistryCenter.h"
#include "model/sides/Booklet.h"
#include "model/sides/CDSide.h"
#include "platform/BinaryStream.h"
#include "platform/SaveFile.h"
#include "platform/registry/Registry.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QDropEvent>
#include <QtWidgets/QScrollArea>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <optional>
#include <QtGui/QAction>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabBar>
#include <memory>
#include <unistd.h>

namespace {

bool IsOldFormatName(const QString &name)
{
    return name.endsWith(QLatin1String(".tsy"), Qt::CaseInsensitive);
}


} // namespace

TDocumentManager::TDocumentManager(TfrmVelmoraMain *main) : QObject(main), m_main(main)
{
    setObjectName(QStringLiteral("DocumentManager"));
    OD = DesignedFileDialog(QStringLiteral("frmVelmoraMain"), QStringLiteral("OD"));
    OTD = DesignedFileDialog(QStringLiteral("frmVelmoraMain"), QStringLiteral("OTD"));
    SD = DesignedFileDialog(QStringLiteral("frmVelmoraMain"), QStringLiteral("SD"));

    auto on = [this](TActionId id, auto slot) { connect(m_main->Action(id), &QAction::triggered, this, slot); };
    on(TActionId::ANew, [this] { ANewExecute(); });
    on(TActionId::AOpen, [this] { AOpenExecute(); });
    on(TActionId::ANewFromTemplate, [this] { ANewFromTemplateExecute(); });
    on(TActionId::ASave, [this] { Save(ActiveDoc()); });
    on(TActionId::ASaveAs, [this] { SaveAs(ActiveDoc()); });
    on(TActionId::AClose, [this] { CloseTab(m_main->JvTabBar1()->currentIndex()); });
    on(TActionId::AClearRecent, [this] { AClearRecentExecute(); });
    connect(m_main, &TfrmVelmoraMain::DocumentOpenRequested, this,
            [this](const QString &name) { OpenDocument(name, 0); });
    // A dropped picture is inserted where it was dropped.
    connect(this, &TDocumentManager::PictureDropped, this,
            [](TfrmDoc *doc, const QString &name) { doc->InsertPictureFile(name, nullptr); });
    m_main->JvTabBar1()->setTabsClosable(true);
    connect(m_main->JvTabBar1(), &QTabBar::tabCloseRequested, this, &TDocumentManager::CloseTab);
    // The views the documents share (side commands and the toolbox's side list, status)
    // follow the document of the selected tab.
    connect(m_main->JvTabBar1(), &QTabBar::currentChanged, this, [this](int) {
        TfrmDoc *doc = ActiveDoc();
        if (!doc)
            return;
        doc->FormActivate();
        UpdateSideActions();
        if (QLabel *panel = m_main->StatusPanel(0))
            panel->setText(doc->StatusPosition());
    });
    m_main->installEventFilter(this);
    LoadRecentFiles();
}

bool TDocumentManager::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_main && event->type() == QEvent::Drop) {
        auto *drop = static_cast<QDropEvent *>(event);
        QStringList names;
        for (const QUrl &url : drop->mimeData()->urls())
            if (url.isLocalFile())
                names << url.toLocalFile(); // full paths, never cut
        DropFiles(names, m_main->mapToGlobal(drop->position().toPoint()));
        drop->acceptProposedAction();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void TDocumentManager::DropFiles(const QStringList &names, const QPoint &globalPos)
{
    static const QStringList documents = {QStringLiteral("vlm"), QStringLiteral("vlt"), QStringLiteral("tsy")};
    static const QStringList pictures = {
        QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("wmf"), QStringLiteral("emf"),
        QStringLiteral("jpeg"), QStringLiteral("jpe"), QStringLiteral("tif"), QStringLiteral("tiff"),
        QStringLiteral("png"), QStringLiteral("pcx"), QStringLiteral("pcc"), QStringLiteral("tga"),
        QStringLiteral("vst"), QStringLiteral("afi"), QStringLiteral("gif"), QStringLiteral("ico")};
    for (const QString &name : names) {
        const QString ext = QFileInfo(name).suffix().toLower();
        if (documents.contains(ext)) {
            OpenDocument(name, 0);
        } else if (pictures.contains(ext)) {
            TfrmDoc *doc = ActiveDoc();
            if (!doc)
                continue;
            const QPoint p = doc->CanvasPointAt(globalPos);
            doc->InsertX = p.x();
            doc->InsertY = p.y();
            Q_EMIT PictureDropped(doc, name);
        } else {
            Dialogs().ShowError(m_main, m_main->Text(QStringLiteral("IDS_9")).replace(QStringLiteral("%s"), name));
        }
    }
    if (TfrmDoc *doc = ActiveDoc())
        doc->ScrollBox1()->setFocus();
}

TfrmDoc *TDocumentManager::ActiveDoc() const
{
    return dynamic_cast<TfrmDoc *>(m_main->ActiveDocument());
}

void TDocumentManager::AddDocumentTab(TfrmDoc *doc)
{
    connect(doc, &TfrmDoc::ModifiedChanged, this, [this, doc](bool modified) {
        for (int i = 0; i < m_main->DocumentCount(); ++i)
            if (m_main->Documents(i) == doc) {
                m_main->SetTabCaption(i, doc->Caption(), modified);
            }
    });
    connect(doc, &TfrmDoc::CaptionChanged, this, [this, doc](const QString &caption) {
        for (int i = 0; i < m_main->DocumentCount(); ++i)
            if (m_main->Documents(i) == doc) {
                m_main->SetTabCaption(i, caption, doc->Modified());
            }
    });
    connect(doc, &TfrmDoc::StatusPositionChanged, this, [this, doc](const QString &text) {
        if (QLabel *panel = m_main->StatusPanel(0); panel && doc == ActiveDoc())
            panel->setText(text);
    });
    // The close question saves the document being closed, not the active one.
    connect(doc, &TfrmDoc::SaveRequested, this, [this, doc](bool *saved) { *saved = Save(doc); });
    connect(doc, &TfrmDoc::SidesChanged, this, [this, doc] {
        if (doc == ActiveDoc())
            UpdateSideActions();
    });
    connect(doc, &TfrmDoc::ZoomPageRequested, this, [this] {
        if (QAction *a = m_main->Action(TActionId::AZoomPage))
            a->trigger();
    });
    m_main->AddDocument(doc);
}

void TDocumentManager::ShowFirstUsedSide(TfrmDoc *doc)
{
    // The side's view command shows it, as the user's would: an any-size label seen for the
    // first time opens the label properties.
    static const struct { int Side; TActionId View; } order[] = {
        {siFront, TActionId::AViewFront},     {siInside, TActionId::AViewInside},  {siBack, TActionId::AViewBack},
        {siSleeve, TActionId::AViewSleeve},   {siDVDBox, TActionId::AViewDVD},     {siBooklet, TActionId::AViewBooklet},
        {siDisc, TActionId::AViewLabel},      {siDisc2, TActionId::AViewLabel2},   {siBusinessCard, TActionId::AViewBus},
        {siAnySize, TActionId::AViewAny},
    };
    TCDLabel *label = doc->Label();
    for (const auto &entry : order) {
        TCDSide *side = label->GetSide(entry.Side);
        if (!side || !side->GetEnabled())
            continue;
        bool used = side->Objects && side->Objects->Count() > 0;
        if (auto *booklet = dynamic_cast<TBooklet *>(side))
            for (int p = 0; p < booklet->PageCount(); ++p)
                used = used || booklet->Page(p)->Count() > 0;
        if (used) {
            if (QAction *view = doc->DocAction(entry.View))
                view->trigger();
            return;
        }
    }
}

bool TDocumentManager::OpenDocument(const QString &fileName, int mode)
{
    const bool exists = QFileInfo(fileName).isFile();
    if (!exists && mode == 0) {
        Dialogs().ShowError(m_main, m_main->Text(QStringLiteral("IDS_8")).replace(QStringLiteral("%s"), fileName));
        return false;
    }
    TfrmDoc *doc = ActiveDoc();
    const bool reuse = doc && mode == 0 && !doc->Modified() && doc->IsEmpty() && doc->FileName.isEmpty();
    std::unique_ptr<TfrmDoc> created;
    if (!reuse) {
        created = std::make_unique<TfrmDoc>();
        doc = created.get();
    }
    if (exists) {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly)) {
            Dialogs().ShowError(m_main, m_main->Text(QStringLiteral("IDS_173")).arg(fileName, file.errorString()));
            return false; // a new window is freed with `created`
        }
        // A large file is looked at before it is read whole into memory.
        if (file.size() > kMaxDocumentFileSize) {
            Dialogs().ShowError(m_main, m_main->Text(QStringLiteral("IDS_173")).arg(fileName, TranslatedCause(DocumentFileProblem(file))));
            return false;
        }
        if (!doc->Label()->LoadFromStream(file.readAll(), false, fileName))
            return false; // the reader has said why; a new window goes, a reused one stays
    }
    // Lock the drawing of the client area while the document takes its place; released on
    // every path. Not while reading: a message about the file shows over a drawn window.
    QWidget *client = m_main->centralWidget();
    if (client)
        client->setUpdatesEnabled(false);
    const auto unlock = qScopeGuard([client] {
        if (client)
            client->setUpdatesEnabled(true);
    });
    if (mode == 1) {
        doc->FileName.clear();
        doc->Label()->FileName.clear();
    } else {
        const QString full = QFileInfo(fileName).absoluteFilePath();
        doc->FileName = full;
        doc->Label()->FileName = full;
        AddRecentFile(full);
    }
    if (created)
        AddDocumentTab(created.release());
    // Opening is no edit: nothing inside records a step; the window is shown once, at the end.
    TEditScope open(doc, TEditKind::Untracked);
    doc->Label()->View().Busy = true;
    doc->SetModified(false);
    doc->FormActivate();
    UpdateSideActions();
    // The window is drawn again before the first side shows: a dialog may open over it.
    if (client)
        client->setUpdatesEnabled(true);
    ShowFirstUsedSide(doc);
    doc->Label()->View().Busy = false;
    SettleLayout();
    doc->ApplyDefaultZoom();
    doc->ResetUndo();
    FocusCanvas(doc);
    return true;
}

void TDocumentManager::ANewExecute()
{
    if (OpenDocument(TemplatesFolder() + QStringLiteral("Default.vlt"), 1)) {
        // The new design takes the sizes of the print layout chosen in the toolbox.
        if (TfrmToolbox *toolbox = m_main->Toolbox())
            toolbox->cmbLayoutChange(false);
        return;
    }
    // Without a usable default template: an empty document.
    auto *doc = new TfrmDoc();
    AddDocumentTab(doc);
    TEditScope open(doc, TEditKind::Untracked);
    doc->SetModified(false);
    doc->FormActivate();
    doc->ResetUndo();
    SettleLayout();
    doc->ApplyDefaultZoom();
    UpdateSideActions();
    FocusCanvas(doc);
}

void TDocumentManager::SettleLayout()
{
    // A new tab (the first one gives the tab bar its height) changes the room the document
    // has: the window is laid out again before a zoom is fitted to that room.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

void TDocumentManager::FocusCanvas(TfrmDoc *doc)
{
    // Keys go to the document just opened or made (Ctrl+A, Ctrl+V, Delete, the arrows), not
    // to the first box of a toolbar.
    if (QScrollArea *canvas = doc->ScrollBox1())
        canvas->setFocus(Qt::OtherFocusReason);
}

void TDocumentManager::ApplyPrintLayout(TfrmDoc *doc, const TPrintLayout &layout, bool markModified)
{
    if (!doc || !doc->Label())
        return;
    {
        TEditScope edit(doc, markModified ? TEditKind::Snapshot : TEditKind::View);
        doc->Label()->ApplyLayoutSizes(layout);
        UpdateSideActions();
        // Type IDs are side indexes plus one.
        if (!layout.Items.empty() && layout.Items.front()->ItemType)
            if (const std::optional<TSideIndex> side = SideOfItemId(layout.Items.front()->ItemType->ID))
                doc->AViewFrontExecute(*side);
    }
    doc->ApplyDefaultZoom();
    SetSetting(QStringLiteral("LastPrintLayout"), layout.Name);
}

void TDocumentManager::UpdateSideActions()
{
    TfrmDoc *doc = ActiveDoc();
    if (!doc)
        return;
    struct Names { int Side; TActionId View; TActionId Export; };
    // In the order a disabled current side looks for its replacement.
    static const Names sides[] = {
        {siFront, TActionId::AViewFront, TActionId::AExportFront},      {siInside, TActionId::AViewInside, TActionId::AExportInside},
        {siBack, TActionId::AViewBack, TActionId::AExportBack},         {siSleeve, TActionId::AViewSleeve, TActionId::AExportSleeve},
        {siDVDBox, TActionId::AViewDVD, TActionId::AExportDVD},         {siBooklet, TActionId::AViewBooklet, TActionId::AExportBooklet},
        {siDisc, TActionId::AViewLabel, TActionId::AExportCDLabel},     {siDisc2, TActionId::AViewLabel2, TActionId::AExportCDLabel2},
        {siBusinessCard, TActionId::AViewBus, TActionId::AExportBus},   {siAnySize, TActionId::AViewAny, TActionId::AExportAny},
    };
    TCDLabel *label = doc->Label();
    for (const Names &n : sides) {
        const TCDSide *side = label->GetSide(n.Side);
        const bool enabled = side && side->GetEnabled();
        m_main->Action(n.View)->setVisible(enabled);
        m_main->Action(n.Export)->setVisible(enabled);
    }
    const TCDSide *current = label->CurrentSide();
    if (current && current->GetEnabled())
        return;
    for (const Names &n : sides)
        if (const TCDSide *side = label->GetSide(n.Side); side && side->GetEnabled()) {
            doc->SetCurrentSide(n.Side);
            return;
        }
}

void TDocumentManager::AOpenExecute()
{
    QString name = OD.FileName;
    if (ExecuteOpenDialog(name, OD))
        OpenDocument(name, 0);
}

void TDocumentManager::ANewFromTemplateExecute()
{
    QString name = OTD.FileName;
    if (ExecuteOpenDialog(name, OTD))
        OpenDocument(name, 1);
}

bool TDocumentManager::WriteDocument(TfrmDoc *doc, const QString &fileName)
{
    // A file its owner made read-only stays as it is, also for a user the system would let
    // write it (the superuser).
    const QFileInfo info(fileName);
    if (info.exists() &&
        (!info.isWritable() || (info.ownerId() == geteuid() && !(info.permissions() & QFile::WriteOwner)))) {
        Dialogs().ShowError(m_main, m_main->Text(QStringLiteral("IDS_174")).arg(fileName, m_main->Text(QStringLiteral("IDS_202"))));
        return false;
    }
    StreamWriter out;
    doc->Label()->SaveToStream(out, false);
    // A failed write leaves the old file whole.
    QString cause;
    if (!SaveWholeFile(fileName, out.Data(), &cause)) {
        Dialogs().ShowError(m_main, m_main->Text(QStringLiteral("IDS_174")).arg(fileName, cause));
        return false;
    }
    doc->SetModified(false);
    if (doc->UndoList().empty())
        doc->ResetUndo();
    return true;
}

bool TDocumentManager::Save(TfrmDoc *doc)
{
    if (!doc)
        return false;
    // Files of the old format are never written over: they get a new name.
    if (doc->FileName.isEmpty() || IsOldFormatName(doc->FileName))
        return SaveAs(doc);
    return WriteDocument(doc, doc->FileName);
}

bool TDocumentManager::SaveAs(TfrmDoc *doc)
{
    if (!doc)
        return false;
    QString name = doc->FileName.isEmpty() ? SD.FileName : doc->FileName;
    if (IsOldFormatName(name))
        name = name.left(name.size() - 4) + QStringLiteral(".vlm");
    if (!ExecuteSaveDialog(name, SD))
        return false;
    if (!WriteDocument(doc, name))
        return false; // the document keeps its name and stays modified
    const QString previous = doc->FileName;
    if (!previous.isEmpty())
        AddRecentFile(previous);
    doc->FileName = name;
    SD.FileName = name;
    doc->Label()->FileName = name;
    doc->FormActivate();
    return true;
}

void TDocumentManager::CloseTab(int index)
{
    auto *doc = dynamic_cast<TfrmDoc *>(m_main->Documents(index));
    if (!doc)
        return;
    // The save question shows over the document it is about.
    if (doc->Modified())
        m_main->JvTabBar1()->setCurrentIndex(index);
    if (!doc->CloseQuery())
        return;
    m_main->RemoveDocument(doc);
    delete doc;
    if (m_main->DocumentCount() == 0)
        ANewExecute();
}

// ---- recent files ----

void TDocumentManager::LoadRecentFiles()
{
    m_recent.clear();
    TRegistryCenter *rc = m_main->RC();
    const QString key = rc->Key() + QStringLiteral("\\MRU");
    for (int n = 1; n <= 10; ++n) {
        const auto v = rc->GetRegistry().GetValue(rc->RootHandle(), key, QStringLiteral("MRU%1").arg(n));
        if (v)
            m_recent << v->text;
    }
    UpdateRecentMenus();
}

void TDocumentManager::SaveRecentFiles()
{
    TRegistryCenter *rc = m_main->RC();
    const QString key = rc->Key() + QStringLiteral("\\MRU");
    Registry &reg = rc->GetRegistry();
    try {
        reg.DeleteKey(rc->RootHandle(), key);
        for (int i = 0; i < m_recent.size(); ++i)
            reg.SetValue(rc->RootHandle(), key, QStringLiteral("MRU%1").arg(i + 1), RegValue::String(m_recent[i]));
        reg.Flush();
    } catch (const RegistryError &) {
        // A read-only settings store keeps the list for this run only.
    }
}

void TDocumentManager::AddRecentFile(const QString &name)
{
    RemoveRecentFile(name, false);
    m_recent.insert(0, name);
    while (m_recent.size() > 10)
        m_recent.removeLast();
    UpdateRecentMenus();
    SaveRecentFiles();
}

void TDocumentManager::RemoveRecentFile(const QString &name, bool rebuild)
{
    // Paths are compared exactly: two names differing in case are two files here.
    m_recent.removeOne(name);
    if (rebuild)
        UpdateRecentMenus();
    SaveRecentFiles();
}

void TDocumentManager::AClearRecentExecute()
{
    m_recent.clear();
    SaveRecentFiles();
    UpdateRecentMenus();
}

void TDocumentManager::UpdateRecentMenus()
{
    QMenu *menu = m_main->MainMenu(QStringLiteral("mnuRecentFiles"));
    if (menu) {
        for (QAction *a : menu->actions())
            if (a->property("RecentIndex").isValid())
                delete a;
        QAction *before = menu->actions().value(0);
        for (int i = 0; i < m_recent.size(); ++i) {
            // An "&" of the path shows as itself, not as an underline.
            QString path = m_recent[i];
            path.replace(QLatin1Char('&'), QLatin1String("&&"));
            const QString caption = i < 9 ? QStringLiteral("&%1 %2").arg(i + 1).arg(path)
                                          : QStringLiteral("1&0 %1").arg(path);
            auto *item = new QAction(caption, menu);
            item->setProperty("RecentIndex", i);
            item->setData(m_recent[i]);
            connect(item, &QAction::triggered, this, [this, i] {
                if (i < m_recent.size())
                    OpenDocument(m_recent[i], 0);
            });
            menu->insertAction(before, item);
        }
        if (!menu->property("RecentPopupHooked").toBool()) {
            menu->setProperty("RecentPopupHooked", true);
            connect(menu, &QMenu::aboutToShow, menu, [menu] {
                for (QAction *a : menu->actions())
                    if (a->property("RecentIndex").isValid())
                        a->setEnabled(QFileInfo::exists(a->data().toString()));
            });
        }
    }
    // Clear List follows the list.
    m_main->UpdateCommandStates();
}
