#include "editor/imagebrowser/webengine/WebEngineView.h"

#include <QtWebEngineCore/QWebEngineHistory>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>
#include <QtWidgets/QBoxLayout>
#include <unistd.h>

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

namespace {

// Whoever started the program switched the engine's sandbox off on purpose: the engine's own
// switch, or its flag in the engine's flags (taken from the environment when set there, else
// from the program's arguments after "--webEngineArgs", as the engine takes them).
bool SandboxSwitchedOff()
{
    if (qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        return true;
    QStringList flags;
    if (qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS")) {
        flags = qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    } else {
        const QStringList arguments = QCoreApplication::arguments();
        const qsizetype at = arguments.indexOf(QStringLiteral("--webEngineArgs"));
        if (at >= 0)
            flags = arguments.mid(at + 1);
    }
    return flags.contains(QStringLiteral("--no-sandbox"));
}

} // namespace

QString WebEngineRefusal()
{
    // Run as root, the engine ends the whole process unless its sandbox is off, and a page
    // engine without its sandbox, showing pages from the Internet with root's rights, is
    // not safe: it is started only when its sandbox was switched off on purpose.
    if ((getuid() == 0 || geteuid() == 0) && !SandboxSwitchedOff())
        return QStringLiteral("Web pages are not shown here while the program runs as the administrator (root): "
                              "the page view would have to run without its sandbox, which is not safe for pages "
                              "from the Internet. Addresses and searches open in your web browser instead.");
    return {};
}

void RegisterWebPageView()
{
    SetWebPageViewFactory([](QWidget *parent, QString *whyNot) -> TWebPageView * {
        const QString refusal = WebEngineRefusal();
        if (!refusal.isEmpty()) {
            if (whyNot)
                *whyNot = refusal;
            return nullptr;
        }
        return new TWebEngineView(parent);
    });
}
