// The shipped French language file against the program's windows: every window's
// built-in English texts (captions, hints, messages) have a French entry, and every
// entry of the file names a text that exists. A window added without its French texts
// fails here with the missing keys listed, ready to be written into the file.
#include "MainWindowFixture.h"
#include "support/UserInput.h"
#include "TestPaths.h"

#include "editor/about/About.h"
#include "editor/about/CheckUpdates.h"
#include "editor/about/ErrorWindow.h"
#include "editor/about/TipOfTheDay.h"
#include "editor/about/TutorialBalloon.h"
#include "editor/contents/CDDBDlg.h"
#include "editor/contents/ChooseAlbum.h"
#include "editor/contents/FileListEditor.h"
#include "editor/contents/SelectDrive.h"
#include "editor/dialogs/FileDialogs.h"
#include "editor/dialogs/GetResolution.h"
#include "editor/document/ScanDialog.h"
#include "editor/imagebrowser/DownloadProgress.h"
#include "editor/imagebrowser/ImageBrowser.h"
#include "editor/imagebrowser/ManageFavorites.h"
#include "editor/labelprops/FieldsEditor.h"
#include "editor/labelprops/LabelProperties.h"
#include "editor/labelprops/NewWizard.h"
#include "editor/language/LanguageDialog.h"
#include "editor/language/LanguageDispatcher.h"
#include "editor/language/LanguageFile.h"
#include "editor/language/WindowTranslator.h"
#include "editor/main/MainCommands.h"
#include "editor/main/PrintCommands.h"
#include "editor/options/ConfigWizard.h"
#include "editor/options/Options.h"
#include "editor/options/OptionsDialogs.h"
#include "editor/picturedialogs/ImgTransform.h"
#include "editor/theme/ThemeSwitcher.h"
#include "editor/picturedialogs/LargePictureAsk.h"
#include "editor/picturedialogs/PicProp.h"
#include "editor/picturedialogs/PicResize.h"
#include "editor/preview/PrintPreview.h"
#include "editor/printdialog/CorrectSize.h"
#include "editor/printdialog/GridLayout.h"
#include "editor/printdialog/MyInputQuery.h"
#include "editor/printdialog/PrintLayoutForm.h"
#include "editor/progress/ProgressDialog.h"
#include "editor/shapedialog/EditShape.h"
#include "editor/texteditor/TextEdit.h"
#include "editor/widgets/FontDialog.h"
#include "model/layouts/PrintLayout.h"
#include "model/objects/CDImage.h"
#include "model/objects/CDShape.h"
#include "model/text/CDText.h"
#include "platform/BinaryStream.h"
#include "printing/target/RecorderTarget.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QtEndian>
#include <QtPrintSupport/QPrinter>
#include <QtTest/QTest>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolButton>

#include <map>

namespace {

// window -> key -> English text
using TTexts = std::map<QString, std::map<QString, QString>>;

void Collect(TTexts &texts, const TWindowTranslator &translator)
{
    const QHash<QString, QString> &builtIn = translator.BuiltInTexts();
    for (auto it = builtIn.cbegin(); it != builtIn.cend(); ++it)
        texts[translator.WindowName()][it.key()] = it.value();
}

// A text only needs a translation when it holds a word: captions such as "X", "%" or a
// number read the same in every language.
bool HoldsWord(const QString &text)
{
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    return word.match(text).hasMatch();
}

// The tooltip an action shows when none was given: its caption without accelerator marks
// and without a closing ellipsis.
QString DefaultToolTip(QString text)
{
    text.remove(QLatin1Char('&'));
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text.trimmed();
}

} // namespace

