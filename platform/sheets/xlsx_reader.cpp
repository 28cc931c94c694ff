// Workbooks of the .xlsx kind: a zip (read with zlib's minizip, the library the .xlsx writer
// uses too) of XML parts (read with
// QXmlStreamReader). The sheet is read as a stream straight from the zip; every part read
// counts against one budget of uncompressed bytes so that a zip bomb stops early.

#include "platform/sheets/readers_p.h"

#include <minizip/unzip.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <optional>

namespace sheets::detail {

namespace {

// Used twice: parseCellRef rejects letters worth more than this, and readSheet drops a column
// index at or past it. "XFD" is 24·676 + 6·26 + 4 = 16384, the highest accepted.
constexpr int kMaxColumns = 16384; // XFD, the last column a workbook can have

// Whole units only, by integer division: 1,572,864 bytes shows as "1 MB", and 1,048,575 bytes as
// "1023 KB".
QString sizeText(qint64 bytes) {
    return bytes >= 1024 * 1024 ? QStringLiteral("%1 MB").arg(bytes / (1024 * 1024))
                                : QStringLiteral("%1 KB").arg(bytes / 1024);
}

// The part of the zip that is open, read as it inflates, counting the bytes against the budget
// all parts share; reading fails once the budget is spent or the zip is damaged.
class ZipEntryDevice : public QIODevice {
public:
    // budget points at the reader's one counter, so every part's device spends from it. The device
    // opens itself so the XML reader can pull from it at once.
    ZipEntryDevice(unzFile zip, qint64* budget)
        : m_zip(zip)
        , m_budget(budget) {
        open(QIODevice::ReadOnly);
    }
    bool exceeded() const { return m_exceeded; }
    bool failed() const { return m_failed; }
    // Inflated bytes of this part only; readSheet sets them against the part's uncompressed size
    // for progress.
    qint64 consumed() const { return m_consumed; }
    bool isSequential() const override { return true; }

protected:
    // Each call inflates at most min(maxSize, remaining budget, 1 MiB) bytes, and the 1 MiB cap
    // keeps the count within the unsigned that minizip takes. Returning -1 ends the stream for
    // QXmlStreamReader in all three cases: budget spent, read error, end of part.
    qint64 readData(char* data, qint64 maxSize) override {
        if (*m_budget <= 0) {
            // Only over the budget if the part still has bytes to give.
            char probe;
            // The probe spends one byte past the budget only to tell "used up exactly" from "more
            // left", so a part ending right at the budget is not counted as exceeded.
            if (unzReadCurrentFile(m_zip, &probe, 1) > 0)
                m_exceeded = true;
            return -1;
        }
        const qint64 wanted = std::min({maxSize, *m_budget, qint64(1) << 20});
        const int n = unzReadCurrentFile(m_zip, data, unsigned(wanted));
        if (n < 0) {
            m_failed = true;
            return -1;
        }
        if (n == 0)
            return -1; // the end of the part
        *m_budget -= n;
        m_consumed += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    unzFile m_zip;
    qint64* m_budget;
    qint64 m_consumed = 0;
    bool m_exceeded = false;
    bool m_failed = false;
};

// The t attribute of a cell: where its value is and what it is.
enum class CellType { Number, SharedString, InlineString, FormulaString, Boolean, Error, IsoDate };

// An absent or unknown t falls back to Number, so cellValue tries the text as a number and keeps
// it as text if it does not parse.
CellType cellType(QStringView t) {
    if (t.isEmpty() || t == u"n")
        return CellType::Number;
    if (t == u"s")
        return CellType::SharedString;
    if (t == u"inlineStr")
        return CellType::InlineString;
    if (t == u"str")
        return CellType::FormulaString;
    if (t == u"b")
        return CellType::Boolean;
    if (t == u"e")
        return CellType::Error;
    if (t == u"d")
        return CellType::IsoDate;
    return CellType::Number;
}

// part stays empty when the workbook names a sheet whose relationship id is not found; readSheet
// then reports that sheet as damaged.
struct SheetEntry {
    QString name;
    QString part; // path inside the zip
};

// Relationship types are long URIs and only their endings are compared, so
// "…/relationships/officeDocument" matches "/officeDocument" whatever comes before it.
bool typeIs(QStringView type, QStringView suffix) {
    return type.endsWith(suffix);
}

// A relationship's target is relative to the folder that holds the _rels folder of its part
// ("worksheets/sheet1.xml" from xl/_rels/workbook.xml.rels is xl/worksheets/sheet1.xml); a
// target starting with "/" is from the root of the zip.
QString resolveTarget(const QString& relsPart, const QString& target) {
    if (target.startsWith(u'/'))
        return QDir::cleanPath(target.mid(1));
    // For "_rels/.rels" both path() steps give ".", so the target stays as it is; for
    // "xl/_rels/workbook.xml.rels" the base is "xl". cleanPath then folds any "../".
    QString base = QFileInfo(QFileInfo(relsPart).path()).path();
    if (base == u".")
        base.clear();
    return QDir::cleanPath(base.isEmpty() ? target : base + u'/' + target);
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; a part at the root, "book.xml", gives
// "_rels/book.xml.rels".
QString relsPartOf(const QString& part) {
    const QFileInfo info(part);
    const QString dir = info.path() == u"." ? QString() : info.path() + u'/';
    return dir + QStringLiteral("_rels/") + info.fileName() + QStringLiteral(".rels");
}

// Texts in the XML of a workbook escape control characters as _xHHHH_.
QString unescapeXstring(QString text) {
    // Most texts have no escape and are returned untouched, without running the pattern.
    if (!text.contains(QStringLiteral("_x")))
        return text;
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype from = 0;
    // Text between matches is copied as it stands, and each four-digit hex value becomes one
    // UTF-16 unit. An "_x" not followed by four hex digits and "_" stays literal.
    for (auto it = escape.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        out += QStringView(text).mid(from, match.capturedStart() - from);
        out += QChar(char16_t(match.captured(1).toUShort(nullptr, 16)));
        from = match.capturedEnd();
    }
    out += QStringView(text).mid(from);
    return out;
}

// Whether a number format shows a date or time: a y, m, d or h outside quoted texts, brackets
// ([Red], [$-804]) and escaped characters.
bool isDateFormatCode(QStringView code) {
    // quoted lasts from one " to the next; bracket counts nesting, and a stray "]" never takes it
    // below zero.
    bool quoted = false;
    int bracket = 0;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (quoted) {
            quoted = c != u'"';
            continue;
        }
        // "yyyy-mm-dd" is a date at its first y. "[Red]0.00" and "\"d\"0" are not, since their d
        // is inside a bracket or quotes. "General" has none of the letters.
        if (c == u'"')
            quoted = true;
        else if (c == u'[')
            ++bracket;
        else if (c == u']' && bracket > 0)
            --bracket;
        else if (bracket > 0)
            continue;
        else if (c == u'\\' || c == u'_' || c == u'*')
            ++i; // the next character is shown as it is, or is padding
        else if (QStringView(u"yYmMdDhH").contains(c))
            return true;
    }
    return false;
}

// The built-in number formats that show dates or times: 14-22 and 45-47 everywhere, and
// 27-36 and 50-58, which are the dates of the Chinese (and other East Asian) versions.
bool isBuiltInDateFormat(int id) {
    return (id >= 14 && id <= 22) || (id >= 45 && id <= 47) || (id >= 27 && id <= 36) ||
           (id >= 50 && id <= 58);
}

// "AB12" -> column 27 (0-based), row 12; false when it is not a cell reference.
bool parseCellRef(QStringView ref, int* column, int* row) {
    // Letters are read as base-26 digits with A=1, in either case, ASCII only: "AB12" gives 1·26 +
    // 2 = 28, stored as 27. "A$1" fails at toInt, "12" has no letters, and "XFE" (16385) is over
    // the limit.
    qsizetype i = 0;
    int col = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (col > kMaxColumns)
            return false;
        ++i;
    }
    if (i == 0)
        return false;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (!ok || r < 1)
        return false;
    *column = col - 1;
    *row = r;
    return true;
}

// One workbook file. open() must succeed before readSheet, and both set m_error on failure. The
// zip handle is owned and closed by the destructor, which is why copying is deleted.
class XlsxWorkbook {
public:
    ~XlsxWorkbook() {
        if (m_zip)
            unzClose(m_zip);
    }
    XlsxWorkbook(const XlsxWorkbook&) = delete;
    XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;
    XlsxWorkbook(const QString& path, const ReadLimits& limits)
        : m_path(path)
        , m_budget(limits.maxXmlBytes)
        , m_limits(limits) {}

