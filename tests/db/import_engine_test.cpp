// The data import below the screen: reading cell values, matching headers, the problem list of
// a sheet, writing each kind as one batch, all or nothing, and taking a batch back.
#include "db/Public_DM.h"
#include "db/query.h"
#include "db/sql_error.h"
#include "store/import_engine.h"
#include "tests/support/app_fixture.h"

#include <QCryptographicHash>
#include <QTemporaryFile>
#include <QTest>

#include <optional>
#include <set>
#include <tuple>

using sheets::Cell;
using testing::AppFixture;
using namespace import;

// QTest keeps data-table columns as QVariant, so Cell and std::optional<double> must be declared
// metatypes before addColumn and QFETCH can use them in the parseNumber and parseDate tables.
Q_DECLARE_METATYPE(sheets::Cell)
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// Turns a UTF-8 literal, as the Chinese texts in this file are written, into a text cell.
Cell text(const char* t) {
    return Cell::ofText(QString::fromUtf8(t));
}

// A sheet from rows of texts (an empty text is an empty cell), headers first; its data rows
// start at sheet row 2.
sheets::Table sheet(const QStringList& headers, const QList<QList<Cell>>& rows) {
    sheets::Table t;
    t.headers = headers;
    for (const QList<Cell>& r : rows) {
        std::vector<Cell> cells(r.begin(), r.end());
        // Pads each short row with empty cells (or cuts a long one) to the width of the header
        // row, so every row has one cell per header; the bad-sheet rows below give six or seven
        // cells under eight headers.
        cells.resize(size_t(headers.size()));
        t.rows.push_back(std::move(cells));
    }
    return t;
}

// The first two parts, work number and name, come back in written lines as "888(系统管理员)", and the
// work number is what the batch records as its workNo.
Importer admin() {
    return {QStringLiteral("888"), QStringLiteral("系统管理员"), QStringLiteral("当前计算机")};
}

// Builds a request for the whole sheet with the columns matched from its own headers, so each test
// exercises the same header matching the screen would use.
ImportRequest request(ImportKind kind, const sheets::Table& table, const QString& file) {
    ImportRequest r;
    r.kind = kind;
    // The request keeps only a pointer, so the table must outlive every use of the request;
    // importPartners keeps its table static for this reason.
    r.table = &table;
    r.mapping = MatchColumns(table.headers, kind);
    r.fileName = file;
    // The hash is taken of the file name rather than of file contents, so requests that share a
    // name share a hash; BatchWithHash finds the stock batch by this value.
    r.fileHash = BytesHash(file.toUtf8());
    r.importer = admin();
    // Rows with an empty date take this day; the second product line and the second receivable
    // both come out as 2026-01-01.
    r.defaultDate = QDate(2026, 1, 1);
    return r;
}

ImportResult run(const ImportRequest& r, const Progress& progress = {}) {
    // Every import in these tests goes through the shared connection that AppFixture's counts and
    // queries also read.
    return Import(r, db::Connection::named(db::sharedConnection()), progress);
}

// Eight headers matched through synonyms: 条码 becomes the field 商品编码, 库存 becomes 数量 and 进价 becomes
// 单价, which is why problems name those fields and not these headers.
const QStringList kProductHeaders = {"分类", "品名", "规格", "条码",
                                     "库存", "进价", "日期", "供应商"};

// Two customers and a supplier, imported as one batch.
ImportResult importPartners() {
    // Rows 2 and 3 are customers and row 4 a supplier; importEachKind later expects the 类型 values
    // 客户资料 and 供商资料 for them. The blank phone cells and missing columns end up as empty text.
    static const sheets::Table partners =
        sheet({"简称", "联系人", "电话", "类型"},
              {{text("华联"), text("王"), text("0571-1"), text("客户")},
               {text("大润"), text("李"), text(""), text("客户")},
               {text("东方厂"), text("赵"), text(""), text("供货商")}});
    return run(request(ImportKind::Partners, partners, QStringLiteral("partners.csv")));
}

// The number of rows of each table an import writes, and of the log.
std::tuple<int, int, int, int, int, int> written(const AppFixture& app) {
    // Compared as a whole before and after a failed, cancelled or refused import or undo, so any
    // stray row in any of these tables, or an extra log row, makes the tuples differ.
    return {app.count(QStringLiteral("Tab_Cgjh")), app.count(QStringLiteral("Tab_xsch")),
            app.count(QStringLiteral("Tab_khgl")), app.count(QStringLiteral("Tab_drpc")),
            app.count(QStringLiteral("Tab_drmx")), app.count(QStringLiteral("tab_rz"))};
}

} // namespace

class ImportEngineTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parseNumber_data();
    void parseNumber();
    void parseDate_data();
    void parseDate();
    void matchColumns();
    void problemsOfABadSheet();
    void problemsOfPartnersAndBalances();
    void importEachKind();
    void failureHalfWayLeavesNothing();
    void cancelLeavesNothing();
    void undoAndItsRefusal();
    void importRightOnAnOlderDatabase();
};

