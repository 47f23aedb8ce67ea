#include "editor/dialogs/FileDialogs.h"

#include "editor/dialogs/PicturePreview.h"
#include "editor/dialogs/TitleFit.h"
#include "editor/language/LanguageDispatcher.h"
#include "editor/services/DialogServices.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QLocale>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QListView>
#include <QtWidgets/QFileIconProvider>
#include <QtGui/QFileSystemModel>
#include <QtGui/QFontMetrics>
#include <QtGui/QScreen>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTreeView>
#include <unistd.h>
#include <QtWidgets/QMessageBox>

namespace {

const char *const kMainWindow = "frmVelmoraMain";
const char *const kNameTooLong = "The name \"%s\" is too long for a file in this folder: it may hold at most %d bytes "
                                 "(a letter outside English takes two to four).";

const char *const kDocumentFilter =
    "Velmora Files (*.vlm)|*.vlm|Tessaly Files (*.tsy)|*.tsy|Velmora Template Files (*.vlt)|*.vlt|"
    "All Supported Files (*.vlm; *.tsy; *.vlt)|*.vlm;*.tsy;*.vlt|All Files (*.*)|*.*";
// The picture types the program reads; the export adds PDF after JPEG.
const char *const kOpenPictureFilter =
    "All (*.bmp; *.jpg; *.jpeg; *.png; *.pcx; *.pcc; *.tga; *.vst; *.afi;*.tif; *.tiff; *.ico; *.wmf; *.emf)|"
    "*.bmp;*.jpg;*.jpeg;*.png;*.pcx;*.pcc;*.tga;*.vst;*.afi;*.tif;*.tiff;*.ico;*.wmf;*.emf|"
    "Bitmap Image (*.bmp)|*.bmp|Jpeg Image (*.jpg; *.jpeg)|*.jpg;*.jpeg|PNG Image (*.png)|*.png|"
    "PCX Image (*.pcx; *.pcc)|*.pcx;*.pcc|TGA Image (*.tga; *.vst; *.afi)|*.tga;*.vst;*.afi|"
    "TIFF Image (*.tif; *.tiff)|*.tif;*.tiff|Windows Icon (*.ico)|*.ico|Windows Metafile (*.wmf; *.emf)|*.wmf;*.emf";
const char *const kExportFilter =
    "All (*.jpg; *.jpeg; *.png; *.pdf; *.bmp; *.pcx; *.pcc; *.tga; *.vst; *.afi; *.tif; *.tiff; *.ico; *.wmf; *.emf)|"
    "*.jpg;*.jpeg;*.png;*.pdf;*.bmp;*.pcx;*.pcc;*.tga;*.vst;*.afi;*.tif;*.tiff;*.ico;*.wmf;*.emf|"
    "Bitmap Image (*.bmp)|*.bmp|Jpeg Image (*.jpg; *.jpeg)|*.jpg;*.jpeg|PDF File (*.pdf)|*.pdf|"
    "PNG Image (*.png)|*.png|PCX Image (*.pcx; *.pcc)|*.pcx;*.pcc|TGA Image (*.tga; *.vst; *.afi)|*.tga;*.vst;*.afi|"
    "TIFF Image (*.tif; *.tiff)|*.tif;*.tiff|Windows Icon (*.ico)|*.ico|Windows Metafile (*.wmf; *.emf)|*.wmf;*.emf";

struct TDesignedDialog
{
    const char *Window;
    const char *Name;
    const char *Title;
    bool TranslatedTitle; // the picture dialogs keep their English titles
    const char *Filter;
    const char *DefaultExt;
    const char *FileName;
};

const TDesignedDialog kDesignedDialogs[] = {
    {kMainWindow, "OD", "Open Velmora file", true, kDocumentFilter, "vlm", "*.vlm"},
    {kMainWindow, "OTD", "Open Velmora file", true, "Velmora Template Files (*.vlt)|*.vlt|All Files (*.*)|*.*", "vlt",
     "*.vlt"},
    {kMainWindow, "SD", "Save Velmora file", true, kDocumentFilter, "vlm", "*.vlm"},
    {kMainWindow, "OPD", "Open picture", false, kOpenPictureFilter, "", ""},
    {kMainWindow, "SPD", "Export side graphic to file", false, kExportFilter, "jpg", ""},
    {"PrintLayoutForm", "OD", "Open Velmora file", true, "XML file|*.xml", "xml", "*.xml"},
    {"PrintLayoutForm", "SD", "Save Velmora file", true, "XML file|*.xml", "xml", "*.xml"},
};

const TDesignedDialog *FindDesign(const QString &window, const QString &name)
{
    for (const TDesignedDialog &d : kDesignedDialogs)
        if (window == QLatin1String(d.Window) && name == QLatin1String(d.Name))
            return &d;
    return nullptr;
}

// A standard caption of the file dialogs in the active language; the English key is
// also the English text, except for the save button's "&Save".
QString Caption(const char *key, const char *english = nullptr)
{
    return TLanguageDispatcher::Instance().Text(QLatin1String(kMainWindow),
                                                QStringLiteral("FileDialog.") + QLatin1String(key),
                                                QLatin1String(english ? english : key));
}

// The file dialogs' type names: the desktop's for files, the program's for folders (in
// the active language, which Qt's own "Folder" does not follow).
class TTypeNames : public QFileIconProvider
{
public:
    QString type(const QFileInfo &info) const override
    {
        if (info.isDir() && !info.isRoot())
            return Caption("Folder");
        return QFileIconProvider::type(info);
    }
};

TTypeNames &TypeNames()
{
    static TTypeNames names;
    return names;
}

} // namespace

