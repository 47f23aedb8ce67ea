/*
 * Resolves help contexts to HTML pages through two constant tables and opens the page in the
 * desktop's browser. A request arrives as a number; ShowHelp replaces a negative one with the
 * active context, finds the file, checks that it exists and only then hands its address over.
 * HelpContextOf works the other way round, from a widget to a number, by walking up its parents.
 * InstallHelpKey puts one event filter on the application, which feeds F1 into ShowHelp.
 */
#include "editor/about/Help.h"

#include "editor/language/LanguageDispatcher.h"
#include "editor/services/DialogServices.h"
#include "editor/startup/ProgramData.h"
#include "model/globals/WebPage.h"
#include "model/services/ModelServices.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <array>

namespace {
// Contents first; a page may have more than one context (the first is its own).
constexpr std::array<THelpTopic, 20> kTopics{{
    {hcContents, "index.html"},
    {hcGettingStarted, "getting-started.html"},
    {hcSidesAndObjects, "sides-and-objects.html"},
    {hcTexts, "texts.html"},
    {hcPictures, "pictures-and-effects.html"},
    {hcPrinting, "printing-and-layouts.html"},
    {hcMergeFields, "merge-fields.html"},
    {hcDiscContents, "disc-contents.html"},
    {hcOptions, "options.html"},
    // The contexts the drive selection and the contents editor pass themselves.
    {1260, "disc-contents.html"},
    {1630, "disc-contents.html"},
    // The options window and its five pages.
    {1640, "options.html"},
    {1650, "options.html", "general"},
    {1660, "options.html", "editing"},
    {1670, "options.html", "defaults"},
    {1680, "options.html", "print"},
    {1690, "options.html", "cddb"},
    // The text editor's, one section of the texts page per kind of text.
    {hcPlainText, "texts.html", "texts"},
    {hcSpineText, "texts.html", "spines"},
    {hcCircledText, "texts.html", "circled"},
}};

// The first matching row wins. A context without a row falls back to row 0, so the contents page
// must stay first: 1650 gives options.html with section "general", while 1234 gives index.html.
// The reference points into the constant table and stays valid.
const THelpTopic &Topic(int context)
{
    for (const THelpTopic &t : kTopics)
        if (t.Context == context)
            return t;
    return kTopics[0];
}

// The array size has to follow the rows: too many rows do not compile, but too few leave zeroed
// entries with a null name at the end.
constexpr std::array<TWindowHelp, 31> kWindows{{
    {"frmVelmoraMain", hcGettingStarted},
    {"frmNewWizard", hcGettingStarted},
    {"frmAbout", hcGettingStarted},
    {"TipOfTheDay", hcGettingStarted},
    {"frmDoc", hcSidesAndObjects},
    {"frmToolbox", hcSidesAndObjects},
    {"frmEditShape", hcSidesAndObjects},
    {"frmLabelProperties", hcSidesAndObjects},
    {"frmTextEdit", hcTexts},
    {"frmPicProp", hcPictures},
    {"frmPicResize", hcPictures},
    {"frmImgTransform", hcPictures},
    {"frmImageBrowser", hcPictures},
    {"frmDownloadProgress", hcPictures},
    {"frmManageFavorites", hcPictures},
    {"frmLargePictureAsk", hcPictures},
    {"frmScan", hcPictures},
    {"PrintLayoutForm", hcPrinting},
    {"frmPrintPreview", hcPrinting},
    {"frmGridLayout", hcPrinting},
    {"frmCorrectSize", hcPrinting},
    {"frmMyInputQuery", hcPrinting},
    {"frmGetResolution", hcPrinting},
    {"frmFieldsEditor", hcMergeFields},
    {"frmFileList", hcDiscContents},
    {"frmCDDBDlg", hcDiscContents},
    {"frmSelectDrive", hcDiscContents},
    {"frmChooseAlbum", hcDiscContents},
    {"frmOptions", hcOptions},
    {"frmConfigWizard", hcOptions},
    {"frmLanguage", hcOptions},
}};

// Needs a non-null widget. The name must match exactly, case included; 0 tells HelpContextOf to go
// on with the parent.
int WindowContext(const QWidget *widget)
{
    const QString name = widget->objectName();
    for (const TWindowHelp &w : kWindows)
        if (name == QLatin1String(w.WindowName))
            return w.Context;
    return 0;
}

// F1 reaches the focused control first when no command of the window takes the key.
class THelpKeyFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter sits on the application and so also sees keys delivered to objects that are
        // no widgets; the type test leaves those alone. Shift+F1 and other combinations pass
        // through.
        if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
                ShowHelp(-1);
                // Consuming the key matters: an unaccepted key press travels on to the parent
                // widget and would pass this filter again, opening the page once more.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

std::span<const THelpTopic> HelpTopics()
{
    return kTopics;
}

std::span<const TWindowHelp> WindowHelpContexts()
{
    return kWindows;
}

int HelpContextOf(const QWidget *widget)
{
    // At each level the property goes before the window table, and a property of 0 counts as none.
    // A control on a page with property 1650 inside frmOptions thus gets 1650, not hcOptions. The
    // walk crosses from a dialog to its owner window, so a dialog without a context takes its
    // owner's.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant own = w->property(kHelpContextProperty);
        if (own.isValid() && own.toInt() != 0)
            return own.toInt();
        if (const int context = WindowContext(w))
            return context;
    }
    return 0;
}

QString HelpFolder()
{
    return SeedFolder() + QStringLiteral("help/");
}

QString HelpPage(int context)
{
    return HelpFolder() + QLatin1String(Topic(context).Page);
}

QString HelpUrl(int context)
{
    QUrl url = QUrl::fromLocalFile(HelpPage(context));
    // The section is set as a fragment after the path is converted, as a "#" within a local path
    // would be escaped. Context 1650 ends in "options.html#general".
    if (const char *section = Topic(context).Section)
        url.setFragment(QLatin1String(section));
    return url.toString();
}

QString HelpText(const char *id)
{
    static const QHash<QString, QString> english{
        {QStringLiteral("IDS_0"), QStringLiteral("The help page \"%s\" is missing: the help is not installed.")},
        {QStringLiteral("IDS_1"),
         QStringLiteral("The help cannot be shown: no web browser could be started to open it.\n\n"
                        "You can open the help page yourself:\n%s")},
    };
    // The English text goes along as the default; an id outside the table has an empty one.
    const QString key = QLatin1String(id);
    return TLanguageDispatcher::Instance().Text(QLatin1String(kHelpWindowName), key, english.value(key));
}

void ShowHelp(int context)
{
    // Only negative values ask for the active context; 0 is a real request for the contents page.
    if (context < 0)
        context = ActiveHelpContext();
    const QString page = HelpPage(context);
    if (!QFileInfo(page).isFile()) {
        Dialogs().ShowError(QApplication::activeWindow(), HelpText("IDS_0").replace(QStringLiteral("%s"), page));
        return;
    }
    // With no browser (or none that starts) the user still learns where the page is.
    if (!Services().OpenUrl(HelpUrl(context)))
        Dialogs().ShowError(QApplication::activeWindow(), HelpText("IDS_1").replace(QStringLiteral("%s"), page));
}

void InstallHelpKey()
{
    static THelpKeyFilter *filter = nullptr;
    // A second call does nothing. A call before the application object exists leaves the pointer
    // null, so a later call can still install the filter.
    if (filter || !qApp)
        return;
    filter = new THelpKeyFilter(qApp);
    qApp->installEventFilter(filter);
}