void ImportEngineTest::parseNumber_data() {
    QTest::addColumn<Cell>("cell");
    QTest::addColumn<std::optional<double>>("expected");
    // An empty optional is the expected result for every text that must be refused as a number.
    const std::optional<double> none;
    QTest::newRow("number cell") << Cell::ofNumber(12.5) << std::optional<double>(12.5);
    // The comma is taken as a thousands separator and dropped: "1,234.50" gives 1234.5, while
    // "1,23" below, with only two digits after the comma, is refused.
    QTest::newRow("thousands") << text("1,234.50") << std::optional<double>(1234.5);
    QTest::newRow("blanks around") << text("  42 ") << std::optional<double>(42);
    QTest::newRow("yuan sign") << text("¥1,000") << std::optional<double>(1000);
    QTest::newRow("full-width yuan") << text("￥ 8") << std::optional<double>(8);
    QTest::newRow("full-width digits") << text("１２．５") << std::optional<double>(12.5);
    QTest::newRow("negative") << text("-3") << std::optional<double>(-3);
    QTest::newRow("fraction only") << text(".5") << std::optional<double>(0.5);
    QTest::newRow("letters") << text("abc") << none;
    QTest::newRow("two points") << text("1.2.3") << none;
    QTest::newRow("trailing letters") << text("12abc") << none;
    QTest::newRow("misplaced comma") << text("1,23") << none;
    QTest::newRow("empty") << Cell{} << none;
    QTest::newRow("blank text") << text("  ") << none;
    // A date cell is not read as a number, even though it holds the same serial 46027 that
    // parseDate turns into 2026-01-05.
    QTest::newRow("date cell") << Cell::ofDate(46027) << none;
}

void ImportEngineTest::parseNumber() {
    QFETCH(Cell, cell);
    QFETCH(std::optional<double>, expected);
    // std::optional compares both presence and value, so a parse that should fail but returns some
    // number fails this row too.
    QCOMPARE(ParseNumber(cell), expected);
}

void ImportEngineTest::parseDate_data() {
    QTest::addColumn<Cell>("cell");
    QTest::addColumn<QDate>("expected");
    const QDate day(2026, 1, 5);
    QTest::newRow("iso") << text("2026-01-05") << day;
    QTest::newRow("slashes") << text("2026/1/5") << day;
    QTest::newRow("points") << text("2026.1.5") << day;
    QTest::newRow("chinese") << text("2026年1月5日") << day;
    QTest::newRow("compact") << text("20260105") << day;
    QTest::newRow("full-width") << text("２０２６－０１－０５") << day;
    QTest::newRow("with time") << text("2026-01-05 00:00:00") << day;
    // Spreadsheet day serials: 46027 is 2026-01-05, the same day as every text form above.
    QTest::newRow("date serial") << Cell::ofDate(46027) << day;
    // The fraction of a day (.75) is dropped, so a date with a time of day still gives the day
    // alone.
    QTest::newRow("number serial") << Cell::ofNumber(46027.75) << day;
    // A whole number of eight digits is read as yyyymmdd; 20260105 is far beyond any plausible
    // serial, so it is not taken as one.
    QTest::newRow("number as yyyymmdd") << Cell::ofNumber(20260105) << day;
    // Serial 60 stands for 29 February 1900, which does not exist; the expected result is the next
    // real day, 1900-03-01.
    QTest::newRow("phantom leap day") << Cell::ofDate(60) << QDate(1900, 3, 1);
    // Invalid dates give a null QDate rather than being rolled over: February 30 does not become
    // March 2, and month 13 is refused.
    QTest::newRow("february 30") << text("2026-02-30") << QDate();
    QTest::newRow("month 13") << text("2026/13/1") << QDate();
    // Each text must use one separator throughout; mixing "-" and "/" is refused even though the
    // numbers would make a valid day.
    QTest::newRow("mixed separators") << text("2026-1/5") << QDate();
    QTest::newRow("text") << text("明天") << QDate();
    QTest::newRow("empty") << Cell{} << QDate();
}

void ImportEngineTest::parseDate() {
    QFETCH(Cell, cell);
    QFETCH(QDate, expected);
    QCOMPARE(ParseDate(cell), expected);
}