    // Opens the zip and reads the list of sheets.
    bool open();
    bool readSheet(int index, const ReadOptions& options, Table* table);

    const std::vector<SheetEntry>& sheets() const { return m_sheets; }
    const QString& error() const { return m_error; }
    bool cancelled() const { return m_cancelled; }

private:
    // Runs body on the XML of one part; false (with m_error set) if the part is missing when
    // required, is damaged or exceeds the budget.
    template <typename Body>
    bool readPart(const QString& part, bool required, Body body, qint64* total = nullptr);
    bool readRelationships(const QString& part, QHash<QString, QString>* targetById,
                           QHash<QString, QString>* targetByType);
    bool readWorkbook(const QString& part);
    bool readSharedStrings(const QString& part);
    bool readStyles(const QString& part);
    Cell cellValue(CellType type, int style, QStringView value) const;
    QString fileName() const { return QFileInfo(m_path).fileName(); }
    void setDamaged(const QString& part, const QString& detail);
    bool locate(const QString& part) {
        return unzLocateFile(m_zip, part.toUtf8().constData(), 2 /* any case */) == UNZ_OK;
    }

    QString m_path;
    unzFile m_zip = nullptr;
    // Bytes left to inflate. It starts at limits.maxXmlBytes and is shared by every part read
    // through this object, relationships included, so what open() spends is already gone when
    // readSheet starts.
    qint64 m_budget;
    ReadLimits m_limits;
    QString m_error;
    bool m_cancelled = false;

