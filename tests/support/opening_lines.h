#pragma once

#include <QDate>
#include <QString>

// Writes the lines a data import writes for what a shop had before its first day
// (store/opening_lines.h), straight into the line tables as the import does.
namespace testing {

class AppFixture;

// An opening stock line (Tab_Cgjh, 类型 期初库存): the quantity at its cost, paid in full.
struct OpeningStock {
    QString category = QStringLiteral("食品类");
    QString name = QStringLiteral("饼干");
    QString spec = QStringLiteral("500g");
    QString code = QStringLiteral("A1");
    double quantity = 1;
    double price = 10;
    QDate date = QDate(2026, 1, 1);
    QString supplier = QString(); // '' when the file names none
    QString owner = QStringLiteral("888(系统管理员)");
};

// An opening balance: what a customer owed the shop (期初应收, Tab_xsch) or the shop owed a
// supplier (期初应付, Tab_Cgjh), as an owed line without a product.
struct OpeningBalance {
    QString partner;
    double amount = 0;
    QDate date = QDate(2025, 12, 31);
    QString remark = QString();
    QString owner = QStringLiteral("888(系统管理员)");
};

// Each returns the line's 编号 (the day and a running number, as every line's).
QString addOpeningStock(AppFixture& app, const OpeningStock& line);
QString addOpeningReceivable(AppFixture& app, const OpeningBalance& line);
QString addOpeningPayable(AppFixture& app, const OpeningBalance& line);

} // namespace testing