void ImportEngineTest::matchColumns() {
    const ImportKind p = ImportKind::Products;
    // FieldIndex gives the position of a product field by name, so the expected mapping is written
    // by field name and does not depend on field order.
    auto index = [p](const char* name) { return FieldIndex(p, QString::fromUtf8(name)); };
    // Synonyms, blanks, full-width letters and case; a field goes to its first column; an exact
    // name wins over an earlier synonym.
    const Mapping m = MatchColumns({" 品名 ", "条形码", "ＱＴＹ", "成本价", "备注", "数量", "库存",
                                    "商品名称", "类别", "期初日期"},
                                   p);
    // One entry per sheet column: " 品名 " loses to the exact 商品名称 at column 7, "ＱＴＹ" loses to the
    // exact 数量 at column 5, 库存 comes after 数量 so the field is already taken, and 备注 is no product
    // field, so these four get -1.
    const Mapping expected = {-1,
                              index("商品编码"),
                              -1,
                              index("单价"),
                              -1,
                              index("数量"),
                              -1,
                              index("商品名称"),
                              index("商品大类"),
                              index("日期")};
    QCOMPARE(m, expected);

    const Mapping partners =
        MatchColumns({"客户名称", "手机号", "电话", "e-mail", "QQ", "类型"}, ImportKind::Partners);
    QStringList names;
    // An unmatched column (-1) becomes an empty name; otherwise the field index is looked up in
    // FieldsOf for the partners kind.
    for (int f : partners)
        names << (f < 0 ? QString() : FieldsOf(ImportKind::Partners)[size_t(f)].name);
    QCOMPARE(names, (QStringList{"客户简称", "手机", "联系电话", "电子邮箱", "QQMSN", "类型"}));
    // Mapping entries are field indexes, not column positions: the second column 欠款金额 matches the
    // field at index 2 of the payables fields.
    QCOMPARE(MatchColumns({"供应商", "欠款金额"}, ImportKind::OpeningPayables), (Mapping{0, 2}));
}

void ImportEngineTest::problemsOfABadSheet() {
    AppFixture app;
    // A product already on a line under its code.
    app.exec(QStringLiteral("insert into Tab_Cgjh(编号,商品大类,商品名称,规格,商品编码,进货单价,"
                            "进货数量,合计,进货日期,类型,打印标志,欠款金额)values("
                            "'202601010000001','饮料','雪碧','','690002','2','1','2','2026-01-01',"
                            "'采购入库',0,0)"));
    // 256 characters, one more than the 255-character limit that row 7 must break.
    const QString longName(256, QChar(0x4E00));
    const sheets::Table t = sheet(
        kProductHeaders,
        {
            {text("饮料"), text("可乐"), text(""), text("690001"), text("10"), text("2.5"),
             text("2026-01-05")},                                                     // row 2: fine
            {text("饮料"), text(""), text(""), text("690003"), text("1"), text("1")}, // 3: no name
            {text("饮料"), text("芬达"), text(""), text("690004"), text("abc"), text("1")}, // 4
            {text("饮料"), text("橙汁"), text(""), text("690005"), text("-2"), text("1")},  // 5
            {text("饮料"), text("牛奶"), text(""), text("690006"), text("1"), text("1"),
             text("2026-02-30")}, // 6
            {text("饮料"), Cell::ofText(longName), text(""), text("690007"), text("1"),
             text("1")},                                                                  // 7
            {text("饮料"), text("百事"), text(""), text("690001"), text("1"), text("1")}, // 8
            {text("饮料"), text("七喜"), text(""), text("690002"), text("1"), text("1")}, // 9
            {text("饮料"), text("雪碧"), text(""), text("690002 "), text("1"), text("1")},
            {}, // blank
        });
    // Check reads the database through this query to find codes and partners already present,
    // which is how row 9 learns its code belongs to 雪碧.
    db::Query q(db::sharedConnection());
    const std::vector<Problem> problems =
        Check(t, ImportKind::Products, MatchColumns(t.headers, ImportKind::Products), q);
    // Collected into a set so the comparison ignores order; the size check after it makes sure no
    // problem was reported twice.
    std::set<std::tuple<int, QString, QString, QString>> found;
    for (const Problem& p : problems)
        found.insert({p.row, p.column, p.value, p.reason});
    const std::set<std::tuple<int, QString, QString, QString>> expected = {
        {3, "商品名称", "", "必填项为空"},
        {4, "数量", "abc", "不是数字"},
        {5, "数量", "-2", "不能为负数"},
        {6, "日期", "2026-02-30", "日期不正确"},
        {7, "商品名称", longName, "超过255个字符"},
        {8, "商品编码", "690001", "商品编码在文件中重复（第2行）"},
        {9, "商品编码", "690002", "商品编码已用于其它商品：雪碧"},
        // Row 10 is the same code as row 9 (blanks dropped) under the name the database has.
        {10, "商品编码", "690002", "商品编码在文件中重复（第9行）"},
    };
    QCOMPARE(found, expected);
    QCOMPARE(problems.size(), expected.size());
    // Problems come out in sheet-row order, which the set comparison alone would not catch.
    QVERIFY(std::is_sorted(problems.begin(), problems.end(),
                           [](const Problem& a, const Problem& b) { return a.row < b.row; }));

    // A required column that is not there at all: one problem on the header row, not one a row.
    const sheets::Table noQuantity =
        sheet({"品名", "进价"}, {{text("可乐"), text("1")}, {text("雪碧"), text("2")}});
    const std::vector<Problem> missing =
        Check(noQuantity, ImportKind::Products,
              MatchColumns(noQuantity.headers, ImportKind::Products), q);
    // Without any column for the required 数量, the sheet gets a single problem on header row 1
    // instead of one per data row.
    QCOMPARE(missing.size(), size_t(1));
    QCOMPARE(missing[0].row, 1);
    QCOMPARE(missing[0].column, QStringLiteral("数量"));
    QCOMPARE(missing[0].reason, QStringLiteral("缺少这一列"));
    // A sheet with no data row cannot be imported.
    const sheets::Table empty = sheet(kProductHeaders, {{}, {}});
    // Two blank rows count as no data rows, so the sheet still yields exactly one problem.
    QCOMPARE(
        Check(empty, ImportKind::Products, MatchColumns(empty.headers, ImportKind::Products), q)
            .size(),
        size_t(1));
}

