#include "editor/imagebrowser/webengine/WebEngineView.h"

#include <QtWebEngineCore/QWebEngineHistory>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QBoxLayout>

namespace {

// A page that keeps quiet: no alert, confirm or prompt boxes, no script messages on the
// console (a broken script on a picture site is not the user's business).
class TSilentPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    void javaScriptAlert(const QUrl &, const QString &) override {}
    bool javaScriptConfirm(const QUrl &, const QString &) override { return false; }
    bool javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *) override { return false; }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int, const QString &) override {}
    // A link meant for a new window or tab opens here: the tab has room for one page. The
    // page handed out only learns the address and goes.
    QWebEnginePage *createWindow(WebWindowType) override
    {
        auto *opened = new QWebEnginePage(profile(), this);
        connect(opened, &QWebEnginePage::urlChanged, this, [this, opened](const QUrl &url) {
            setUrl(url);
            opened->deleteLater();
        });
        return opened;
    }
};

} // namespace

TWebEngineView::TWebEngineView(QWidget *parent) : TWebPageView(parent)
{
    m_view = new QWebEngineView(this);
    m_view->setObjectName(QStringLiteral("WebEngineView"));
    m_view->setPage(new TSilentPage(m_view));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);
    connect(m_view, &QWebEngineView::urlChanged, this, [this](const QUrl &url) { Q_EMIT NavigationCompleted(url); });
    connect(m_view, &QWebEngineView::loadFinished, this, [this] { Q_EMIT NavigationCompleted(m_view->url()); });
}

void TWebEngineView::Navigate(const QUrl &url)
{
    m_view->setUrl(url);
}

void TWebEngineView::Back()
{
    m_view->back();
}

void TWebEngineView::Forward()
{
    m_view->forward();
}

void TWebEngineView::Reload()
{
    m_view->reload();
}

QUrl TWebEngineView::Url() const
{
    return m_view->url();
}

bool TWebEngineView::CanGoBack() const
{
    return m_view->history()->canGoBack();
}

bool TWebEngineView::CanGoForward() const
{
    return m_view->history()->canGoForward();
}

void RegisterWebPageView()
{
    SetWebPageViewFactory([](QWidget *parent) -> TWebPageView * { return new TWebEngineView(parent); });
}
