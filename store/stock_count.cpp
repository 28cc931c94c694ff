#include "store/stock_count.h"

#include "db/dialect.h"
#include "db/query.h"
#include "db/transaction.h"
#include "store/document_numbers.h"
#include "store/operation_log.h"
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
    if (scope.kind == Scope::Kind::Products && scope.products.isEmpty())
        return {};
    const QDateTime now = QDateTime::currentDateTime();
    const QString counter = OwnerText(login.CurUserNo, login.CurUserName);
    db::Transaction transaction(query.connection());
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
        rows = query.exec(
            InsertProductsSql(number, scope.kind == Scope::Kind::Category ? &category : nullptr));
    }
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
    if (value < 0 || !std::isfinite(value))
        return refuse(QStringLiteral("盘点数量不能为负数!"));
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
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

namespace {

// Postings and reversals take turns: two counts of one product posted at the same moment would
// otherwise both adjust from the same book quantity and draw the same running order.
void serializeCountPostings(db::Query& query) {
    const QString statement = query.dialect().serializeWritersOf(QStringLiteral("Tab_pd"));
    if (!statement.isEmpty())
        query.exec(statement);
}

} // namespace

PostResult PostCount(const LoginState& login, const QString& number, db::Query& query) {
    PostResult result;
    const QDateTime now = QDateTime::currentDateTime();
    db::Transaction transaction(query.connection(), db::Transaction::Kind::WriteUpFront);
    serializeCountPostings(query);
    // Marking it first takes the count's row: a second computer posting the same count waits
    // here and then finds it posted.
    if (query.exec(MarkPostedSql(number, OwnerText(login.CurUserNo, login.CurUserName), now.date(),
                                 timeText(now))) != 1) {
        result.state = StateOf(number, query);
        return result;
    }
    query.exec(TakeBookQuantitiesSql(number));
    query.exec(InsertAdjustmentsSql(number));
    query.open(AdjustmentKindsSql(number));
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
    result.state = StateOf(number, query);
    if (result.state != posted())
        return result;
    query.open(LaterDependentCountSql(number));
    if (!query.eof())
        result.dependentCount = query.text(QStringLiteral("编号"));
    query.close();
    if (!result.dependentCount.isEmpty())
        return result;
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
