// A CDDB server on 127.0.0.1 for tests: answers "cddb query" and "cddb read" requests
// with given reply texts, records every request line and its headers, and can keep a
// request waiting (a slow server) or answer with an HTTP error.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

class CddbTestServer : public QObject
{
public:
    struct Request
    {
        QByteArray Line;    // "GET /~cddb/cddb.cgi?... HTTP/1.1"
        QByteArray Headers; // the header lines as sent
    };

    CddbTestServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString Host() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort()); }
    quint16 Port() const { return m_server.serverPort(); }

    QByteArray QueryReply;  // body of "cddb query" replies
    QByteArray ReadReply;   // body of "cddb read" replies
    int HttpStatus = 200;
    bool Hold = false;      // never answer
    QList<Request> Requests;

private:
    void Read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const int lineEnd = buffer.indexOf("\r\n");
        Request r{buffer.left(lineEnd), buffer.mid(lineEnd + 2, end - lineEnd - 2)};
        Requests << r;
        m_buffers.remove(socket);
        if (Hold)
            return;
        const QByteArray body = r.Line.contains("cmd=cddb+read") ? ReadReply : QueryReply;
        QByteArray answer = "HTTP/1.0 " + QByteArray::number(HttpStatus) +
                            (HttpStatus == 200 ? " OK" : " Internal Server Error") +
                            "\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size()) +
                            "\r\nConnection: close\r\n\r\n" + body;
        socket->write(answer);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
