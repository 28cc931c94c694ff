/*
 * Fills the database with a generated shop: users whose right columns are all set, partners that
 * alternate between supplier and customer, then purchase and sales lines spread evenly over the
 * years that end today. The products exist only in memory and supply the values of each line. It
 * returns the covered day range and the owner strings of the users. Every table goes through
 * BulkInsert, which opens a transaction when constructed; commit() must be called, or the
 * destructor rolls the table back. A seeded mt19937 makes every choice, so the same seed on the
 * same day gives the same shop.
 */
#include "bench/business/shop_generator.h"

#include "db/Public_DM.h"
#include "db/schema.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>

#include <random>
#include <stdexcept>

namespace bench {

namespace {

const char* const kCategories[] = {"食品类", "副食类", "烟类",   "酒类",   "零食类",
                                   "家具类", "日用品", "饮料类", "调味品", "粮油类"};
const char* const kNameParts[] = {"饼干", "面包",   "黄酒", "啤酒", "香烟", "瓜子", "牛肉干",
                                  "酱油", "菜籽油", "挂面", "大米", "可乐", "茶叶", "毛巾",
                                  "椅子", "醋",     "糖果", "果汁", "花生", "蜂蜜"};
const char* const kSpecs[] = {"100g", "250g", "500g", "1kg",  "330ml", "500ml",
                              "5L",   "条装", "盒装", "袋装", "瓶装",  "罐装"};

struct Product {
    QString category, name, spec, code;
    double price;
};

// Turns a failed prepare or exec into a std::runtime_error that carries the driver's message.
void check(bool ok, const QSqlQuery& query) {
    if (!ok)
        throw std::runtime_error(query.lastError().text().toStdString());
}

// One table in one transaction: on SQLite through one prepared statement, on a server through
// statements of many rows each (one round trip per row would take half an hour).
class BulkInsert {
public:
    // Searches for the last "values" without regard to case; 6 is its length. The prefix runs up
    // to and including it, and the rest is split at each '?', so "(?,?)" gives the pieces "(", ","
    // and ")".
    BulkInsert(const QString& sql)
        : m_db(TDM_Public::database())
        , m_query(m_db)
        , m_batched(m_db.driverName() != QLatin1String("QSQLITE")) {
        m_db.transaction();
        if (m_batched) {
            const qsizetype at = sql.lastIndexOf(QLatin1String("values"), -1, Qt::CaseInsensitive);
            m_prefix = sql.left(at + 6);
            m_tuple = sql.mid(at + 6).split(QLatin1Char('?'));
        } else {
            check(m_query.prepare(sql), m_query);
        }
    }
    // An exception thrown by check before commit leaves none of the table's rows behind.
    ~BulkInsert() {
        if (!m_done)
            m_db.rollback();
    }
    // In batched mode, each value follows the piece of the same index and the last piece closes
    // the row, so values needs at least one entry fewer than there are pieces.
    void row(const QVariantList& values) {
        if (!m_batched) {
            for (int i = 0; i < values.size(); ++i)
                m_query.bindValue(i, values[i]);
            check(m_query.exec(), m_query);
            return;
        }
        // The first row of a batch opens with the insert prefix, and each later row is joined with
        // a comma.
        m_pending += m_rows == 0 ? m_prefix : QStringLiteral(",");
        for (int i = 0; i < m_tuple.size(); ++i) {
            m_pending += m_tuple[i];
            if (i + 1 < m_tuple.size()) {
                const QVariant& v = values[i];
                // A null text is NULL, as the prepared statement binds it.
                if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isNull())) {
                    m_pending += QStringLiteral("NULL");
                } else {
                    // The driver formats and quotes the value as its own SQL would.
                    QSqlField field(QString(), v.metaType());
                    field.setValue(v);
                    m_pending += m_db.driver()->formatValue(field);
                }
            }
        }
        // Sends the text every 2,000 rows, which keeps each statement bounded.
        if (++m_rows == 2000)
            flush();
    }
    // Sends the last partial batch before committing; setting m_done keeps the destructor from
    // rolling back.
    void commit() {
        flush();
        m_db.commit();
        m_done = true;
    }

private:
    // Runs the built text directly on m_query, which in batched mode was never prepared.
    void flush() {
        if (m_rows == 0)
            return;
        check(m_query.exec(m_pending), m_query);
        m_pending.clear();
        m_rows = 0;
    }

