/*
 * Downloads one http or https address synchronously by running a local event loop, handing each
 * received chunk to a sink callback. fetchBytes and fetchFile both go through transfer, which
 * demands a 200 status, checks the announced and received sizes against a limit, arms a deadline
 * timer, and turns the final reply state into one message in m_error. fetchFile also creates a new
 * file, hashes what it writes with SHA-256 and removes the file on any failure. m_reply holds the
 * reply only while transfer runs, so abort can reach it, and m_aborted marks a stop asked for from
 * outside.
 */
#include "updater/file_fetch.h"

#include "updater/update_signature.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <limits>

namespace {

// Caps both the reply's read buffer and each read, bounding memory per piece.
constexpr qint64 kReadBuffer = 256 * 1024;

} // namespace

// The network manager is a child object and is destroyed with this one.
FileFetch::FileFetch(QObject* parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this)) {}

// m_reply is a QPointer, so it is null here when no transfer is running.
FileFetch::~FileFetch() {
    abort();
}

// m_aborted is set before aborting so transfer reports "已停止下载" rather than a network error; the
// abort also ends the reply and so quits transfer's loop.
void FileFetch::abort() {
    if (m_reply && m_reply->isRunning()) {
        m_aborted = true;
        m_reply->abort();
    }
}

// exactSize -1 disables the exact-size checks; the sink always accepts because transfer already
// enforces maxBytes.
bool FileFetch::fetchBytes(const QUrl& url, qint64 maxBytes, QByteArray* content) {
    content->clear();
    return transfer(url, maxBytes, -1, [content](const QByteArray& piece) {
        content->append(piece);
        return true;
    });
}

// NewOnly makes the open fail when the file exists, so an existing file is never overwritten; size
// serves as both limit and exact size.
bool FileFetch::fetchFile(const QUrl& url, const QString& fileName, qint64 size,
                          const QString& sha256) {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        m_error = QStringLiteral("无法写入文件 %1：%2").arg(fileName, file.errorString());
        return false;
    }
    update_signature::Sha256 hash;
    bool ok = transfer(url, size, size, [&](const QByteArray& piece) {
        hash.add(piece);
        return file.write(piece) == piece.size();
    });
    if (!ok && m_error.isEmpty())
        m_error = QStringLiteral("无法写入文件 %1：%2").arg(fileName, file.errorString());
    // Flushing before the hash comparison makes a late write error count as failure.
    if (ok && !file.flush()) {
        m_error = QStringLiteral("无法写入文件 %1：%2").arg(fileName, file.errorString());
        ok = false;
    }
    // The digests are compared as text, so the case of the hex digits must match what hexDigest
    // produces.
    if (ok && hash.hexDigest() != sha256) {
        m_error = QStringLiteral("文件内容与签名的 SHA-256 摘要不符");
        ok = false;
    }
    file.close();
    // Any failure, a digest mismatch included, removes the new file, so no partial or wrong file
    // is left.
    if (!ok)
        file.remove();
    return ok;
}

