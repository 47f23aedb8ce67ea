// Lists and grids that select several rows: a click picks one row, Ctrl+click adds and
// removes, Shift+click extends from the last plain click, Ctrl+A takes every row; whether
// the click lands on a row number, a cell, a name or an icon. Then the list's Delete (or,
// in the image browser, what "Add selected" would insert) takes exactly the rows the user
// sees selected, and no click with Ctrl or Shift starts editing a name.
#include "MainWindowFixture.h"
#include "ShellTestSupport.h"
#include "support/TestServices.h"
#include "support/UserInput.h"
#include "editor/contents/FileListEditor.h"
#include "editor/imagebrowser/FolderModel.h"
#include "editor/imagebrowser/ImageBrowser.h"
#include "editor/imagebrowser/ManageFavorites.h"
#include "editor/labelprops/FieldsEditor.h"
#include "model/contents/FileList.h"
#include "model/text/CustomFields.h"

#include <QtCore/QFileInfo>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeView>
#include <algorithm>
#include <memory>

namespace {

const QStringList kNames{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                         QStringLiteral("e")};

// A 1 x 1 GIF picture.
const QByteArray kGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00"
                      "\x00\x02\x02\x44\x01\x00;",
                      35);

// One list of the program holding the rows a to e, shown in its window.
class TList
{
public:
    virtual ~TList() = default;
    virtual QWidget *Window() = 0;
    virtual QAbstractItemView *View() = 0;
    // Where the user clicks the row of this name; `where` names the part of the row.
    virtual QPoint At(const QString &name, const QString &where) = 0;
    // The rows drawn selected, in list order.
    virtual QStringList Selected() = 0;
    // Acts on the selection: the rows left after Delete, or what the list would take.
    virtual QStringList Act() = 0;
    // A name's editor is open over the list.
    virtual bool Editing()
    {
        const auto editors = View()->viewport()->findChildren<QLineEdit *>();
        return std::any_of(editors.begin(), editors.end(), [](const QLineEdit *e) { return e->isVisible(); });
    }
    // The rows are listed (the folder view reads its folder in the background).
    virtual bool Ready() { return true; }
};

// The fields editor's grid: the rows a to e in one field.
class TFieldsList : public TList
{
public:
    TFieldsList()
    {
        dialogs.answerYes = true;
        fields.SetFieldCount(1);
        for (const QString &name : kNames)
            fields.AddRecord()->SetValue(0, name);
        form.LoadFields(fields);
    }
    QWidget *Window() override { return &form; }
    QAbstractItemView *View() override { return form.AdvStringGrid1; }
    QPoint At(const QString &name, const QString &where) override
    {
        QTableWidget *grid = form.AdvStringGrid1;
        const int row = int(Rows().indexOf(name)) + 1;
        return grid->visualItemRect(grid->item(row, where == QLatin1String("number") ? 0 : 2)).center();
    }
    QStringList Rows() const
    {
        QStringList rows;
        for (int r = 1; r < form.AdvStringGrid1->rowCount(); ++r)
            rows << form.Cell(r, 2);
        return rows;
    }
    QStringList Selected() override
    {
        QStringList names;
        for (int r = 1; r < form.AdvStringGrid1->rowCount(); ++r)
            if (form.AdvStringGrid1->selectionModel()->isRowSelected(r, {}))
                names << form.Cell(r, 2);
        return names;
    }
    QStringList Act() override
    {
        UserInput::Key(Qt::Key_Delete);
        return Rows();
    }

    TestServices services;
    RecordingDialogs dialogs;
    TCustomFields fields;
    TfrmFieldsEditor form;
};

// The contents editor's tree: the top-level files a to e.
class TContentsList : public TList
{
public:
    TContentsList()
    {
        for (const QString &name : kNames)
            fixture.label()->Contents->Add(name);
        editor = std::make_unique<TfrmFileList>(*fixture.doc);
        editor->Fill();
        editor->resize(600, 500);
    }
    QWidget *Window() override { return editor.get(); }
    QAbstractItemView *View() override { return editor->TreeView1; }
    QPoint At(const QString &name, const QString &) override
    {
        const auto found = editor->TreeView1->findItems(name, Qt::MatchExactly);
        return found.isEmpty() ? QPoint() : editor->TreeView1->visualItemRect(found.first()).center();
    }
    QStringList Selected() override
    {
        QStringList names;
        for (int i = 0; i < editor->TreeView1->topLevelItemCount(); ++i)
            if (editor->TreeView1->topLevelItem(i)->isSelected())
                names << editor->TreeView1->topLevelItem(i)->text(0);
        return names;
    }
    QStringList Act() override
    {
        UserInput::Key(Qt::Key_Delete, Qt::ControlModifier);
        QStringList rows;
        for (int i = 0; i < editor->TreeView1->topLevelItemCount(); ++i)
            rows << editor->TreeView1->topLevelItem(i)->text(0);
        return rows;
    }
    bool Editing() override { return TList::Editing() || editor->EditingNode; }

