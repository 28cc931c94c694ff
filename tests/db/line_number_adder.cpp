// A second program for the concurrency test: adds lines to a business table the way its screens
// do: a purchase or sales line through the line flow (the line and its log row in one
// transaction), a ledger entry drawing its number with NewDocumentNo just before its insert.
#include "db/Public_DM.h"
#include "db/sql_text.h"
#include "shell/public_unit.h"
#include "store/line_flow.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: line_number_adder TABLE COUNT TAG\n");
        return 2;
    }
    const QString table = QString::fromLocal8Bit(argv[1]);
    const int count = QString::fromLocal8Bit(argv[2]).toInt();
    const QString tag = QString::fromLocal8Bit(argv[3]);
    try {
        TDM_Public module;
        db::Query& query = module.ADOQuery1();
        const LineTable* lineTable = table == PurchaseLines().table ? &PurchaseLines()
                                     : table == SalesLines().table  ? &SalesLines()
                                                                    : nullptr;
        const LoginState login = UserState(db::Connection::named(db::sharedConnection()),
                                           QStringLiteral("888"), QStringLiteral("系统管理员"));
        for (int i = 0; i < count; ++i) {
            const QString remark = tag + QLatin1Char('-') + QString::number(i);
            if (lineTable) {
                lines::LineFlow flow(*lineTable, {}, login, query);
                flow.add({QStringLiteral("食品类"), QStringLiteral("饼干"), QString(),
                          QStringLiteral("A1"), 1.0, 1.0, 1.0, QDate::currentDate(),
                          QStringLiteral("甲"), QStringLiteral("888(系统管理员)"), remark},
                         lineTable->kind);
                continue;
            }
            const QString first = NewDocumentNo(table, query);
            InsertWithDocumentNo(
                table, first,
                [&](const QString& number) {
                    return QStringLiteral("insert into ") + table +
                           QStringLiteral("(编号,备注)values(") + db::quoted(number) +
                           QLatin1Char(',') + db::quoted(remark) + QLatin1Char(')');
                },
                query);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "line_number_adder: %s\n", e.what());
        return 1;
    }
    return 0;
}