bool FileFetch::transfer(const QUrl& url, qint64 maxBytes, qint64 exactSize,
                         const std::function<bool(const QByteArray&)>& sink) {
    m_error.clear();
    m_aborted = false;
    const QString scheme = url.scheme().toLower();
    // The scheme is lower-cased, so "HTTP" and "HTTPS" addresses are accepted too.
    if (!url.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https"))) {
        m_error = QStringLiteral("地址“%1”不是有效的 http 或 https 地址").arg(url.toString());
        return false;
    }

    QNetworkRequest request(url);
    request.setTransferTimeout(m_timeout);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    QNetworkReply* reply = m_network->get(request);
    // Storing the reply lets abort, called while the loop below runs, stop this transfer.
    m_reply = reply;
    reply->setReadBufferSize(kReadBuffer);

    qint64 received = 0;
    // stop keeps only the first reason, so a later abort or timeout cannot overwrite it.
    QString refusal; // why this side stopped the transfer
    const auto stop = [&](const QString& why) {
        if (refusal.isEmpty())
            refusal = why;
        reply->abort();
    };
    // Runs on each metadata change and before each read; an absent status is let through until the
    // end, a non-200 status stops at once, and Content-Length is compared with the limits, e.g.
    // exactSize 1000 and 1200 announced gives the size mismatch message.
    const auto checkHead = [&] {
        if (!refusal.isEmpty())
            return;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid() && status.toInt() != 200) {
            stop(QStringLiteral("服务器应答 %1 %2")
                     .arg(status.toInt())
                     .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()));
            return;
        }
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!length.isValid())
            return;
        const qint64 announced = length.toLongLong();
        if (exactSize >= 0 && announced != exactSize)
            stop(QStringLiteral("服务器声称文件有 %1 字节，签名的大小是 %2 字节")
                     .arg(announced)
                     .arg(exactSize));
        else if (announced > maxBytes)
            stop(QStringLiteral("服务器声称文件有 %1 字节，超过上限 %2 字节")
                     .arg(announced)
                     .arg(maxBytes));
    };
    // A piece that takes the total past maxBytes is refused before the sink sees it; for fetchFile
    // maxBytes equals the exact size, so any extra byte stops the download.
    const auto take = [&] {
        if (!refusal.isEmpty())
            return;
        checkHead();
        while (refusal.isEmpty() && reply->bytesAvailable() > 0) {
            const QByteArray piece = reply->read(kReadBuffer);
            received += piece.size();
            if (received > maxBytes) {
                stop(exactSize >= 0
                         ? QStringLiteral("收到的内容超过签名的大小 %1 字节，已停止下载")
                               .arg(exactSize)
                         : QStringLiteral("收到的内容超过上限 %1 字节，已停止下载").arg(maxBytes));
            } else if (!sink(piece)) {
                stop(QStringLiteral("无法写入下载的文件"));
            }
        }
    };
    // The reply is the connection context, so these handlers go away with the reply.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, checkHead);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, take);

    // The whole transfer's deadline: a floor plus the time of the limit at the minimum rate.
    const qint64 deadline = m_deadlineFloor + maxBytes * 1000 / m_minimumRate;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, reply, [&] {
        stop(QStringLiteral("下载用时超过 %1 秒，已停止下载").arg(deadline / 1000.0));
    });
    // With the defaults and a 16 MiB limit the deadline is 60000 + 16777216 × 1000 / 16384 =
    // 1084000 ms; it is clamped to int because QTimer takes int milliseconds.
    timer.start(int(qMin<qint64>(deadline, std::numeric_limits<int>::max())));

    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that is already finished would never emit finished again, so the loop runs only when
    // it is not.
    if (!reply->isFinished())
        loop.exec();
    timer.stop();
    // A reply still open may hold bytes that arrived with finished, so they are taken before
    // judging the size.
    if (reply->isOpen())
        take();

    const QVariant statusValue = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusValue.toInt();
    const QNetworkReply::NetworkError error = reply->error();
    // Our own refusal comes first because stop's abort also shows up as OperationCanceledError;
    // the rest go from user abort, stalls, HTTP status and connection errors down to the size
    // checks.
    if (!refusal.isEmpty()) {
        m_error = refusal;
    } else if (m_aborted) {
        m_error = QStringLiteral("已停止下载");
    } else if (error == QNetworkReply::OperationCanceledError ||
               error == QNetworkReply::TimeoutError) {
        m_error = QStringLiteral("服务器在 %1 秒内没有应答").arg(m_timeout / 1000.0);
    } else if (statusValue.isValid() && status != 200) {
        m_error = QStringLiteral("服务器应答 %1 %2")
                      .arg(status)
                      .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
    } else if (error == QNetworkReply::SslHandshakeFailedError) {
        m_error = QStringLiteral("安全连接失败（%1）").arg(reply->errorString());
    } else if (error == QNetworkReply::ConnectionRefusedError ||
               error == QNetworkReply::HostNotFoundError) {
        m_error = QStringLiteral("无法连接服务器（%1）").arg(reply->errorString());
    } else if (error == QNetworkReply::RemoteHostClosedError) {
        m_error = QStringLiteral("连接中断，文件没有下载完整");
    } else if (error != QNetworkReply::NoError) {
        m_error = reply->errorString();
    } else if (!statusValue.isValid()) {
        m_error = QStringLiteral("服务器没有应答");
    } else if (exactSize >= 0 && received != exactSize) {
        m_error = QStringLiteral("文件没有下载完整（收到 %1 字节，签名的大小是 %2 字节）")
                      .arg(received)
                      .arg(exactSize);
    } else if (const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
               length.isValid() && length.toLongLong() != received) {
        m_error = QStringLiteral("文件没有下载完整（收到 %1 字节，应有 %2 字节）")
                      .arg(received)
                      .arg(length.toLongLong());
    }
    // Disconnecting before deleteLater stops the handlers, which capture this frame's locals, from
    // running after return.
    QObject::disconnect(reply, nullptr, nullptr, nullptr);
    reply->deleteLater();
    m_reply.clear();
    return m_error.isEmpty();
}