// Every window of the program, made once with what it needs to be made.
struct TAllWindows
{
    // language: the language file loaded once the main window has chosen its language
    // (English for a fresh profile), before every other window is made; empty for none.
    explicit TAllWindows(const QString &languageFile = QString(), const QString &language = QString())
    {
        if (!languageFile.isEmpty()) {
            TLanguageDispatcher &dispatcher = TLanguageDispatcher::Instance();
            Loaded = dispatcher.LoadFromFile(languageFile, &Error) && dispatcher.SetActiveLanguage(language);
        }
        RegisterOptionsDialogs(*f.main);
        new TPrintCommands(f.main.get());
        new TMainCommands(f.main.get());
        CreateImageBrowser(*f.main);

        auto *image = f.add<TCDImage>(TRect(0, 0, 40, 40));
        auto *shape = f.add<TCDShape>(TRect(0, 0, 40, 40));
        auto *text = f.add<TCDText>(TRect(0, 0, 40, 40));
        printer.setOutputFormat(QPrinter::PdfFormat);
        layout = TPrintLayout::CreateNew(QStringLiteral("Grid"), 1, 0, TPrintItemArray());
        const QImage picture(40, 30, QImage::Format_ARGB32);

        make(new TfrmAbout);
        make(new TfrmUpdateInfo(TUpdateInfo(), false));
        make(new TfrmCheckUpdates(true));
        make(new TfrmErrorWindow);
        make(new TTipOfTheDay);
        make(new TfrmTutorialBalloon);
        make(new TfrmCDDBDlg);
        make(new TfrmChooseAlbum);
        make(new TfrmFileList(*f.doc));
        make(new TfrmSelectDrive);
        make(new TfrmGetResolution);
        make(new TScanDialog);
        make(new TfrmDownloadProgress);
        make(new TfrmManageFavorites);
        make(new TfrmFieldsEditor);
        make(new TfrmLabelProperties);
        make(new TfrmNewWizard);
        make(new TfrmLanguage);
        make(new TfrmConfigWizard);
        make(new TfrmOptions);
        make(new TfrmImgTransform(picture));
        make(new TfrmLargePictureAsk(*image, *f.side()));
        make(new TfrmPicProp(f.doc, *image));
        make(new TfrmPicResize(*image, QSize(40, 30)));
        make(new TfrmPrintPreview(preview));
        make(new TfrmCorrectSize(QStringLiteral("Front")));
        make(new TfrmGridLayout(*layout, f.label()));
        make(new TfrmMyInputQuery);
        make(new TPrintLayoutForm(*f.label(), printer));
        make(new TF_Progress_Dialog);
        make(new TfrmEditShape(f.doc, *shape));
        make(new TfrmTextEdit(f.doc, *text));
        make(new TFontDialog(TFontChoice(), QStringList()));
    }

    // The main window first, then every other window.
    QList<QWidget *> Tops() const
    {
        QList<QWidget *> tops{f.main.get()};
        for (const auto &w : windows)
            tops << w.get();
        return tops;
    }

    TMainWindowFixture f;
    bool Loaded = false;
    QString Error;
    QPrinter printer{QPrinter::HighResolution};
    RecorderTarget preview{300, false};
    std::unique_ptr<TPrintLayout> layout;
    std::vector<std::unique_ptr<QWidget>> windows;

private:
    void make(QWidget *w) { windows.emplace_back(w); }
};

class TestTranslations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void frenchCoversEveryWindow();
    void everyTextHasAKey();
    void namesakesFollowLanguage();
    void captionsFit_data();
    void captionsFit();
    void frenchTips();
    void messagesInFrench_data();
    void messagesInFrench();
};

