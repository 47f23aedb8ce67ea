/*
 * Holds the one registered factory in a function-local static, which is built on first use, and
 * has CreateWebPageView call it when it is not empty.
 */
#include "editor/imagebrowser/WebPageView.h"

namespace {

TWebPageViewFactory &Factory()
{
    static TWebPageViewFactory factory;
    return factory;
}

} // namespace

void SetWebPageViewFactory(TWebPageViewFactory factory)
{
    Factory() = std::move(factory);
}

TWebPageView *CreateWebPageView(QWidget *parent, QString *whyNot)
{
    QString reason;
    TWebPageView *view = Factory() ? Factory()(parent, &reason) : nullptr;
    if (whyNot)
        *whyNot = view ? QString() : reason;
    return view;
}
