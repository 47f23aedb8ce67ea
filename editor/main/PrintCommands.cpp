/*
 * Connects three main-window actions to the print dialog and the printer setup. APrintExecute
 * finds the active design, makes sure a printer is selected, fills the dialog with side pictures
 * and layouts and runs it modally. After acceptance it either prints the chosen layout or, in
 * dimensions-only mode, takes over that layout's sizes. The callbacks it creates hold references
 * to its own locals, so they are valid only during that call.
 */
#include "editor/main/PrintCommands.h"

#include "editor/document/Doc.h"
#include "editor/document/EditScope.h"
#include "editor/labelprops/LabelProperties.h"
#include "editor/main/DocumentManager.h"
#include "editor/main/VelmoraMain.h"
#include "editor/printdialog/PrintLayoutForm.h"
#include "editor/printdialog/ProgramPrinter.h"
#include "editor/services/DialogServices.h"
#include "model/services/MainTexts.h"
#include "model/document/CDLabel.h"
#include "model/objects/CDObject.h"
#include "model/objects/CDObjectList.h"
#include "model/services/ModelServices.h"
#include "model/settings/RegistryCenter.h"
#include "printing/renderer/PrintLabel.h"
#include "printing/target/PrinterTarget.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtGui/QGuiApplication>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QPushButton>

TPrintCommands::TPrintCommands(TfrmVelmoraMain *main) : QObject(main), m_main(main)
{
    setObjectName(QStringLiteral("PrintCommands"));
    Printer = &ProgramPrinter();
    // An action the main window does not have is skipped. Passing this as the context ends the
    // connection when this object is destroyed.
    auto on = [this](TActionId name, auto slot) {
        if (QAction *a = m_main->Action(name))
            connect(a, &QAction::triggered, this, slot);
    };
    on(TActionId::APrint, [this] { APrintExecute(false); });
    on(TActionId::AGetDimFromLayout, [this] { APrintExecute(true); });
    on(TActionId::APrintSetup, [this] { APrintSetupExecute(); });
}

TfrmDoc *TPrintCommands::ActiveDoc() const
{
    const auto *documents = m_main->findChild<TDocumentManager *>();
    return documents ? documents->ActiveDoc() : nullptr;
}

void TPrintCommands::APrintSetupExecute()
{
    RunPrinterSetup(*Printer, m_main);
}

void TPrintCommands::APrintExecute(bool dimensionsOnly)
{
    TfrmDoc *doc = ActiveDoc();
    if (!doc || !doc->Label())
        return;
    QPrinter &printer = *Printer;
    if (!EnsurePrinterSelected(printer)) {
        Dialogs().ShowError(m_main, m_main->Text(QStringLiteral("IDS_64")));
        return;
    }
    TCDLabel &label = *doc->Label();
    TPrintLayoutForm form(label, printer, m_main);
    form.CompactMode = GetSetting(QStringLiteral("ShowSimplePrint")).toBool();
    // Runs on every way out from here on, cancelling included. The guard is declared after the
    // form and so is destroyed before it, which keeps CompactMode readable.
    const auto done = qScopeGuard([&form, doc] {
        SetSetting(QStringLiteral("ShowSimplePrint"), form.CompactMode);
        doc->RefreshCanvas();
    });

    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Sides count from 0 but dialog items from 1, so side 0 fills item 1. A side that does not
    // exist passes on a null image.
    for (int i = 0; i < kSideCount; ++i) {
        QImage bitmap;
        if (TCDSide *side = label.GetSide(i))
            RenderSideToBitmap(*side, bitmap, 100);
        form.SetItemPicture(i + 1, bitmap);
    }
    form.LastLayoutName = GetSetting(QStringLiteral("LastPrintLayout")).toString();
    form.LoadLayouts();
    QGuiApplication::restoreOverrideCursor();

    form.ResizeDesign = [&label, doc](const TPlacedPrintItem &item) {
        // The scope lasts to the end of the callback, so the new size, the side switch and the
        // object moves all fall within it.
        TEditScope edit(doc);
        // Reverses the numbering above: ID 1 gives side 0. An item without a type gives -1, which
        // skips the side switch, while its size is still applied.
        const int side = item.ItemType ? item.ItemType->ID - 1 : -1;
        label.ApplyPlacedItemSize(item);
        if (side >= 0 && side < kSideCount) {
            label.View().CurrentSideIndex = side;
            doc->SelectionReplaced();
        }
        // Objects of the resized side move inside it unless they may lie outside.
        if (!GetSetting(QStringLiteral("AllowMoveOutside")).toBool())
            if (TCDSide *current = label.CurrentSide(); current && current->Objects)
                for (const auto &object : *current->Objects)
                    object->KeepInsideSide();
    };
    if (dimensionsOnly) {
        form.Button1->hide();
        form.OKB->setText(m_main->Text(QStringLiteral("IDS_6")));
        form.CancelB->setText(m_main->Text(QStringLiteral("IDS_7")));
        form.DimensionsOnly = true;
    }
    Q_EMIT DialogOpened(&form);
    if (Dialogs().RunModal(form) != QDialog::Accepted)
        return;
    // Stored only after acceptance, unlike ShowSimplePrint, which the guard also stores on cancel.
    SetSetting(QStringLiteral("LastPrintLayout"), form.LastLayoutName);
    TPrintLayout *layout = form.SelectedLayout();
    if (!layout)
        return;
    if (dimensionsOnly && frmLabelProperties) {
        // Asked for by the open label properties dialog: its values take the sizes.
        frmLabelProperties->ApplyLayoutSizesToDialog(*layout);
        return;
    }
    if (dimensionsOnly) {
        TEditScope edit(doc);
        label.ApplyLayoutSizes(*layout);
        if (auto *documents = m_main->findChild<TDocumentManager *>())
            documents->UpdateSideActions();
        return;
    }
    // A false result ends the command before a print target is created.
    if (!ChoosePrintFile(printer, label.FileName))
        return;
    PrinterTarget target(printer);
    try {
        PrintLabel(label, *layout, form.Copies(), target);
    } catch (const PrintError &error) {
        // Only PrintError becomes a message here; other exceptions pass on to the caller.
        Dialogs().ShowError(m_main, TranslatedCause(QString::fromLocal8Bit(error.what())));
    }
}
