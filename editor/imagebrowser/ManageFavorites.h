// The small window that edits a list of favourite folders or addresses.
#pragma once

#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

class QAction;
class QListWidget;

class TfrmManageFavorites : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmManageFavorites(QWidget *parent = nullptr);

    void SetEntries(const QStringList &entries);
    QStringList Entries() const;

    // Edit and Open need exactly one selected entry; Delete and the moves at least one.
    void UpdateActions();
    void ANewExecute();
    void AEditExecute();
    void ADeleteExecute();
    void AOpenExecute();
    void AMoveUpExecute() { Move(true); }
    void AMoveDownExecute() { Move(false); }

    QListWidget *ListBox1 = nullptr;
    QAction *ANew = nullptr;
    QAction *AEdit = nullptr;
    QAction *ADelete = nullptr;
    QAction *AOpen = nullptr;
    QAction *AMoveUp = nullptr;
    QAction *AMoveDown = nullptr;

private:
    void Move(bool up);
    // The input box of New and Edit; false on Cancel.
    bool AskLocation(const QString &prompt, QString &value);
};

// Edits the list in the window; on OK the list takes the window's entries. True on OK.
bool RunManageFavorites(QStringList &list, QWidget *parent = nullptr);
