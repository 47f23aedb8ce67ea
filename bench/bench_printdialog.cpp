// Choosing a print layout of 20,000 labels in the print dialog, as a user does: the dialog
// open over a design with a picture for every label type, the layout chosen in the list
// (the labels list filled, the preview scaled and drawn), then a small layout and the big
// one again, and the dialog closed. Each line gives the step's time and the peak resident
// memory so far; the last line the resident memory once the dialog is gone.
#include "BenchTiming.h"
#include "editor/printdialog/LayoutLabels.h"
#include "editor/printdialog/PrintLayoutForm.h"
#include "model/document/CDLabel.h"
#include "model/sides/CDSide.h"
#include "platform/ScreenMetrics.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QApplication>
#include <cstdio>
#include <memory>

namespace {

constexpr int kRows = 100;
constexpr int kColumns = 200;

// Resident memory now, in MB.
double ResidentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// A layout of rows x columns small front labels on a custom page that holds them.
std::unique_ptr<TPrintLayout> GridLayout(const QString &name, int rows, int columns, const TPrintItemArray &types)
{
    auto layout = TPrintLayout::CreateNew(name, 1, LayoutUnitInches, types);
    layout->PrinterPageSize = false;
    layout->CustomPageWidth = 0.5 + columns * 0.12;
    layout->CustomPageHeight = 0.5 + rows * 0.12;
    PlaceGrid(*layout, 1, rows, columns, 0.25, 0.25, 0.1, 0.1, 0.02, 0.02);
    return layout;
}

} // namespace

int main(int argc, char **argv)
{
    // No window is shown and nothing of the user's is read or written.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    QApplication app(argc, argv);

    std::printf("%d labels (%d x %d fronts) in the print dialog\n", kRows * kColumns, kRows, kColumns);
    std::printf("%-46s %9s     %s\n", "step", "time", "peak resident memory");
    std::printf("resident at start %32.1f MB\n", ResidentMb());
    {
        TCDLabel design;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        std::unique_ptr<TPrintLayoutForm> form;
        Time("open the dialog with the design's pictures", [&] {
            form = std::make_unique<TPrintLayoutForm>(design, printer);
            for (int id = 1; id <= 10; ++id) {
                QImage picture;
                if (TCDSide *side = design.GetSide(id - 1))
                    picture = QImage(int(side->PrintWidth() * ScreenPPI()), int(side->PrintHeight() * ScreenPPI()),
                                     QImage::Format_RGB32);
                if (!picture.isNull())
                    picture.fill(QColor(0, 160, 0));
                form->SetItemPicture(id, picture);
            }
            form->Layouts.push_back(GridLayout(QStringLiteral("Big"), kRows, kColumns, form->ItemTypes));
            form->Layouts.push_back(GridLayout(QStringLiteral("Small"), 2, 2, form->ItemTypes));
            form->LastLayoutName = QStringLiteral("Small");
            form->FilterLayouts();
        });
        Time("show it on the layout of 4 labels", [&] {
            form->resize(1000, 700);
            form->show();
            QCoreApplication::processEvents();
        });
        Time("choose the layout of 20,000 labels", [&] {
            form->SelectLayoutByName(QStringLiteral("Big"));
            QCoreApplication::processEvents();
        });
        Time("choose a layout of 4 labels", [&] {
            form->SelectLayoutByName(QStringLiteral("Small"));
            QCoreApplication::processEvents();
        });
        Time("choose the layout of 20,000 labels again", [&] {
            form->SelectLayoutByName(QStringLiteral("Big"));
            QCoreApplication::processEvents();
        });
        std::printf("resident with the dialog open %20.1f MB\n", ResidentMb());
        Time("close the dialog", [&] {
            form->reject();
            form.reset();
            QCoreApplication::processEvents();
        });
    }
    std::printf("resident after the dialog %24.1f MB\n", ResidentMb());
    return 0;
}