// Every window of the program is made once, its translation table read, and the table
// compared with the French file.
void TestTranslations::frenchCoversEveryWindow()
{
    TAllWindows all;
    TTexts english;
    for (QWidget *top : all.Tops())
        for (const TWindowTranslator *translator : top->findChildren<TWindowTranslator *>())
            Collect(english, *translator);
    // The file dialogs' titles and types, which belong to the windows that open them; the
    // picture dialogs keep their English titles.
    const struct { const char *window, *name; bool title; } fileDialogs[] = {
        {"frmVelmoraMain", "OD", true},   {"frmVelmoraMain", "OTD", true},  {"frmVelmoraMain", "SD", true},
        {"frmVelmoraMain", "OPD", false}, {"frmVelmoraMain", "SPD", false}, {"PrintLayoutForm", "OD", true},
        {"PrintLayoutForm", "SD", true}};
    for (const auto &d : fileDialogs) {
        const TFileDialogSetup setup = DesignedFileDialog(QLatin1String(d.window), QLatin1String(d.name));
        if (d.title)
            english[setup.Window][setup.Name + QStringLiteral(".Title")] = setup.Title;
        english[setup.Window][setup.Name + QStringLiteral(".Filter")] = setup.Filter;
    }

    // Texts that belong to no window's design: the captions of every file dialog, kept
    // with the main window, and the help's messages.
    for (const char *caption : {"Look in:", "File name:", "Files of type:", "Open", "Cancel", "Save", "Picture:",
                                "(None)", "Preview", "Folder"})
        english[QStringLiteral("frmVelmoraMain")][QStringLiteral("FileDialog.") + QLatin1String(caption)] =
            QLatin1String(caption);
    english[QStringLiteral("frmVelmoraMain")][QStringLiteral("FileDialog.Name too long")] =
        QStringLiteral("The name \"%s\" is too long for a file in this folder");
    english[QStringLiteral("Help")][QStringLiteral("IDS_0")] = QStringLiteral("The help page is missing");
    english[QStringLiteral("Help")][QStringLiteral("IDS_1")] = QStringLiteral("The help cannot be shown");
    // Why a transfer from a web server failed.
    for (int id = 0; id <= 5; ++id)
        english[QStringLiteral("Transfer")][QStringLiteral("IDS_%1").arg(id)] = QStringLiteral("transfer failure");

    TLanguageFile file;
    QString error;
    QVERIFY2(file.Load(QStringLiteral(VELMORA_SOURCE_DIR "/data/French.sil"), &error), qPrintable(error));
    const TLanguageTexts french = file.Texts(QStringLiteral("French"));

    QStringList missing;
    for (const auto &[window, texts] : english) {
        QStringList lines;
        for (const auto &[key, value] : texts)
            if (HoldsWord(value) && french.value(window).value(key).isEmpty())
                lines << key + QStringLiteral(" = ") + QString(value).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        if (!lines.isEmpty())
            missing << QLatin1Char('[') + window + QLatin1Char(']') << lines;
    }
    // An entry for a text no window has: a misspelt key, or a text the window lost.
    QStringList unknown;
    for (auto w = french.cbegin(); w != french.cend(); ++w)
        for (auto k = w.value().cbegin(); k != w.value().cend(); ++k)
            if (!english.count(w.key()) || !english[w.key()].count(k.key()))
                unknown << QLatin1Char('[') + w.key() + QStringLiteral("] ") + k.key();
    unknown.sort();

    // The lists are printed whole (a failure message would be cut short).
    if (!missing.isEmpty())
        qInfo().noquote() << "French.sil lacks these texts:\n" + missing.join(QLatin1Char('\n'));
    if (!unknown.isEmpty())
        qInfo().noquote() << "French.sil holds texts that no window has:\n" + unknown.join(QLatin1Char('\n'));
    QVERIFY2(missing.isEmpty(), "French.sil lacks texts: see the list above");
    QVERIFY2(unknown.isEmpty(), "French.sil holds unknown texts: see the list above");
}