QString FileTypeName(const QFileInfo &info)
{
    return TypeNames().type(info);
}

TFileDialogSetup DesignedFileDialog(const QString &window, const QString &name)
{
    TFileDialogSetup setup;
    if (const TDesignedDialog *d = FindDesign(window, name)) {
        setup.Title = QLatin1String(d->Title);
        setup.Filter = QLatin1String(d->Filter);
        setup.DefaultExt = QLatin1String(d->DefaultExt);
        setup.FileName = QLatin1String(d->FileName);
    }
    setup.Window = window;
    setup.Name = name;
    return setup;
}

QString ShownTitle(const TFileDialogSetup &dialog)
{
    if (dialog.Name.isEmpty())
        return dialog.Title;
    const TDesignedDialog *design = FindDesign(dialog.Window, dialog.Name);
    if (design && !design->TranslatedTitle)
        return dialog.Title;
    return TLanguageDispatcher::Instance().Text(dialog.Window, dialog.Name + QStringLiteral(".Title"), dialog.Title);
}

QString ShownFilter(const TFileDialogSetup &dialog)
{
    if (dialog.Name.isEmpty())
        return dialog.Filter;
    const QString text =
        TLanguageDispatcher::Instance().Text(dialog.Window, dialog.Name + QStringLiteral(".Filter"), dialog.Filter);
    // A translated filter must keep the design's entries: one that does not is unusable
    // for the filter index the program stores, so the English filter is kept.
    return text.count(QLatin1Char('|')) == dialog.Filter.count(QLatin1Char('|')) ? text : dialog.Filter;
}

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

namespace {

// The extensions an entry of the dialog's filter names ("desc (*.jpg *.jpeg)" gives jpg and
// jpeg); none for "*" and other patterns that are not one extension.
QStringList FilterExtensions(const QString &nameFilter)
{
    QStringList extensions;
    const qsizetype open = nameFilter.lastIndexOf(QLatin1String(" ("));
    if (open < 0 || !nameFilter.endsWith(QLatin1Char(')')))
        return extensions;
    const QStringList patterns =
        nameFilter.mid(open + 2, nameFilter.size() - open - 3).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &pattern : patterns) {
        const QString extension = pattern.mid(2);
        if (pattern.startsWith(QLatin1String("*.")) && !extension.isEmpty() &&
            !extension.contains(QLatin1Char('*')) && !extension.contains(QLatin1Char('?')))
            extensions << extension;
    }
    return extensions;
}

// The extension a name typed without one gets: the dialog's default when the chosen type
// takes it (or names no extension), else the chosen type's first one.
QString SuffixForFilter(const QString &nameFilter, const QString &defaultExt)
{
    const QStringList extensions = FilterExtensions(nameFilter);
    if (extensions.isEmpty() || extensions.contains(defaultExt, Qt::CaseInsensitive))
        return defaultExt;
    return extensions.first();
}