void ImportEngineTest::problemsOfPartnersAndBalances() {
    AppFixture app;
    QVERIFY(importPartners().done);
    db::Query q(db::sharedConnection());
    // Formats each problem as "row column reason"; Check receives the optional default type used
    // for rows whose type cell is empty.
    auto reasons = [&q](ImportKind kind, const sheets::Table& t, const QString& defaultKind = {}) {
        QStringList list;
        for (const Problem& p : Check(t, kind, MatchColumns(t.headers, kind), q, defaultKind))
            list << QStringLiteral("%1 %2 %3").arg(p.row).arg(p.column, p.reason);
        return list;
    };
    const sheets::Table partners =
        sheet({"简称", "类型"}, {{text("新客户"), text("客户")},
                                 {text("华联"), text("客户")},     // 3: exists
                                 {text("新客户"), text("供应商")}, // 4: twice in the file
                                 {text("另一个"), text("朋友")},   // 5: not a type
                                 {text("第五个"), text("")}});     // 6: no type
    // The column named is the field 客户简称, not the sheet header 简称; row 3 clashes with 华联 from
    // importPartners, and the duplicate in row 4 points back to row 2.
    QCOMPARE(reasons(ImportKind::Partners, partners),
             (QStringList{"3 客户简称 已存在（客户）", "4 客户简称 简称在文件中重复（第2行）",
                          "5 类型 类型应为客户或供应商", "6 类型 必填项为空"}));
    // With a type for every row without one, only the type that is not one stays.
    QCOMPARE(reasons(ImportKind::Partners, sheet({"简称"}, {{text("甲")}, {text("乙")}}),
                     QStringLiteral("供应商")),
             QStringList());

    // Row 2 passes: 华联 is a customer, "1,200" parses as 1200 and the date is valid.
    const sheets::Table receivables =
        sheet({"客户", "日期", "金额", "备注"},
              {{text("华联"), text("2025-12-31"), text("1,200"), text("上年")},
               {text("东方厂"), text(""), text("5")},            // 3: a supplier
               {text("没有的"), text(""), text("5")},            // 4: unknown
               {text("大润"), text(""), text("0")},              // 5: nothing owed
               {text("大润"), text("2025-13-01"), text("-1")}}); // 6
    // Row 6 yields two problems, the date and the negative amount, in column order; row 5's zero
    // is refused since an opening balance must be above zero.
    QCOMPARE(reasons(ImportKind::OpeningReceivables, receivables),
             (QStringList{"3 客户 不是客户（是供应商）", "4 客户 没有这个客户",
                          "5 金额 金额必须大于零", "6 日期 日期不正确", "6 金额 不能为负数"}));
    const sheets::Table payables =
        sheet({"供应商", "金额"}, {{text("东方厂"), text("300")}, {text("华联"), text("1")}});
    // The mirror case: 华联 exists but as a customer, so it cannot take a payable, while 东方厂 passes;
    // the problem names the field 供货商.
    QCOMPARE(reasons(ImportKind::OpeningPayables, payables),
             (QStringList{"3 供货商 不是供应商（是客户）"}));
}

