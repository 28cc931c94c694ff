// A second program for the concurrency test: saves receipts of one customer (or payments to
// one supplier) the way the settlement screen does, and prints how many were saved (the others
// were refused as more than the partner was still owed). It opens the database, prints "ready" and
// starts when a line comes on its input, so that two of them start saving at the same moment.
#include "db/Public_DM.h"
#include "db/sql_error.h"
#include "store/settlement.h"

#include <QApplication>
#include <QDate>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 6) {
        std::fprintf(stderr, "usage: receipt_saver PARTNER COUNT AMOUNT TAG customers|suppliers\n");
        return 2;
    }
    const settlement::Side& side = QString::fromLocal8Bit(argv[5]) == QStringLiteral("suppliers")
                                       ? settlement::Suppliers()
                                       : settlement::Customers();
    const QString customer = QString::fromLocal8Bit(argv[1]);
    const int count = QString::fromLocal8Bit(argv[2]).toInt();
    const double amount = QString::fromLocal8Bit(argv[3]).toDouble();
    const QString tag = QString::fromLocal8Bit(argv[4]);
    int saved = 0;
    try {
        TDM_Public module;
        db::Query query(db::sharedConnection());
        std::printf("ready\n");
        std::fflush(stdout);
        char go[8];
        if (!std::fgets(go, sizeof go, stdin))
            return 2;
        for (int i = 0; i < count; ++i) {
            const settlement::Document receipt{.partner = customer,
                                               .date = QDate::currentDate(),
                                               .amount = amount,
                                               .method = QStringLiteral("现金"),
                                               .handler = tag,
                                               .remark =
                                                   tag + QLatin1Char('-') + QString::number(i)};
            if (settlement::Save(side, receipt, QString(), query, {}).saved)
                ++saved;
        }
    } catch (const db::SqlError& e) {
        std::fprintf(stderr, "receipt_saver: %s (%s)\n", qPrintable(e.message()),
                     qPrintable(e.statement()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "receipt_saver: %s\n", e.what());
        return 1;
    }
    std::printf("%d\n", saved);
    return 0;
}