    QSqlDatabase m_db;
    QSqlQuery m_query;
    bool m_batched;
    QString m_prefix;
    QStringList m_tuple;
    QString m_pending;
    int m_rows = 0;
    bool m_done = false;
};

} // namespace

ShopFacts generateShop(const ShopSize& size, const std::function<void(const QString&)>& progress) {
    auto say = [&progress](const QString& text) {
        if (progress)
            progress(text);
    };
    std::mt19937 random(size.seed);
    // Gives a value in [0, n); n must be positive, so at least one product, user, supplier and
    // customer are needed.
    auto pick = [&random](int n) { return int(random() % unsigned(n)); };

    QSqlDatabase db = TDM_Public::database();
    if (db.driverName() == QLatin1String("QSQLITE")) {
        QSqlQuery pragma(db);
        // Trades durability for speed while the generator writes the shop.
        pragma.exec(QStringLiteral("pragma synchronous=off"));
        pragma.exec(QStringLiteral("pragma journal_mode=memory"));
    }

    ShopFacts facts;
    facts.lastDay = QDate::currentDate();
    // The range includes both ends: with years = 1 it is the 365 or 366 days that end today.
    facts.firstDay = facts.lastDay.addYears(-size.years).addDays(1);
    const qint64 days = facts.firstDay.daysTo(facts.lastDay) + 1;

    // Users with every right.
    {
        QStringList columns = {QStringLiteral("工号"), QStringLiteral("用户名称"),
                               QStringLiteral("用户密码"), QStringLiteral("级别")};
        QStringList marks = {QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?"),
                             QStringLiteral("?")};
        // The right columns get a literal 1 instead of a mark, so in batched mode the tuple has
        // only four gaps.
        for (const QString& right : db::rightsColumns()) {
            columns << right;
            marks << QStringLiteral("1");
        }
        BulkInsert users(QStringLiteral("insert into tab_user(") + columns.join(',') +
                         QStringLiteral(")values(") + marks.join(',') + ')');
        for (int i = 1; i <= size.users; ++i) {
            const QString no = QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
            const QString name = QStringLiteral("职员%1").arg(i);
            users.row({no, name, QString(), QStringLiteral("销售员")});
            // Owner strings look like 0001(职员1).
            facts.owners << no + '(' + name + ')';
        }
        users.commit();
    }
    say(QStringLiteral("users: %1").arg(size.users));

    QStringList suppliers, customers;
    {
        BulkInsert partners(QStringLiteral(
            "insert into Tab_khgl(客户简称,公司名,通讯地址,联系电话,类型)values(?,?,?,?,?)"));
        for (int i = 0; i < size.partners; ++i) {
            // Even indexes are suppliers and odd ones customers, so customers are numbered
            // 客户00001, 客户00003 and so on.
            const bool supplier = i % 2 == 0;
            const QString name = (supplier ? QStringLiteral("供货商%1") : QStringLiteral("客户%1"))
                                     .arg(i, 5, 10, QLatin1Char('0'));
            (supplier ? suppliers : customers) << name;
            partners.row({name, name + QStringLiteral("有限公司"),
                          QStringLiteral("浙江省杭州市%1号").arg(i),
                          QStringLiteral("0571-%1").arg(80000000 + i),
                          supplier ? QStringLiteral("供商资料") : QStringLiteral("客户资料")});
        }
        partners.commit();
    }
    say(QStringLiteral("partners: %1").arg(size.partners));

    std::vector<Product> products;
    products.reserve(size_t(size.products));
    for (int i = 0; i < size.products; ++i) {
        Product p;
        p.category = QString::fromUtf8(kCategories[pick(std::size(kCategories))]);
        p.name =
            QString::fromUtf8(kNameParts[pick(std::size(kNameParts))]) + QString::number(i / 7);
        p.spec = QString::fromUtf8(kSpecs[pick(std::size(kSpecs))]);
        p.code = QStringLiteral("SP%1").arg(i, 6, 10, QLatin1Char('0'));
        // The price lies between 0.50 and 200.49.
        p.price = (50 + pick(20000)) / 100.0;
        products.push_back(std::move(p));
    }

    // Lines of a table, evenly over the days; numbers run per day as NewDocumentNo draws them.
    auto writeLines = [&](const QString& sql, int count, bool purchase) {
        BulkInsert lines(sql);
        const double perDay = double(count) / double(days);
        int written = 0;
        for (qint64 day = 0; day < days && written < count; ++day) {
            const QDate date = facts.firstDay.addDays(day);
            const QString ymd = date.toString(QStringLiteral("yyyyMMdd"));
            // The targets are cumulative, so rounding moves lines between days without losing any.
            // For example, 10 lines over 4 days give targets of 2, 5, 7 and 10, that is 2, 3, 2
            // and 3 per day, and the last day always reaches count.
            const int target = day == days - 1 ? count : int(perDay * double(day + 1));
            for (int n = 1; written < target; ++n, ++written) {
                const Product& p = products[size_t(pick(int(products.size())))];
                const bool ret = pick(20) == 0;
                const double quantity = 1 + pick(100);
                const double price = purchase ? p.price : p.price * 1.3;
                // n starts again at 1 each day, giving yyyyMMdd followed by a seven-digit sequence
                // number.
                const QString number = ymd + QStringLiteral("%1").arg(n, 7, 10, QLatin1Char('0'));
                const QString owner = facts.owners[pick(int(facts.owners.size()))];
                if (purchase) {
                    lines.row({number, p.category, p.name, p.spec, p.code, price, quantity,
                               price * quantity, date, suppliers[pick(int(suppliers.size()))],
                               owner, QString(),
                               ret ? QStringLiteral("采购退货") : QStringLiteral("采购入库"), 0});
                } else {
                    lines.row({number, p.category, p.name, p.spec, p.code, price, quantity,
                               price * quantity, date, customers[pick(int(customers.size()))],
                               owner, QString(),
                               ret ? QStringLiteral("销售退库") : QStringLiteral("销售出库"),
                               pick(10) == 0 ? price * quantity : 0.0, 0, QString()});
                }
                // Reports progress every 200,000 lines.
                if (written % 200000 == 0 && written > 0)
                    say(QStringLiteral("  %1 lines").arg(written));
            }
        }
        lines.commit();
    };
    writeLines(QStringLiteral("insert into Tab_Cgjh(编号,商品大类,商品名称,规格,商品编码,进货单价,"
                              "进货数量,合计,进货日期,供货商,进货人,备注,类型,打印标志)"
                              "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
               size.purchaseLines, true);
    say(QStringLiteral("purchase lines: %1").arg(size.purchaseLines));
    writeLines(QStringLiteral("insert into Tab_xsch(编号,商品大类,商品名称,规格,商品编码,出货单价,"
                              "出货数量,合计,出货日期,客户,出货人,备注,类型,欠款金额,打印标志,"
                              "客户地址电话)values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
               size.salesLines, false);
    say(QStringLiteral("sales lines: %1").arg(size.salesLines));

    // Both engines plan the lists from fresh statistics, as a shop's would be after a while.
    QSqlQuery analyze(db);
    // The results of analyze are not checked.
    for (const char* table : {"Tab_Cgjh", "Tab_xsch", "Tab_khgl", "tab_user"})
        analyze.exec(QStringLiteral("analyze ") + QLatin1String(table));
    return facts;
}

} // namespace bench