// Every caption, title and hint a window shows is a text of its translation table: a
// component without a name has no key in a language file and would stay English.
void TestTranslations::everyTextHasAKey()
{
    // Texts made at run time from translated messages ("Current version: %s"), and the
    // themes' own names.
    static const QSet<QString> filled{
        "frmCheckUpdates/Label5", "frmErrorWindow/frmErrorWindow", "frmConfigWizard/Label2",
        "frmPicResize/lblOriginal", "frmCorrectSize/Label1", "frmVelmoraMain/ThemeButton",
        "frmVelmoraMain/Theme_ModernDark", "frmVelmoraMain/Theme_ModernLight", "frmVelmoraMain/Theme_Default"};
    TAllWindows all;
    QStringList unnamed;
    for (QWidget *top : all.Tops()) {
        // Keys are matched without accelerator marks: toolbars show their commands without.
        const auto plain = [](QString text) { return text.remove(QLatin1Char('&')).trimmed(); };
        QSet<QString> known;
        for (const TWindowTranslator *translator : top->findChildren<TWindowTranslator *>())
            for (auto it = translator->BuiltInTexts().cbegin(); it != translator->BuiltInTexts().cend(); ++it)
                known.insert(plain(it.value()));
        QList<QObject *> objects = top->findChildren<QObject *>();
        objects.prepend(top);
        for (QObject *object : objects) {
            // Qt's own buttons and tab close buttons take Qt's translations.
            if (qobject_cast<QDialogButtonBox *>(object->parent()) || object->inherits("CloseButton") ||
                filled.contains(top->objectName() + QLatin1Char('/') + object->objectName()))
                continue;
            QStringList texts;
            if (auto *action = qobject_cast<QAction *>(object))
                texts << action->text() << (action->toolTip() == DefaultToolTip(action->text()) ? QString()
                                                                                              : action->toolTip());
            else if (auto *menu = qobject_cast<QMenu *>(object))
                texts << menu->title();
            else if (auto *tool = qobject_cast<QToolButton *>(object); tool && tool->defaultAction())
                continue; // shows its command's texts
            else if (auto *button = qobject_cast<QAbstractButton *>(object))
                texts << button->text() << button->toolTip();
            else if (auto *label = qobject_cast<QLabel *>(object))
                texts << label->text() << label->toolTip();
            else if (auto *group = qobject_cast<QGroupBox *>(object))
                texts << group->title();
            else if (auto *combo = qobject_cast<QComboBox *>(object); combo && !combo->isEditable()) {
                // A fixed list is marked as design texts; lists filled at run time hold data.
                if (!combo->property("TranslatedItems").toBool())
                    for (int i = 0; i < combo->count(); ++i)
                        texts << combo->itemText(i);
            } else if (auto *widget = qobject_cast<QWidget *>(object); widget && widget->isWindow())
                texts << widget->windowTitle();
            for (const QString &text : std::as_const(texts))
                if (HoldsWord(text) && !known.contains(plain(text)) && !text.startsWith(QLatin1Char('/')) &&
                    !text.startsWith(QLatin1String("http")))
                    unnamed << QStringLiteral("[%1] %2 %3: \"%4\"")
                                   .arg(top->objectName(), QLatin1String(object->metaObject()->className()),
                                        object->objectName(), text);
        }
    }
    unnamed.removeDuplicates();
    if (!unnamed.isEmpty())
        qInfo().noquote() << "Texts without a key:\n" + unnamed.join(QLatin1Char('\n'));
    QVERIFY2(unnamed.isEmpty(), "Texts without a key: see the list above");
}

// Components of one window that share a name and a text (the "Other Colors..." command of
// each colour button) all show the language's text, not only the first of them.
void TestTranslations::namesakesFollowLanguage()
{
    const auto reset = qScopeGuard([] { TLanguageDispatcher::Instance().Reset(); });
    TAllWindows all(QStringLiteral(VELMORA_SOURCE_DIR "/data/French.sil"), QStringLiteral("French"));
    QVERIFY2(all.Loaded, qPrintable(all.Error));
    QStringList english;
    int seen = 0;
    for (QWidget *top : all.Tops()) {
        for (QAction *more : top->findChildren<QAction *>(QStringLiteral("OtherColors"))) {
            ++seen;
            if (more->text() != QStringLiteral("Autres couleurs..."))
                english << top->objectName() + QStringLiteral(": ") + more->text();
        }
    }
    QVERIFY(seen >= 6);
    QVERIFY2(english.isEmpty(), qPrintable(english.join(QLatin1Char('\n'))));
}

void TestTranslations::captionsFit_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("theme");
    for (const char *language : {"English", "French"})
        for (const char *theme : {"Modern Dark", "Modern Light", "Default"})
            QTest::addRow("%s, %s", language, theme) << language << theme;
}