void ImportEngineTest::importEachKind() {
    AppFixture app;
    const ImportResult partners = importPartners();
    QVERIFY(partners.done);
    QCOMPARE(partners.rows, 3);
    QCOMPARE(partners.newPartners, 3);
    // The sheet's types map to stored values: the two 客户 rows become 客户资料, the 供货商 row becomes
    // 供商资料.
    QCOMPARE(app.count(QStringLiteral("Tab_khgl"), QStringLiteral("类型='客户资料'")), 2);
    QCOMPARE(app.scalar(QStringLiteral("select 类型 from Tab_khgl where 客户简称='东方厂'")),
             QVariant(QStringLiteral("供商资料")));
    QCOMPARE(app.scalar(QStringLiteral("select 联系电话 from Tab_khgl where 客户简称='华联'")),
             QVariant(QStringLiteral("0571-1")));
    // Columns the file lacks are the empty text, as the partner screens write them.
    QCOMPARE(app.count(QStringLiteral("Tab_khgl"), QStringLiteral("公司名=''")), 3);

    // Products: a product the database knows and a new one, the date of the file or the day
    // given, the cost times the quantity.
    app.exec(QStringLiteral("insert into Tab_Cgjh(编号,商品大类,商品名称,规格,商品编码,进货单价,"
                            "进货数量,合计,进货日期,类型,打印标志,欠款金额)values("
                            "'202512010000001','饮料','可乐','330ml','690001','2','1','2',"
                            "'2025-12-01','采购入库',0,0)"));
    // The first row reuses code 690001 already on a line in the database, so only the second row
    // counts as a new product. The second row's name has blanks to trim, its price a yuan sign,
    // and no date.
    const sheets::Table products = sheet(
        kProductHeaders,
        {{text("饮料"), text("可乐"), text("330ml"), text("690001"), text("24"), text("2.5"),
          Cell::ofDate(46027), text("东方厂")},
         {text("零食"), text(" 薯片 "), text(""), text(""), Cell::ofNumber(10), text("¥3.20")}});
    ImportRequest productRequest = request(ImportKind::Products, products, "期初库存.xlsx");
    QList<std::pair<int, int>> steps;
    // The progress callback receives rows done and the total; returning true lets the import go
    // on.
    const ImportResult stock = run(productRequest, [&steps](int done, int total) {
        steps << std::pair{done, total};
        return true;
    });
    QVERIFY(stock.done);
    QCOMPARE(stock.rows, 2);
    QCOMPARE(stock.newProducts, 1);
    // Amount is the sum of cost times quantity: 24 × 2.5 = 60 plus 10 × 3.2 = 32 gives 92, the
    // figure the batch keeps.
    QCOMPARE(stock.amount, 24 * 2.5 + 10 * 3.2);
    // Progress is reported from zero before any row and ends at the total, here 2 of 2.
    QCOMPARE(steps.first(), (std::pair{0, 2}));
    QCOMPARE(steps.last(), (std::pair{2, 2}));
    const auto lines = app.rows(QStringLiteral(
        "select 编号,商品大类,商品名称,规格,商品编码,进货单价,进货数量,合计,进货日期,供货商,"
        "进货人,备注,类型,打印标志,欠款金额 from Tab_Cgjh where 类型='期初库存' order by 编号"));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0]["商品名称"].toString(), QStringLiteral("可乐"));
    QCOMPARE(lines[0]["规格"].toString(), QStringLiteral("330ml"));
    QCOMPARE(lines[0]["进货单价"].toDouble(), 2.5);
    QCOMPARE(lines[0]["进货数量"].toDouble(), 24.0);
    QCOMPARE(lines[0]["合计"].toDouble(), 60.0);
    QCOMPARE(lines[0]["进货日期"].toDate(), QDate(2026, 1, 5));
    QCOMPARE(lines[0]["供货商"].toString(), QStringLiteral("东方厂"));
    // The buyer on the line is the importer's work number and name, as admin() gives them; stock
    // lines carry no amount owed.
    QCOMPARE(lines[0]["进货人"].toString(), QStringLiteral("888(系统管理员)"));
    QCOMPARE(lines[0]["欠款金额"].toDouble(), 0.0);
    QCOMPARE(lines[0]["打印标志"].toInt(), 0);
    QCOMPARE(lines[1]["商品名称"].toString(), QStringLiteral("薯片"));
    QCOMPARE(lines[1]["商品编码"].toString(), QString());
    // The row without a date took the request's defaultDate; without a 供应商 cell the supplier is
    // empty text, not null.
    QCOMPARE(lines[1]["进货日期"].toDate(), QDate(2026, 1, 1));
    QCOMPARE(lines[1]["供货商"].toString(), QString());
    // Numbers drawn once and counted on.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    // Line numbers are today's date followed by a seven-digit counter, given out in the sheet's
    // row order.
    QCOMPARE(lines[0]["编号"].toString(), today + QStringLiteral("0000001"));
    QCOMPARE(lines[1]["编号"].toString(), today + QStringLiteral("0000002"));

    // Opening balances: owed lines with no product.
    const sheets::Table receivables =
        sheet({"客户", "日期", "金额", "备注"},
              {{text("华联"), text("2025/12/31"), text("1,200.5"), text("上年货款")},
               {text("大润"), text(""), text("80")}});
    // Receivables go to Tab_xsch as lines with no product, quantity or total, the amount carried
    // only in 欠款金额.
    QVERIFY(run(request(ImportKind::OpeningReceivables, receivables, "应收.csv")).done);
    const auto owed = app.rows(QStringLiteral(
        "select 客户,出货日期,欠款金额,合计,出货数量,商品名称,备注,出货人,类型 from Tab_xsch "
        "order by 编号"));
    QCOMPARE(owed.size(), 2);
    QCOMPARE(owed[0]["客户"].toString(), QStringLiteral("华联"));
    QCOMPARE(owed[0]["出货日期"].toDate(), QDate(2025, 12, 31));
    QCOMPARE(owed[0]["欠款金额"].toDouble(), 1200.5);
    QCOMPARE(owed[0]["合计"].toDouble(), 0.0);
    QCOMPARE(owed[0]["出货数量"].toDouble(), 0.0);
    QCOMPARE(owed[0]["商品名称"].toString(), QString());
    QCOMPARE(owed[0]["备注"].toString(), QStringLiteral("上年货款"));
    QCOMPARE(owed[0]["类型"].toString(), QStringLiteral("期初应收"));
    // The second receivable had an empty date cell, so it took the request's default day.
    QCOMPARE(owed[1]["出货日期"].toDate(), QDate(2026, 1, 1));
    const sheets::Table payables = sheet({"供应商", "金额"}, {{text("东方厂"), text("300")}});
    const ImportResult payable = run(request(ImportKind::OpeningPayables, payables, "应付.csv"));
    QVERIFY(payable.done);
    // Payables go to Tab_Cgjh, the table of the stock lines, told apart by their 类型.
    QCOMPARE(app.scalar(QStringLiteral("select 欠款金额 from Tab_Cgjh where 类型='期初应付' and "
                                       "供货商='东方厂'"))
                 .toDouble(),
             300.0);

    // Every import is a batch with a row per row written, and one log row naming the file.
    QCOMPARE(app.count(QStringLiteral("Tab_drpc")), 4);
    // Tab_drmx holds one row per written row, tagged with its table; three partners and two
    // receivables.
    QCOMPARE(app.count(QStringLiteral("Tab_drmx"), QStringLiteral("表名='Tab_khgl'")), 3);
    QCOMPARE(app.count(QStringLiteral("Tab_drmx"), QStringLiteral("表名='Tab_xsch'")), 2);
    // Tab_Cgjh also holds the payable line and the line inserted by hand, so only stock lines in
    // this batch are counted.
    QCOMPARE(app.count(QStringLiteral("Tab_drmx"),
                       db::Statement{QStringLiteral("批次编号=? and 表名='Tab_Cgjh' and 编号 in "
                                                    "(select 编号 from Tab_Cgjh where "
                                                    "类型='期初库存')"),
                                     {stock.batchNo}}),
             2);
    db::Query q(db::sharedConnection());
    const std::vector<Batch> batches = BatchesOf(q);
    QCOMPARE(batches.size(), size_t(4));
    // BatchesOf lists the newest first: the payables were imported last of the four.
    QCOMPARE(batches[0].number, payable.batchNo);
    // Finds the batch a file was imported as by its hash, with the kind's display name, the row
    // and new-product counts, the amount and the importer's work number.
    const std::optional<Batch> byHash = BatchWithHash(productRequest.fileHash, q);
    QVERIFY(byHash);
    QCOMPARE(byHash->number, stock.batchNo);
    QCOMPARE(byHash->kindName, QStringLiteral("商品与期初库存"));
    QCOMPARE(byHash->fileName, QStringLiteral("期初库存.xlsx"));
    QCOMPARE(byHash->rows, 2);
    QCOMPARE(byHash->newProducts, 1);
    QCOMPARE(byHash->amount, 92.0);
    QCOMPARE(byHash->workNo, QStringLiteral("888"));
    QCOMPARE(byHash->date, QDate::currentDate());
    // A hash no batch has gives an empty optional rather than a batch.
    QVERIFY(!BatchWithHash(BytesHash("other"), q));
    // One log row per import, four in all, each naming the kind, the file and the row count.
    QCOMPARE(app.count(QStringLiteral("tab_rz"), QStringLiteral("操作内容 like '%数据导入%'")), 4);
    QCOMPARE(app.scalar(QStringLiteral("select 操作内容 from tab_rz where 操作内容 like "
                                       "'%期初库存.xlsx%'")),
             QVariant(QStringLiteral(
                 "工号为：888执行--数据导入(商品与期初库存)成功!文件：期初库存.xlsx，共2行")));

    // The file's hash is its SHA-256.
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write("abc");
    file.close();
    // FileHash reads the file's bytes, unlike BytesHash in request() which hashes the name; "abc"
    // gives the well-known SHA-256 test value.
    QCOMPARE(FileHash(file.fileName()),
             QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    // An unreadable or absent file gives an empty string rather than an error.
    QCOMPARE(FileHash(file.fileName() + QStringLiteral(".missing")), QString());
}

