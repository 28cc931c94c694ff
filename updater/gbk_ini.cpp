/*
 * Holds an INI file as a list of lines that keep their original text, so saving preserves
 * comments, blank and unrecognised lines; each key line also records its section, key and value
 * for lookup. parse decodes GBK and classifies lines, value, contains and setValue locate the
 * first matching key line without regard to case, and toBytes re-encodes every line as GBK with
 * CRLF endings for save to hand to replaceFileInFolder.
 */
#include "updater/gbk_ini.h"

#include "updater/staged_install.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The value cut to the longest prefix of whole characters that fits in the byte limit.
QString limitValue(const QString& value) {
    // A value that fits keeps the fast path; otherwise characters are encoded one at a time (a
    // surrogate pair as one unit, so it is never split), e.g. 1500 two-byte characters keep 1023
    // of them, 2046 bytes, because a 1024th would reach 2048.
    QStringEncoder encoder("GBK");
    if (QByteArray(encoder.encode(value)).size() <= GbkIniFile::MaxValueBytes)
        return value;
    int bytes = 0;
    int chars = 0;
    while (chars < value.size()) {
        const int width = value.at(chars).isHighSurrogate() && chars + 1 < value.size() ? 2 : 1;
        QStringEncoder one("GBK");
        const int size = int(QByteArray(one.encode(value.mid(chars, width))).size());
        if (bytes + size > GbkIniFile::MaxValueBytes)
            break;
        bytes += size;
        chars += width;
    }
    return value.left(chars);
}

// Only one matching pair of outer quotes is removed; a lone quote stays.
QString unquote(const QString& value) {
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        return value.mid(1, value.size() - 2);
    return value;
}

} // namespace

GbkIniFile::GbkIniFile(const QString& fileName) {
    load(fileName);
}

void GbkIniFile::load(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        m_lines.clear();
        return;
    }
    parse(file.readAll());
}

// Splitting on '\n' and dropping a trailing '\r' reads both LF and CRLF files; lines before the
// first header get an empty section.
void GbkIniFile::parse(const QByteArray& bytes) {
    m_lines.clear();
    QStringDecoder decoder("GBK");
    const QString text = decoder.decode(bytes);
    QString section;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString raw = lines.at(i);
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        // A file ending in a newline yields an empty last piece that is not a real line.
        if (i == lines.size() - 1 && raw.isEmpty())
            break; // the end of the last line
        Line line;
        line.text = raw;
        const QString trimmed = raw.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.contains(QLatin1Char(']'))) {
            // The section name is the trimmed text between '[' and the first ']'; anything after
            // ']' is ignored.
            section = trimmed.mid(1, trimmed.indexOf(QLatin1Char(']')) - 1).trimmed();
            line.section = section;
        } else if (!trimmed.startsWith(QLatin1Char(';')) && trimmed.contains(QLatin1Char('='))) {
            // The split is at the first '=', so a value may itself contain '='.
            const int eq = int(trimmed.indexOf(QLatin1Char('=')));
            line.section = section;
            line.key = trimmed.left(eq).trimmed();
            // Quotes are removed after trimming, and the byte limit is applied to the unquoted
            // value.
            line.value = limitValue(unquote(trimmed.mid(eq + 1).trimmed()));
        }
        m_lines << line;
    }
}

// The first matching line wins when a key appears more than once in a section.
int GbkIniFile::findKey(const QString& section, const QString& key) const {
    for (int i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines.at(i);
        if (!line.key.isEmpty() && sameName(line.section, section) && sameName(line.key, key))
            return i;
    }
    return -1;
}

QString GbkIniFile::value(const QString& section, const QString& key,
                          const QString& defaultValue) const {
    const int i = findKey(section, key);
    return i < 0 ? defaultValue : m_lines.at(i).value;
}

bool GbkIniFile::contains(const QString& section, const QString& key) const {
    return findKey(section, key) >= 0;
}

// A replaced line loses its original spelling, spacing and any trailing text, but keeps the
// section name as written in the file.
void GbkIniFile::setValue(const QString& section, const QString& key, const QString& value) {
    Line line;
    line.section = section;
    line.key = key;
    line.value = value;
    line.text = key + QLatin1Char('=') + value;
    const int existing = findKey(section, key);
    if (existing >= 0) {
        line.section = m_lines.at(existing).section;
        m_lines[existing] = line;
        return;
    }
    // After the last key line of the section, or a new section at the end.
    int insertAt = -1;
    for (int i = 0; i < m_lines.size(); ++i) {
        const Line& l = m_lines.at(i);
        // A section header (a line with a section and no key), or a key line of the section.
        if (!l.section.isEmpty() && sameName(l.section, section))
            insertAt = i + 1;
    }
    if (insertAt < 0) {
        Line header;
        header.section = section;
        header.text = QLatin1Char('[') + section + QLatin1Char(']');
        m_lines << header;
        insertAt = int(m_lines.size());
    }
    m_lines.insert(insertAt, line);
}

// Every line, the last included, is written with CRLF.
QByteArray GbkIniFile::toBytes() const {
    QString text;
    for (const Line& line : m_lines)
        text += line.text + QStringLiteral("\r\n");
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

bool GbkIniFile::save(const QString& fileName) const {
    return replaceFileInFolder(fileName, toBytes());
}
