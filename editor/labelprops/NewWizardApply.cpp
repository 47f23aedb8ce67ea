#include "editor/labelprops/NewWizardApply.h"

#include "editor/document/Doc.h"
#include "editor/document/EditScope.h"
#include "editor/labelprops/NewWizardRec.h"
#include "editor/main/ActionTable.h"
#include "editor/main/DocumentManager.h"
#include "editor/main/VelmoraMain.h"
#include "editor/toolbox/Toolbox.h"
#include "model/contents/FileList.h"
#include "model/document/CDLabel.h"
#include "model/globals/DataFolders.h"
#include "model/layouts/PrintLayout.h"
#include "model/objects/CDImage.h"
#include "model/objects/CDObjectList.h"
#include "model/sides/BackSide.h"
#include "model/sides/CDSide.h"
#include "model/services/ModelServices.h"
#include "model/sides/DVDBox.h"
#include "model/text/CDCircledText.h"
#include "model/text/CDText.h"
#include "platform/drives/OpticalDrive.h"
#include "platform/rtf/RtfFormat.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSignalBlocker>
#include <QtGui/QAction>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtWidgets/QComboBox>
#include <exception>
#include <memory>

namespace {

// The whole text in the title font.
void SetTitleText(TCDText &text, const QString &title, const TFontRec &font)
{
    text.SetText(title);
    text.FormatAll([&font](QTextCursor &all) {
        all.mergeCharFormat(FontRecCharFormat(font));
        // The font's set stays on what it can show; other scripts take their own sets.
        QTextDocument &doc = *all.document();
        GiveScriptCharsets(doc, 0, doc.characterCount() - 1);
    });
    text.SetTransparent(true);
}

// The layout of that name in the layouts folder, when it places a label.
std::unique_ptr<TPrintLayout> FindLayout(const QString &name)
{
    if (name.isEmpty())
        return nullptr;
    const QDir folder(LayoutsFolder());
    for (const QString &file : folder.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
        try {
            auto layout = TPrintLayout::CreateWithOwnItems(folder.filePath(file));
            if (layout && !layout->Items.empty() && layout->Name == name)
                return layout;
        } catch (const std::exception &) {
            // An unreadable layout cannot be the chosen one; look on.
        }
    }
    return nullptr;
}

// The side's own title placeholder, as templates hold one: the first text of the kind the
// wizard adds (circled or flat) that reads "Title" alone (in English or the language
// shown), or none.
TCDText *TitlePlaceholder(TCDSide &side, bool circled)
{
    const QString word = QStringLiteral("Title");
    const QString translated = Services().MainText(QStringLiteral("IDS_12"));
    for (int i = 0; i < side.Objects->Count(); ++i) {
        auto *text = dynamic_cast<TCDText *>(side.Objects->GetItem(i));
        if (!text || bool(dynamic_cast<TCDCircledText *>(text)) != circled)
            continue;
        const QString shown = text->GetPlainText().trimmed();
        if (shown.compare(word, Qt::CaseInsensitive) == 0
            || (!translated.isEmpty() && shown.compare(translated, Qt::CaseInsensitive) == 0))
            return text;
    }
    return nullptr;
}

} // namespace

void AddWizardTitles(TCDLabel &label, const TNewWizardRec &rec, const QString &title)
{
    // Each side shows one title: a template's placeholder takes the title in its own place;
    // a side without one gets a new text.
    struct Flat
    {
        uint8_t flag;
        TSideIndex side;
    };
    const Flat flat[] = {
        {rec.TitleOnFront, siFront},    {rec.TitleOnInside, siInside}, {rec.TitleOnDVDBox, siDVDBox},
        {rec.TitleOnBooklet, siBooklet}, {rec.TitleOnSleeve, siSleeve}, {rec.TitleOnAnySize, siAnySize},
    };
    for (const Flat &f : flat) {
        TCDSide *side = f.flag ? label.GetSide(f.side) : nullptr;
        if (!side || !side->Objects)
            continue;
        if (TCDText *placeholder = TitlePlaceholder(*side, false)) {
            SetTitleText(*placeholder, title, rec.TitleFont);
            continue;
        }
        auto text = std::make_unique<TCDText>(side);
        int left = 0;
        int right = side->Rect.Right;
        if (f.side == siDVDBox && label.DVDSide && label.DVDSide->Spine)
            left = label.DVDSide->Spine->Rect.Right;
        else if (f.side == siSleeve)
            right = side->Rect.Right / 2;
        text->Rect = TRect(left, 0, right, 2 * text->Rect.Bottom);
        SetTitleText(*text, title, rec.TitleFont);
        side->Objects->Add(std::move(text));
    }

    if (rec.TitleOnSpines) {
        TCDObject *spines[] = {label.BackSide ? label.BackSide->Spine.get() : nullptr,
                               label.DVDSide ? label.DVDSide->Spine.get() : nullptr};
        for (TCDObject *spine : spines)
            if (auto *text = dynamic_cast<TCDText *>(spine))
                text->SetText(title);
    }

    for (const auto &[flag, index] : {std::pair{rec.TitleOnDisc, siDisc}, std::pair{rec.TitleOnBusiness, siBusinessCard}}) {
        TCDSide *side = flag ? label.GetSide(index) : nullptr;
        if (!side || !side->Objects)
            continue;
        if (TCDText *placeholder = TitlePlaceholder(*side, true)) {
            SetTitleText(*placeholder, title, rec.TitleFont);
            continue;
        }
        auto circled = std::make_unique<TCDCircledText>(side);
        circled->Rect = side->Rect.Inflate(-20, -20);
        SetTitleText(*circled, title, rec.TitleFont);
        side->Objects->Add(std::move(circled));
    }
}

