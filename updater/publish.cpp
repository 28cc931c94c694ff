/*
 * Makes the publisher's key files and signs a publication folder. signFolder reads change.rar and
 * dataupdate.rar and parses each as a GbkIniFile. It measures every listed file and the main
 * program with measure, and writes each size and SHA-256 back into the list. It then gives
 * change.rar the next serial, an expiry when none is valid, and the hash of the new list, and
 * signs those bytes. The three outputs are written with replaceFileInFolder only after every
 * measurement and size check has passed. readSecretKey expects the layout writeKeyPair writes:
 * comment lines, then one encoded key line.
 */
#include "updater/publish.h"

#include "updater/gbk_ini.h"
#include "updater/staged_install.h"
#include "updater/update_manifest.h"
#include "updater/update_names.h"
#include "updater/update_signature.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace publish {

namespace {

// The section of change.rar that holds the serial, expiry and list-hash keys.
const QString kSection = QStringLiteral("currensys");

// O_EXCL makes the call fail when any entry of that name exists, and O_NOFOLLOW refuses a final
// symbolic link, so an existing file is never truncated. The mode applies only to the newly
// created file, subject to the umask. On failure, error receives the path and the strerror text.
bool writeNewFile(const QString& path, const QByteArray& content, int mode, QString* error) {
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
        *error = QStringLiteral("无法新建 %1：%2")
                     .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // The content goes out in a single write, and a short count is a failure. fsync must also
    // succeed before the file counts as written.
    const bool ok = ::write(fd, content.constData(), size_t(content.size())) == content.size() &&
                    ::fsync(fd) == 0;
    if (!ok)
        *error = QStringLiteral("无法写入 %1：%2")
                     .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    ::close(fd);
    return ok;
}

// A negative limit means no limit. Otherwise a file whose size at open exceeds the limit is
// refused before anything is read.
bool readFile(const QString& path, qint64 limit, QByteArray* content, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法读取 %1：%2").arg(path, file.errorString());
        return false;
    }
    if (limit >= 0 && file.size() > limit) {
        *error =
            QStringLiteral("%1 有 %2 字节，超过上限 %3 字节").arg(path).arg(file.size()).arg(limit);
        return false;
    }
    *content = file.readAll();
    return true;
}

// Size and hash of a published file, read in pieces.
bool measure(const QString& path, qint64* size, QString* hash, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("清单列出的文件 %1 无法读取：%2").arg(path, file.errorString());
        return false;
    }
    update_signature::Sha256 sha;
    *size = 0;
    // Reads 1 MiB (1 << 20 bytes) at a time, so a large file is hashed without being held whole in
    // memory. Only an empty read with the file's error set stops the loop early.
    while (!file.atEnd()) {
        const QByteArray piece = file.read(1 << 20);
        if (piece.isEmpty() && file.error() != QFile::NoError) {
            *error = QStringLiteral("无法读取 %1：%2").arg(path, file.errorString());
            return false;
        }
        sha.add(piece);
        *size += piece.size();
    }
    *hash = sha.hexDigest();
    return true;
}

} // namespace

// Both names are checked first, so neither file is touched when either exists. O_EXCL in
// writeNewFile still refuses a file that appears meanwhile. The secret key is written first, with
// mode 0600. If the public key then cannot be written, the secret key file is removed so no half
// pair is left. Each file opens with a comment line carrying the current date in ISO form.
bool writeKeyPair(const QString& secretKeyFile, const QString& publicKeyFile, QString* error) {
    if (QFile::exists(secretKeyFile) || QFile::exists(publicKeyFile)) {
        *error = QStringLiteral("密钥文件已经存在，不会覆盖：%1 或 %2")
                     .arg(secretKeyFile, publicKeyFile);
        return false;
    }
    const update_signature::KeyPair pair = update_signature::generateKeyPair();
    const QByteArray made = QDate::currentDate().toString(Qt::ISODate).toLatin1();
    if (!writeNewFile(secretKeyFile,
                      "# Vantrel update secret key, made " + made + "; keep it offline\n" +
                          update_signature::encode(pair.secretKey) + '\n',
                      0600, error))
        return false;
    if (!writeNewFile(publicKeyFile,
                      "# Vantrel update public key, made " + made + "\n" +
                          update_signature::encode(pair.publicKey) + '\n',
                      0644, error)) {
        QFile::remove(secretKeyFile);
        return false;
    }
    return true;
}

QByteArray readSecretKey(const QString& secretKeyFile, QString* error) {
    QByteArray content;
    // Key files are capped at 4096 bytes.
    if (!readFile(secretKeyFile, 4096, &content, error))
        return {};
    // Blank lines and '#' lines are skipped. The first other line must decode to exactly
    // SecretKeyBytes bytes; otherwise the loop stops and the file is rejected without trying later
    // lines.
    for (const QByteArray& line : content.split('\n')) {
        if (line.trimmed().isEmpty() || line.trimmed().startsWith('#'))
            continue;
        const QByteArray key = update_signature::decode(line, update_signature::SecretKeyBytes);
        if (!key.isEmpty())
            return key;
        break;
    }
    *error = QStringLiteral("%1 不是 patchsign keygen 写的私钥文件").arg(secretKeyFile);
    return {};
}

// Returns the last PublicKeyBytes bytes. An input shorter than that is returned whole.
QByteArray publicKeyOf(const QByteArray& secretKey) {
    // An Ed25519 secret key of libsodium is the seed followed by the public key.
    return secretKey.right(update_signature::PublicKeyBytes);
}

