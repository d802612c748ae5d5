#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

// A small HTTP server on 127.0.0.1 for the version query: answers every request the same way,
// or never answers, or never stops sending. Header-only so that tests and benchmarks share it.
class LocalHttpServer : public QTcpServer {
public:
    enum Mode { Answer, NeverAnswer, Endless };

    LocalHttpServer() {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection())
                serve(socket);
        });
    }
    bool start() { return listen(QHostAddress::LocalHost, 0); }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }

    // Answer mode: the status line's code and text, extra header lines (each ending in CRLF), body.
    void answer(int status, const QByteArray &body, const QByteArray &extraHeaders = {}) {
        mode = Answer;
        m_status = status;
        m_body = body;
        m_extraHeaders = extraHeaders;
    }

    Mode mode = Answer;
    QList<QByteArray> requests; // the head of every request received, in order
    qint64 bytesSent = 0;

private:
    void serve(QTcpSocket *socket) {
        // Freed with the connections, whether the socket closes or the server goes first.
        auto head = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, head] {
            *head += socket->readAll();
            if (!head->contains("\r\n\r\n"))
                return;
            requests.append(*head);
            head->clear();
            if (mode == NeverAnswer)
                return;
            if (mode == Endless) {
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n");
                sendMore(socket);
                connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] {
                    if (socket->bytesToWrite() < 65536)
                        sendMore(socket);
                });
                return;
            }
            QByteArray reply = "HTTP/1.1 " + QByteArray::number(m_status) + " Status\r\n";
            reply += "Content-Type: text/html\r\nConnection: close\r\n";
            reply += "Content-Length: " + QByteArray::number(m_body.size()) + "\r\n";
            reply += m_extraHeaders + "\r\n" + m_body;
            bytesSent += socket->write(reply);
            socket->disconnectFromHost();
        });
    }
    void sendMore(QTcpSocket *socket) {
        if (socket->state() == QAbstractSocket::ConnectedState)
            bytesSent += socket->write(QByteArray(16384, 'V'));
    }

    int m_status = 200;
    QByteArray m_body;
    QByteArray m_extraHeaders;
};
