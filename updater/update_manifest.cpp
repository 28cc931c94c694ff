/*
 * Checks and reads the signed manifests. checkHeader validates the serial, expiry and list hash of
 * change.rar in that order. readSignedSize reads one file's size and SHA-256 from dataupdate.rar,
 * and statementCount counts the statements in an SQL script. The installed serial is the larger of
 * the recorded one and the build's, and raiseSerialFloor can lift the build's for the process.
 * Serials and sizes must be 1 to 15 decimal digits, and hashes must be 64 hex digits after
 * lowercasing.
 */
#include "updater/update_manifest.h"

#include "updater/gbk_ini.h"
#include "updater/release_serial.h"

#include <QRegularExpression>

namespace update_manifest {

namespace {

const QString kSection = QStringLiteral("currensys");

bool isHash(const QString& text) {
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    return hex.match(text).hasMatch();
}

// No sign, blanks or empty text is accepted. Fifteen digits keep the value well below the qint64
// maximum.
bool parseWhole(const QString& text, qint64* value) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,15}$"));
    if (!digits.match(text).hasMatch())
        return false;
    *value = text.toLongLong();
    return true;
}

// The floor is process-wide and 0 until raised. raiseSerialFloor overwrites it, but builtSerial
// never drops below release_serial::Serial.
qint64 g_raisedFloor = 0;

} // namespace

QString checkHeader(const GbkIniFile& change, qint64 recordedSerial, qint64 builtSerial,
                    const QDate& today, Header* header) {
    const QString serialText = change.value(kSection, QString::fromUtf8(SerialKey));
    if (!parseWhole(serialText, &header->serial))
        return QStringLiteral("更新说明中的版本序号“%1”不是整数").arg(serialText);
    // With 7 recorded and 5 built, the installed serial is 7. A manifest serial of 7 is rejected
    // as a replay; 8 passes.
    const qint64 installed = qMax(recordedSerial, builtSerial);
    if (header->serial <= installed)
        return QStringLiteral("更新说明的版本序号 %1 不大于已安装的版本序号 %2（bdchange.ini "
                              "记录的 %3，本程序发布时的 %4），可能是旧的更新被重放")
            .arg(header->serial)
            .arg(installed)
            .arg(recordedSerial)
            .arg(builtSerial);
    const QString expiryText = change.value(kSection, QString::fromUtf8(ExpiryKey));
    header->expiry = QDate::fromString(expiryText, QStringLiteral("yyyy-MM-dd"));
    if (!header->expiry.isValid())
        return QStringLiteral("更新说明中的有效期“%1”不是 yyyy-MM-dd 形式的日期").arg(expiryText);
    // An expiry equal to today is still accepted.
    if (header->expiry < today)
        return QStringLiteral("更新说明已于 %1 过期").arg(expiryText);
    // Lowercased before the check, so uppercase hex digits are accepted too.
    header->listHash = change.value(kSection, QString::fromUtf8(ListHashKey)).toLower();
    if (!isHash(header->listHash))
        return QStringLiteral("更新说明中没有文件清单的摘要");
    return {};
}

qint64 builtSerial() {
    return qMax<qint64>(release_serial::Serial, g_raisedFloor);
}

void raiseSerialFloor(qint64 serial) {
    g_raisedFloor = serial;
}

qint64 recordedSerial(const GbkIniFile& record) {
    qint64 serial = 0;
    // A missing or malformed serial counts as 0.
    return parseWhole(record.value(kSection, QString::fromUtf8(SerialKey)), &serial) ? serial : 0;
}

bool readSignedSize(const GbkIniFile& list, const QString& section, const QString& suffix,
                    FileEntry* entry, QString* reason) {
    const QString sizeText = list.value(section, QStringLiteral("size") + suffix);
    // The hash is stored before the size is checked, so a failed entry may still hold a hash.
    entry->sha256 = list.value(section, QStringLiteral("sha256") + suffix).toLower();
    if (!parseWhole(sizeText, &entry->size)) {
        *reason = QStringLiteral("清单中没有这个文件的大小");
        return false;
    }
    if (!isHash(entry->sha256)) {
        *reason = QStringLiteral("清单中没有这个文件的 SHA-256 摘要");
        return false;
    }
    return true;
}

// Counts the non-empty pieces of text between semicolons. Blanks and comments do not make a piece
// non-empty, and a semicolon inside a quote does not end one. For example, "a; ;b" gives 2: the
// first ';' counts "a", the second finds nothing pending, and the trailing "b" adds one.
int statementCount(const QString& sql) {
    int count = 0;
    bool pending = false; // something other than blanks and comments since the last ";"
    const qsizetype n = sql.size();
    const auto at = [&](qsizetype i) { return i < n ? sql.at(i) : QChar(); };
    const auto isWord = [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && at(i + 1) == QLatin1Char('-')) {
            // A line comment runs to the newline, or to the end of the text.
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('*')) {
            // Block comments nest by depth. An unterminated one consumes the rest of the text, and
            // none of them makes a piece pending.
            int depth = 0;
            do {
                if (at(i) == QLatin1Char('/') && at(i + 1) == QLatin1Char('*')) {
                    ++depth;
                    i += 2;
                } else if (at(i) == QLatin1Char('*') && at(i + 1) == QLatin1Char('/')) {
                    --depth;
                    i += 2;
                } else {
                    ++i;
                }
            } while (i < n && depth > 0);
        } else if (c == QLatin1Char(';')) {
            if (pending)
                ++count;
            pending = false;
            ++i;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') ||
                   c == QLatin1Char('[')) {
            // E'…' takes backslash escapes; every quote closes on its own character, doubled
            // inside.
            const bool backslashes =
                c == QLatin1Char('\'') && i > 0 &&
                (sql.at(i - 1) == QLatin1Char('E') || sql.at(i - 1) == QLatin1Char('e')) &&
                (i < 2 || !isWord(sql.at(i - 2)));
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            pending = true;
            ++i;
            while (i < n) {
                if (backslashes && sql.at(i) == QLatin1Char('\\')) {
                    i += 2;
                } else if (sql.at(i) == close) {
                    // A doubled closing quote stays inside the quote. A bracket name ends at its
                    // first ']'.
                    if (close != QLatin1Char(']') && at(i + 1) == close) {
                        i += 2;
                    } else {
                        ++i;
                        break;
                    }
                } else {
                    ++i;
                }
            }
        } else if (c == QLatin1Char('$') && (i == 0 || !isWord(sql.at(i - 1)))) {
            // A dollar quote $tag$…$tag$ (a "$1" parameter is none).
            qsizetype end = i + 1;
            while (end < n && isWord(sql.at(end)) && sql.at(end) != QLatin1Char('$'))
                ++end;
            pending = true;
            // "$$" and "$body$" open a dollar quote that ends at the same tag. A tag starting with
            // a digit, as in "$1", is skipped as an ordinary token.
            if (end < n && sql.at(end) == QLatin1Char('$') && !at(i + 1).isDigit()) {
                const QString tag = sql.mid(i, end - i + 1);
                const qsizetype close = sql.indexOf(tag, end + 1);
                // An unterminated dollar quote consumes the rest of the text.
                i = close < 0 ? n : close + tag.size();
            } else {
                i = end;
            }
        } else {
            pending = true;
            ++i;
        }
    }
    // A last statement without a closing ';' is still counted.
    return count + (pending ? 1 : 0);
}

} // namespace update_manifest
