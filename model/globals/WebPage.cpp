/*
 * Opens web addresses with a topic query added and reports the focused help context, both through
 * the model services.
 */
#include "model/globals/WebPage.h"

#include "model/services/ModelServices.h"

bool OpenWebPage(const QString &address, const QString &topic)
{
    QString url = address;
    url += address.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
    url += QStringLiteral("a=velm&s=") + topic;
    return Services().OpenUrl(url);
}

int ActiveHelpContext()
{
    return Services().FocusedHelpContext();
}