// The filter entry the dialog shows as chosen, with its patterns.
QString ChosenNameFilter(const QFileDialog &dialog)
{
    const QString selected = dialog.selectedNameFilter();
    for (const QString &f : dialog.nameFilters())
        if (f == selected || f.left(f.lastIndexOf(QLatin1String(" ("))).simplified() == selected)
            return f;
    return selected;
}

const char *const kDefaultExtProperty = "velmoraDefaultExt";

// The chosen type decides the extension a name without one gets.
void FollowChosenType(QFileDialog &dialog)
{
    dialog.setDefaultSuffix(
        SuffixForFilter(ChosenNameFilter(dialog), dialog.property(kDefaultExtProperty).toString()));
}

} // namespace

void PrepareFileDialog(QFileDialog &dialog, const QString &fileName, const QString &filter,
                       const QString &defaultExt, const QString &title, const QString &initialDir, bool save,
                       int filterIndex)
{
    dialog.setObjectName(save ? QStringLiteral("SaveDialog") : QStringLiteral("OpenDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setIconProvider(&TypeNames());
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // No existence demands: a typed missing name is returned and the caller reports it.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !save);
    dialog.setWindowTitle(title);
    // Save dialogs show the open dialog's captions; only the OK button says "Save".
    dialog.setLabelText(QFileDialog::FileType, Caption("Files of type:"));
    dialog.setLabelText(QFileDialog::FileName, Caption("File name:"));
    dialog.setLabelText(QFileDialog::LookIn, Caption("Look in:"));
    dialog.setLabelText(QFileDialog::Reject, Caption("Cancel"));
    dialog.setLabelText(QFileDialog::Accept, save ? Caption("Save", "&Save") : Caption("Open"));
    // The descriptions already name their patterns, as the filters are written; the
    // patterns Qt needs for matching are kept out of sight.
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    const QStringList filters = FileDialogNameFilters(filter);
    dialog.setNameFilters(filters);
    if (filterIndex >= 0) {
        const int index = std::max(1, filterIndex);
        if (index <= filters.size())
            dialog.selectNameFilter(filters.at(index - 1));
    }
    dialog.setProperty(kDefaultExtProperty, defaultExt);
    FollowChosenType(dialog);
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog] { FollowChosenType(dialog); });
    const QString dir = TrimInitialDir(initialDir);
    if (!dir.isEmpty())
        dialog.setDirectory(dir);
    // A pattern such as "*.vlm" stands in the name box, selected, so that the name typed
    // replaces it; a real name is preselected in its folder.
    if (IsFileNamePattern(fileName)) {
        if (auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
            edit->setText(fileName);
            edit->selectAll();
        }
    } else if (!fileName.isEmpty()) {
        const QFileInfo info(fileName);
        if (info.isAbsolute())
            dialog.setDirectory(info.absolutePath());
        QString name = info.fileName();
        // The name proposed for saving follows the type the user chose last (the picture
        // dialogs keep it): "exp1.jpg" is proposed as "exp1.png" when the dialog starts
        // with PNG. Other dialogs start with their first type, which no one chose.
        const QStringList extensions = FilterExtensions(ChosenNameFilter(dialog));
        const QString suffix = info.suffix();
        if (save && filterIndex >= 0 && !suffix.isEmpty() && !extensions.isEmpty() &&
            !extensions.contains(suffix, Qt::CaseInsensitive))
            name = name.left(name.size() - suffix.size()) + dialog.defaultSuffix();
        dialog.selectFile(name);
    }
}

bool IsFileNamePattern(const QString &name)
{
    const QString file = QFileInfo(name).fileName();
    return file.contains(QLatin1Char('*')) || file.contains(QLatin1Char('?'));
}

