/*
 * Builds small in-memory data sets and lookup callbacks that the report tests feed to the report
 * engine. purchaseLines and salesLines make list rows whose numbers follow the row index, so tests
 * can predict page breaks and totals. companyRow supplies a one-row side data set. capitalsOf and
 * addressOf have the shape of functions a layout can call: they take the call's argument list and
 * return a QVariant. layoutPath resolves shipped layout files.
 */
#pragma once

// Small data sets and helpers shared by the report tests.

#include "platform/report/report_engine.h"
#include "tests/support/pdf_text.h"

#include <QString>
#include <QVariant>

namespace report_test {

// REPORT_LAYOUT_DIR has to be a string literal supplied by the build, because it is joined to "/"
// at compile time. For example, layoutPath("kcbb.frf") yields that directory followed by
// "/kcbb.frf".
inline QString layoutPath(const QString& name) {
    return QStringLiteral(REPORT_LAYOUT_DIR "/") + name;
}

// Holds a single row under four columns. The braces give the column list first and then the list
// of rows.
inline report::ReportDataSet companyRow() {
    return {{QStringLiteral("公司名"), QStringLiteral("销售电话"), QStringLiteral("传真"),
             QStringLiteral("地址")},
            {{QStringLiteral("华联五金商行"), QStringLiteral("0571-88886666"),
              QStringLiteral("0571-88887777"), QStringLiteral("杭州市文三路100号")}}};
}

// Purchase lines: row i has quantity i + 1 at price 10, so the amounts are 10, 20, 30 ...
inline report::ReportDataSet purchaseLines(int count,
                                           const QString& kind = QStringLiteral("采购入库")) {
    report::ReportDataSet data;
    data.columns = QStringList{
        QStringLiteral("编号"),     QStringLiteral("商品大类"), QStringLiteral("商品名称"),
        QStringLiteral("规格"),     QStringLiteral("商品编码"), QStringLiteral("进货单价"),
        QStringLiteral("进货数量"), QStringLiteral("合计"),     QStringLiteral("进货日期"),
        QStringLiteral("供货商"),   QStringLiteral("进货人"),   QStringLiteral("备注"),
        QStringLiteral("类型"),     QStringLiteral("欠款金额")};
    for (int i = 0; i < count; ++i) {
        // Row 0 reads id 1000, a name ending in 1号, spec M4, code LS001, price 10, quantity 1 and
        // total 10. Row 9 reads code LS010 and total 100. The code number is zero-padded to three
        // digits, and kind fills the type column of every row.
        data.rows.append({1000 + i, QStringLiteral("五金"), QStringLiteral("螺丝%1号").arg(i + 1),
                          QStringLiteral("M%1").arg(i + 4),
                          QStringLiteral("LS%1").arg(i + 1, 3, 10, QLatin1Char('0')), 10.0,
                          double(i + 1), 10.0 * (i + 1), QStringLiteral("2007-08-15"),
                          QStringLiteral("大发五金厂"), QStringLiteral("888(系统管理员)"),
                          QString(), kind, 0.0});
    }
    return data;
}

// Has the same fourteen-column shape as purchaseLines, with ids counting from 2000, price 25.5 and
// the same remark on every row. Row 0 has code BS001, spec 6寸 and total 25.5; row 1 has code BS002
// and total 51.
inline report::ReportDataSet salesLines(int count,
                                        const QString& kind = QStringLiteral("销售出库")) {
    report::ReportDataSet data;
    data.columns = QStringList{
        QStringLiteral("编号"),     QStringLiteral("商品大类"), QStringLiteral("商品名称"),
        QStringLiteral("规格"),     QStringLiteral("商品编码"), QStringLiteral("出货单价"),
        QStringLiteral("出货数量"), QStringLiteral("合计"),     QStringLiteral("出货日期"),
        QStringLiteral("客户"),     QStringLiteral("出货人"),   QStringLiteral("备注"),
        QStringLiteral("类型"),     QStringLiteral("欠款金额")};
    for (int i = 0; i < count; ++i) {
        data.rows.append({2000 + i, QStringLiteral("五金"), QStringLiteral("扳手%1号").arg(i + 1),
                          QStringLiteral("%1寸").arg(i + 6),
                          QStringLiteral("BS%1").arg(i + 1, 3, 10, QLatin1Char('0')), 25.5,
                          double(i + 1), 25.5 * (i + 1), QStringLiteral("2007-08-16"),
                          QStringLiteral("张三建材"), QStringLiteral("888(系统管理员)"),
                          QStringLiteral("急"), kind, 0.0});
    }
    return data;
}

// A stand-in for the amount in capitals: fixed answers for the totals the tests use.
inline QVariant capitalsOf(const QVariantList& args) {
    const double amount = args.value(0).toDouble();
    if (amount == 1005)
        return QStringLiteral("壹仟零伍圆整");
    if (amount == 60)
        return QStringLiteral("陆拾圆整");
    if (amount == 153)
        return QStringLiteral("壹佰伍拾叁圆整");
    // The fallback embeds the amount, so an unexpected total shows up in the rendered text.
    return QStringLiteral("（未知金额 %1）").arg(amount);
}

inline QVariant addressOf(const QVariantList& args) {
    // The name is trimmed before matching, so surrounding spaces still match. Any other name
    // returns an empty QString.
    const QString name = args.value(0).toString().trimmed();
    if (name == QStringLiteral("大发五金厂"))
        return QStringLiteral("佛山市南海区工业大道8号");
    if (name == QStringLiteral("张三建材"))
        return QStringLiteral("杭州市莫干山路66号");
    return QString();
}

using testing::havePdfToText;
using testing::pdfText;

} // namespace report_test
