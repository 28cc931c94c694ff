/*
 * Runs a stock count from start to end. StartCount writes the head and product rows, and ReadCount
 * loads them into a Count. Scan records scanned codes in memory, and WriteScans stores them.
 * PostCount and ReverseCount move a count between counting and posted, and CancelCount cancels it.
 * Each change runs in a db::Transaction that commits only at its end, so an early return leaves
 * nothing written. A state change that does not hit exactly one row means another computer acted
 * first.
 */
#include "store/stock_count.h"

#include "db/dialect.h"
#include "db/query.h"
#include "db/transaction.h"
#include "store/document_numbers.h"
#include "store/operation_log.h"
#include "store/sql_values.h"
#include "store/stock_count_statements.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace stock_count {

namespace {

QString timeText(const QDateTime& now) {
    return now.time().toString(QStringLiteral("hh:mm:ss"));
}

QString workNoText(const LoginState& login) {
    return QStringLiteral("工号为：") + login.CurUserNo;
}

} // namespace

// Kind::All falls out of the switch to 全部商品. Products counts the list as given, before StartCount
// drops repeated products.
QString ScopeText(const Scope& scope) {
    switch (scope.kind) {
    case Scope::Kind::All:
        break;
    case Scope::Kind::Category:
        return QStringLiteral("商品大类：") + scope.category.trimmed();
    case Scope::Kind::Products:
        return QStringLiteral("所选商品%1种").arg(scope.products.size());
    }
    return QStringLiteral("全部商品");
}

QString StartCount(const LoginState& login, const Scope& scope, bool blind, db::Query& query) {
    // An empty product list returns before the transaction, so no document number is drawn.
    if (scope.kind == Scope::Kind::Products && scope.products.isEmpty())
        return {};
    const QDateTime now = QDateTime::currentDateTime();
    const QString counter = OwnerText(login.CurUserNo, login.CurUserName);
    db::Transaction transaction(query.connection());
    // The lambda builds the head insert for whichever number it is handed. It uses the scope text,
    // the user and the current date and time.
    const QString number = InsertUnderNewDocumentNo(
        QStringLiteral("Tab_pd"),
        [&](const QString& n) {
            return InsertCountSql(n, ScopeText(scope), counter, now.date(), timeText(now), blind);
        },
        query, QStringLiteral("PD"));
    int rows = 0;
    if (scope.kind == Scope::Kind::Products) {
        // In the order of the count sheet, each product once.
        QList<ProductKey> products = scope.products;
        // Sorting on category, name, spec and code places repeats next to each other. The loop
        // then skips a product equal to the one before it. For example, three selected products
        // with one repeated give rows 1 and 2.
        std::sort(products.begin(), products.end(), [](const ProductKey& a, const ProductKey& b) {
            return std::tie(a.category, a.name, a.spec, a.code) <
                   std::tie(b.category, b.name, b.spec, b.code);
        });
        for (qsizetype i = 0; i < products.size(); ++i) {
            const ProductKey& p = products[i];
            if (i > 0 && std::tie(p.category, p.name, p.spec, p.code) ==
                             std::tie(products[i - 1].category, products[i - 1].name,
                                      products[i - 1].spec, products[i - 1].code))
                continue;
            query.exec(InsertProductSql(number, ++rows, p));
        }
    } else {
        const QString category = scope.category.trimmed();
        // One statement inserts every product for Kind::All (a null category) or those of one
        // category. rows is the number of rows it inserted.
        rows = query.exec(
            InsertProductsSql(number, scope.kind == Scope::Kind::Category ? &category : nullptr));
    }
    // A category with no products gives 0 rows. The early return drops the head already inserted.
    if (rows == 0)
        return {}; // rolled back
    AddOperationLog(login,
                    workNoText(login) + QStringLiteral(" 开始库存盘点成功!盘点单号为") + number +
                        QStringLiteral("，范围：") + ScopeText(scope),
                    QStringLiteral("重要"), query);
    transaction.commit();
    return number;
}

std::optional<double> ParseCountedQuantity(const QString& text, QString* error) {
    const QString t = text.trimmed();
    // Accepts an optional sign with digits and an optional fraction, or a fraction alone: "3",
    // "+1.", ".5". Exponents such as "1e3" are refused.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    auto refuse = [error](const QString& why) -> std::optional<double> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (t.isEmpty())
        return refuse(QStringLiteral("请输入盘点数量!"));
    if (!number.match(t).hasMatch())
        return refuse(QStringLiteral("盘点数量只能输入数字!"));
    const double value = t.toDouble();
    // Negative values are refused, and so is a digit string long enough to read as infinite.
    if (value < 0 || !std::isfinite(value))
        return refuse(QStringLiteral("盘点数量不能为负数!"));
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    // Decimals are counted as characters after the dot. "1.23450" has five and is refused even
    // though its last digit is 0.
    if (dot >= 0 && t.size() - dot - 1 > 4)
        return refuse(QStringLiteral("盘点数量最多四位小数!"));
    return value;
}

