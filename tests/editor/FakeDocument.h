// A document window stand-in for the main window's tests: named actions that count
// their runs, a modified mark and a close query with a chosen answer.
#pragma once

#include "editor/main/CommandContext.h"
#include "editor/main/DocumentWindow.h"

#include <QtGui/QAction>
#include <QtWidgets/QWidget>

class FakeDocument : public QWidget, public TDocumentWindow
{
public:
    explicit FakeDocument(const QStringList &actions = {}, const QStringList &checkable = {})
    {
        for (const QString &name : actions)
            AddAction(name, false);
        for (const QString &name : checkable)
            AddAction(name, true);
    }

    QAction *AddAction(const QString &name, bool checkable)
    {
        auto *action = new QAction(name, this);
        action->setObjectName(name);
        action->setCheckable(checkable);
        connect(action, &QAction::triggered, this, [this, name] { runs << name; });
        return action;
    }

    QWidget *Widget() override { return this; }
    QAction *FindAction(const QString &name) override
    {
        return findChild<QAction *>(name, Qt::FindDirectChildrenOnly);
    }
    QString Caption() const override { return caption; }
    bool Modified() const override { return modified; }
    void SetModified(bool value) override { modified = value; }
    bool CloseQuery() override
    {
        ++closeQueries;
        return allowClose;
    }
    void LanguageChanged() override { ++languageChanges; }
    // A design with one of two texts selected: the commands these tests run are enabled.
    void FillCommandContext(TCommandContext &context) const override
    {
        context.Document = true;
        context.Side = true;
        context.Objects = 2;
        context.Selected = 1;
        context.Texts = 1;
    }

    QStringList runs;
    QString caption = QStringLiteral("Untitled");
    bool modified = false;
    bool allowClose = true;
    int closeQueries = 0;
    int languageChanges = 0;
};
