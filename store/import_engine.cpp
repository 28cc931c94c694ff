/*
 * Checks spreadsheet rows against a column mapping and the database, previews them, imports them
 * as opening stock, opening balances or partners, and undoes such an import. Check, PreviewOf and
 * Import read the sheet through RowReader, which maps each field to its sheet columns. Import
 * repeats Check under the write lock, then draws a batch number and consecutive line numbers. It
 * writes the lines and one Tab_drmx row per line (batch, table, key) in chunked inserts, then the
 * Tab_drpc batch row and an operation log entry, and commits. Undo finds a batch's lines through
 * Tab_drmx and deletes them only when dependentsOf finds nothing else that refers to them.
 */
#include "store/import_engine.h"

#include "db/dialect.h"
#include "db/sql_error.h"
#include "db/transaction.h"
#include "platform/sheets/sheet_reader.h"
#include "store/document_numbers.h"
#include "store/operation_log.h"
#include "store/sql_values.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace import {

namespace {

// The 类型 texts a partner is stored under in Tab_khgl; Check treats every 类型 other than kSuppliers
// as a customer.
const QString kCustomers = QStringLiteral("客户资料");
const QString kSuppliers = QStringLiteral("供商资料");

// The cells of one row by field: for each field the first mapped column with a value (an
// empty cell when none).
class RowReader {
public:
    // mapping is indexed by sheet column and holds a field index, or a negative value for an
    // unread column; entries at or past the field count are ignored. Several columns may feed one
    // field, kept in column order so that cell() prefers the leftmost. Example: mapping {2, -1, 2}
    // gives field 2 the columns {0, 2}.
    RowReader(const sheets::Table& table, ImportKind kind, const Mapping& mapping)
        : m_table(table) {
        m_columns.resize(FieldsOf(kind).size());
        for (size_t c = 0; c < mapping.size(); ++c)
            if (mapping[c] >= 0 && size_t(mapping[c]) < m_columns.size())
                m_columns[size_t(mapping[c])].push_back(c);
    }

    // A negative field counts as unmapped.
    bool mapped(int field) const { return field >= 0 && !m_columns[size_t(field)].empty(); }

    // Returns a function-static empty cell when the field is negative, has no columns, or every
    // column of it is empty or lies past the end of this row; otherwise a reference into the
    // table.
    const sheets::Cell& cell(size_t row, int field) const {
        static const sheets::Cell empty;
        if (field < 0)
            return empty;
        // Rows can be shorter than others, hence the size test below.
        const std::vector<sheets::Cell>& cells = m_table.rows[row];
        for (size_t c : m_columns[size_t(field)])
            if (c < cells.size() && !cells[c].isEmpty())
                return cells[c];
        return empty;
    }

    // A text field as written, trimmed (a number as it shows).
    QString text(size_t row, int field) const {
        return sheets::cellText(cell(row, field)).trimmed();
    }

    // A row with no value in any column that is read.
    bool blank(size_t row) const {
        // Only mapped fields are looked at, so a row whose values all lie in unmapped columns
        // counts as blank.
        for (size_t f = 0; f < m_columns.size(); ++f)
            if (!cell(row, int(f)).isEmpty())
                return false;
        return true;
    }

private:
    const sheets::Table& m_table;
    std::vector<std::vector<size_t>> m_columns;
};

// The index of the named field in FieldsOf(kind), the same numbering that mapping and RowReader
// use.
int field(ImportKind kind, const char* name) {
    return FieldIndex(kind, QString::fromUtf8(name));
}

// The owed partner of an opening balance and the 类型 it must have there.
struct BalanceSide {
    // Field index of the partner column on the sheet; partnerKind is the 类型 the partner must have
    // in Tab_khgl, and partnerWord names it in messages.
    int partner;
    QString partnerKind;
    QString partnerWord;
};

// Receivables are owed by a customer; any other kind passed here is taken as payables, owed to a
// supplier.
BalanceSide balanceSide(ImportKind kind) {
    if (kind == ImportKind::OpeningReceivables)
        return {field(kind, "客户"), kCustomers, QStringLiteral("客户")};
    return {field(kind, "供货商"), kSuppliers, QStringLiteral("供应商")};
}

// What Check compares the sheet with: the partners by short name with their 类型, and the
// product names each code is written under on the lines.
struct Known {
    // Short name to trimmed 类型; when names repeat after trimming, the last row read wins.
    // namesOfCode holds each code's distinct names across purchase and sales lines.
    QHash<QString, QString> partners;
    QHash<QString, QStringList> namesOfCode;
};

// Reads only what the kind needs: partners for every kind but Products, and for Products the code
// and name pairs of both line tables, leaving out empty codes. After trimming, two pairs can
// become one, which the contains test drops.
Known readKnown(ImportKind kind, db::Query& query) {
    Known known;
    query.close();
    if (kind != ImportKind::Products) {
        query.open(QStringLiteral("select 客户简称,类型 from Tab_khgl"));
        for (; !query.eof(); query.next())
            known.partners.insert(query.text(QStringLiteral("客户简称")).trimmed(),
                                  query.text(QStringLiteral("类型")).trimmed());
        query.close();
    } else {
        query.open(QStringLiteral(
            "select 商品编码,商品名称 from Tab_Cgjh where 商品编码<>'' group by 商品编码,商品名称 "
            "union select 商品编码,商品名称 from Tab_xsch where 商品编码<>'' "
            "group by 商品编码,商品名称"));
        for (; !query.eof(); query.next()) {
            QStringList& names =
                known.namesOfCode[query.text(QStringLiteral("商品编码")).trimmed()];
            const QString name = query.text(QStringLiteral("商品名称")).trimmed();
            if (!names.contains(name))
                names << name;
        }
        query.close();
    }
    return known;
}

// The rows of the sheet that are written: every row with a value in a column that is read.
std::vector<size_t> rowsToRead(const sheets::Table& table, const RowReader& reader) {
    // Every row may be kept, so the whole size is reserved at once.
    std::vector<size_t> rows;
    rows.reserve(table.rows.size());
    for (size_t r = 0; r < table.rows.size(); ++r)
        if (!reader.blank(r))
            rows.push_back(r);
    return rows;
}

// The 类型 a partner row is written with.
QString partnerKindOfRow(const RowReader& reader, size_t row, int typeField,
                         const QString& defaultKind) {
    const QString typed = reader.text(row, typeField);
    return PartnerKindOf(typed.isEmpty() ? defaultKind : typed);
}

} // namespace