    QString m_workbookPart;
    QString m_sharedStringsPart;
    QString m_stylesPart;
    std::vector<SheetEntry> m_sheets;
    bool m_date1904 = false;
    // Indexed by the order of <si> in the shared strings part, which is the number a cell of type
    // s holds.
    QStringList m_sharedStrings;
    std::vector<bool> m_dateStyles; // by index into cellXfs
};

// part may be a sheet name rather than a path, as readSheet passes one.
void XlsxWorkbook::setDamaged(const QString& part, const QString& detail) {
    m_error =
        QStringLiteral("工作簿“%1”已损坏，无法读取（%2：%3）。").arg(fileName(), part, detail);
}

template <typename Body>
bool XlsxWorkbook::readPart(const QString& part, bool required, Body body, qint64* total) {
    // An optional part that is absent counts as success and body never runs, e.g. a workbook
    // without shared strings or a part without relationships.
    if (!locate(part)) {
        if (required)
            setDamaged(part, QStringLiteral("缺少这一部分"));
        return !required;
    }
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        unzOpenCurrentFile(m_zip) != UNZ_OK) {
        setDamaged(part, QStringLiteral("无法解压"));
        return false;
    }
    // The uncompressed size from the zip's directory, known before inflating; readSheet uses it as
    // the whole for progress.
    if (total)
        *total = qint64(info.uncompressed_size);
    ZipEntryDevice device(m_zip, &m_budget);
    QXmlStreamReader xml(&device);
    // body gets the device too, so it can ask how many bytes have been inflated so far.
    const bool bodyOk = body(xml, device);
    // A part read to its end is checked against its CRC on closing.
    const bool wholeAndSound = unzCloseCurrentFile(m_zip) == UNZ_OK;
    // Checked first: a spent budget also ends the XML early and may make the body fail, and this
    // way the budget message takes precedence over whatever the body or XML reader reported.
    if (device.exceeded()) {
        m_error = QStringLiteral("工作簿“%1”解压后超过 %2，已停止读取。文件可能已损坏，或是"
                                 "恶意构造的文件。")
                      .arg(fileName(), sizeText(m_limits.maxXmlBytes));
        return false;
    }
    if (!bodyOk)
        return false; // the body has said why
    if (device.failed() || !wholeAndSound) {
        setDamaged(part, QStringLiteral("无法解压"));
        return false;
    }
    // PrematureEndOfDocumentError is what the reader reports when the stream stops mid-document,
    // such as a truncated part; it gets a plainer detail than the parser's own text.
    if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
        setDamaged(part, xml.errorString());
        return false;
    }
    if (xml.hasError()) {
        setDamaged(part, QStringLiteral("内容不完整"));
        return false;
    }
    return true;
}

