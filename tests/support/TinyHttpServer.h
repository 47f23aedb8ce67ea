// A small HTTP/1.1 server on 127.0.0.1 for tests: answers each path with a fixed reply,
// records the requests, and can stop half-way through a body (to test cancelling).
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QUrl>
#include <QtNetwork/QTcpServer>

class TinyHttpServer : public QObject
{
    Q_OBJECT
public:
    struct Reply
    {
        int Status = 200;
        QByteArray Body;
        QByteArray ContentType = "text/html";
        // Only this many bytes of the body are sent (half at once, half 300 ms later),
        // then the connection stays open (-1: the whole body at once).
        qint64 SendOnly = -1;
    };
    struct Request
    {
        QByteArray Method;
        QByteArray Target; // path and query
        QByteArray Body;
    };

    TinyHttpServer();
    // The address of a path on this server.
    QUrl Url(const QString &path) const;
    void Set(const QString &path, const Reply &reply) { m_replies.insert(path, reply); }
    const QList<Request> &Requests() const { return m_requests; }

private:
    void Serve(class QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QString, Reply> m_replies;
    QList<Request> m_requests;
};
