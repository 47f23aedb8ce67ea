// The Internet tab's page view as the image browser sees it. The browser engine lives in a
// library of its own (webengine/), linked by the program only; it registers its view here.
// Without one registered (tests that show no pages), or when the registered one cannot start
// here, the tab opens pages in the desktop's web browser.
#pragma once

#include <QtCore/QUrl>
#include <QtWidgets/QWidget>
#include <functional>

class TWebPageView : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual void Navigate(const QUrl &url) = 0;
    // Back and Forward do nothing without history.
    virtual void Back() = 0;
    virtual void Forward() = 0;
    virtual void Reload() = 0;
    virtual QUrl Url() const = 0;
    virtual bool CanGoBack() const = 0;
    virtual bool CanGoForward() const = 0;

Q_SIGNALS:
    // A navigation completed (the page's address is known) or failed; the history may have
    // changed either way.
    void NavigationCompleted(const QUrl &url);
};

// A factory that cannot make a view here returns null and says why in whyNot.
using TWebPageViewFactory = std::function<TWebPageView *(QWidget *parent, QString *whyNot)>;
// The program registers its view at start; an empty factory removes it.
void SetWebPageViewFactory(TWebPageViewFactory factory);
// A new page view, or null when none is registered (whyNot stays empty) or when the view
// cannot start here (whyNot tells the user why).
TWebPageView *CreateWebPageView(QWidget *parent, QString *whyNot = nullptr);