void ImportEngineTest::failureHalfWayLeavesNothing() {
    AppFixture app;
    // Taken before the trigger exists, so the comparison after the failure covers every table an
    // import writes and the log.
    const auto before = written(app);
    // The database refuses the third row.
    if (testing::usingSharedServer()) {
        // The shared server runs PostgreSQL, where a trigger needs a plpgsql function; the other
        // branch uses SQLite's raise(abort) inside the trigger body.
        app.exec(QStringLiteral("create function test_refuse_insert() returns trigger language "
                                "plpgsql as $$ begin raise exception 'planted failure'; end $$"));
        app.exec(QStringLiteral("create trigger test_refuse_insert before insert on Tab_Cgjh "
                                "for each row when (new.商品名称='第三') execute function "
                                "test_refuse_insert()"));
    } else {
        app.exec(QStringLiteral("create trigger test_refuse_insert before insert on Tab_Cgjh "
                                "when new.商品名称='第三' begin select raise(abort, "
                                "'planted failure'); end"));
    }
    // Enough rows that they go to the database many at a time.
    QList<QList<Cell>> rows = {{text("第一"), text("1"), text("1")},
                               {text("第二"), text("1"), text("1")},
                               {text("第三"), text("1"), text("1")}};
    // The remaining rows are numeric cells, taking the total to 250 so that rows go to the
    // database in groups, not one at a time.
    for (int i = 4; i <= 250; ++i)
        rows << QList<Cell>{Cell::ofText(QStringLiteral("第%1").arg(i)), Cell::ofNumber(1),
                            Cell::ofNumber(1)};
    const sheets::Table t = sheet({"品名", "数量", "单价"}, rows);
    // A database error is not turned into a result: Import throws db::SqlError, and reaching QFAIL
    // means the refused row went unnoticed.
    try {
        run(request(ImportKind::Products, t, "坏.xlsx"));
        QFAIL("the refused row did not stop the import");
    } catch (const db::SqlError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("planted failure")), qPrintable(e.message()));
    }
    // Rows of the group already sent, the batch, its detail rows and the log row are all rolled
    // back together.
    QCOMPARE(written(app), before);
    // The connection is usable afterwards, and the file can be imported once the row is let in.
    app.exec(QStringLiteral("drop trigger test_refuse_insert") +
             (testing::usingSharedServer() ? QStringLiteral(" on Tab_Cgjh") : QString()));
    // The same file name imports after a failure, so a rolled-back import leaves no batch behind
    // that would stand in its way.
    QVERIFY(run(request(ImportKind::Products, t, "坏.xlsx")).done);
    QCOMPARE(app.count(QStringLiteral("Tab_Cgjh")), 250);
    QCOMPARE(app.count(QStringLiteral("Tab_drmx")), 250);
}

