#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QStringList>

#include <functional>
#include <memory>

class QTcpServer;
class QTcpSocket;

namespace testing {

// A small HTTP/1.1 server on the loopback interface for the updater's tests, serving files
// from memory, whole or in the ways a hostile server or a broken network delivers them (see
// Delivery). Paths that hold no file get 404, unless a fallback content is set. With a TLS
// configuration it serves https.
class TestHttpServer : public QObject {
    Q_OBJECT

public:
    enum class Delivery {
        Whole,
        CutOff,             // half of the announced length, then the connection closes
        Stall,              // half of it, then nothing more
        NoLengthCut,        // no Content-Length, half of it, then the connection closes
        ShortLength,        // a Content-Length of half the content, and the whole content
        NoContent,          // "204 No Content"
        Partial,            // "206 Partial Content" with the second half
        Drip,               // the right length, one byte every 100 ms
        Endless,            // announced as 2 GB, sent until the client gives up
        EndlessUnannounced, // the same without a Content-Length
    };

    explicit TestHttpServer(const QSslConfiguration& tls = QSslConfiguration());
    ~TestHttpServer() override;

    // "http://127.0.0.1:<port>/" (or https).
    QString base() const;

    // Serves the content at the path (without the leading slash, not percent-encoded).
    void put(const QString& path, const QByteArray& content, Delivery delivery = Delivery::Whole);
    void remove(const QString& path) { m_files.remove(path); }
    void setFallback(const QByteArray& content) { m_fallback = content; }

    // The decoded paths requested so far (without the leading slash), in order.
    QStringList requests() const { return m_requests; }
    // Called with each requested path, before the answer is sent.
    void onRequest(std::function<void(const QString&)> hook) { m_hook = std::move(hook); }

private:
    struct Entry {
        QByteArray content;
        Delivery delivery = Delivery::Whole;
    };
    void accept(QTcpSocket* socket);
    void answer(QTcpSocket* socket);

    std::unique_ptr<QTcpServer> m_server;
    bool m_tls = false;
    QHash<QString, Entry> m_files;
    QByteArray m_fallback;
    QStringList m_requests;
    std::function<void(const QString&)> m_hook;
    QList<QPointer<QTcpSocket>> m_stalled;
};

} // namespace testing
