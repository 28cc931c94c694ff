#include "analysis/statement_kind.h"

#include "db/sql_text.h"
#include "store/login_state.h"
#include "store/sql_values.h"

namespace {

GridColumn money(const QString& field, const QString& title) {
    return GridColumn(field, title).withFormat(QStringLiteral("0.00"));
}

GridColumn money(const char* field, const QString& title) {
    return money(QString::fromUtf8(field), title);
}

QString ownerFilterText(const StatementKind& kind, const LoginState& login) {
    return db::inlined(kind.ownerFilter(login));
}

QDate agingDateOf(const StatementPeriod& period) {
    return period.agingDate(QDate::currentDate());
}

} // namespace

PeriodListScreen::Setup StatementKind::screenSetup() const {
    return {.objectName = objectName,
            .title = statementName,
            .panelTitle = statementName + QStringLiteral("查询窗"),
            .partnerLabel = side.words.partner + QStringLiteral("名称"),
            .partners = partners,
            .parts = {"Panel1", "LbButton1", "LbButton2", "LbButton3", "LbButton4", "LbButton6"}};
}

QString StatementKind::agingCaption(const QString& partner, const QDate& agingDate) const {
    return agingTitle + QStringLiteral("（") + partner + QStringLiteral("，截止") +
           ShortDate(agingDate) + QStringLiteral("）");
}

ProductLedgerRequest StatementKind::ledgerRequest(const QString& number, const ListPeriod& period,
                                                  const LoginState& login) const {
    ProductLedgerRequest line;
    line.number = number;
    line.numberTable = side.lines.table;
    return LedgerRequestOfRow(line, period, right, PurchaseOwnerFilter(login),
                              SalesOwnerFilter(login));
}

QString StatementKind::summarySql(const LoginState& login, const StatementPeriod& period) const {
    return ReceivablesSummarySql(side, login.Connection.dialect(), period, agingDateOf(period),
                                 ownerFilterText(*this, login));
}

QString StatementKind::statementSql(const LoginState& login, const QString& partner,
                                    const StatementPeriod& period) const {
    return StatementSql(side, login.Connection.dialect(), partner, period,
                        ownerFilterText(*this, login));
}

QString StatementKind::agingSql(const LoginState& login, const QString& partner,
                                const StatementPeriod& period, const QDate& agingDate) const {
    return CustomerAgingSql(side, login.Connection.dialect(), partner, period, agingDate,
                            ownerFilterText(*this, login));
}

QString StatementKind::totalsSql(const LoginState& login, const StatementPeriod& period) const {
    return ReceivablesTotalsSql(side, login.Connection.dialect(), period, agingDateOf(period),
                                ownerFilterText(*this, login));
}

std::vector<GridColumn> StatementKind::statementColumns() const {
    return {
        GridColumn(QStringLiteral("序")).hidden(),
        GridColumn(side.lines.date, QStringLiteral("日期")).withWidth(90),
        GridColumn(QStringLiteral("编号"), QStringLiteral("单号")).withWidth(130),
        GridColumn(QStringLiteral("摘要")).withFooterText(QStringLiteral("本期合计：")),
        GridColumn(QStringLiteral("商品名称")).withWidth(120),
        GridColumn(QStringLiteral("规格")).withWidth(100),
        GridColumn(QStringLiteral("商品编码")).withWidth(90),
        GridColumn(side.lines.quantity, QStringLiteral("数量")).withFooterSum(),
        money(side.lines.price, QStringLiteral("单价")),
        money("合计", QStringLiteral("金额")).withFooterSum(),
        money("欠款金额", QStringLiteral("欠款金额")),
    };
}

std::vector<GridColumn> StatementKind::summaryColumns() const {
    return {
        GridColumn(side.partner()).withWidth(160).withFooterText(QStringLiteral("合计：")),
        money("欠款合计", QStringLiteral("欠款合计")).withFooterSum(),
        money("三十天内", QStringLiteral("账龄|0-30天")).withFooterSum(),
        money("三十一至六十天", QStringLiteral("账龄|31-60天")).withFooterSum(),
        money("六十一至九十天", QStringLiteral("账龄|61-90天")).withFooterSum(),
        money("九十天以上", QStringLiteral("账龄|90天以上")).withFooterSum(),
    };
}

std::vector<GridColumn> StatementKind::agingColumns() {
    std::vector<GridColumn> columns{
        GridColumn(QStringLiteral("账龄日期"), QStringLiteral("截止日期")).withWidth(90),
        money("三十天内", QStringLiteral("0-30天")).withWidth(110),
        money("三十一至六十天", QStringLiteral("31-60天")).withWidth(110),
        money("六十一至九十天", QStringLiteral("61-90天")).withWidth(110),
        money("九十天以上", QStringLiteral("90天以上")).withWidth(110),
        money("欠款合计", QStringLiteral("欠款合计")).withWidth(110),
    };
    for (GridColumn& column : columns)
        column.withoutTitleButton();
    return columns;
}
