// Times a whole signed update through the real updater window: a main program of the given
// size (MB, default 50) served by python3's http.server on the loopback interface, fetched into
// the staging folder with its size and SHA-256 checked on the way, and put in place. Prints the
// time from "开始升级" to the end of the run, and the process's peak memory before and after.
//
//   QT_QPA_PLATFORM=offscreen build/bench/update_bench [megabytes]

#include "platform/widgets/lb_button.h"
#include "updater/publish.h"
#include "updater/update_check_frm.h"
#include "updater/update_frm.h"
#include "updater/update_signature.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QStringEncoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace {

// The peak resident memory of this process so far, in MB.
double peakMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

bool write(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray gbk(const QString& text) {
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int megabytes = argc > 1 ? QByteArray(argv[1]).toInt() : 50;
    QTemporaryDir root;
    const QString home = root.filePath(QStringLiteral("prog"));
    const QString pub = root.filePath(QStringLiteral("pub"));
    QDir().mkpath(home);
    QDir().mkpath(pub);
    qputenv("MERCHDESK_HOME", home.toLocal8Bit());

    // The publication: a main program of pseudo-random bytes, written a megabyte at a time so
    // that this process never holds it, signed with a key of this run.
    update_signature::Sha256 programHash;
    {
        QFile out(pub + QStringLiteral("/merchdesk.rar"));
        if (!out.open(QIODevice::WriteOnly))
            return 1;
        QByteArray chunk(1024 * 1024, Qt::Uninitialized);
        quint32 x = 2463534242u;
        for (int m = 0; m < megabytes; ++m) {
            for (char& c : chunk) {
                x ^= x << 13;
                x ^= x >> 17;
                x ^= x << 5;
                c = char(x);
            }
            programHash.add(chunk);
            out.write(chunk);
        }
    }
    const QString expectedHash = programHash.hexDigest();
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(port);
    write(pub + QStringLiteral("/change.rar"),
          gbk(QStringLiteral("[currensys]\r\n更新时间=bench\r\n是否更新=1\r\n是否更新数据库=0\r\n"
                             "可执行文件名=merchdesk\r\n更新服务器=%1\r\n")
                  .arg(base)));
    write(pub + QStringLiteral("/dataupdate.rar"),
          gbk(QStringLiteral("[file]\r\nfilenumber=0\r\n[exe]\r\n主程序=merchdesk.exe\r\n")));
    const update_signature::KeyPair key = update_signature::generateKeyPair();
    update_signature::trustKey(key.publicKey);
    QString summary;
    QString error;
    QElapsedTimer signing;
    signing.start();
    if (!publish::signFolder(key.secretKey, pub, &summary, &error)) {
        std::fprintf(stderr, "sign: %s\n", qPrintable(error));
        return 1;
    }
    const qint64 signMs = signing.elapsed();

    QProcess server;
    server.start(QStringLiteral("python3"), {"-m", "http.server", "--bind", "127.0.0.1",
                                             QString::number(port), "--directory", pub});
    for (int i = 0; i < 100; ++i) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (socket.waitForConnected(100))
            break;
        QThread::msleep(50);
    }

    Tfrm_main window;
    window.show();
    window.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(base);
    // Confirms the dialog and closes the closing message.
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<Tfrm_update_check*>(modal))
            dialog->LbSpeedButton2Click();
        else if (auto* box = qobject_cast<QMessageBox*>(modal))
            box->accept();
    });
    answer.start();
    const double before = peakMegabytes();
    QElapsedTimer run;
    run.start();
    window.findChild<LbButton*>(QStringLiteral("LbSpeedButton1"))->click();
    const qint64 runMs = run.elapsed();
    const double after = peakMegabytes();
    server.terminate();
    server.waitForFinished(3000);

    QFile installed(home + QStringLiteral("/merchdesk"));
    update_signature::Sha256 installedHash;
    bool whole = installed.open(QIODevice::ReadOnly);
    while (whole && !installed.atEnd())
        installedHash.add(installed.read(1024 * 1024));
    whole = whole && installedHash.hexDigest() == expectedHash;
    std::printf("main program          %d MB\n", megabytes);
    std::printf("patchsign (hash+sign) %lld ms\n", static_cast<long long>(signMs));
    std::printf("update run            %lld ms (%.1f MB/s), installed whole: %s\n",
                static_cast<long long>(runMs), runMs > 0 ? megabytes * 1000.0 / runMs : 0.0,
                whole ? "yes" : "NO");
    std::printf("peak memory           %.1f MB before the run, %.1f MB after\n", before, after);
    return whole ? 0 : 1;
}
