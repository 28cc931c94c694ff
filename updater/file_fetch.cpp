#include "updater/file_fetch.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

FileFetch::FileFetch(QObject* parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this)) {}

FileFetch::~FileFetch() = default;

bool FileFetch::fetch(const QUrl& url, const QString& fileName, bool executable) {
    m_error.clear();
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https"))) {
        m_error = QStringLiteral("地址“%1”不是有效的 http 或 https 地址").arg(url.toString());
        return false;
    }

    QSaveFile file(fileName);
    // The temporary file lives beside the target, so the final rename never crosses disks.
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("无法写入文件 %1：%2").arg(fileName, file.errorString());
        return false;
    }

    QNetworkRequest request(url);
    request.setTransferTimeout(m_timeout);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    QNetworkReply* reply = m_network->get(request);
    qint64 received = 0;
    bool writeFailed = false;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        const QByteArray chunk = reply->readAll();
        received += chunk.size();
        if (!writeFailed && file.write(chunk) != chunk.size())
            writeFailed = true;
    });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    const QByteArray rest = reply->isOpen() ? reply->readAll() : QByteArray();
    received += rest.size();
    if (!writeFailed && file.write(rest) != rest.size())
        writeFailed = true;

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    const QNetworkReply::NetworkError error = reply->error();
    if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
        m_error = QStringLiteral("服务器在 %1 秒内没有应答").arg(m_timeout / 1000.0);
    } else if (status != 0 && (status < 200 || status > 299)) {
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
    } else if (status == 0) {
        m_error = QStringLiteral("服务器没有应答");
    } else if (length.isValid() && length.toLongLong() != received) {
        m_error = QStringLiteral("文件没有下载完整（收到 %1 字节，应有 %2 字节）")
                      .arg(received)
                      .arg(length.toLongLong());
    } else if (writeFailed) {
        m_error = QStringLiteral("无法写入文件 %1：%2").arg(fileName, file.errorString());
    }
    QObject::disconnect(reply, nullptr, nullptr, nullptr);
    reply->deleteLater();
    if (!m_error.isEmpty()) {
        file.cancelWriting();
        return false;
    }

    QFileDevice::Permissions permissions =
        QFileInfo::exists(fileName) ? QFile::permissions(fileName) : file.permissions();
    if (executable) {
        permissions |= QFileDevice::ExeOwner;
        if (permissions.testFlag(QFileDevice::ReadGroup))
            permissions |= QFileDevice::ExeGroup;
        if (permissions.testFlag(QFileDevice::ReadOther))
            permissions |= QFileDevice::ExeOther;
    }
    file.setPermissions(permissions);
    if (!file.commit()) {
        m_error = QStringLiteral("无法替换文件 %1：%2").arg(fileName, file.errorString());
        return false;
    }
    return true;
}
