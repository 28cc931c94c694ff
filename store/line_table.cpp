/*
 * Holds the two line tables and the SQL text and grid titles built from a table's column names.
 * Each table is a function-local static, built on first call, and every later call returns the
 * same object. OwedKindsSql and UseReturnTitles read only the fields they are given, so both work
 * the same way for purchases and sales.
 */
#include "store/line_table.h"

#include "db/sql_text.h"
#include "platform/grid/grid_column.h"
#include "store/opening_lines.h"

const LineTable& PurchaseLines() {
    // The values follow the order of LineTable's members. The empty QString is clearedText, so
    // purchase writes clear no text column.
    static const LineTable table{QStringLiteral("Tab_Cgjh"),
                                 QStringLiteral("进货日期"),
                                 QStringLiteral("供货商"),
                                 QStringLiteral("进货人"),
                                 QStringLiteral("进货单价"),
                                 QStringLiteral("进货数量"),
                                 QStringLiteral("采购入库"),
                                 QStringLiteral("采购退货"),
                                 QStringLiteral("退货"),
                                 QStringLiteral("采购进货/退货"),
                                 QStringLiteral("新增的商品名称为"),
                                 QStringLiteral("欠款金额"),
                                 QString(),
                                 opening::PayableKind()};
    return table;
}

const LineTable& SalesLines() {
    static const LineTable table{QStringLiteral("Tab_xsch"),
                                 QStringLiteral("出货日期"),
                                 QStringLiteral("客户"),
                                 QStringLiteral("出货人"),
                                 QStringLiteral("出货单价"),
                                 QStringLiteral("出货数量"),
                                 QStringLiteral("销售出库"),
                                 QStringLiteral("销售退库"),
                                 QStringLiteral("销售退库"),
                                 QStringLiteral("销售进货/退货"),
                                 QStringLiteral("新增的商品名称为："),
                                 QStringLiteral("欠款金额"),
                                 QStringLiteral("客户地址电话"),
                                 opening::ReceivableKind()};
    return table;
}

// Joins the line kind and the opening kind, each passed through db::quoted. For purchases this is
// 采购入库 with 期初应付.
QString OwedKindsSql(const LineTable& t) {
    return QStringLiteral("类型 in (") + db::quoted(t.kind) + QLatin1Char(',') +
           db::quoted(t.opening) + QLatin1Char(')');
}

// Columns are matched by field name, and only their titles change. Their order and any column
// whose field is none of the four stay as they were.
void UseReturnTitles(std::vector<GridColumn>& columns, const LineTable& t) {
    const std::pair<QString, QString> titles[] = {{t.owner, QStringLiteral("退货人")},
                                                  {t.date, QStringLiteral("退货日期")},
                                                  {t.price, QStringLiteral("退货单价")},
                                                  {t.quantity, QStringLiteral("退货数量")}};
    for (GridColumn& column : columns) {
        // All four pairs are checked for every column. If two of the table's field names were
        // equal, the later title in the list would win.
        for (const auto& [field, title] : titles) {
            if (column.field == field)
                column.title = title;
        }
    }
}
