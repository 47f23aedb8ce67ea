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

TWebPageView *CreateWebPageView(QWidget *parent)
{
    return Factory() ? Factory()(parent) : nullptr;
}