// Every window at the size it opens with shows each caption whole, in English and in
// French: no button, check box, label or group title is cut. With VELMORA_RENDER_DIR set,
// each window is written there.
void TestTranslations::captionsFit()
{
    QFETCH(QString, language);
    QFETCH(QString, theme);
    // The language is chosen before the windows are made, as at a start in that language.
    const auto reset = qScopeGuard([] { TLanguageDispatcher::Instance().Reset(); });
    const bool english = language == TLanguageDispatcher::DefaultLanguage();
    TAllWindows all(english ? QString() : QStringLiteral(VELMORA_SOURCE_DIR "/data/French.sil"), language);
    QVERIFY2(english || all.Loaded, qPrintable(all.Error));
    all.f.main->TBXSwitcher1()->SetTheme(theme);
    QStringList cut;
    const QString dir = qEnvironmentVariable("VELMORA_RENDER_DIR");
    for (QWidget *top : all.Tops()) {
        if (top == all.f.main.get())
            continue;
        // Shown and activated as the program shows it, so that the theme reaches it.
        if (!UserInput::Activate(top))
            continue;
        QCoreApplication::processEvents();
        if (!dir.isEmpty())
            top->grab().save(dir + QStringLiteral("/window-%1-%2-%3.png")
                                       .arg(top->objectName(), language, QString(theme).remove(QLatin1Char(' '))));
        for (QWidget *w : top->findChildren<QWidget *>()) {
            if (!w->isVisible() || w->window() != top)
                continue;
            QString text;
            bool fits = true;
            if (auto *label = qobject_cast<QLabel *>(w)) {
                text = label->text();
                if (text.isEmpty() || !label->pixmap().isNull())
                    continue;
                fits = label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                         : label->minimumSizeHint().width() <= label->width() &&
                                               label->minimumSizeHint().height() <= label->height() + 1;
            } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
                text = button->text();
                if (text.isEmpty())
                    continue;
                fits = button->sizeHint().width() <= button->width() + 1 &&
                       button->fontMetrics().height() <= button->height();
            } else if (auto *tabs = qobject_cast<QTabBar *>(w)) {
                for (int i = 0; i < tabs->count(); ++i)
                    text += (i ? QStringLiteral(" | ") : QString()) + tabs->tabText(i);
                if (text.isEmpty())
                    continue;
                // Every tab whole: no scrolling through tabs cut at the edge.
                fits = tabs->sizeHint().width() <= tabs->width() + 1;
            } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
                text = group->title();
                if (text.isEmpty())
                    continue;
                fits = group->fontMetrics().horizontalAdvance(text) + 12 <= group->width();
            } else {
                continue;
            }
            if (!fits)
                cut << QStringLiteral("[%1] %2 \"%3\" (%4 x %5)")
                           .arg(top->objectName(), w->objectName(), text)
                           .arg(w->width())
                           .arg(w->height());
        }
        top->hide();
    }
    if (!cut.isEmpty())
        qInfo().noquote() << "Cut captions:\n" + cut.join(QLatin1Char('\n'));
    QVERIFY2(cut.isEmpty(), "Cut captions: see the list above");
}

