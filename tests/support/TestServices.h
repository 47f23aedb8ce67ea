// Model services for tests: English texts, a fresh settings store, and recorded
// messages and progress instead of windows.
#pragma once

#include "model/services/ModelServices.h"
#include "model/settings/RegistryCenter.h"

#include <QtCore/QStringList>
#include <memory>

class TestServices : public ModelServices
{
public:
    // Installs itself for the lifetime of the object.
    TestServices();
    ~TestServices() override;

    // The store remains owned by this object, so the pointer must not be used after it is gone.
    TRegistryCenter *SettingsStore() override { return m_store.get(); }
    void SetActiveDocumentModified() override { ++modifiedCount; }
    void ShowProgress(const QString &text, int maximum) override { progressTexts << text; }
    void StepProgress(int step) override { progressSteps += step; }
    // Compares the sum of the steps, not the number of calls: with cancelAfterSteps at 3, two
    // steps of 2 are enough. 0 cancels before the first step, and a negative value never cancels.
    bool ProgressCancelled() override { return cancelAfterSteps >= 0 && progressSteps >= cancelAfterSteps; }
    void ShowError(const QString &text) override { errors << text; }
    bool AskYesNo(const QString &text) override
    {
        questions << text;
        return answerYes;
    }
    bool OpenUrl(const QString &url) override
    {
        openedUrls << url;
        // Reports success although nothing is opened.
        return true;
    }
    // While now is unset, and so invalid, the base class supplies the time; setting it freezes the
    // clock.
    QDateTime Now() override { return now.isValid() ? now : ModelServices::Now(); }

    QStringList errors;
    QStringList questions;
    QStringList progressTexts;
    QStringList openedUrls;
    bool answerYes = true;
    int progressSteps = 0;
    int cancelAfterSteps = -1;
    int modifiedCount = 0;
    QDateTime now;

private:
    std::unique_ptr<TRegistryCenter> m_store;
};