namespace {

// The longest file name, in bytes, that a folder takes (its nearest existing folder's).
int NameMax(QString folder)
{
    while (!QFileInfo(folder).isDir() && QFileInfo(folder).path() != folder)
        folder = QFileInfo(folder).path();
    const long most = pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return most > 0 ? int(most) : 255;
}

// Enter on a pattern in the name box is never taken as a file's name: the dialog stays
// open with the pattern selected for the name to be typed over it. Replacing a file is
// asked in a box of the program's, as wide as its title.
class TFileDialog : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;
    void accept() override
    {
        auto *edit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (edit && IsFileNamePattern(edit->text().trimmed())) {
            edit->selectAll();
            return;
        }
        const QStringList files = selectedFiles();
        const QFileInfo info(files.value(0));
        // A name longer than the folder takes is told, and the dialog stays open to
        // shorten it (the dialog by itself would just not close).
        if (!files.isEmpty() && !info.exists()) {
            const int most = NameMax(info.absolutePath());
            if (QFile::encodeName(info.fileName()).size() > most) {
                Dialogs().ShowError(this, Caption("Name too long", kNameTooLong)
                                              .replace(QLatin1String("%s"), info.fileName())
                                              .replace(QLatin1String("%d"), QString::number(most)));
                if (edit)
                    edit->selectAll();
                return;
            }
        }
        const bool ask = acceptMode() == AcceptSave && !testOption(DontConfirmOverwrite) && !files.isEmpty() &&
                         info.exists() && !info.isDir();
        if (ask && !AskReplace(info.fileName()))
            return;
        // Asked already: the dialog's own question is not asked again.
        const bool confirm = testOption(DontConfirmOverwrite);
        setOption(DontConfirmOverwrite, confirm || ask);
        QFileDialog::accept();
        setOption(DontConfirmOverwrite, confirm);
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QFileDialog::showEvent(event);
        FitColumns();
        FitPlaces();
        // The columns are shown whole beside the picture panel and the places: the dialog
        // grows by what they lack, within the screen.
        auto *tree = findChild<QTreeView *>(QStringLiteral("treeView"));
        if (!tree || m_widened)
            return;
        m_widened = true;
        int columns = 0;
        for (int c = 0; c < tree->header()->count(); ++c)
            if (!tree->header()->isSectionHidden(c))
                columns += tree->header()->sectionSize(c);
        // The views' area: the details view itself is laid out only when it is the one shown.
        auto *area = findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
        const int shown = area ? area->width() : tree->width();
        const int lacking =
            columns + tree->verticalScrollBar()->sizeHint().width() + 2 * tree->frameWidth() + 2 - shown;
        const int room = screen() ? screen()->availableGeometry().width() * 9 / 10 : width();
        if (lacking > 0 && width() < room) {
            const int grown = std::min(width() + lacking, room);
            // Still centred where it was placed.
            move(x() - (grown - width()) / 2, y());
            resize(grown, height());
        }
    }

public:
    // The places beside the folder view as wide as their names ("Ordinateur" is not cut):
    // the splitter gives them what they lack, taken from the folder view.
    void FitPlaces()
    {
        auto *places = findChild<QListView *>(QStringLiteral("sidebar"));
        auto *splitter = findChild<QSplitter *>(QStringLiteral("splitter"));
        if (!places || !splitter || splitter->count() < 2 || !places->model())
            return;
        int need = 0;
        for (int row = 0; row < places->model()->rowCount(places->rootIndex()); ++row)
            need = std::max(need, places->sizeHintForIndex(places->model()->index(row, 0, places->rootIndex())).width());
        need += 2 * places->frameWidth() + places->verticalScrollBar()->sizeHint().width() + 8;
        QList<int> sizes = splitter->sizes();
        const int lacking = need - sizes.at(0);
        if (lacking <= 0 || sizes.at(1) - lacking < 200)
            return;
        sizes[0] += lacking;
        sizes[1] -= lacking;
        splitter->setSizes(sizes);
    }

