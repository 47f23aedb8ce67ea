// Why a transfer from a web server failed, told in the user's language: the server's answer
// (its status code and reason), a server that cannot be found or refuses, a time-out. The
// texts are those of the language file's [Transfer] section.
#pragma once

#include <QtCore/QString>

class QNetworkReply;

inline constexpr char kTransferWindowName[] = "Transfer";

// The cause of a finished reply's failure, beginning in lower case so that it can follow a
// message's colon ("Cannot fetch …: the server answered 404 Not Found"); empty when the
// reply succeeded (no error and a status of 200 or none).
QString TransferFailureCause(const QNetworkReply *reply);