bool XlsxWorkbook::readRelationships(const QString& part, QHash<QString, QString>* targetById,
                                     QHash<QString, QString>* targetByType) {
    // A missing relationships part is not an error, and the maps just stay empty. External targets
    // are left out. A later relationship with the same Id or Type replaces the earlier one.
    return readPart(part, false, [&](QXmlStreamReader& xml, QIODevice&) {
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship")
                continue;
            const auto attributes = xml.attributes();
            if (attributes.value(QLatin1String("TargetMode")) == u"External")
                continue;
            const QString target =
                resolveTarget(part, attributes.value(QLatin1String("Target")).toString());
            if (targetById)
                targetById->insert(attributes.value(QLatin1String("Id")).toString(), target);
            if (targetByType)
                targetByType->insert(attributes.value(QLatin1String("Type")).toString(), target);
        }
        return true;
    });
}

bool XlsxWorkbook::open() {
    m_zip = unzOpen64(QFile::encodeName(m_path).constData());
    if (!m_zip) {
        m_error =
            QStringLiteral("文件“%1”已损坏或不是完整的 .xlsx 工作簿，无法打开。").arg(fileName());
        return false;
    }
    // The package's relationships name the workbook part; xl/workbook.xml where they do not.
    QHash<QString, QString> rootByType;
    // Only the types are needed here, to find the workbook part, so no map by id is filled.
    if (!readRelationships(QStringLiteral("_rels/.rels"), nullptr, &rootByType))
        return false;
    for (auto it = rootByType.cbegin(); it != rootByType.cend(); ++it)
        if (typeIs(it.key(), u"/officeDocument"))
            m_workbookPart = it.value();
    if (m_workbookPart.isEmpty())
        m_workbookPart = QStringLiteral("xl/workbook.xml");
    // Checked here so that a zip from another program gets a message about the kind of file, not
    // readPart's missing-part one.
    if (!locate(m_workbookPart)) {
        m_error = QStringLiteral("文件“%1”是一个压缩包，但其中没有 Excel 工作簿。如果它是其他软件的"
                                 "表格，请先另存为 .xlsx 再导入。")
                      .arg(fileName());
        return false;
    }
    return readWorkbook(m_workbookPart);
}

bool XlsxWorkbook::readWorkbook(const QString& part) {
    QHash<QString, QString> targetById, targetByType;
    // Read first: the sheet entries below refer to these relationships by id, and they also name
    // the shared strings and styles parts, which stay empty strings when absent.
    if (!readRelationships(relsPartOf(part), &targetById, &targetByType))
        return false;
    for (auto it = targetByType.cbegin(); it != targetByType.cend(); ++it) {
        if (typeIs(it.key(), u"/sharedStrings"))
            m_sharedStringsPart = it.value();
        else if (typeIs(it.key(), u"/styles"))
            m_stylesPart = it.value();
    }
    const bool ok = readPart(part, true, [&](QXmlStreamReader& xml, QIODevice&) {
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"workbookPr") {
                const auto v = xml.attributes().value(QLatin1String("date1904"));
                // Only "1" and "true" turn on the 1904 system, which makes cellValue shift date
                // serials.
                m_date1904 = v == u"1" || v == u"true";
            } else if (xml.name() == u"sheet") {
                SheetEntry entry;
                entry.name = xml.attributes().value(QLatin1String("name")).toString();
                // The relationship id is matched by its local name "id", whatever namespace prefix
                // the file gives it.
                for (const auto& attribute : xml.attributes())
                    if (attribute.name() == u"id")
                        entry.part = targetById.value(attribute.value().toString());
                m_sheets.push_back(entry);
            }
        }
        return true;
    });
    // A workbook part that parses but lists no sheet gets its own message, since readSheet could
    // select nothing.
    if (ok && m_sheets.empty()) {
        m_error = QStringLiteral("工作簿“%1”中没有工作表。").arg(fileName());
        return false;
    }
    return ok;
}