    TMainWindowFixture fixture;
    std::unique_ptr<TfrmFileList> editor;
};

// Manage Favorites: the entries a to e; Delete is its toolbar button.
class TFavoritesList : public TList
{
public:
    TFavoritesList()
    {
        dialogs.answerYes = true;
        form.SetEntries(kNames);
    }
    QWidget *Window() override { return &form; }
    QAbstractItemView *View() override { return form.ListBox1; }
    QPoint At(const QString &name, const QString &) override
    {
        const auto found = form.ListBox1->findItems(name, Qt::MatchExactly);
        return found.isEmpty() ? QPoint() : form.ListBox1->visualItemRect(found.first()).center();
    }
    QStringList Selected() override
    {
        QStringList names;
        for (int i = 0; i < form.ListBox1->count(); ++i)
            if (form.ListBox1->item(i)->isSelected())
                names << form.ListBox1->item(i)->text();
        return names;
    }
    QStringList Act() override
    {
        auto *bar = form.findChild<QToolBar *>(QStringLiteral("ToolBar1"));
        UserInput::Click(bar->widgetForAction(form.ADelete));
        return form.Entries();
    }

    RecordingDialogs dialogs;
    TfrmManageFavorites form;
};

// The image browser's folder view on the pictures a.gif to e.gif, in one of its views;
// "|" in the clicks switches to the details view.
class TBrowserList : public TList
{
public:
    explicit TBrowserList(int view) : path(folders.Path(QStringLiteral("pics")))
    {
        QDir().mkpath(path);
        for (const QString &name : kNames)
            TempFolders::Write(path + QLatin1Char('/') + name + QStringLiteral(".gif"), kGif);
        browser = std::make_unique<TfrmImageBrowser>(std::function<TfrmDoc *()>());
        browser->SetRoot(path);
        ChooseView(view);
        browser->resize(500, 600);
    }
    void ChooseView(int code)
    {
        for (QAction *a : browser->findChild<QMenu *>(QStringLiteral("mnuView"))->actions())
            if (a->data().toInt() == code)
                a->trigger();
    }
    QWidget *Window() override { return browser.get(); }
    bool Ready() override { return browser->FolderModel->rowCount() == int(kNames.size()); }
    QAbstractItemView *View() override
    {
        return browser->FileView() == 3 ? static_cast<QAbstractItemView *>(browser->DetailsView)
                                        : browser->VirtualExplorerEasyListview1;
    }
    QModelIndex Index(const QString &name, int column = TFolderModel::ColName) const
    {
        for (int row = 0; row < browser->FolderModel->rowCount(); ++row) {
            const QModelIndex index = browser->FolderModel->index(row, TFolderModel::ColName);
            if (index.data().toString() == name + QStringLiteral(".gif"))
                return browser->FolderModel->index(row, column);
        }
        return {};
    }
    QPoint At(const QString &name, const QString &where) override
    {
        QAbstractItemView *view = View();
        const QModelIndex index = Index(name, where == QLatin1String("size") ? int(TFolderModel::ColSize)
                                                                              : int(TFolderModel::ColName));
        view->scrollTo(index);
        const QRect r = view->visualRect(index);
        if (where == QLatin1String("icon")) // the middle of the picture, above the name
            return QPoint(r.center().x(), r.top() + view->iconSize().height() / 2 + 2);
        if (where == QLatin1String("name") && browser->FileView() == 4) // the name under the picture
            return QPoint(r.center().x(), r.bottom() - 6);
        return r.center();
    }
    QStringList Selected() override
    {
        // A row is drawn selected when its name is, and in the details view when every
        // column of it is; a row partly selected counts as neither.
        QItemSelectionModel *selection = View()->selectionModel();
        QStringList names;
        for (const QString &name : kNames) {
            bool whole = selection->isSelected(Index(name));
            if (browser->FileView() == 3)
                for (int c = 0; c < TFolderModel::ColumnCount; ++c)
                    whole = whole && selection->isSelected(Index(name, c));
            if (whole)
                names << name;
        }
        return names;
    }
    QStringList Act() override
    {
        QStringList names;
        for (const QString &file : browser->SelectedPictures())
            names << QFileInfo(file).completeBaseName();
        return names;
    }

    TempFolders folders;
    TestServices services;
    RecordingDialogs dialogs;
    QString path;
    std::unique_ptr<TfrmImageBrowser> browser;
};

std::unique_ptr<TList> MakeList(const QString &list)
{
    if (list == QLatin1String("fields editor"))
        return std::make_unique<TFieldsList>();
    if (list == QLatin1String("contents tree"))
        return std::make_unique<TContentsList>();
    if (list == QLatin1String("favorites"))
        return std::make_unique<TFavoritesList>();
    if (list == QLatin1String("browser list"))
        return std::make_unique<TBrowserList>(2);
    if (list == QLatin1String("browser thumbnails"))
        return std::make_unique<TBrowserList>(4);
    if (list == QLatin1String("browser details"))
        return std::make_unique<TBrowserList>(3);
    return nullptr;
}

} // namespace