void ImportEngineTest::cancelLeavesNothing() {
    AppFixture app;
    QList<QList<Cell>> rows;
    // 500 rows, so progress is reported several times before the callback's stop at 400.
    for (int i = 0; i < 500; ++i)
        rows << QList<Cell>{Cell::ofText(QStringLiteral("商品%1").arg(i)), Cell::ofNumber(1),
                            Cell::ofNumber(2)};
    const sheets::Table t = sheet({"品名", "数量", "单价"}, rows);
    const auto before = written(app);
    int calls = 0;
    const ImportResult result =
        run(request(ImportKind::Products, t, "大.xlsx"), [&calls](int done, int) {
            ++calls;
            // Returns false once 400 rows are reported done, which cancels the import part-way.
            return done < 400;
        });
    // A cancelled import is reported as cancelled and not done, rather than by throwing.
    QVERIFY(result.cancelled);
    QVERIFY(!result.done);
    // More than two calls shows the stop came after rows were already written, so the unchanged
    // counts prove they were rolled back.
    QVERIFY(calls > 2); // cancelled part-way, after rows were written
    QCOMPARE(written(app), before);

    // A sheet with problems is refused inside the import too, writing nothing.
    const sheets::Table bad = sheet({"品名", "数量", "单价"}, {{text("甲"), text("x"), text("1")}});
    // The 数量 cell "x" is not a number; Import runs the same checks as Check and returns the
    // problems instead of writing.
    const ImportResult refused = run(request(ImportKind::Products, bad, "坏.xlsx"));
    QVERIFY(!refused.done);
    QCOMPARE(refused.problems.size(), size_t(1));
    QCOMPARE(written(app), before);
}