// Problems carry sheet row numbers (table.firstRow plus the index). They are stably sorted by row,
// so each row keeps its problems in field order. An empty result means the sheet can be imported.
std::vector<Problem> Check(const sheets::Table& table, ImportKind kind, const Mapping& mapping,
                           db::Query& query, const QString& defaultPartnerKind) {
    const std::vector<Field>& fields = FieldsOf(kind);
    const RowReader reader(table, kind, mapping);
    const int typeField = kind == ImportKind::Partners ? field(kind, "类型") : -1;
    // A default kind that PartnerKindOf accepts makes the 类型 column optional, both as a column and
    // in each row.
    const bool typeDefaulted = !PartnerKindOf(defaultPartnerKind).isEmpty();
    std::vector<Problem> problems;

    // Missing columns: their rows are not checked for them one by one.
    std::vector<bool> absent(fields.size(), false);
    // A required field without a mapped column is reported once, on the row before the first data
    // row; absent keeps the loop below from reporting its empty cell on every row.
    for (size_t f = 0; f < fields.size(); ++f) {
        if (!fields[f].required || reader.mapped(int(f)))
            continue;
        if (int(f) == typeField && typeDefaulted)
            continue;
        absent[f] = true;
        problems.push_back({table.firstRow - 1, fields[f].name, {}, QStringLiteral("缺少这一列")});
    }

    // Opened on the same query, which readKnown closes first.
    const Known known = readKnown(kind, query);
    const int codeField = kind == ImportKind::Products ? field(kind, "商品编码") : -1;
    const int nameField = kind == ImportKind::Products   ? field(kind, "商品名称")
                          : kind == ImportKind::Partners ? field(kind, "客户简称")
                                                         : -1;
    // Each code or short name maps to the first sheet row it appeared on. Only that first row is
    // compared with the database; later rows are reported as duplicates of it.
    QHash<QString, int> firstRowOfCode;
    QHash<QString, int> firstRowOfName;
    const bool balance =
        kind == ImportKind::OpeningReceivables || kind == ImportKind::OpeningPayables;

    for (size_t r = 0; r < table.rows.size(); ++r) {
        if (reader.blank(r))
            continue;
        // Example: firstRow 2 and index 0 give row 2.
        const int row = table.firstRow + int(r);
        auto add = [&](int f, const QString& value, const QString& reason) {
            problems.push_back({row, fields[size_t(f)].name, value, reason});
        };
        for (size_t fi = 0; fi < fields.size(); ++fi) {
            const int f = int(fi);
            const Field& def = fields[fi];
            const sheets::Cell& cell = reader.cell(r, f);
            const QString shown = sheets::cellText(cell);
            // An empty cell is only tested for being required; the type checks below need a value.
            if (cell.isEmpty()) {
                if (def.required && !absent[fi] && !(f == typeField && typeDefaulted))
                    add(f, shown, QStringLiteral("必填项为空"));
                continue;
            }
            switch (def.type) {
            // Numbers must not be negative, and on opening balances must also be above zero, since
            // the amount is the balance. Example: -3 gives 不能为负数; 0 on a receivables sheet gives
            // 金额必须大于零, while 0 on a products sheet passes.
            case FieldType::Number: {
                const std::optional<double> n = ParseNumber(cell);
                if (!n)
                    add(f, shown, QStringLiteral("不是数字"));
                else if (*n < 0)
                    add(f, shown, QStringLiteral("不能为负数"));
                else if (balance && *n == 0)
                    add(f, shown, QStringLiteral("金额必须大于零"));
                break;
            }
            case FieldType::Date:
                if (!ParseDate(cell).isValid())
                    add(f, shown, QStringLiteral("日期不正确"));
                break;
            case FieldType::Text:
                // The length counts the trimmed characters; a maxLength of 0 sets no limit.
                if (def.maxLength > 0 && shown.trimmed().size() > def.maxLength)
                    add(f, shown, QStringLiteral("超过%1个字符").arg(def.maxLength));
                break;
            }
        }

        if (kind == ImportKind::Products) {
            const QString code = reader.text(r, codeField);
            const QString name = reader.text(r, nameField);
            // Example: the lines hold code A1 under the names 笔 and 纸, and this row gives A1 with
            // 笔; others is then [纸] and is reported. A row without a name is not compared.
            if (!code.isEmpty()) {
                const auto seen = firstRowOfCode.constFind(code);
                if (seen != firstRowOfCode.constEnd()) {
                    add(codeField, code,
                        QStringLiteral("商品编码在文件中重复（第%1行）").arg(*seen));
                } else {
                    firstRowOfCode.insert(code, row);
                    const auto names = known.namesOfCode.constFind(code);
                    if (names != known.namesOfCode.constEnd() && !name.isEmpty()) {
                        QStringList others = *names;
                        others.removeAll(name);
                        if (!others.isEmpty())
                            add(codeField, code,
                                QStringLiteral("商品编码已用于其它商品：%1")
                                    .arg(others.join(QStringLiteral("、"))));
                    }
                }
            }
        } else if (kind == ImportKind::Partners) {
            const QString name = reader.text(r, nameField);
            if (!name.isEmpty()) {
                const auto seen = firstRowOfName.constFind(name);
                if (seen != firstRowOfName.constEnd())
                    add(nameField, name, QStringLiteral("简称在文件中重复（第%1行）").arg(*seen));
                else {
                    firstRowOfName.insert(name, row);
                    const auto existing = known.partners.constFind(name);
                    if (existing != known.partners.constEnd())
                        add(nameField, name,
                            QStringLiteral("已存在（%1）")
                                .arg(*existing == kSuppliers ? QStringLiteral("供应商")
                                                             : QStringLiteral("客户")));
                }
            }
            const QString typed = reader.text(r, typeField);
            if (!typed.isEmpty() && PartnerKindOf(typed).isEmpty())
                add(typeField, typed, QStringLiteral("类型应为客户或供应商"));
        } else {
            const BalanceSide side = balanceSide(kind);
            const QString partner = reader.text(r, side.partner);
            if (!partner.isEmpty()) {
                const auto existing = known.partners.constFind(partner);
                if (existing == known.partners.constEnd())
                    add(side.partner, partner, QStringLiteral("没有这个%1").arg(side.partnerWord));
                // A partner whose 类型 is not 供商资料 is a customer.
                else if ((*existing == kSuppliers) != (side.partnerKind == kSuppliers))
                    add(side.partner, partner,
                        QStringLiteral("不是%1（是%2）")
                            .arg(side.partnerWord, side.partnerKind == kCustomers
                                                       ? QStringLiteral("供应商")
                                                       : QStringLiteral("客户")));
            }
        }
    }
    // A sheet whose rows are all blank gets one problem on its first data row, so that an empty
    // sheet is never importable.
    if (rowsToRead(table, reader).empty())
        problems.push_back({table.firstRow, {}, {}, QStringLiteral("文件中没有要导入的行")});
    // stable_sort keeps each row's problems in the order they were added.
    std::stable_sort(problems.begin(), problems.end(),
                     [](const Problem& a, const Problem& b) { return a.row < b.row; });
    return problems;
}