class TestMultiSelect : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void clicks_data();
    void clicks();
};

void TestMultiSelect::clicks_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("where");
    // Clicks in order: "b" a click, "^b" with Ctrl, "+b" with Shift, "^+b" with both,
    // "*" Ctrl+A, "|" the view becomes the details view.
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QString>("selected");
    const std::pair<const char *, const char *> places[] = {
        {"fields editor", "number"}, {"fields editor", "cell"},      {"contents tree", "name"},
        {"favorites", "row"},        {"browser list", "name"},       {"browser thumbnails", "icon"},
        {"browser thumbnails", "name"}, {"browser details", "name"}, {"browser details", "size"},
    };
    const std::pair<const char *, std::pair<const char *, const char *>> cases[] = {
        {"click", {"b", "b"}},
        {"click replaces", {"b ^d c", "c"}},
        {"Ctrl+click adds", {"b ^d", "b,d"}},
        {"Ctrl+click removes", {"b ^d ^b", "d"}},
        {"Ctrl+click removes the last", {"b ^b", ""}},
        {"Shift+click extends", {"b +d", "b,c,d"}},
        {"Shift+click extends upwards", {"d +b", "b,c,d"}},
        {"Ctrl+Shift+click adds a range", {"a ^c ^+e", "a,c,d,e"}},
        {"Ctrl+A", {"b *", "a,b,c,d,e"}},
        {"Ctrl+click after Ctrl+A", {"b * ^c", "a,b,d,e"}},
    };
    for (const auto &[list, where] : places)
        for (const auto &[name, run] : cases)
            QTest::addRow("%s, %s: %s", list, where, name) << list << where << run.first << run.second;
    // The thumbnails and the details show one selection: what was picked in one view is
    // taken away in the other.
    QTest::newRow("browser thumbnails then details: Ctrl+click removes")
        << "browser thumbnails" << "name" << "b ^d | ^b" << "d";
    QTest::newRow("browser thumbnails then details: Shift+click extends")
        << "browser thumbnails" << "name" << "b | +d" << "b,c,d";
}

void TestMultiSelect::clicks()
{
    QFETCH(QString, list);
    QFETCH(QString, where);
    QFETCH(QString, clicks);
    QFETCH(QString, selected);
    const std::unique_ptr<TList> subject = MakeList(list);
    QVERIFY(subject);
    QVERIFY(UserInput::Activate(subject->Window()));
    QAbstractItemView *view = subject->View();
    QTRY_VERIFY(subject->Ready());

    for (QString token : clicks.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (token == QLatin1String("*")) {
            UserInput::Key(Qt::Key_A, Qt::ControlModifier);
            continue;
        }
        if (token == QLatin1String("|")) {
            static_cast<TBrowserList &>(*subject).ChooseView(3);
            view = subject->View();
            QVERIFY(view->isVisible());
            continue;
        }
        Qt::KeyboardModifiers modifiers;
        if (token.startsWith(QLatin1Char('^'))) {
            modifiers |= Qt::ControlModifier;
            token.remove(0, 1);
        }
        if (token.startsWith(QLatin1Char('+'))) {
            modifiers |= Qt::ShiftModifier;
            token.remove(0, 1);
        }
        const QPoint at = subject->At(token, where);
        QVERIFY2(view->viewport()->rect().contains(at), qPrintable(token));
        UserInput::Click(view->viewport(), at, Qt::LeftButton, modifiers);
        // Clicks of a user are apart: none of them is taken as a double click.
        QTest::qWait(QApplication::doubleClickInterval() / 4);
    }
    QCOMPARE(subject->Selected().join(QLatin1Char(',')), selected);
    // A name is edited by a click on the one selected name, never by a click that changes
    // a selection of several.
    if (clicks.contains(QLatin1Char('^')) || clicks.contains(QLatin1Char('+')))
        QTest::qWait(QApplication::doubleClickInterval() + 100);
    QVERIFY(!subject->Editing());

    const QStringList picked = selected.split(QLatin1Char(','), Qt::SkipEmptyParts);
    QStringList expected;
    if (list.startsWith(QLatin1String("browser"))) {
        expected = picked;
    } else {
        for (const QString &name : kNames)
            if (!picked.contains(name))
                expected << name;
        // The fields editor keeps one empty row when every row went.
        if (expected.isEmpty() && list == QLatin1String("fields editor"))
            expected << QString();
    }
    QCOMPARE(subject->Act(), expected);
}

QTEST_MAIN(TestMultiSelect)
#include "tst_multiselect.moc"
