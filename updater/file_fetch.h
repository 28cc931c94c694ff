#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// Fetches one address (http or https), running the event loop meanwhile so the window that
// asked stays responsive. Only a "200 OK" answer counts. Every fetch has a limit of bytes: the
// transfer stops as soon as the server announces or sends more. It fails when nothing arrives
// for timeout(), and when the whole transfer takes longer than its deadline: deadlineFloor()
// plus the time to receive the limit at minimumRate(). abort() stops the fetch under way.
class FileFetch : public QObject {
    Q_OBJECT

public:
    explicit FileFetch(QObject* parent = nullptr);
    ~FileFetch() override;

    void setTimeout(int milliseconds) { m_timeout = milliseconds; }
    int timeout() const { return m_timeout; }
    void setMinimumRate(qint64 bytesPerSecond) { m_minimumRate = qMax<qint64>(1, bytesPerSecond); }
    void setDeadlineFloor(int milliseconds) { m_deadlineFloor = milliseconds; }

    // At most maxBytes of the address into memory.
    bool fetchBytes(const QUrl& url, qint64 maxBytes, QByteArray* content);
    // The address into a new file, which must come to exactly `size` bytes whose SHA-256 is
    // `sha256` (hex); otherwise the file is removed.
    bool fetchFile(const QUrl& url, const QString& fileName, qint64 size, const QString& sha256);

    // Stops the fetch under way (it then fails with "已停止下载").
    void abort();

    QString errorString() const { return m_error; }

private:
    // Receives at most maxBytes (exactly exactSize when it is not negative), handing each piece
    // to the sink; false with m_error set when anything went wrong.
    bool transfer(const QUrl& url, qint64 maxBytes, qint64 exactSize,
                  const std::function<bool(const QByteArray&)>& sink);

    QNetworkAccessManager* m_network;
    QPointer<QNetworkReply> m_reply;
    int m_timeout = 30000;
    qint64 m_minimumRate = 16 * 1024;
    int m_deadlineFloor = 60000;
    bool m_aborted = false;
    QString m_error;
};