bool XlsxWorkbook::readSharedStrings(const QString& part) {
    return readPart(part, false, [&](QXmlStreamReader& xml, QIODevice&) {
        // One <si> may hold several runs, each with its own <t>. Their texts are joined into
        // current and pushed on </si>, so the list index matches the si order.
        QString current;
        int phonetic = 0; // inside <rPh>: the reading aid above the text, not part of it
        while (!xml.atEnd()) {
            switch (xml.readNext()) {
            // readElementText consumes through </t>, so no EndElement for t reaches the switch.
            case QXmlStreamReader::StartElement:
                if (xml.name() == u"si")
                    current.clear();
                else if (xml.name() == u"rPh")
                    ++phonetic;
                else if (xml.name() == u"t" && phonetic == 0)
                    current += xml.readElementText();
                break;
            case QXmlStreamReader::EndElement:
                if (xml.name() == u"si")
                    m_sharedStrings << unescapeXstring(current);
                else if (xml.name() == u"rPh")
                    --phonetic;
                break;
            default:
                break;
            }
        }
        return true;
    });
}

bool XlsxWorkbook::readStyles(const QString& part) {
    // Custom formats by numFmtId, filled as <numFmt> elements are met, so an xf can only see a
    // custom format declared earlier in the part.
    QHash<int, bool> customIsDate;
    return readPart(part, false, [&](QXmlStreamReader& xml, QIODevice&) {
        // Only xf inside cellXfs are the styles a cell's s attribute indexes; the xf of other
        // lists are skipped.
        bool inCellXfs = false;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs")
                inCellXfs = false;
            if (token != QXmlStreamReader::StartElement)
                continue;
            const auto attributes = xml.attributes();
            if (xml.name() == u"numFmt") {
                customIsDate.insert(
                    attributes.value(QLatin1String("numFmtId")).toInt(),
                    isDateFormatCode(attributes.value(QLatin1String("formatCode"))));
            } else if (xml.name() == u"cellXfs") {
                inCellXfs = true;
            } else if (xml.name() == u"xf" && inCellXfs) {
                const int id = attributes.value(QLatin1String("numFmtId")).toInt();
                // A custom format that reuses a built-in id takes precedence over the built-in
                // meaning.
                m_dateStyles.push_back(customIsDate.contains(id) ? customIsDate.value(id)
                                                                 : isBuiltInDateFormat(id));
            }
        }
        return true;
    });
}

// value is the text readSheet gathered for the cell; style is its s attribute, or -1 when it has
// none.
Cell XlsxWorkbook::cellValue(CellType type, int style, QStringView value) const {
    switch (type) {
    case CellType::SharedString: {
        bool ok = false;
        // A text that is not a number, is negative or is past the end of the list gives an empty
        // cell.
        const int index = value.trimmed().toInt(&ok);
        if (!ok || index < 0 || index >= m_sharedStrings.size())
            return {};
        return Cell::ofText(m_sharedStrings[index]);
    }
    case CellType::InlineString:
    case CellType::FormulaString:
        return value.isEmpty() ? Cell{} : Cell::ofText(unescapeXstring(value.toString()));
    case CellType::Error:
        return Cell::ofText(value.toString());
    case CellType::Boolean:
        // Only "1", ignoring whitespace, gives TRUE; anything else, empty included, gives FALSE.
        return Cell::ofText(value.trimmed() == u"1" ? QStringLiteral("TRUE")
                                                    : QStringLiteral("FALSE"));
    case CellType::IsoDate: { // an ISO 8601 date, as some writers store dates
        const QString trimmed = value.trimmed().toString();
        // Both a date-time and a bare date are accepted. The time adds a fraction of a day, e.g.
        // 12:00 is 43,200,000 ms / 86,400,000 = 0.5. Text that is neither stays as text.
        const QDateTime when = QDateTime::fromString(trimmed, Qt::ISODate);
        const QDate day = when.isValid() ? when.date() : QDate::fromString(trimmed, Qt::ISODate);
        if (!day.isValid())
            return trimmed.isEmpty() ? Cell{} : Cell::ofText(trimmed);
        const QTime time = when.isValid() ? when.time() : QTime(0, 0);
        return Cell::ofDate(dateToSerial(day) + time.msecsSinceStartOfDay() / 86400000.0);
    }
    case CellType::Number:
        break;
    }
    // The number path, also reached for a t that is unknown.
    const QStringView trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return {};
    bool ok = false;
    double number = trimmed.toDouble(&ok);
    if (!ok)
        return Cell::ofText(trimmed.toString());
    // A style index out of range, or -1 for a cell without s, is not a date; m_dateStyles is empty
    // when the workbook has no styles part.
    const bool isDate = style >= 0 && size_t(style) < m_dateStyles.size() && m_dateStyles[style];
    if (!isDate)
        return Cell::ofNumber(number);
    // E.g. serial 0 in a 1904 workbook becomes 1462.
    if (m_date1904)
        number += 1462; // day 0 of the 1904 system is 1904-01-01, serial 1462 of the 1900 one
    return Cell::ofDate(number);
}