// Shows the first maxRows rows of the sheet, blank ones included; a negative maxRows shows none.
// The columns are 行 (the sheet row number) and then each mapped field once, in the order of its
// first sheet column.
Preview PreviewOf(const sheets::Table& table, ImportKind kind, const Mapping& mapping,
                  int maxRows) {
    const std::vector<Field>& fields = FieldsOf(kind);
    const RowReader reader(table, kind, mapping);
    // Values convert as Import would read them; a number or date that does not parse falls through
    // to its shown text, so the user sees what Check will refuse.
    auto valueAs = [](const Field& field, const sheets::Cell& cell) -> QVariant {
        if (cell.isEmpty())
            return {};
        switch (field.type) {
        case FieldType::Number:
            if (const std::optional<double> number = ParseNumber(cell))
                return *number;
            break;
        case FieldType::Date:
            if (const QDate day = ParseDate(cell); day.isValid())
                return day.toString(QStringLiteral("yyyy-MM-dd"));
            break;
        case FieldType::Text:
            return sheets::cellText(cell).trimmed();
        }
        return sheets::cellText(cell);
    };
    std::vector<int> shown;
    for (int f : mapping)
        if (f >= 0 && std::find(shown.begin(), shown.end(), f) == shown.end())
            shown.push_back(f);
    Preview preview;
    preview.fields << QStringLiteral("行");
    for (int f : shown)
        preview.fields << fields[size_t(f)].name;
    const size_t count = std::min(size_t(std::max(maxRows, 0)), table.rows.size());
    for (size_t r = 0; r < count; ++r) {
        QVariantList row{table.firstRow + int(r)};
        for (int f : shown)
            row << valueAs(fields[size_t(f)], reader.cell(r, f));
        preview.rows << row;
    }
    return preview;
}

