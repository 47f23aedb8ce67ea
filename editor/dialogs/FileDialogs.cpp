#include "editor/dialogs/FileDialogs.h"

#include "editor/services/DialogServices.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFileDialog>

QStringList FileDialogNameFilters(const QString &filter)
{
    const QString source = filter.isEmpty() ? QStringLiteral("All files (*.*)|*.*") : filter;
    const QStringList parts = source.split(QLatin1Char('|'));
    QStringList result;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (QString p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            p = p.trimmed();
            // "*.*" means every file, also those without a dot.
            patterns << (p == QLatin1String("*.*") ? QStringLiteral("*") : p);
        }
        result << parts[i].trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    if (parts.size() == 1)
        result << parts[0];
    return result;
}

QString TrimInitialDir(const QString &dir)
{
    if (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        return dir.left(dir.size() - 1);
    return dir;
}

void PrepareFileDialog(QFileDialog &dialog, const QString &fileName, const QString &filter,
                       const QString &defaultExt, const QString &title, const QString &initialDir, bool save,
                       int filterIndex)
{
    dialog.setObjectName(save ? QStringLiteral("SaveDialog") : QStringLiteral("OpenDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // No existence demands: a typed missing name is returned and the caller reports it.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !save);
    dialog.setWindowTitle(title);
    dialog.setLabelText(QFileDialog::FileType, QApplication::translate("FileDialogs", "Files of type:"));
    dialog.setLabelText(QFileDialog::FileName, QApplication::translate("FileDialogs", "File name:"));
    dialog.setLabelText(QFileDialog::LookIn, QApplication::translate("FileDialogs", "Look in:"));
    dialog.setLabelText(QFileDialog::Reject, QApplication::translate("FileDialogs", "Cancel"));
    dialog.setLabelText(QFileDialog::Accept, save ? QApplication::translate("FileDialogs", "&Save")
                                                  : QApplication::translate("FileDialogs", "Open"));
    const QStringList filters = FileDialogNameFilters(filter);
    dialog.setNameFilters(filters);
    if (filterIndex >= 0) {
        const int index = std::max(1, filterIndex);
        if (index <= filters.size())
            dialog.selectNameFilter(filters.at(index - 1));
    }
    dialog.setDefaultSuffix(defaultExt);
    const QString dir = TrimInitialDir(initialDir);
    if (!dir.isEmpty())
        dialog.setDirectory(dir);
    // A pattern such as "*.vlm" as the starting name only sets the filter's mood; a real
    // name is preselected in its folder.
    if (!fileName.isEmpty() && !fileName.contains(QLatin1Char('*'))) {
        const QFileInfo info(fileName);
        if (info.isAbsolute())
            dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
}

namespace {

bool Run(QString &fileName, int *filterIndex, const QString &filter, const QString &defaultExt,
         const QString &title, const QString &initialDir, bool save)
{
    QFileDialog dialog(QApplication::activeWindow());
    PrepareFileDialog(dialog, fileName, filter, defaultExt, title, initialDir, save,
                      filterIndex ? *filterIndex : -1);
    if (Dialogs().RunModal(dialog) != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return false;
    fileName = chosen.first();
    if (filterIndex) {
        const int at = int(dialog.nameFilters().indexOf(dialog.selectedNameFilter()));
        *filterIndex = at < 0 ? 1 : at + 1;
    }
    return true;
}

} // namespace

bool ExecuteFileDialog(QString &fileName, const QString &filter, const QString &defaultExt, const QString &title,
                       const QString &initialDir, bool save)
{
    return Run(fileName, nullptr, filter, defaultExt, title, initialDir, save);
}

bool ExecutePictureFileDialog(QString &fileName, int &filterIndex, const QString &filter, const QString &defaultExt,
                              const QString &title, const QString &initialDir, bool save)
{
    return Run(fileName, &filterIndex, filter, defaultExt, title, initialDir, save);
}

bool ExecuteOpenDialog(QString &fileName, const TFileDialogSetup &d)
{
    return ExecuteFileDialog(fileName, d.Filter, d.DefaultExt, d.Title, d.InitialDir, false);
}

bool ExecuteSaveDialog(QString &fileName, const TFileDialogSetup &d)
{
    return ExecuteFileDialog(fileName, d.Filter, d.DefaultExt, d.Title, d.InitialDir, true);
}

bool ExecuteOpenPictureDialog(QString &fileName, TFileDialogSetup &d)
{
    int index = d.FilterIndex;
    if (!ExecutePictureFileDialog(fileName, index, d.Filter, d.DefaultExt, d.Title, d.InitialDir, false))
        return false;
    d.FilterIndex = index;
    return true;
}

bool ExecuteSavePictureDialog(QString &fileName, TFileDialogSetup &d)
{
    int index = d.FilterIndex;
    if (!ExecutePictureFileDialog(fileName, index, d.Filter, d.DefaultExt, d.Title, d.InitialDir, true))
        return false;
    d.FilterIndex = index;
    return true;
}

TFileDialogSetup &OpenPictureSetup()
{
    static TFileDialogSetup setup = [] {
        TFileDialogSetup s;
        s.Title = QStringLiteral("Open Picture");
        s.Filter = QStringLiteral(
            "All pictures|*.bmp;*.jpg;*.jpeg;*.png;*.gif;*.pcx;*.tga;*.tif;*.tiff;*.emf;*.wmf;*.pdf;*.ico|"
            "All files|*");
        return s;
    }();
    return setup;
}