bool XlsxWorkbook::readSheet(int index, const ReadOptions& options, Table* table) {
    if (index < 0 || size_t(index) >= m_sheets.size()) {
        m_error = noSuchSheetMessage(index, int(m_sheets.size()));
        return false;
    }
    const SheetEntry& sheet = m_sheets[size_t(index)];
    // The sheet name stands in for the part in the message, since the part is empty.
    if (sheet.part.isEmpty()) {
        setDamaged(sheet.name, QStringLiteral("找不到工作表的内容"));
        return false;
    }
    // Shared strings and styles are read only here, so listing sheet names through open() alone
    // never inflates them; they count against the same budget as the sheet.
    if (!m_sharedStringsPart.isEmpty() && !readSharedStrings(m_sharedStringsPart))
        return false;
    if (!m_stylesPart.isEmpty() && !readStyles(m_stylesPart))
        return false;

    TableBuilder builder;
    qint64 total = 0;
    const bool ok = readPart(
        sheet.part, true,
        [&](QXmlStreamReader& xml, QIODevice& device) {
            // rowNumber is the 1-based number of the current row, and lastColumn the 0-based
            // column of the previous cell in it, so cells without r follow on from it.
            int rowNumber = 0;
            int lastColumn = -1;
            int rowsSeen = 0;
            std::vector<Cell> cells;
            QString value; // of the cell being read; its buffer serves every cell
            while (!xml.atEnd()) {
                const auto token = xml.readNext();
                // On </row> the cells go to the builder even when the row is empty; cells is moved
                // out and reset so the next row starts fresh.
                if (token == QXmlStreamReader::EndElement && xml.name() == u"row") {
                    builder.addRow(rowNumber, std::move(cells));
                    cells = {};
                    // Every 1000th row, the bytes inflated so far and the part's uncompressed size
                    // go to reportProgress, and a false answer cancels. The cast holds because
                    // readPart always passes its ZipEntryDevice.
                    if (++rowsSeen % 1000 == 0 &&
                        !reportProgress(options, static_cast<ZipEntryDevice&>(device).consumed(),
                                        total)) {
                        m_cancelled = true;
                        m_error = cancelledMessage();
                        return false;
                    }
                    continue;
                }
                if (token != QXmlStreamReader::StartElement)
                    continue;
                if (xml.name() == u"row") {
                    bool hasNumber = false;
                    const int r = xml.attributes().value(QLatin1String("r")).toInt(&hasNumber);
                    // A row's r is used only when it moves forward: r=1, r=5, then a row without r
                    // gives 6, and r=3 after 5 also gives 6. The row limit is checked against this
                    // number, so gaps count too.
                    rowNumber = hasNumber && r > rowNumber ? r : rowNumber + 1;
                    if (rowNumber > m_limits.maxRows) {
                        m_error = tooManyRowsMessage(sheet.name, m_limits.maxRows);
                        return false;
                    }
                    lastColumn = -1;
                    cells.clear();
                    if (builder.width() > 0)
                        cells.reserve(size_t(builder.width()));
                } else if (xml.name() == u"c") {
                    const auto attributes = xml.attributes();
                    // A cell without r takes the column after the previous cell. One with r sets
                    // the column and moves lastColumn, so a following cell without r continues
                    // from it. The row part of r is parsed but not used.
                    int column = lastColumn + 1;
                    int refRow = 0;
                    const auto ref = attributes.value(QLatin1String("r"));
                    if (!ref.isEmpty() && !parseCellRef(ref, &column, &refRow)) {
                        setDamaged(sheet.name,
                                   QStringLiteral("单元格位置“%1”不对").arg(ref.toString()));
                        return false;
                    }
                    lastColumn = column;
                    const CellType type = cellType(attributes.value(QLatin1String("t")));
                    const int style = attributes.hasAttribute(QLatin1String("s"))
                                          ? attributes.value(QLatin1String("s")).toInt()
                                          : -1;
                    // The value: the text of <v>, or the texts of <is> for an inline string
                    // (without the reading aids of <rPh>); a formula's <f> is skipped, its
                    // cached result is the <v>.
                    value.resize(0);
                    // inValue is true between <v> and </v>, or between <t> and </t> outside <rPh>,
                    // and only then are characters kept. The loop ends at this cell's </c>, which
                    // for <c/> is the very next token.
                    bool inValue = false;
                    int phonetic = 0;
                    while (!xml.atEnd()) {
                        const auto inner = xml.readNext();
                        if (inner == QXmlStreamReader::Characters) {
                            if (inValue)
                                value += xml.text();
                        } else if (inner == QXmlStreamReader::EndElement) {
                            const auto name = xml.name();
                            if (name == u"c")
                                break;
                            if (name == u"v" || name == u"t")
                                inValue = false;
                            else if (name == u"rPh")
                                --phonetic;
                        } else if (inner == QXmlStreamReader::StartElement) {
                            const auto name = xml.name();
                            if (name == u"v")
                                inValue = true;
                            else if (name == u"t")
                                inValue = phonetic == 0;
                            else if (name == u"rPh")
                                ++phonetic;
                        }
                    }
                    const int width = builder.width();
                    // When builder.width() is not negative, a column at or past it is dropped, as
                    // is any column at or past kMaxColumns.
                    if (column >= kMaxColumns || (width >= 0 && column >= width))
                        continue; // beyond the headers: no column to give it to
                    Cell cell = cellValue(type, style, value);
                    // Empty cells are not stored, so cells only grows up to the last non-empty
                    // column; the gaps before it stay default-constructed.
                    if (cell.kind == Cell::Kind::Empty)
                        continue;
                    if (cells.size() <= size_t(column))
                        cells.resize(size_t(column) + 1);
                    cells[size_t(column)] = std::move(cell);
                }
            }
            // A final report at full size. Its answer is not checked, since reading is already
            // done.
            reportProgress(options, total, total);
            return true;
        },
        &total);
    if (!ok)
        return false;
    if (!builder.hasHeaders()) {
        m_error = emptySheetMessage(sheet.name);
        return false;
    }
    *table = builder.take(sheet.name);
    return true;
}

} // namespace

bool xlsxSheetNames(const QString& path, QStringList* names, QString* error) {
    // Default limits, so listing names uses the default budget and not a caller's.
    XlsxWorkbook workbook(path, ReadLimits{});
    if (!workbook.open()) {
        *error = workbook.error();
        return false;
    }
    for (const SheetEntry& sheet : workbook.sheets())
        *names << sheet.name;
    return true;
}

ReadResult readXlsx(const QString& path, const ReadOptions& options) {
    ReadResult result;
    XlsxWorkbook workbook(path, options.limits);
    // readSheet runs only after a successful open; error and cancelled are copied only on failure.
    result.ok = workbook.open() && workbook.readSheet(options.sheet, options, &result.table);
    if (!result.ok) {
        result.error = workbook.error();
        result.cancelled = workbook.cancelled();
    }
    return result;
}

} // namespace sheets::detail
