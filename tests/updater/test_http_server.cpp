#include "tests/updater/test_http_server.h"

#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace testing {

TestHttpServer::TestHttpServer(const QSslConfiguration& tls)
    : m_tls(!tls.isNull()) {
    if (m_tls) {
        auto* server = new QSslServer;
        server->setSslConfiguration(tls);
        // A client that refuses the certificate ends the handshake; nothing to answer then.
        m_server.reset(server);
    } else {
        m_server = std::make_unique<QTcpServer>();
    }
    // pendingConnectionAvailable is declared on QTcpServer, so one connection serves both kinds of
    // server; the loop takes everything that is queued rather than one socket per signal.
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* socket = m_server->nextPendingConnection())
            accept(socket);
    });
    // Port 0 lets the system pick a free port, which base() reads back through serverPort(); if
    // listening fails, the whole test process ends.
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        qFatal("test server cannot listen: %s", qPrintable(m_server->errorString()));
}

TestHttpServer::~TestHttpServer() {
    // Stall, Drip and the Endless kinds never close their sockets themselves; QPointer skips
    // sockets that were already deleted after their peer disconnected.
    for (const QPointer<QTcpSocket>& socket : m_stalled) {
        if (socket)
            socket->abort();
    }
}

QString TestHttpServer::base() const {
    return QStringLiteral("%1://127.0.0.1:%2/")
        .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(m_server->serverPort());
}

void TestHttpServer::put(const QString& path, const QByteArray& content, Delivery delivery) {
    // A second put for the same path replaces the earlier entry.
    m_files.insert(path, Entry{content, delivery});
}

void TestHttpServer::accept(QTcpSocket* socket) {
    // Parenting the socket ties its lifetime to the server when the peer never disconnects.
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // Bytes already buffered when the socket is handed over raise no further readyRead, so they
    // are answered here.
    if (socket->bytesAvailable() > 0)
        answer(socket);
}

void TestHttpServer::answer(QTcpSocket* socket) {
    // Each connection gets exactly one reply; any bytes after the head are ignored.
    if (socket->property("answered").toBool())
        return;
    // A request can arrive in several pieces, so the head is accumulated across calls in a dynamic
    // property of the socket.
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    socket->setProperty("head", head);
    if (!head.contains("\r\n\r\n"))
        return;
    socket->setProperty("answered", true);
    // Example: "GET /files/a.rar HTTP/1.1" splits into three parts, and part 1 is the target.
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    QString path =
        requestLine.size() > 1 ? QUrl::fromPercentEncoding(requestLine.at(1)) : QString();
    if (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    // The path is recorded before the lookup, so paths that get 404 also appear in requests().
    m_requests << path;
    if (m_hook)
        m_hook(path);

    Entry entry;
    // The fallback is used only when it is non-null; an empty but set fallback serves empty
    // content with 200.
    if (m_files.contains(path)) {
        entry = m_files.value(path);
    } else if (!m_fallback.isNull()) {
        entry.content = m_fallback;
    } else {
        socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\n"
                      "not found");
        socket->disconnectFromHost();
        return;
    }
    const QByteArray& content = entry.content;
    // A negative length leaves out Content-Length, so only the closing connection marks the end of
    // the body.
    const auto writeHead = [socket](const QByteArray& status, qint64 length) {
        QByteArray text = "HTTP/1.1 " + status + "\r\nContent-Type: application/octet-stream\r\n";
        if (length >= 0)
            text += "Content-Length: " + QByteArray::number(length) + "\r\n";
        socket->write(text + "Connection: close\r\n\r\n");
    };
    switch (entry.delivery) {
    case Delivery::Whole:
        writeHead("200 OK", content.size());
        socket->write(content);
        socket->disconnectFromHost();
        break;
    case Delivery::CutOff:
        writeHead("200 OK", content.size());
        // Integer halving rounds down: a 7-byte content announces 7 and sends 3.
        socket->write(content.left(content.size() / 2));
        socket->disconnectFromHost();
        break;
    case Delivery::Stall:
        writeHead("200 OK", content.size());
        socket->write(content.left(content.size() / 2));
        // flush pushes the half out now; the socket stays open with no disconnect.
        socket->flush();
        m_stalled << socket;
        break;
    case Delivery::NoLengthCut:
        writeHead("200 OK", -1);
        socket->write(content.left(content.size() / 2));
        socket->disconnectFromHost();
        break;
    case Delivery::ShortLength:
        // Example: 10 bytes go out under a Content-Length of 5.
        writeHead("200 OK", content.size() / 2);
        socket->write(content);
        socket->disconnectFromHost();
        break;
    case Delivery::NoContent:
        socket->write("HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        break;
    case Delivery::Partial:
        // A 7-byte content gives 7 - 3 = 4 bytes from offset 3: exactly the bytes that CutOff
        // leaves out.
        writeHead("206 Partial Content", content.size() - content.size() / 2);
        socket->write(content.mid(content.size() / 2));
        socket->disconnectFromHost();
        break;
    case Delivery::Drip: {
        writeHead("200 OK", content.size());
        m_stalled << socket;
        auto* timer = new QTimer(socket);
        // The counter sits in a shared_ptr because the copied lambda must advance it across
        // timeouts.
        auto sent = std::make_shared<qsizetype>(0);
        connect(timer, &QTimer::timeout, socket, [socket, content, sent] {
            if (*sent < content.size())
                socket->write(content.mid((*sent)++, 1));
        });
        // One byte every 100 ms, so a 50-byte body takes about 5 s.
        timer->start(100);
        break;
    }
    case Delivery::Endless:
    case Delivery::EndlessUnannounced: {
        writeHead("200 OK",
                  entry.delivery == Delivery::Endless ? 2LL * 1024 * 1024 * 1024 : qint64(-1));
        m_stalled << socket;
        const QByteArray chunk(64 * 1024, 'x');
        const auto more = [socket, chunk] {
            // The queue is refilled only while fewer than four chunks (256 KiB) are waiting, which
            // keeps memory bounded however long the client reads.
            if (socket->bytesToWrite() < 4 * chunk.size())
                socket->write(chunk);
        };
        connect(socket, &QTcpSocket::bytesWritten, socket, more);
        // The first call is made by hand; after that, each bytesWritten tops the queue up.
        more();
        break;
    }
    }
}

} // namespace testing