// The text of the operation log entry that Import writes; rows is the number of lines written.
QString ImportLogText(const QString& workNo, ImportKind kind, const QString& fileName, int rows) {
    return QStringLiteral("工号为：") + workNo.trimmed() + QStringLiteral("执行--数据导入(") +
           KindName(kind) + QStringLiteral(")成功!文件：") + fileName +
           QStringLiteral("，共%1行").arg(rows);
}

QString UndoLogText(const QString& workNo, const QString& batchNo, const QString& kindName,
                    const QString& fileName, int rows) {
    return QStringLiteral("工号为：") + workNo.trimmed() + QStringLiteral("执行--撤销导入(") +
           kindName + QStringLiteral(")成功!批次：") + batchNo + QStringLiteral("，文件：") +
           fileName + QStringLiteral("，共%1行").arg(rows);
}

// Lowercase hex SHA-256, the same form as FileHash, so a hash of bytes in memory and one of a file
// can match.
QString BytesHash(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The empty text when the file cannot be opened or read; otherwise the lowercase hex that
// BatchWithHash looks up.
QString FileHash(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

namespace {

// One insert prepared once and run for each row with its values.
class PreparedInsert {
public:
    // A statement that does not prepare throws at once, with its SQL text.
    PreparedInsert(const QSqlDatabase& db, QString sql)
        : m_query(db)
        , m_sql(std::move(sql)) {
        if (!m_query.prepare(m_sql))
            throw db::SqlError(m_query.lastError(), m_sql);
    }
    // Texts bind as they are, an empty one as the empty text rather than NULL.
    void run(const QVariantList& values) {
        // Values bind by position, in the order of the statement's placeholders; values that are
        // not null text bind unchanged.
        for (qsizetype i = 0; i < values.size(); ++i) {
            const QVariant& v = values[i];
            const bool nullText = v.typeId() == QMetaType::QString && v.toString().isNull();
            m_query.bindValue(int(i), nullText ? QVariant(QStringLiteral("")) : v);
        }
        if (!m_query.exec())
            throw db::SqlError(m_query.lastError(), m_sql);
    }

private:
    QSqlQuery m_query;
    QString m_sql;
};

// Rows inserted many at a time: a statement of a chunk of rows, and one of a single row for the
// rows left at the end, both prepared once. Each round trip to a server then carries a hundred
// rows rather than one.
class ChunkedInsert {
public:
    // Rows per chunked statement.
    static constexpr int kChunk = 100;

    // head: "insert into <table>(<columns>)values"; row: "(?,?,…)" with the row's values.
    ChunkedInsert(const QSqlDatabase& db, const QString& head, const QString& row)
        : m_chunk(db, head + QStringList(kChunk, row).join(QLatin1Char(',')))
        , m_single(db, head + row) {}

    // The values of every row are appended to one flat list, and the row width is taken from the
    // last row, so all rows must have as many values as row has placeholders. Example: 250 rows
    // run the chunk statement twice and leave 50 rows for flush.
    void add(const QVariantList& values) {
        m_width = int(values.size());
        m_pending += values;
        if (++m_rows == kChunk) {
            m_chunk.run(m_pending);
            m_pending.clear();
            m_rows = 0;
        }
    }
    // Writes the rows still waiting.
    void flush() {
        for (int r = 0; r < m_rows; ++r)
            m_single.run(m_pending.mid(qsizetype(r) * m_width, m_width));
        m_pending.clear();
        m_rows = 0;
    }

private:
    PreparedInsert m_chunk;
    PreparedInsert m_single;
    QVariantList m_pending;
    int m_rows = 0;
    int m_width = 0;
};

// The insert of the rows of a table: its head and one row's values.
std::pair<QString, QString> insertOf(const QString& table) {
    if (table == QLatin1String("Tab_Cgjh"))
        return {QStringLiteral("insert into Tab_Cgjh(编号,商品大类,商品名称,规格,商品编码,进货单价,"
                               "进货数量,合计,进货日期,供货商,进货人,备注,类型,打印标志,欠款金额)"
                               "values"),
                QStringLiteral("(?,?,?,?,?,?,?,?,?,?,?,?,?,0,?)")};
    if (table == QLatin1String("Tab_xsch"))
        return {QStringLiteral("insert into Tab_xsch(编号,商品大类,商品名称,规格,商品编码,出货单价,"
                               "出货数量,合计,出货日期,客户,出货人,备注,类型,欠款金额,打印标志,"
                               "客户地址电话)values"),
                QStringLiteral("(?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,'')")};
    if (table == QLatin1String("Tab_khgl"))
        return {QStringLiteral("insert into Tab_khgl(客户简称,公司名,主联系人,联系电话,通讯地址,"
                               "手机,职务,性别,传真,住宅电话,QQMSN,网址,电子邮箱,邮编,业务员,备注,"
                               "类型)values"),
                QStringLiteral("(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")};
    return {QStringLiteral("insert into Tab_drmx(批次编号,表名,编号)values"),
            QStringLiteral("(?,?,?)")};
}

// The product keys already on a line, to count the products new to the database.
QSet<QString> knownProductKeys(db::Query& query) {
    QSet<QString> keys;
    query.close();
    query.open(QStringLiteral(
        "select 商品大类,商品名称,规格,商品编码 from Tab_Cgjh group by 商品大类,商品名称,规格,"
        "商品编码 union select 商品大类,商品名称,规格,商品编码 from Tab_xsch group by 商品大类,"
        "商品名称,规格,商品编码"));
    for (; !query.eof(); query.next())
        keys.insert(query.text(QStringLiteral("商品大类")).trimmed() + QChar(0x1F) +
                    query.text(QStringLiteral("商品名称")).trimmed() + QChar(0x1F) +
                    query.text(QStringLiteral("规格")).trimmed() + QChar(0x1F) +
                    query.text(QStringLiteral("商品编码")).trimmed());
    query.close();
    return keys;
}

} // namespace

// The import of one sheet in one write transaction. It returns with problems, or cancelled, and
// nothing committed when Check objects or progress declines. Otherwise it commits the lines, the
// batch and the log together and sets done.
ImportResult Import(const ImportRequest& request, const db::Connection& connection,
                    const Progress& progress) {
    Q_ASSERT(request.table);
    const sheets::Table& table = *request.table;
    const ImportKind kind = request.kind;
    ImportResult result;

    db::Query query(connection);
    // The same named connection, for the QSqlQuery statements prepared below.
    const QSqlDatabase db = QSqlDatabase::database(connection.name(), false);

    // Opening stock and payables go to the purchase lines, receivables to the sales lines, and
    // partners to Tab_khgl.
    QString lineTable;
    switch (kind) {
    case ImportKind::Products:
    case ImportKind::OpeningPayables:
        lineTable = QStringLiteral("Tab_Cgjh");
        break;
    case ImportKind::OpeningReceivables:
        lineTable = QStringLiteral("Tab_xsch");
        break;
    case ImportKind::Partners:
        lineTable = QStringLiteral("Tab_khgl");
        break;
    }
    // Prepared before the transaction begins, so that they are let go after it ended, also when
    // a statement failed and the engine takes nothing more until the rollback.
    const auto [batchHead, batchValues] = insertOf(QStringLiteral("Tab_drmx"));
    ChunkedInsert batchRow(db, batchHead, batchValues);
    const auto [lineHead, lineValues] = insertOf(lineTable);
    ChunkedInsert lineRow(db, lineHead, lineValues);

    // Takes the write lock now, so that the check below and the number drawing see no other
    // computer's writes; every early return below leaves the transaction uncommitted.
    db::Transaction transaction(connection, db::Transaction::Kind::WriteUpFront);
    // Checked again under the write lock: what another computer saved since the screen's
    // check counts.
    result.problems = Check(table, kind, request.mapping, query, request.defaultPartnerKind);
    if (!result.problems.empty())
        return result;

    const RowReader reader(table, kind, request.mapping);
    const std::vector<size_t> rows = rowsToRead(table, reader);
    const int total = int(rows.size());
    // progress is called with (0, total) first, then after every 200 rows, then at the end unless
    // total is a multiple of 200, whose last call already reported it. Example: 450 rows give
    // calls at 0, 200, 400 and 450. A false answer cancels.
    if (progress && !progress(0, total)) {
        result.cancelled = true;
        return result;
    }

    // Rows without a valid date get the request's date, or today when it has none.
    const QDate defaultDate =
        request.defaultDate.isValid() ? request.defaultDate : QDate::currentDate();
    const QString owner =
        OwnerText(request.importer.workNo.trimmed(), request.importer.userName.trimmed());

    // The batch number is drawn from Tab_drpc as a line number is: the date and a running number
    // of the day.
    const QString batchNo = NewDocumentNo(QStringLiteral("Tab_drpc"), query);
    // The line numbers are drawn once and counted on here: the write lock keeps other
    // computers' lines out meanwhile, and the tables' unique numbers refuse a line that came
    // in all the same.
    QString number;
    // Partners have no line number; their key is the short name.
    if (kind != ImportKind::Partners)
        number = NewDocumentNo(lineTable, query);
    query.close();

    // A product counts as new when neither the existing lines nor an earlier sheet row have its
    // key.
    QSet<QString> productKeys;
    if (kind == ImportKind::Products)
        productKeys = knownProductKeys(query);

    const std::vector<Field>& fields = FieldsOf(kind);
    auto text = [&](size_t r, const char* name) { return reader.text(r, field(kind, name)); };
    // Check has already refused numbers that do not parse, so 0 only stands for an empty optional
    // cell.
    auto numberOf = [&](size_t r, const char* name) {
        return ParseNumber(reader.cell(r, field(kind, name))).value_or(0);
    };
    auto dateOf = [&](size_t r) {
        const QDate d = ParseDate(reader.cell(r, field(kind, "日期")));
        return d.isValid() ? d : defaultDate;
    };

    int done = 0;
    for (size_t r : rows) {
        QString key;
        switch (kind) {
        case ImportKind::Products: {
            const double quantity = numberOf(r, "数量");
            const double price = numberOf(r, "单价");
            // Example: a price of 12.5 and a quantity of 4 give 50 as 合计, which is also added to
            // the batch amount.
            const double value = price * quantity;
            const QStringList product = {text(r, "商品大类"), text(r, "商品名称"), text(r, "规格"),
                                         text(r, "商品编码")};
            lineRow.add({number, product[0], product[1], product[2], product[3], NumberValue(price),
                         NumberValue(quantity), NumberValue(value), DateValue(dateOf(r)),
                         text(r, "供货商"), owner, QString(), OpeningStockType(),
                         NumberValue(0.0)});
            // Built in the same order and with the same separator as knownProductKeys.
            const QString productKey = product.join(QChar(0x1F));
            if (!productKeys.contains(productKey)) {
                productKeys.insert(productKey);
                ++result.newProducts;
            }
            result.amount += value;
            key = number;
            break;
        }
        case ImportKind::OpeningPayables:
        case ImportKind::OpeningReceivables: {
            const bool payable = kind == ImportKind::OpeningPayables;
            const double amount = numberOf(r, "金额");
            lineRow.add({number, QString(), QString(), QString(), QString(), NumberValue(0.0),
                         NumberValue(0.0), NumberValue(0.0), DateValue(dateOf(r)),
                         text(r, payable ? "供货商" : "客户"), owner, text(r, "备注"),
                         payable ? OpeningPayableType() : OpeningReceivableType(),
                         NumberValue(amount)});
            result.amount += amount;
            key = number;
            break;
        }
        case ImportKind::Partners: {
            QVariantList values;
            // Every field but the last is written as trimmed text in FieldsOf order; the last
            // field is taken as 类型 and written through partnerKindOfRow.
            for (size_t f = 0; f + 1 < fields.size(); ++f)
                values << reader.text(r, int(f));
            values << partnerKindOfRow(reader, r, int(fields.size()) - 1,
                                       request.defaultPartnerKind);
            lineRow.add(values);
            ++result.newPartners;
            // The first value is the short name, under which Undo deletes the partner.
            key = values.first().toString();
            break;
        }
        }
        // One Tab_drmx row per line ties it to the batch; Undo and dependentsOf find the batch's
        // lines only through these rows.
        batchRow.add({batchNo, lineTable, key});
        if (kind != ImportKind::Partners)
            number = IncrementDocumentNo(number);
        ++done;
        if (progress && done % 200 == 0 && !progress(done, total)) {
            result.cancelled = true;
            return result;
        }
    }
    // Without these flushes the last rows waiting in each insert, up to 99, would never be
    // written.
    lineRow.flush();
    batchRow.flush();
    if (progress && total % 200 != 0 && !progress(total, total)) {
        result.cancelled = true;
        return result;
    }

    const QDateTime now = QDateTime::currentDateTime();
    // The batch row holds the sheet's file name and hash, which BatchWithHash looks up, and the
    // counts and amount gathered above; total is the number of lines written.
    query.exec(db::Statement{
        QStringLiteral("insert into Tab_drpc(编号,种类,文件名,文件哈希,工号,用户名称,导入日期,"
                       "导入时间,行数,新增商品,新增单位,金额)values(?,?,?,?,?,?,?,?,?,?,?,?)"),
        {batchNo, KindName(kind), db::exactText(request.fileName), request.fileHash,
         db::textValue(request.importer.workNo), db::textValue(request.importer.userName),
         DateValue(now.date()), now.time().toString(QStringLiteral("HH:mm:ss")), total,
         result.newProducts, result.newPartners, NumberValue(result.amount)}});
    // Logged inside the transaction, so the entry is committed only together with the import.
    AddOperationLog(request.importer.computer, request.importer.userName, request.importer.workNo,
                    ImportLogText(request.importer.workNo, kind, request.fileName, total),
                    QStringLiteral("重要"), query);
    query.close();
    transaction.commit();
    // The planner's figures of the tables that grew at once, where the engine keeps them:
    // without them it takes the new rows for none, and the next statements over them (an
    // undo's tests) read them in the slowest order. A refusal leaves the figures to the
    // engine's own schedule.
    for (const QString& t : {lineTable, QStringLiteral("Tab_drmx")}) {
        const QString analyze = connection.dialect().refreshStatistics(t);
        if (!analyze.isEmpty()) {
            QSqlQuery q(db);
            q.exec(analyze);
        }
    }

    // Only this path sets done, after the commit.
    result.done = true;
    result.batchNo = batchNo;
    result.rows = total;
    return result;
}

namespace {

// Reads one Tab_drpc row of kBatchColumns by column name; the number is trimmed because lookups
// and Undo compare it.
Batch batchOf(const db::Query& q) {
    Batch b;
    b.number = q.text(QStringLiteral("编号")).trimmed();
    b.kindName = q.text(QStringLiteral("种类"));
    b.fileName = q.text(QStringLiteral("文件名"));
    b.fileHash = q.text(QStringLiteral("文件哈希"));
    b.workNo = q.text(QStringLiteral("工号"));
    b.userName = q.text(QStringLiteral("用户名称"));
    b.date = q.value(QStringLiteral("导入日期")).toDate();
    b.time = q.text(QStringLiteral("导入时间"));
    b.rows = q.value(QStringLiteral("行数")).toInt();
    b.newProducts = q.value(QStringLiteral("新增商品")).toInt();
    b.newPartners = q.value(QStringLiteral("新增单位")).toInt();
    b.amount = q.value(QStringLiteral("金额")).toDouble();
    return b;
}

// The columns that batchOf reads, shared by the list, the hash lookup and Undo.
const char* const kBatchColumns =
    "编号,种类,文件名,工号,用户名称,导入日期,导入时间,行数,新增商品,新增单位,金额,文件哈希";

} // namespace

// Batch numbers begin with the day, so ordering by 编号 descending lists the newest batches first.
db::Statement BatchListSql() {
    return {QStringLiteral("select ") + QString::fromUtf8(kBatchColumns) +
            QStringLiteral(" from Tab_drpc order by 编号 desc")};
}

// One line of the batch list. Example: work number A01 and user admin show as "A01(admin)", and
// the date and time as "yyyy-MM-dd" followed by the time.
QVariantList BatchListRow(const Batch& batch) {
    return {
        batch.number,
        batch.kindName,
        batch.fileName,
        QStringLiteral("%1(%2)").arg(batch.workNo, batch.userName),
        QStringLiteral("%1 %2").arg(batch.date.toString(QStringLiteral("yyyy-MM-dd")), batch.time),
        batch.rows};
}

std::vector<Batch> BatchesOf(db::Query& query) {
    std::vector<Batch> batches;
    query.close();
    query.open(BatchListSql());
    for (; !query.eof(); query.next())
        batches.push_back(batchOf(query));
    query.close();
    return batches;
}

// The hash is trimmed and lowercased to match the lowercase hex that was stored; of several
// batches of the same file the newest is returned, and nullopt when there are none.
std::optional<Batch> BatchWithHash(const QString& hash, db::Query& query) {
    query.close();
    query.open(db::Statement{QStringLiteral("select ") + QString::fromUtf8(kBatchColumns) +
                                 QStringLiteral(" from Tab_drpc where 文件哈希=? order by 编号 "
                                                "desc"),
                             {hash.trimmed().toLower()}});
    std::optional<Batch> batch;
    if (!query.eof())
        batch = batchOf(query);
    query.close();
    return batch;
}

namespace {

// The batch's rows of a table: "select 编号 from Tab_drmx where 批次编号=? and 表名='<t>'".
QString batchRows(const char* table) {
    return QStringLiteral("select m.编号 from Tab_drmx m where m.批次编号=? and m.表名='") +
           QString::fromUtf8(table) + QLatin1Char('\'');
}

// The same product as the batch's opening stock lines, for a table alias with the four key
// columns.
QString importedProduct(const char* alias) {
    const QString a = QString::fromUtf8(alias);
    return QStringLiteral("exists(select 1 from Tab_drmx m,Tab_Cgjh c where m.批次编号=? and "
                          "m.表名='Tab_Cgjh' and c.编号=m.编号 and c.类型='期初库存' and "
                          "c.商品大类=") +
           a + QStringLiteral(".商品大类 and c.商品名称=") + a +
           QStringLiteral(".商品名称 and c.规格=") + a + QStringLiteral(".规格 and c.商品编码=") +
           a + QStringLiteral(".商品编码)");
}

// One placeholder. It matches rows whose column equals a short name that the batch imported into
// Tab_khgl.
QString importedPartner(const QString& column) {
    return QStringLiteral("exists(select 1 from Tab_drmx m where m.批次编号=? and "
                          "m.表名='Tab_khgl' and m.编号=") +
           column + QLatin1Char(')');
}

// Lists, as text for the user, the rows outside the batch that refer to its lines or partners.
// There are 11 statements with at most 20 rows each, so at most 220 entries.
QStringList dependentsOf(const QString& batchNo, db::Query& query) {
    // Each statement gives one text column 说明 for each dependent row, the batch number bound
    // once for each "?".
    const QString notInBatch =
        QStringLiteral(" and not exists(select 1 from Tab_drmx b where b.批次编号=? and "
                       "b.表名='Tab_Cgjh' and b.编号=x.编号)");
    const QStringList statements = {
        // Sales and their returns, and any other sales line, of an imported product.
        QStringLiteral(
            "select x.类型||' '||x.编号||' 商品 '||coalesce(x.商品名称,'') as 说明 from Tab_xsch x "
            "where ") +
            importedProduct("x"),
        // Purchase returns of an imported product.
        QStringLiteral(
            "select x.类型||' '||x.编号||' 商品 '||coalesce(x.商品名称,'') as 说明 from Tab_Cgjh x "
            "where x.类型='采购退货' and ") +
            importedProduct("x") + notInBatch,
        // Stock counts and their adjustments.
        QStringLiteral("select '库存盘点 '||x.盘点编号||' 商品 '||coalesce(x.商品名称,'') as 说明 "
                       "from Tab_pdmx x "
                       "where ") +
            importedProduct("x"),
        QStringLiteral("select '库存调整('||x.类型||') '||x.编号||' 商品 "
                       "'||coalesce(x.商品名称,'') as 说明 from "
                       "Tab_kctz x where ") +
            importedProduct("x"),
        // Receipts and payments on the imported opening balances.
        QStringLiteral("select '收款单 '||k.收款编号||' 收 '||k.出货编号 as 说明 from Tab_xshkmx k "
                       "where k.出货编号 in (") +
            batchRows("Tab_xsch") + QLatin1Char(')'),
        QStringLiteral("select '付款单 '||k.付款编号||' 付 '||k.进货编号 as 说明 from Tab_cgfkmx k "
                       "where k.进货编号 in (") +
            batchRows("Tab_Cgjh") + QLatin1Char(')'),
        // Anything naming an imported partner.
        QStringLiteral("select x.类型||' '||x.编号||' 客户 '||coalesce(x.客户,'') as 说明 from "
                       "Tab_xsch x where ") +
            importedPartner(QStringLiteral("x.客户")),
        QStringLiteral(
            "select x.类型||' '||x.编号||' 供货商 '||coalesce(x.供货商,'') as 说明 from Tab_Cgjh x "
            "where ") +
            importedPartner(QStringLiteral("x.供货商")),
        QStringLiteral("select '收款单 '||x.编号||' 客户 '||coalesce(x.客户,'') as 说明 from "
                       "Tab_xshk x where ") +
            importedPartner(QStringLiteral("x.客户")),
        QStringLiteral(
            "select '付款单 '||x.编号||' 供货商 '||coalesce(x.供货商,'') as 说明 from Tab_cgfk x "
            "where ") +
            importedPartner(QStringLiteral("x.供货商")),
        QStringLiteral(
            "select '收支 '||x.编号||' 往来单位 '||coalesce(x.往来单位,'') as 说明 from Tab_jysy x "
            "where ") +
            importedPartner(QStringLiteral("x.往来单位")),
    };
    QStringList dependents;
    for (const QString& sql : statements) {
        QVariantList values;
        // Each "?" in the text gets the batch number, so no statement may hold a literal question
        // mark. Example: the purchase returns statement has two, one in importedProduct and one in
        // notInBatch.
        for (qsizetype i = sql.count(QLatin1Char('?')); i > 0; --i)
            values << batchNo;
        query.close();
        query.open(db::Statement{sql + QStringLiteral(" limit 20"), values});
        for (; !query.eof(); query.next())
            dependents << query.text(QStringLiteral("说明")).trimmed();
        query.close();
    }
    return dependents;
}

} // namespace

// Under the write lock, so no dependent row can appear between the test and the deletes. It
// returns without deleting, and with done unset, when no batch has this number or when dependents
// exist, which are then listed.
UndoResult Undo(const QString& batchNo, const db::Connection& connection,
                const Importer& importer) {
    UndoResult result;
    db::Query query(connection);
    db::Transaction transaction(connection, db::Transaction::Kind::WriteUpFront);
    query.open(db::Statement{QStringLiteral("select ") + QString::fromUtf8(kBatchColumns) +
                                 QStringLiteral(" from Tab_drpc where 编号=?"),
                             {batchNo.trimmed()}});
    // No such batch: the result comes back with no dependents and done unset.
    if (query.eof())
        return result;
    const Batch batch = batchOf(query);
    query.close();

    result.dependents = dependentsOf(batch.number, query);
    if (!result.dependents.isEmpty())
        return result;

    const QVariantList number{batch.number};
    int removed = 0;
    // The lines are deleted before the Tab_drmx rows, because these subqueries find them through
    // Tab_drmx. removed adds up the counts that exec returns for the three line tables.
    removed += query.exec(db::Statement{QStringLiteral("delete from Tab_Cgjh where 编号 in (") +
                                            batchRows("Tab_Cgjh") + QLatin1Char(')'),
                                        number});
    removed += query.exec(db::Statement{QStringLiteral("delete from Tab_xsch where 编号 in (") +
                                            batchRows("Tab_xsch") + QLatin1Char(')'),
                                        number});
    // Partners are deleted by short name, the key that Import stored for them.
    removed += query.exec(db::Statement{QStringLiteral("delete from Tab_khgl where 客户简称 in (") +
                                            batchRows("Tab_khgl") + QLatin1Char(')'),
                                        number});
    query.exec(db::Statement{QStringLiteral("delete from Tab_drmx where 批次编号=?"), number});
    query.exec(db::Statement{QStringLiteral("delete from Tab_drpc where 编号=?"), number});
    // The log records the number of lines removed, not the number the batch row gives.
    AddOperationLog(
        importer.computer, importer.userName, importer.workNo,
        UndoLogText(importer.workNo, batch.number, batch.kindName, batch.fileName, removed),
        QStringLiteral("重要"), query);
    query.close();
    transaction.commit();
    result.done = true;
    result.rows = removed;
    return result;
}

} // namespace import