QString StateOf(const QString& number, db::Query& query) {
    query.open(CountSql(number));
    const QString state = query.eof() ? QString() : query.text(QStringLiteral("状态"));
    query.close();
    return state;
}

Count ReadCount(const QString& number, db::Query& query) {
    Count count;
    query.open(CountSql(number));
    if (!query.eof()) {
        count.state = query.text(QStringLiteral("状态"));
        count.scope = query.text(QStringLiteral("范围"));
        count.blind = query.value(QStringLiteral("盲盘")).toInt() != 0;
        count.counter = query.text(QStringLiteral("盘点人"));
        count.startDate = query.value(QStringLiteral("开始日期")).toDate();
        count.startTime = query.text(QStringLiteral("开始时间"));
    }
    query.close();
    // An empty state means no head was found, so the rows and unknown codes are not read.
    if (count.state.isEmpty())
        return count;
    query.open(LinesSql(number));
    for (; !query.eof(); query.next()) {
        const ProductKey product = ProductKeyOf(query);
        const QString code = product.code.trimmed();
        // Only the first line of each trimmed code is kept for scanning. Lines with a blank code
        // cannot be reached by a scan.
        if (!code.isEmpty() && !count.lineOfCode.contains(code))
            count.lineOfCode.insert(code, int(count.lines.size()));
        // A null counted quantity stays none, while a null book quantity reads as 0.
        count.lines.append({query.value(QStringLiteral("序号")).toInt(), product,
                            NumberOf(query.value(QStringLiteral("盘点数量"))),
                            NumberOf(query.value(QStringLiteral("账面数量"))).value_or(0)});
    }
    query.close();
    query.open(UnknownCodesSql(number));
    for (; !query.eof(); query.next())
        count.unknownCodes.insert(query.text(QStringLiteral("条码")),
                                  query.value(QStringLiteral("次数")).toInt());
    query.close();
    return count;
}

int Count::uncounted() const {
    return int(std::count_if(lines.cbegin(), lines.cend(),
                             [](const CountLine& line) { return !line.counted; }));
}

QList<QVariantList> Count::listRows(bool hideBook) const {
    QList<QVariantList> rows;
    rows.reserve(lines.size());
    // A null double QVariant, so the list shows an empty cell.
    const QVariant none(QMetaType(QMetaType::Double));
    for (const CountLine& line : lines) {
        const QVariant counted = line.counted ? QVariant(*line.counted) : none;
        // Counted minus book: counted 7 against book 10 gives -3.
        const QVariant difference = line.counted ? QVariant(*line.counted - line.book) : none;
        rows.append({line.row, line.product.category, line.product.name, line.product.spec,
                     line.product.code, hideBook ? none : QVariant(line.book), counted,
                     hideBook ? none : difference});
    }
    return rows;
}

int Scan(const QString& code, Count& count, Scans& scans) {
    // Changes only memory; WriteScans stores the result later. The code is looked up exactly as
    // given.
    const auto found = count.lineOfCode.constFind(code);
    if (found == count.lineOfCode.cend()) {
        scans.unknownCodes << code;
        ++count.unknownCodes[code];
        return -1;
    }
    CountLine& line = count.lines[*found];
    ++scans.gained[line.row];
    // The first scan of an uncounted line makes it 1, and each later scan adds 1.
    line.counted = line.counted.value_or(0) + 1;
    return *found;
}

bool WriteScans(const QString& number, const Scans& scans, db::Query& query) {
    db::Transaction transaction(query.connection());
    for (auto it = scans.gained.cbegin(); it != scans.gained.cend(); ++it)
        if (query.exec(AddQuantitySql(number, it.key(), it.value())) != 1)
            return false; // rolled back
    for (const QString& code : scans.unknownCodes)
        query.exec(AddUnknownCodeSql(number, code));
    transaction.commit();
    return true;
}

QString ProductText(const ProductKey& p) {
    return p.name + QLatin1Char(' ') + p.spec + QStringLiteral(" [") + p.code + QLatin1Char(']');
}

QString QuantityText(double value) {
    // Up to 12 significant digits with trailing zeros dropped. So 2.5 gives "2.5" and 0.1+0.2
    // gives "0.3".
    return QString::number(value, 'g', 12);
}

