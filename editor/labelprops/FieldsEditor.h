// The fields editor: a document's data-merge table in a grid, one column per field (its
// name in the header row) and one row per record with its number and "Used" box.
#pragma once

#include <QtCore/QStringList>
#include <QtWidgets/QDialog>
#include <functional>

class QAction;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QToolBar;
class TCustomFields;
class TWindowTranslator;

class TfrmFieldsEditor : public QDialog
{
    Q_OBJECT
public:
    // The answers of the paste question.
    enum TPasteMode { pmCancel = 0, pmAppend = 100, pmReplace = 101, pmRemoveAll = 102 };

    explicit TfrmFieldsEditor(QWidget *parent = nullptr);
    ~TfrmFieldsEditor() override;

    // Fills the grid; an empty table shows one field and one empty row (the table itself
    // is not touched).
    void LoadFields(const TCustomFields &fields);
    // The grid into the table: names (renamed through temporary names, so swapped names
    // stay apart), then the records; marks the document modified.
    void StoreFields(TCustomFields &fields) const;
    // The field names of the header row; empty when they are fit to store, else the
    // message naming the bad one (empty, repeated or holding "%%").
    QString CheckFieldNames() const;

    void ANewExecute();
    void AInsertExecute();
    void ADeleteExecute();
    void ADeleteUsedExecute();
    void AMoveUpExecute();
    void AMoveDownExecute();
    void ACheckAllExecute(bool checked);
    void AToggleSelectedExecute();
    void APasteExecute();
    // Pastes tab-separated lines as the mode says (exposed for tests).
    void PasteText(const QString &text, int mode);
    void SetFieldCount(int count);
    // Enables the commands that can act now.
    void UpdateActions();

    bool RowUsed(int row) const;
    void SetRowUsed(int row, bool used);
    QString Cell(int row, int column) const;
    void SetCell(int row, int column, const QString &text);
    // The grey of used rows' values.
    static QColor UsedTextColor();

    QString Text(const QString &id) const;

    // The paste question; returns a TPasteMode (a test replaces it).
    std::function<int()> AskPasteMode;

    QToolBar *SpTBXToolbar1 = nullptr;
    QLabel *Label1 = nullptr;
    QSpinBox *SpinEdit1 = nullptr;
    QTableWidget *AdvStringGrid1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button3 = nullptr;
    QAction *ANew = nullptr;
    QAction *AInsert = nullptr;
    QAction *ADelete = nullptr;
    QAction *AMoveUp = nullptr;
    QAction *AMoveDown = nullptr;
    QAction *ADeleteUsed = nullptr;
    QAction *ACheckAll = nullptr;
    QAction *AUncheckAll = nullptr;
    QAction *AToggleSelected = nullptr;
    QAction *APaste = nullptr;

protected:
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void PrepareRow(int row, bool used);
    void SetHeader(int column, const QString &name, bool editable);
    void Renumber();
    void UpdateRowColor(int row);
    bool RowHasText(int row) const;
    void SwapRows(int a, int b);
    QList<int> SelectedDataRows() const;
    int AskPaste();
    // Tells the user which typed or pasted characters the table stores as "?".
    void TellUnheld();

    TWindowTranslator *m_translator = nullptr;
    bool m_updating = false;
    QStringList m_unheld;
};

// Opens the editor on a table; the table changes only on OK.
void EditCustomFields(TCustomFields &fields);

// Sets EditCustomFields in the dialog routines.
void RegisterFieldsEditor();
