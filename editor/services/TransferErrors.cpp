/*
 * Turns a network reply into a short translated phrase telling why a transfer failed, or an empty
 * string when there is nothing to report. The HTTP status is judged before Qt's error code, and
 * TransferText supplies the wording with English as the fallback.
 */
#include "editor/services/TransferErrors.h"

#include "editor/language/LanguageDispatcher.h"

#include <QtCore/QHash>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

namespace {

QString TransferText(const char *id)
{
    static const QHash<QString, QString> english{
        {QStringLiteral("IDS_0"), QStringLiteral("the server answered %1 %2")},
        {QStringLiteral("IDS_1"), QStringLiteral("the server %1 was not found")},
        {QStringLiteral("IDS_2"), QStringLiteral("the server %1 refused the connection")},
        {QStringLiteral("IDS_3"), QStringLiteral("the server did not answer in time")},
        {QStringLiteral("IDS_4"), QStringLiteral("the server closed the connection")},
        {QStringLiteral("IDS_5"), QStringLiteral("the transfer failed (%1)")},
    };
    const QString key = QLatin1String(id);
    return TLanguageDispatcher::Instance().Text(QLatin1String(kTransferWindowName), key, english.value(key));
}

} // namespace

QString TransferFailureCause(const QNetworkReply *reply)
{
    if (!reply)
        return {};
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString host = reply->url().host();
    // Status 0 means the reply carries no HTTP status, as the missing attribute converts to 0; 200
    // still goes on to the switch, since the connection can break during the body. Any other code
    // ends here, 204 included.
    if (status != 0 && status != 200) {
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().trimmed();
        // Both values go in with one arg call, so a "%1" in the reason is not taken for a
        // placeholder. An empty reason leaves a space after the number, which trimming drops.
        return TransferText("IDS_0").arg(QString::number(status), reason).trimmed();
    }
    switch (reply->error()) {
    case QNetworkReply::NoError:
        return {};
    case QNetworkReply::HostNotFoundError:
        return TransferText("IDS_1").arg(host);
    case QNetworkReply::ConnectionRefusedError:
        return TransferText("IDS_2").arg(host);
    case QNetworkReply::TimeoutError:
        return TransferText("IDS_3");
    case QNetworkReply::RemoteHostClosedError:
        return TransferText("IDS_4");
    default:
        return TransferText("IDS_5").arg(reply->errorString());
    }
}