QString PostQuestion(const QString& number, int uncounted, db::Query& query) {
    // How many changed products the question names; the rest are counted.
    constexpr int kChangedShown = 15;
    QStringList changed;
    int changedCount = 0;
    query.open(ChangedSinceCountedSql(number));
    // The increment in the for header runs on every row, so changedCount counts all changed
    // products even after the first 15 stop being formatted.
    for (; !query.eof(); query.next(), ++changedCount) {
        if (changedCount >= kChangedShown)
            continue;
        const QString product = ProductText(ProductKeyOf(query));
        // A deleted product is named as not adjusted. Any other shows its book quantity when
        // counted next to its current one.
        if (query.value(QStringLiteral("已删除")).toInt() != 0)
            changed << product + QStringLiteral("：商品已删除，不作调整");
        else
            changed << product + QStringLiteral("：账面数量 %1 → %2")
                                     .arg(QuantityText(
                                              query.value(QStringLiteral("计数账面")).toDouble()),
                                          QuantityText(
                                              query.value(QStringLiteral("当前账面")).toDouble()));
    }
    query.close();
    QString question = QStringLiteral("确定要过账盘点单%1吗?").arg(number);
    if (uncounted > 0)
        question += QStringLiteral("\n有%1种商品未盘点，不作调整。").arg(uncounted);
    if (changedCount > 0) {
        question +=
            QStringLiteral("\n以下%1种商品盘点后账面数量有变动，差异按过账时的账面数量计算：\n")
                .arg(changedCount) +
            changed.join(QLatin1Char('\n'));
        // With 20 changed products, the text says 20, names 15 and ends with "……".
        if (changedCount > kChangedShown)
            question += QStringLiteral("\n……");
    }
    return question;
}

namespace {

// Postings and reversals take turns: two counts of one product posted at the same moment would
// otherwise both adjust from the same book quantity and draw the same running order.
void serializeCountPostings(db::Query& query) {
    // An empty statement means the dialect needs nothing beyond the transaction to serialize
    // writers.
    const QString statement = query.dialect().serializeWritersOf(QStringLiteral("Tab_pd"));
    if (!statement.isEmpty())
        query.exec(statement);
}

} // namespace

PostResult PostCount(const LoginState& login, const QString& number, db::Query& query) {
    PostResult result;
    const QDateTime now = QDateTime::currentDateTime();
    // WriteUpFront takes the write lock when the transaction begins, before any row is read.
    db::Transaction transaction(query.connection(), db::Transaction::Kind::WriteUpFront);
    serializeCountPostings(query);
    // Marking it first takes the count's row: a second computer posting the same count waits
    // here and then finds it posted.
    if (query.exec(MarkPostedSql(number, OwnerText(login.CurUserNo, login.CurUserName), now.date(),
                                 timeText(now))) != 1) {
        // The current state lets the caller say who got there first. The return leaves everything
        // unwritten.
        result.state = StateOf(number, query);
        return result;
    }
    // Book quantities of this moment are stored on the rows before the adjustments are inserted.
    // The question before posting promises that differences use the book quantity at posting time.
    query.exec(TakeBookQuantitiesSql(number));
    query.exec(InsertAdjustmentsSql(number));
    query.open(AdjustmentKindsSql(number));
    // Each result row holds a type and its line count. gain() fills gains, and any other type
    // fills losses.
    for (; !query.eof(); query.next()) {
        const int lines = query.value(QStringLiteral("行数")).toInt();
        if (query.text(QStringLiteral("类型")) == gain())
            result.gains = lines;
        else
            result.losses = lines;
    }
    query.close();
    AddOperationLog(login,
                    workNoText(login) + QStringLiteral(" 过账库存盘点单成功!盘点单号为") + number +
                        QStringLiteral("，盘盈%1种，盘亏%2种").arg(result.gains).arg(result.losses),
                    QStringLiteral("重要"), query);
    transaction.commit();
    result.posted = true;
    result.state = posted();
    return result;
}

ReverseResult ReverseCount(const LoginState& login, const QString& number, db::Query& query) {
    ReverseResult result;
    db::Transaction transaction(query.connection(), db::Transaction::Kind::WriteUpFront);
    serializeCountPostings(query);
    // The state is read under the serialized write lock, so a concurrent post or reversal has
    // already finished.
    result.state = StateOf(number, query);
    if (result.state != posted())
        return result;
    // A later posted count that depends on this one blocks the reversal. Its 编号 is returned for
    // the message.
    query.open(LaterDependentCountSql(number));
    if (!query.eof())
        result.dependentCount = query.text(QStringLiteral("编号"));
    query.close();
    if (!result.dependentCount.isEmpty())
        return result;
    // Adjustments are deleted and book quantities cleared before the count is marked. If the mark
    // misses, the return before commit restores both.
    query.exec(DeleteAdjustmentsSql(number));
    query.exec(ClearBookQuantitiesSql(number));
    if (query.exec(MarkReversedSql(number)) != 1) {
        result.state = StateOf(number, query);
        return result;
    }
    AddOperationLog(login,
                    workNoText(login) + QStringLiteral(" 冲销库存盘点单成功!盘点单号为") + number,
                    QStringLiteral("重要"), query);
    transaction.commit();
    result.reversed = true;
    result.state = counting();
    return result;
}

// A plain transaction is used here. Exactly one row must change; 0 means the count was no longer
// counting.
bool CancelCount(const LoginState& login, const QString& number, db::Query& query) {
    db::Transaction transaction(query.connection());
    if (query.exec(MarkCancelledSql(number)) != 1)
        return false;
    AddOperationLog(login,
                    workNoText(login) + QStringLiteral(" 作废库存盘点单成功!盘点单号为") + number,
                    QStringLiteral("重要"), query);
    transaction.commit();
    return true;
}

} // namespace stock_count
