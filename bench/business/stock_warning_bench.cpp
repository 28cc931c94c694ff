// Stock warning benchmark on the real code over a generated shop:
//
//   generate_shop HOME                                  (once)
//   QT_QPA_PLATFORM=offscreen stock_warning_bench HOME [products with a minimum=2000] [runs=7]
//
// Gives that many products a minimum stock (once; the same on later runs), then times the
// count that the status bar shows after a login and the stock view listing only the warned
// products.

#include "analysis/kcck_frm.h"
#include "analysis/stock_warning_notice.h"
#include "bench/business/bench_output.h"
#include "db/Public_DM.h"
#include "db/sql_error.h"
#include "platform/grid/data_grid.h"
#include "shell/main_frm.h"
#include "shell/public_unit.h"
#include "shell/screen_host.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// Every n-th purchased product gets a minimum of 100 to 1,000 (about half the generated
// products hold less than that).
void setMinimums(int products) {
    QSqlDatabase db = TDM_Public::database();
    QSqlQuery query(db);
    execOrThrow(query, QStringLiteral("select count(*) from Tab_kcyj"));
    query.next();
    if (query.value(0).toInt() == products)
        return;
    execOrThrow(query, QStringLiteral("delete from Tab_kcyj"));
    execOrThrow(query,
                QStringLiteral("select 商品大类,商品名称,规格,商品编码 from Tab_Cgjh group by "
                               "商品大类,商品名称,规格,商品编码 order by 商品编码"));
    QList<QStringList> keys;
    while (query.next())
        keys << QStringList{query.value(0).toString(), query.value(1).toString(),
                            query.value(2).toString(), query.value(3).toString()};
    const int step = std::max(1, int(keys.size()) / std::max(1, products));
    db.transaction();
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("insert into Tab_kcyj(商品大类,商品名称,规格,商品编码,库存下限)"
                                  "values(?,?,?,?,?)"));
    int written = 0;
    for (int i = 0; i < keys.size() && written < products; i += step, ++written) {
        for (const QString& part : keys[i])
            insert.addBindValue(part);
        insert.addBindValue(double(100 + (i * 37) % 900));
        if (!insert.exec())
            throw db::SqlError(insert.lastError().text(), insert.lastQuery());
    }
    db.commit();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: stock_warning_bench HOME [products with a minimum] [runs]\n");
        return 2;
    }
    useBenchHome(argv[1]);
    const int products = argc > 2 ? std::atoi(argv[2]) : 2000;
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 7;

    QTimer answer;
    answerEveryMessageBox(answer);

    try {
        TDM_Public dataModule;
        line(QStringLiteral("minimum stocks (once)"), timed([&] { setMinimums(products); }),
             QStringLiteral("%1 products").arg(products));
        const LoginState login = signInAsAdministrator();

        TFrm_Main main(dataModule);
        auto* notice = new StockWarningNotice(main.host(), &main);
        repeated(
            QStringLiteral("warning count after login"), runs, [&] { notice->Refresh(); },
            [&] { return QStringLiteral("%1 warned").arg(notice->Count()); });

        Tfrm_kcck* screen = TMb_Public_Unit::CreateScreen<Tfrm_kcck>(login);
        screen->resize(1280, 800);
        screen->show();
        QApplication::processEvents();
        auto* grid = screen->findChild<DataGrid*>(QStringLiteral("DBGridEh1"));
        repeated(
            QStringLiteral("stock view, warned products only"), std::min(runs, 3),
            [&] { screen->ShowWarnedOnly(); },
            [&] { return QStringLiteral("%1 rows").arg(grid->rowCount()); });
        memory(QStringLiteral("after the runs"));
        delete screen;
    } catch (const db::SqlError& e) {
        std::fprintf(stderr, "stock_warning_bench: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
