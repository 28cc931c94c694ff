#include "platform/sys/single_instance.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <sys/stat.h>
#include <unistd.h>

namespace sys {

namespace {

// A folder of this user alone: a real folder (not a link), owned by this user, closed to
// everybody else. Nobody else can then plant a lock there that would stop this user's program.
bool isPrivateFolder(const QString& folder) {
    struct stat st {};
    return ::lstat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::geteuid() && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// The folder for the guard's lock and socket: the session's runtime folder when it is this
// user's own, else a folder of this user's in the temporary folder, made 0700. Empty when
// neither can be had (the program then runs unguarded rather than not at all).
QString guardFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && isPrivateFolder(runtime))
        return runtime;
    const QString own = QDir::temp().filePath(QStringLiteral("merchdesk-%1").arg(::geteuid()));
    ::mkdir(QFile::encodeName(own).constData(), 0700);
    return isPrivateFolder(own) ? own : QString();
}

// A guard file that is a link or another user's was not made by this user's program: it is
// removed (the folder is this user's) instead of being taken for a running copy.
void removeForeignGuardFile(const QString& file) {
    struct stat st {};
    const QByteArray path = QFile::encodeName(file);
    if (::lstat(path.constData(), &st) == 0 && (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()))
        ::unlink(path.constData());
}

} // namespace

SingleInstanceGuard::SingleInstanceGuard(const QString& name, QObject* parent)
    : QObject(parent) {
    const QString folder = guardFolder();
    if (folder.isEmpty())
        return;
    const QString lockFile = folder + QLatin1Char('/') + name + QStringLiteral(".lock");
    const QString socketPath = folder + QLatin1Char('/') + name + QStringLiteral(".socket");
    removeForeignGuardFile(lockFile);
    m_lock = std::make_unique<QLockFile>(lockFile);
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        m_anotherCopyRuns = true;
        m_lock.reset();
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(1000)) {
            socket.write("activate\n");
            socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
        }
        return;
    }
    m_server = new QLocalServer(this);
    QLocalServer::removeServer(socketPath);
    m_server->listen(socketPath);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            auto readRequest = [this, socket] {
                if (socket->canReadLine() && socket->readLine().startsWith("activate"))
                    Q_EMIT activationRequested();
            };
            connect(socket, &QLocalSocket::readyRead, this, readRequest);
            readRequest();
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

SingleInstanceGuard::~SingleInstanceGuard() = default;

} // namespace sys