// The tips file the French file names holds one tip for each English tip, so that the
// stored number of the next tip means the same tip in both languages.
void TestTranslations::frenchTips()
{
    TLanguageFile file;
    QVERIFY(file.Load(QStringLiteral(VELMORA_SOURCE_DIR "/data/French.sil")));
    const QString name = file.Texts(QStringLiteral("French")).value(QStringLiteral("TipOfTheDay")).value(
        QStringLiteral("IDS_0"));
    QVERIFY(!name.isEmpty() && !name.contains(QLatin1Char('/')));
    const std::optional<QStringList> english = LoadTips(QStringLiteral(VELMORA_SOURCE_DIR "/data/tips.txt"));
    const std::optional<QStringList> french = LoadTips(QStringLiteral(VELMORA_SOURCE_DIR "/data/") + name);
    QVERIFY(english && french);
    QCOMPARE(french->size(), english->size());
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TestTranslations test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_translations.moc"

void TestTranslations::messagesInFrench_data()
{
    QTest::addColumn<QString>("command"); // "open" (Ctrl+O), "save" (Ctrl+S on the new document), "print" (Ctrl+P)
    QTest::addColumn<QByteArray>("bytes"); // the file opened
    QTest::addColumn<QString>("name");     // the file chosen in the file dialog
    QTest::addColumn<QString>("shown");    // the message, with %1 for the chosen file

    // A design with a text, cut inside the text's bytes.
    TCDLabel design;
    TCDSide *front = design.GetSide(siFront);
    auto text = std::make_unique<TCDText>(front);
    text->SetRect(TRect(10, 10, 60, 60));
    front->Objects->Add(std::move(text));
    StreamWriter out;
    design.SaveToStream(out, false);
    const QByteArray whole = out.Data();
    const qsizetype rtf = whole.indexOf("{\\rtf");
    QVERIFY(rtf > 4);
    const QByteArray cut = whole.left(rtf + 6);
    const qint32 stated = qFromLittleEndian<qint32>(whole.constData() + rtf - 4);

    const QString invalid = QStringLiteral("Format de fichier non valide\u00a0!\n\n«\u00a0%1\u00a0»\u00a0: ");
    QTest::newRow("text cut short")
        << "open" << cut << "cut.vlm"
        << invalid + QStringLiteral("le fichier est tronqué\u00a0: un texte annonce ") + QString::number(stated)
               + QStringLiteral(" octets, il en reste 6");
    QTest::newRow("not a document") << "open" << QByteArray("Track 1\nTrack 2\n").repeated(10) << "tracks.vlm"
                                    << invalid + QStringLiteral("ce n'est pas un document Velmora");
    QTest::newRow("print layout that cannot be read")
        << "print" << QByteArray("<?xml version=\"1.0\"?>\n<PrintLayout><Broken") << "data/Velmora/Layouts/broken.xml"
        << QStringLiteral("Ces mises en page ne peuvent pas être lues et sont laissées de côté\u00a0:\nMise en page "
                          "«\u00a0%1\u00a0», ligne 2\u00a0: l'attribut «\u00a0Name\u00a0» manque.");
    QTest::newRow("save into a missing folder")
        << "save" << QByteArray() << "missing/cover.vlm"
        << QStringLiteral("Impossible d'enregistrer «\u00a0%1\u00a0»\u00a0: ");
}

// The messages of the main window, and the causes the readers give, reach the user in
// French when French is chosen; the file named keeps its own name.
void TestTranslations::messagesInFrench()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(QString, shown);
    const auto reset = qScopeGuard([] { TLanguageDispatcher::Instance().Reset(); });
    TMainWindowFixture f;
    new TMainCommands(f.main.get());
    new TPrintCommands(f.main.get());
    TempFolders::Write(f.folders.Path(QStringLiteral("seed/French.sil")),
                       TempFolders::Read(QStringLiteral(VELMORA_SOURCE_DIR "/data/French.sil")));
    f.main->LoadLanguage(QStringLiteral("French"));
    QCOMPARE(TLanguageDispatcher::Instance().ActiveLanguage(), QStringLiteral("French"));
    const QString file = f.folders.Path(name);
    if (command != QLatin1String("save"))
        TempFolders::Write(file, bytes);
    f.dialogs.onModal = [file](QDialog &d) {
        if (auto *dialog = qobject_cast<QFileDialog *>(&d))
            dialog->selectFile(file);
        return int(QDialog::Accepted);
    };
    f.main->resize(1000, 760);
    f.main->UpdateCommandStates();
    QVERIFY(UserInput::Activate(f.main.get()));
    UserInput::Key(command == QLatin1String("open") ? Qt::Key_O : command == QLatin1String("save") ? Qt::Key_S : Qt::Key_P,
                   Qt::ControlModifier);
    QCOMPARE(f.dialogs.errors.size(), 1);
    const QString expected = shown.arg(file);
    QVERIFY2(f.dialogs.errors.front().startsWith(expected),
             qPrintable(f.dialogs.errors.front() + QStringLiteral(" <> ") + expected));
}
