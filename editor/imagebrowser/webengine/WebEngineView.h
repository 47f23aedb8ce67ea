// The Internet tab's page view on Qt WebEngine. It is silent: scripts show no dialogs and
// their errors are not reported. Links that ask for a new window open in the view itself.
#pragma once

#include "editor/imagebrowser/WebPageView.h"

class QWebEngineView;

class TWebEngineView : public TWebPageView
{
    Q_OBJECT
public:
    explicit TWebEngineView(QWidget *parent = nullptr);

    void Navigate(const QUrl &url) override;
    void Back() override;
    void Forward() override;
    void Reload() override;
    QUrl Url() const override;
    bool CanGoBack() const override;
    bool CanGoForward() const override;

    QWebEngineView *View() const { return m_view; }

private:
    QWebEngineView *m_view = nullptr;
};

// Why the page view cannot start in this process (empty when it can): run as root, the
// engine starts only when its sandbox was switched off on purpose
// (QTWEBENGINE_DISABLE_SANDBOX, or "--no-sandbox" among the engine's flags).
QString WebEngineRefusal();

// Registers TWebEngineView as the image browser's page view (once, at program start).
void RegisterWebPageView();
