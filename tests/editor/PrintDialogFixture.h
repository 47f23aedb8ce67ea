// The print dialog over a design in temporary folders, its printer writing a PDF file
// there, and the main window with its print commands; shared by the print dialog's tests.
#pragma once

#include "ShellTestSupport.h"
#include "support/TestServices.h"
#include "support/UserInput.h"

#include "editor/main/DocumentManager.h"
#include "editor/main/PrintCommands.h"
#include "editor/main/VelmoraMain.h"
#include "editor/printdialog/PrintLayoutForm.h"
#include "model/document/CDLabel.h"
#include "model/globals/DataFolders.h"
#include "model/services/ModelServices.h"
#include "platform/ScreenMetrics.h"

#include <QtCore/QDir>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QTreeWidget>

#include <memory>

// Gives the dialog a plain picture of each label type's size in the design, as the
// editor gives it the rendered sides.
inline void GiveSidePictures(TPrintLayoutForm &form, TCDLabel &label, const QColor &colour = QColor(0, 160, 0))
{
    for (int id = 1; id <= 10; ++id) {
        QImage picture;
        if (TCDSide *side = label.GetSide(id - 1))
            picture = QImage(int(side->PrintWidth() * ScreenPPI()), int(side->PrintHeight() * ScreenPPI()),
                             QImage::Format_RGB32);
        if (!picture.isNull())
            picture.fill(colour);
        form.SetItemPicture(id, picture);
    }
}

// The list's entry with the caption in its first column.
inline QTreeWidgetItem *Entry(QTreeWidget *list, const QString &caption)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == caption)
            return list->topLevelItem(i);
    return nullptr;
}

// Clicks a list entry where it shows, scrolling to it first as a user would.
inline void ClickEntry(QTreeWidget *list, QTreeWidgetItem *entry)
{
    list->scrollToItem(entry);
    UserInput::Click(list->viewport(), list->visualItemRect(entry).center());
}

// The dialog by itself over a design; the layouts folder made, the printer writing
// sheet.pdf in the test's folder.
struct PrintFormFixture
{
    PrintFormFixture()
    {
        QDir().mkpath(LayoutsFolder());
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folders.Path(QStringLiteral("sheet.pdf")));
    }
    static void Write(const QString &file, const QByteArray &xml) { TempFolders::Write(LayoutsFolder() + file, xml); }
    // A new dialog over the design with a picture of each label type, not yet shown.
    TPrintLayoutForm &NewForm(const QColor &colour = QColor(0, 160, 0))
    {
        form = std::make_unique<TPrintLayoutForm>(label, printer);
        GiveSidePictures(*form, label, colour);
        return *form;
    }
    // The dialog's layout of that name, or null.
    TPrintLayout *Layout(const QString &name) const
    {
        for (const auto &layout : form->Layouts)
            if (layout->Name == name)
                return layout.get();
        return nullptr;
    }

    TempFolders folders;
    TestServices services;
    RecordingDialogs dialogs;
    TCDLabel label;
    QPrinter printer{QPrinter::HighResolution};
    std::unique_ptr<TPrintLayoutForm> form;
};

// The main window over a new design, with its print commands printing to `printer` as a
// PDF; the layouts folder made and the print tutorial's balloons seen.
struct PrintMainFixture
{
    PrintMainFixture()
    {
        QDir().mkpath(LayoutsFolder());
        SetSetting(QStringLiteral("TutPrint"), false);
        printer.setOutputFormat(QPrinter::PdfFormat);
        main = std::make_unique<TfrmVelmoraMain>();
        documents = new TDocumentManager(main.get());
        commands = new TPrintCommands(main.get());
        documents->ANewExecute();
        commands->Printer = &printer;
    }

    TempFolders folders;
    RecordingDialogs dialogs;
    QPrinter printer{QPrinter::HighResolution};
    std::unique_ptr<TfrmVelmoraMain> main;
    TDocumentManager *documents = nullptr;
    TPrintCommands *commands = nullptr;
};