bool signFolder(const QByteArray& secretKey, const QString& folder, QString* summary,
                QString* error, int validDays, const QDate& today) {
    // Rejects a key of the wrong length before any file is read.
    if (secretKey.size() != update_signature::SecretKeyBytes) {
        *error = QStringLiteral("私钥无效");
        return false;
    }
    const QString changePath = folder + QStringLiteral("/change.rar");
    const QString listPath = folder + QStringLiteral("/dataupdate.rar");
    QByteArray changeBytes;
    QByteArray listBytes;
    // Each manifest is read only within its own size cap, the same cap that is checked again on
    // the rewritten bytes.
    if (!readFile(changePath, update_manifest::MaxChangeBytes, &changeBytes, error) ||
        !readFile(listPath, update_manifest::MaxListBytes, &listBytes, error))
        return false;
    GbkIniFile change;
    change.parse(changeBytes);
    GbkIniFile list;
    list.parse(listBytes);
    QStringList lines;

    // Every listed file and the main program, as the updater will fetch them.
    const QString countText =
        list.value(QStringLiteral("file"), QStringLiteral("filenumber"), QStringLiteral("0"));
    bool ok = false;
    // Surrounding blanks are trimmed, so " 12 " gives 12. A value that is not an integer, or is
    // negative, stops the signing.
    const int count = countText.trimmed().toInt(&ok);
    if (!ok || count < 0) {
        *error = QStringLiteral("dataupdate.rar 的 filenumber“%1”不是整数").arg(countText);
        return false;
    }
    // Both the listed name and its local form must be plain names of the program folder. The file
    // is measured under its server name inside the folder. For entry 2 of [file], the keys size_2
    // and sha256_2 are written; the exe section uses plain size and sha256. Each file also adds
    // one line to the summary.
    const auto addFile = [&](const QString& section, const QString& suffix, const QString& listed) {
        if (!update_names::isSafeLocalName(listed) ||
            !update_names::isSafeLocalName(update_names::localName(listed))) {
            *error = QStringLiteral("清单中的文件名“%1”不是程序目录中的文件名").arg(listed);
            return false;
        }
        qint64 size = 0;
        QString hash;
        if (!measure(folder + QLatin1Char('/') + update_names::serverName(listed), &size, &hash,
                     error))
            return false;
        list.setValue(section, QStringLiteral("size") + suffix, QString::number(size));
        list.setValue(section, QStringLiteral("sha256") + suffix, hash);
        lines << QStringLiteral("%1  %2 字节  %3")
                     .arg(update_names::serverName(listed))
                     .arg(size)
                     .arg(hash);
        return true;
    };
    for (int i = 1; i <= count; ++i) {
        if (!addFile(QStringLiteral("file"), QStringLiteral("_%1").arg(i),
                     list.value(QStringLiteral("file"), QStringLiteral("filenumber%1").arg(i))))
            return false;
    }
    // The main program entry is optional. When it is empty, only the listed files are measured.
    const QString program = list.value(QStringLiteral("exe"), QStringLiteral("主程序"));
    if (!program.isEmpty() && !addFile(QStringLiteral("exe"), QString(), program))
        return false;
    // Checked after the size and hash keys have been added, because they make the list longer.
    const QByteArray newList = list.toBytes();
    if (newList.size() > update_manifest::MaxListBytes) {
        *error = QStringLiteral("dataupdate.rar 超过 %1 字节").arg(update_manifest::MaxListBytes);
        return false;
    }

    // recordedSerial gives 0 for a missing or malformed serial, so the first signing writes 1. A
    // folder already at 7 gets 8.
    const qint64 serial = update_manifest::recordedSerial(change) + 1;
    change.setValue(kSection, QString::fromUtf8(update_manifest::SerialKey),
                    QString::number(serial));
    const QString expiryKey = QString::fromUtf8(update_manifest::ExpiryKey);
    // An existing valid yyyy-MM-dd expiry is kept. Otherwise the expiry becomes today plus
    // validDays, 90 days by default.
    if (!QDate::fromString(change.value(kSection, expiryKey), QStringLiteral("yyyy-MM-dd"))
             .isValid())
        change.setValue(kSection, expiryKey,
                        today.addDays(validDays).toString(QStringLiteral("yyyy-MM-dd")));
    // The hash covers the list bytes exactly as they will be written. Any later change to newList
    // would make it wrong.
    change.setValue(kSection, QString::fromUtf8(update_manifest::ListHashKey),
                    update_signature::sha256Hex(newList));
    const QByteArray newChange = change.toBytes();
    if (newChange.size() > update_manifest::MaxChangeBytes) {
        *error = QStringLiteral("change.rar 超过 %1 字节").arg(update_manifest::MaxChangeBytes);
        return false;
    }
    // Signs the final change.rar bytes, including the serial, expiry and list hash just set.
    const QByteArray signature = update_signature::sign(newChange, secretKey);

    QString reason;
    // The files are written in the order list, change, signature. Their reasons are collected in
    // one string and then reported through error.
    if (!replaceFileInFolder(listPath, newList, &reason) ||
        !replaceFileInFolder(changePath, newChange, &reason) ||
        !replaceFileInFolder(folder + QStringLiteral("/change.sig"),
                             update_signature::encode(signature) + '\n', &reason)) {
        *error = QStringLiteral("无法写入发布目录：%1").arg(reason);
        return false;
    }
    // The summary ends with the serial and the expiry actually stored in change.rar.
    lines << QStringLiteral("版本序号 %1，有效期至 %2")
                 .arg(serial)
                 .arg(change.value(kSection, expiryKey));
    *summary = lines.join(QLatin1Char('\n'));
    return true;
}

} // namespace publish
