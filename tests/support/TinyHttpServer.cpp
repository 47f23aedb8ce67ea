/*
 * Answers HTTP requests on a local port with prepared replies and records each request. Serve
 * collects what arrives on a connection until headers and body are complete, then picks the reply
 * by path. It all runs on Qt signals, so the event loop must keep running while a client waits.
 */
#include "TinyHttpServer.h"

#include <QtCore/QTimer>
#include <QtNetwork/QTcpSocket>

TinyHttpServer::TinyHttpServer()
{
    // Port 0 lets the system pick a free port, which Url reads back.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
        }
    });
}

QUrl TinyHttpServer::Url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

void TinyHttpServer::Serve(QTcpSocket *socket)
{
    // A request may arrive in pieces, so the bytes so far are kept on the socket itself.
    QByteArray data = socket->property("buffer").toByteArray() + socket->readAll();
    socket->setProperty("buffer", data);
    const qsizetype end = data.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const QByteArray head = data.left(end);
    qsizetype length = 0;
    for (const QByteArray &line : head.split('\n'))
        if (line.toLower().startsWith("content-length:"))
            length = line.mid(15).trimmed().toLongLong();
    // The 4 is the blank line: with end at 100 and a body of 20, 124 bytes are needed.
    if (data.size() < end + 4 + length)
        return;
    socket->setProperty("buffer", QByteArray());
    const QList<QByteArray> first = head.left(head.indexOf('\r')).split(' ');
    Request request{first.value(0), first.value(1), data.mid(end + 4, length)};
    m_requests << request;
    const QString path = QString::fromLatin1(request.Target.left(request.Target.indexOf('?') < 0
                                                                     ? request.Target.size()
                                                                     : request.Target.indexOf('?')));
    const Reply reply = m_replies.value(path, Reply{404, QByteArray("not found"), "text/plain", -1});
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.Status) + (reply.Status == 200 ? " OK" : " Error") +
                     "\r\nContent-Type: " + reply.ContentType +
                     "\r\nContent-Length: " + QByteArray::number(reply.Body.size()) + "\r\nConnection: close\r\n\r\n";
    // Content-Length still names the whole body: with SendOnly 5 of 10 bytes, 2 go out, then 3,
    // and the connection stays open.
    if (reply.SendOnly >= 0) {
        // Half now and half a little later, as a slow link delivers it (clients report
        // progress only every so often).
        const qint64 half = reply.SendOnly / 2;
        socket->write(out + reply.Body.left(half));
        // With the socket as context, the timer is dropped if the socket is destroyed first.
        QTimer::singleShot(300, socket, [socket, rest = reply.Body.mid(half, reply.SendOnly - half)] { socket->write(rest); });
        return;
    }
    socket->write(out + reply.Body);
    socket->disconnectFromHost();
}
