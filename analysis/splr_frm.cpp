/*
 * Turns the stock view into 商品利润查看. It reuses Tfrm_kcck's query panel and list, drops its printing
 * and counting parts, and supplies its own statement (ProfitSql), its columns and the fields that
 * belong only to the period.
 */
#include "analysis/splr_frm.h"

#include "business/period_query_panel.h"

Tfrm_splr::Tfrm_splr(const LoginState& login, QWidget* parent)
    : Tfrm_splr(login, parent, {}) {}

Tfrm_splr::Tfrm_splr(const LoginState& login, QWidget* parent, const ScreenParts& parts)
    // No printing: neither the list nor labels; no stock count.
    : Tfrm_kcck(login, parent, ScreenParts{"LbButton5", "LabelButton", "CountButton"}.with(parts)) {
    setObjectName(QStringLiteral("frm_splr"));
    setWindowTitle(QStringLiteral("商品利润查看"));
    Panel4->setTitle(QStringLiteral("商品利润查询窗"));
}

Tfrm_splr::~Tfrm_splr() = default;

std::vector<GridColumn> Tfrm_splr::ListColumns() const {
    // Each pair is a field and its title. A "|" title places the column under the group named
    // before it.
    std::vector<GridColumn> columns = ProductColumns({
        {"库存数量", "库存数"},
        {"库存金额", "库存金额"},
        {"累计进货数量", "进货统计|累计进货数"},
        {"采购进货数", "进货统计|采购进货数"},
        {"累计采购进货金额", "进货统计|累计进货金额"},
        {"采购进货数金额", "进货统计|进货金额"},
        {"累计销售数量", "销售统计|累计出货数"},
        {"销售出货数", "销售统计|销售出货数"},
        {"累计销售金额", "销售统计|累计出货金额"},
        {"销售出货数金额", "销售统计|出货金额"},
        {"累计利润", "利润统计|累计利润"},
        {"累计利润1", "利润统计|利润"},
        // Stock counts: the gains and losses at cost, never part of purchases or sales.
        {"盘盈金额", "盘点统计|累计盘盈金额"},
        {"盘亏金额", "盘点统计|累计盘亏金额"},
        {"盘盈金额1", "盘点统计|盘盈金额"},
        {"盘亏金额1", "盘点统计|盘亏金额"},
    });
    // The other columns of the statement are fetched but not shown.
    for (const char* field :
         {"进货数量", "进货金额", "采购退货数量", "采购退货金额", "销售数量", "销售金额",
          "销售退货数量", "销售退货金额", "进货数量1", "进货金额1", "采购退货数量1",
          "采购退货金额1", "销售数量1", "销售金额1", "销售退货数量1", "销售退货金额1"})
        columns.push_back(GridColumn(QString::fromUtf8(field)).hidden());
    return columns;
}

QStringList Tfrm_splr::PeriodFields() const {
    QStringList fields;
    // These seven fields hold the period figures, while the other shown figures are cumulative.
    for (const char* field : {"采购进货数", "采购进货数金额", "销售出货数", "销售出货数金额",
                              "累计利润1", "盘盈金额1", "盘亏金额1"})
        fields << QString::fromUtf8(field);
    return fields;
}

QString Tfrm_splr::ListSqlOf(const StockQueryParts& parts) const {
    // The statement uses the dialect of the login's connection.
    return ProfitSql(Login.Connection.dialect(), parts);
}