void SetWizardBackgrounds(TCDLabel &label, const TNewWizardRec &rec)
{
    const std::pair<uint8_t, TSideIndex> sides[] = {
        {rec.BackOnFront, siFront},     {rec.BackOnInside, siInside},        {rec.BackOnBack, siBack},
        {rec.BackOnDisc, siDisc},       {rec.BackOnDVDBox, siDVDBox},        {rec.BackOnBooklet, siBooklet},
        {rec.BackOnBusiness, siBusinessCard}, {rec.BackOnSleeve, siSleeve}, {rec.BackOnAnySize, siAnySize},
    };
    const QString file = rec.GetBackgroundFile();
    const bool exists = !file.isEmpty() && QFileInfo(file).isFile();
    // The picture is read once and copied to each side.
    std::unique_ptr<TCDImage> loaded;
    bool failed = false;
    for (const auto &[flag, index] : sides) {
        TCDSide *side = flag ? label.GetSide(index) : nullptr;
        if (!side)
            continue;
        side->SetBackground(nullptr);
        if (!exists || failed)
            continue;
        auto picture = std::make_unique<TCDImage>(side);
        if (!loaded) {
            if (!picture->LoadFromFile(file, false)) {
                failed = true; // reported by the loader
                continue;
            }
            picture->SetTiled(rec.Tiled != 0);
            loaded = std::make_unique<TCDImage>(side);
            loaded->Assign(*picture);
        } else {
            picture->Assign(*loaded);
        }
        side->SetBackgroundExcludesSpines(false);
        side->SetBackground(std::move(picture));
    }
}

bool ApplyNewWizardChoices(TDocumentManager &documents, const TNewWizardRec &rec)
{
    auto *main = qobject_cast<TfrmVelmoraMain *>(documents.parent());
    if (rec.UseLayout) {
        if (!documents.OpenDocument(TemplatesFolder() + QStringLiteral("Default.vlt"), 1))
            return false;
        // The toolbox's layout box takes the choice when it offers it; otherwise the
        // layout is looked up in the layouts folder.
        TfrmToolbox *toolbox = main ? main->Toolbox() : nullptr;
        const int item = toolbox ? toolbox->cmbLayout->findText(rec.GetLayoutName()) : -1;
        if (item >= 0) {
            {
                const QSignalBlocker quiet(toolbox->cmbLayout);
                toolbox->cmbLayout->setCurrentIndex(item);
            }
            toolbox->cmbLayoutChange(false);
        } else if (const auto layout = FindLayout(rec.GetLayoutName())) {
            documents.ApplyPrintLayout(documents.ActiveDoc(), *layout, false);
        }
    } else if (!documents.OpenDocument(rec.GetTemplateFile(), 1)) {
        return false;
    }
    TfrmDoc *doc = documents.ActiveDoc();
    if (!doc || !doc->Label())
        return false;

    {
        QWidget *client = main ? main->centralWidget() : nullptr;
        if (client)
            client->setUpdatesEnabled(false);
        {
            // Building the new design is no edit of the user's: reading the drive, the titles
            // and the backgrounds record no step, and the design is not modified.
            TEditScope build(doc, TEditKind::Untracked);
            if (rec.ReadDrive)
                doc->AReadDriveExecute();
            TCDLabel &label = *doc->Label();
            QString title = rec.GetTitle();
            if (rec.ReplaceTitle && IsAudioCD(label.DrivePath) && label.Contents && !label.Contents->IsEmpty())
                title = label.Contents->Name(0);
            AddWizardTitles(label, rec, title);
            SetWizardBackgrounds(label, rec);
        }
        if (client)
            client->setUpdatesEnabled(true);
    }
    // The history starts with the design as built, so undoing a first edit never takes
    // away the layout's sizes, the title or the background.
    doc->ResetUndo();
    documents.UpdateSideActions();
    doc->UpdateCommandStates();

    if (rec.SaveImmediately)
        documents.Save(doc);
    if (rec.PrintImmediately && main)
        if (QAction *print = main->Action(TActionId::APrint); print && print->isEnabled())
            print->trigger();
    return true;
}
