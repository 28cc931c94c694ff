#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A small INI file whose section names, keys and values are GBK text: "[section]" lines and
// "key=value" lines. Reading follows the habits of INI files on the shop's systems: section
// and key names compare without regard to the case of Latin letters, blanks around names and
// values are dropped, a value in double quotes loses its quotes, and a value is one line of at
// most MaxValueBytes bytes (a longer one is cut at a whole character). A missing file reads as
// empty; bytes that are not GBK read as replacement characters, never as an error.
class GbkIniFile {
public:
    static constexpr int MaxValueBytes = 2047;

    GbkIniFile() = default;
    explicit GbkIniFile(const QString& fileName);

    // Reads the file (an unreadable or missing file gives an empty INI).
    void load(const QString& fileName);
    void parse(const QByteArray& bytes);

    QString value(const QString& section, const QString& key,
                  const QString& defaultValue = QString()) const;
    bool contains(const QString& section, const QString& key) const;

    // Replaces the key's value in place, or adds the key at the end of its section, or adds
    // the section at the end of the file. Other lines stay as they were.
    void setValue(const QString& section, const QString& key, const QString& value);

    QByteArray toBytes() const;
    // Writes the file as a whole (a new file renamed over the old name, so a link of that name
    // is replaced rather than written through). False when the file could not be written.
    bool save(const QString& fileName) const;

private:
    struct Line {
        QString text;    // the line as read, or as written by setValue
        QString section; // for "[section]" lines
        QString key;     // for "key=value" lines
        QString value;
    };
    int findKey(const QString& section, const QString& key) const;

    QList<Line> m_lines;
};