    // The details view's columns as wide as their texts: sizes, dates and header captions
    // are never cut ("317…tes"). Columns only grow, so a width the user chose stays.
    void FitColumns()
    {
        auto *tree = findChild<QTreeView *>(QStringLiteral("treeView"));
        if (!tree)
            return;
        QHeaderView *header = tree->header();
        const QFontMetrics metrics(tree->font());
        const int padding = 2 * (tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1) + 8;
        // The widest texts the folder model writes in its size and date columns.
        const QLocale locale = QLocale::system();
        const QStringList samples[] = {
            {},
            {locale.formattedDataSize(1023), locale.formattedDataSize(1023 * 1024 + 1013),
             locale.formattedDataSize(qint64(1023) * 1024 * 1024 + 1013 * 1024),
             locale.formattedDataSize(qint64(1023) * 1024 * 1024 * 1024 + qint64(1013) * 1024 * 1024)},
            {},
            {locale.toString(QDateTime(QDate(2028, 12, 28), QTime(23, 58, 58)), QLocale::ShortFormat),
             locale.toString(QDateTime(QDate(2028, 5, 28), QTime(23, 58, 58)), QLocale::ShortFormat)},
        };
        for (int c = 1; c < header->count(); ++c) {
            int need = std::max(header->sectionSizeHint(c), static_cast<QAbstractItemView *>(tree)->sizeHintForColumn(c));
            if (c < int(std::size(samples)))
                for (const QString &text : samples[c])
                    need = std::max(need, metrics.horizontalAdvance(text) + padding);
            if (header->sectionSize(c) < need)
                header->resizeSection(c, need);
        }
    }

private:
    bool m_widened = false;

    bool AskReplace(const QString &name)
    {
        QMessageBox box(QMessageBox::Warning, windowTitle(),
                        QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
                            .arg(name),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setObjectName(QStringLiteral("ReplaceQuestion"));
        box.setDefaultButton(QMessageBox::No);
        FitTitle(box);
        return Dialogs().RunModal(box) == QMessageBox::Yes;
    }
};

// The chosen filter (1-based). The dialog names it by the text it shows, the
// description without the patterns, which the filters list is searched for.
int SelectedFilterIndex(const QFileDialog &dialog)
{
    const QString selected = dialog.selectedNameFilter();
    const QStringList filters = dialog.nameFilters();
    for (int i = 0; i < filters.size(); ++i) {
        const QString &f = filters[i];
        if (f == selected || f.left(f.lastIndexOf(QLatin1String(" ("))).simplified() == selected)
            return i + 1;
    }
    return 1;
}

bool Run(QString &fileName, int *filterIndex, const QString &filter, const QString &defaultExt,
         const QString &title, const QString &initialDir, bool save)
{
    TFileDialog dialog(QApplication::activeWindow());
    PrepareFileDialog(dialog, fileName, filter, defaultExt, title, initialDir, save,
                      filterIndex ? *filterIndex : -1);
    // Rows read later may hold wider texts than those shown first.
    if (auto *model = dialog.findChild<QFileSystemModel *>())
        QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog, [&dialog] { dialog.FitColumns(); });
    // The picture dialogs show the chosen picture beside the lists.
    if (filterIndex)
        TPicturePreview::AddTo(dialog);
    if (Dialogs().RunModal(dialog) != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || IsFileNamePattern(chosen.first()))
        return false;
    // A name typed relative to the folder shown ("../x") comes back as a plain full path.
    fileName = QDir::cleanPath(chosen.first());
    if (filterIndex)
        *filterIndex = SelectedFilterIndex(dialog);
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
    return ExecuteFileDialog(fileName, ShownFilter(d), d.DefaultExt, ShownTitle(d), d.InitialDir, false);
}

bool ExecuteSaveDialog(QString &fileName, const TFileDialogSetup &d)
{
    return ExecuteFileDialog(fileName, ShownFilter(d), d.DefaultExt, ShownTitle(d), d.InitialDir, true);
}

bool ExecuteOpenPictureDialog(QString &fileName, TFileDialogSetup &d)
{
    int index = d.FilterIndex;
    if (!ExecutePictureFileDialog(fileName, index, ShownFilter(d), d.DefaultExt, ShownTitle(d), d.InitialDir, false))
        return false;
    d.FilterIndex = index;
    return true;
}

bool ExecuteSavePictureDialog(QString &fileName, TFileDialogSetup &d)
{
    int index = d.FilterIndex;
    if (!ExecutePictureFileDialog(fileName, index, ShownFilter(d), d.DefaultExt, ShownTitle(d), d.InitialDir, true))
        return false;
    d.FilterIndex = index;
    return true;
}

TFileDialogSetup &OpenPictureSetup()
{
    static TFileDialogSetup setup = DesignedFileDialog(QLatin1String(kMainWindow), QStringLiteral("OPD"));
    return setup;
}