void ImportEngineTest::undoAndItsRefusal() {
    AppFixture app;
    const ImportResult partners = importPartners();
    const sheets::Table products = sheet({"品名", "条码", "数量", "单价"},
                                         {{text("可乐"), text("690001"), text("5"), text("2")},
                                          {text("雪碧"), text("690002"), text("5"), text("2")}});
    const ImportResult stock = run(request(ImportKind::Products, products, "stock.xlsx"));
    const sheets::Table receivables =
        sheet({"客户", "金额"}, {{text("华联"), text("100")}, {text("大润"), text("50")}});
    const ImportResult owed = run(request(ImportKind::OpeningReceivables, receivables, "r.csv"));
    QVERIFY(partners.done && stock.done && owed.done);
    const Importer who = admin();
    // Undo takes a connection and the importer, who is named in its log row.
    const db::Connection connection = db::Connection::named(db::sharedConnection());

    // A sale of an imported product, saved afterwards.
    app.exec(QStringLiteral("insert into Tab_xsch(编号,商品大类,商品名称,规格,商品编码,出货单价,"
                            "出货数量,合计,出货日期,客户,出货人,类型,欠款金额,打印标志)values("
                            "'202601090000001','','雪碧','','690002','3','1','3','2026-01-09',"
                            "'','888(系统管理员)','销售出库',0,0)"));
    const auto before = written(app);
    // Undo refuses while a later record uses an imported row; dependents names each, by type,
    // number and product.
    UndoResult refused = Undo(stock.batchNo, connection, who);
    QVERIFY(!refused.done);
    // The hand-made sale of 雪碧 (690002) depends on the stock batch, so nothing may be removed.
    QCOMPARE(refused.dependents, QStringList{"销售出库 202601090000001 商品 雪碧"});
    QCOMPARE(written(app), before);

    // A receipt on an imported receivable.
    app.exec(QStringLiteral("insert into Tab_xshkmx(收款编号,出货编号,出货日期,出货人,金额)"
                            "values('SK202601100000001',(select min(编号) from Tab_xsch where "
                            "类型='期初应收'),'2026-01-01','888(系统管理员)',40)"));
    // The receipt refers to the first 期初应收 line through 出货编号, so the receivables batch is refused
    // with that receipt as its one dependent.
    refused = Undo(owed.batchNo, connection, who);
    QVERIFY(!refused.done);
    QCOMPARE(refused.dependents.size(), 1);
    QVERIFY2(refused.dependents[0].startsWith(QStringLiteral("收款单 SK202601100000001")),
             qPrintable(refused.dependents[0]));
    // The partners: their opening balances name them.
    refused = Undo(partners.batchNo, connection, who);
    QVERIFY(!refused.done);
    QCOMPARE(refused.dependents.size(), 2);
    QCOMPARE(written(app), before);

    // Once nothing depends, exactly the batch goes, with a log row.
    app.exec(QStringLiteral("delete from Tab_xsch where 编号='202601090000001'"));
    app.exec(QStringLiteral("delete from Tab_xshkmx"));
    // With the sale and the receipt gone, the stock batch has no dependents and can be removed.
    const UndoResult undone = Undo(stock.batchNo, connection, who);
    QVERIFY(undone.done);
    // Rows counts the rows the batch had written, the two stock lines.
    QCOMPARE(undone.rows, 2);
    QCOMPARE(app.count(QStringLiteral("Tab_Cgjh")), 0);
    // Only the stock batch went: the two receivables stay in Tab_xsch, and two batches remain.
    QCOMPARE(app.count(QStringLiteral("Tab_xsch")), 2);
    QCOMPARE(app.count(QStringLiteral("Tab_drpc")), 2);
    QCOMPARE(app.count(QStringLiteral("Tab_drmx"),
                       db::Statement{QStringLiteral("批次编号=?"), {stock.batchNo}}),
             0);
    QCOMPARE(app.count(QStringLiteral("tab_rz"), QStringLiteral("操作内容 like '%撤销导入%'")), 1);
    // Order matters: the receivables go first, since while they exist they name the partners and
    // would block that undo.
    QVERIFY(Undo(owed.batchNo, connection, who).done);
    QVERIFY(Undo(partners.batchNo, connection, who).done);
    QCOMPARE(app.count(QStringLiteral("Tab_khgl")), 0);
    QCOMPARE(app.count(QStringLiteral("Tab_drpc")), 0);
    QCOMPARE(app.count(QStringLiteral("Tab_drmx")), 0);
    // Undoing it again, or an unknown batch, does nothing.
    const UndoResult again = Undo(stock.batchNo, connection, who);
    // Once a batch is gone, undoing it is neither done nor refused by dependents, which tells it
    // apart from a refusal.
    QVERIFY(!again.done);
    QVERIFY(again.dependents.isEmpty());
}

void ImportEngineTest::importRightOnAnOlderDatabase() {
    AppFixture app;
    app.addUser(QStringLiteral("0001"), QStringLiteral("店长"), QString(), {});
    // Makes 0001 an administrator by level, without giving it the data-import right directly.
    app.exec(QStringLiteral("update tab_user set 级别='系统管理员' where 工号='0001'"));
    app.addUser(QStringLiteral("0002"), QStringLiteral("店员"), QString(), AppFixture::allRights());
    // A database made before the right and the batches.
    app.exec(QStringLiteral("alter table tab_user drop column 数据导入"));
    app.exec(QStringLiteral("drop table Tab_drmx"));
    app.exec(QStringLiteral("drop table Tab_drpc"));
    // Reopening upgrades the database: the 数据导入 column is added with a value for each user, and
    // the batch tables are created again.
    app.reopenDatabase();
    const auto users = app.rows(QStringLiteral("select 工号,数据导入 from tab_user order by 工号"));
    QCOMPARE(users.size(), 3);
    // Users are ordered by work number, so 888, the fixture's user also used as importer, comes
    // last.
    QCOMPARE(users[0]["数据导入"].toInt(), 1); // 0001, an administrator
    // Having every older right does not grant the new one; only administrators get it.
    QCOMPARE(users[1]["数据导入"].toInt(), 0); // 0002, every other right but not this one
    QCOMPARE(users[2]["数据导入"].toInt(), 1); // 888
    // The import works on the upgraded database and writes its batch into the recreated Tab_drpc.
    QVERIFY(importPartners().done);
    QCOMPARE(app.count(QStringLiteral("Tab_drpc")), 1);
}

QTEST_MAIN(ImportEngineTest)
#include "import_engine_test.moc"
