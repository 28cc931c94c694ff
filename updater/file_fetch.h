#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

// Fetches one address (http or https) into a file, running the event loop meanwhile so the
// window that asked stays responsive. The content goes into a temporary file beside the
// target and replaces the target only when the whole content arrived: a broken, cut-off or
// refused transfer leaves the old file untouched. The new file keeps the permissions of the
// file it replaces; an executable file gets the run permission in any case.
class FileFetch : public QObject {
    Q_OBJECT

public:
    explicit FileFetch(QObject* parent = nullptr);
    ~FileFetch() override;

    // A transfer during which nothing arrives for this long fails.
    void setTimeout(int milliseconds) { m_timeout = milliseconds; }
    int timeout() const { return m_timeout; }

    // True when the whole content was stored; otherwise errorString() says why.
    bool fetch(const QUrl& url, const QString& fileName, bool executable = false);
    QString errorString() const { return m_error; }

private:
    QNetworkAccessManager* m_network;
    int m_timeout = 30000;
    QString m_error;
};
