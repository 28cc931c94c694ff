#pragma once

#include <QDate>
#include <QList>
#include <QString>

class GbkIniFile;

// What a published update must hold beyond the files and statements themselves: the keys that
// patchsign writes into the manifests, and the checks the updater makes on them before it
// fetches or changes anything.
namespace update_manifest {

// Fetch limits of the manifests and the signature.
constexpr qint64 MaxChangeBytes = 64 * 1024;
constexpr qint64 MaxListBytes = 1024 * 1024;
constexpr qint64 MaxSignatureBytes = 1024;

// Keys of change.rar [currensys] and of bdchange.ini [currensys].
inline const char* const SerialKey = "版本序号";
inline const char* const ExpiryKey = "有效期至";
inline const char* const ListHashKey = "清单摘要";

// The signed facts of change.rar.
struct Header {
    qint64 serial = 0;
    QDate expiry;
    QString listHash; // lower-case hex
};

// Reads the header of a verified change.rar and checks it against the serial recorded in
// bdchange.ini, the serial the program was built as (its floor: an update must be newer than
// the installed program, whatever bdchange.ini says) and today's date. Empty when the update
// may go on, otherwise the reason.
QString checkHeader(const GbkIniFile& change, qint64 recordedSerial, qint64 builtSerial,
                    const QDate& today, Header* header);

// The 版本序号 of the release this program was built as (MERCHDESK_RELEASE_SERIAL, 0 for a
// development build), or a higher one that raiseSerialFloor() set in this process.
qint64 builtSerial();
// Raises the floor for this process only; it never goes below the built-in serial, and 0 takes
// the raise back. Tests use it to act as a program of a later release; the programs never call
// it.
void raiseSerialFloor(qint64 serial);

// The serial recorded in bdchange.ini (0 when none).
qint64 recordedSerial(const GbkIniFile& record);

// One file of dataupdate.rar, with where it comes from and where it goes.
struct FileEntry {
    QString listed;     // the name as listed (or 主程序)
    QString serverName; // <base>.rar
    QString localName;  // the name in the program folder
    qint64 size = -1;
    QString sha256; // lower-case hex
    bool executable = false;
};

// The signed size and hash of a listed file: size_<i> and sha256_<i> in [file], size and sha256
// in [exe]. False with the reason when either is missing or malformed.
bool readSignedSize(const GbkIniFile& list, const QString& section, const QString& suffix,
                    FileEntry* entry, QString* reason);

// How many statements a text holds, as the databases split them: semicolons inside quotes,
// quoted names, dollar quotes and comments do not count, and a last semicolon followed by
// nothing but blanks and comments ends the one statement.
int statementCount(const QString& sql);

} // namespace update_manifest
