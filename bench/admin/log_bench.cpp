// Operation log viewer benchmark on the real dialog over a large log:
//
//   QT_QPA_PLATFORM=offscreen log_bench HOME [rows=1000000]
//
// Fills tab_rz of the database below HOME (the embedded one, or the shared server when the
// data source "korvane" is defined) up to `rows` rows spread over three years, then times the
// viewer's query of one day, one week and one month, a title click that sorts the month, and
// the plain statement of the month for comparison.

#include "admin/rzhi_frm.h"
#include "bench/business/bench_output.h"
#include "db/Public_DM.h"
#include "db/sql_error.h"
#include "platform/grid/data_grid.h"
#include "platform/widgets/date_edit.h"
#include "store/log_statements.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

// Adds log rows until the table holds `rows`, spread evenly over the last three years.
void fill(int rows) {
    // The fill resumes from the rows already present and adds only the missing ones, so repeated
    // runs on one HOME do not grow the table.
    const int have = static_cast<int>(scalar(QStringLiteral("select count(*) from tab_rz")));
    if (have >= rows)
        return;
    QSqlDatabase db = TDM_Public::database();
    const QDate first = QDate::currentDate().addYears(-3);
    // The count of days from three years ago through today is inclusive, hence the +1.
    const qint64 days = first.daysTo(QDate::currentDate()) + 1;
    const QString natures[] = {QStringLiteral("重要"), QStringLiteral("一般")};
    const double ms = timed([&] {
        db.transaction();
        QSqlQuery q(db);
        q.prepare(
            QStringLiteral("insert into tab_rz(日期,时间,操作电脑名,操作员,操作内容,性质,工号)"
                           "values(?,?,?,?,?,?,?)"));
        for (int i = have; i < rows; ++i) {
            // Row i lands i*days/rows days after `first`, computed in 64 bits. With rows=1,000,000
            // and days=1096, row 500,000 gets day 548 and the last row gets day 1095, which is
            // today.
            const QDate date = first.addDays(qint64(i) * days / rows);
            // Multiplying by 37 scatters times over the day. For example, i=100 gives second 3700,
            // which is written as 01:01:40.
            const int second = (i * 37) % 86400;
            // The work number is i % 40 zero-padded to four digits, so forty operators 0000 to
            // 0039 repeat.
            const QString workNo = QStringLiteral("%1").arg(i % 40, 4, 10, QLatin1Char('0'));
            q.addBindValue(date.toString(QStringLiteral("yyyy-MM-dd")));
            q.addBindValue(QStringLiteral("%1:%2:%3")
                               .arg(second / 3600, 2, 10, QLatin1Char('0'))
                               .arg(second / 60 % 60, 2, 10, QLatin1Char('0'))
                               .arg(second % 60, 2, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("当前计算机"));
            q.addBindValue(QStringLiteral("操作员") + workNo);
            q.addBindValue(
                QStringLiteral("工号为：") + workNo +
                QStringLiteral(" 增加--采购入库 单据成功!新增的商品名称为商品%1").arg(i % 5000));
            q.addBindValue(natures[i % 2]);
            q.addBindValue(workNo);
            // A failed insert ends the benchmark through main's catch of db::SqlError.
            if (!q.exec())
                throw db::SqlError(q.lastError().text());
            // Other drivers commit and reopen the transaction every 100,000 rows, while SQLite
            // keeps one transaction for the whole fill.
            if ((i + 1) % 100000 == 0 && db.driverName() != QLatin1String("QSQLITE")) {
                db.commit();
                db.transaction();
            }
        }
        db.commit();
    });
    line(QStringLiteral("fill tab_rz to %1 rows").arg(rows), ms);
}

// The range runs from days-1 days ago through today, so days=7 covers six days ago to today
// inclusive.
void measure(Tfrm_option_system_rz& viewer, const QString& label, int days) {
    auto* grid = viewer.findChild<DataGrid*>(QStringLiteral("logGrid"));
    viewer.findChild<DateEdit*>(QStringLiteral("queryFromDate"))
        ->setDate(QDate::currentDate().addDays(-(days - 1)));
    viewer.findChild<DateEdit*>(QStringLiteral("queryToDate"))->setDate(QDate::currentDate());
    const double ms = timed([&] {
        // Processing events inside the timer counts the work the query queues for the grid as part
        // of the query.
        viewer.QueryClick();
        QApplication::processEvents();
    });
    line(label, ms, QStringLiteral("%1 rows").arg(grid->rowCount()));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: log_bench HOME [rows=1000000]\n");
        return 2;
    }
    // The variable is set before the data module is built on the next lines, so that the module
    // opens the database below HOME.
    qputenv("MERCHDESK_HOME", argv[1]);
    // atoi gives 0 for a non-numeric argument. With 0 or a negative count, fill returns at once,
    // because any existing count is at least that.
    const int rows = argc > 2 ? std::atoi(argv[2]) : 1000000;
    try {
        TDM_Public module;
        std::printf("engine: %s\n", qPrintable(TDM_Public::database().driverName()));
        fill(rows);
        std::printf("tab_rz rows: %lld\n", scalar(QStringLiteral("select count(*) from tab_rz")));

        // The viewer works on the shared connection that the data module opened.
        Tfrm_option_system_rz viewer(nullptr, db::Connection::named(db::sharedConnection()));
        viewer.resize(1280, 800);
        viewer.show();
        // The month goes last, so it is still in the grid when the title click below sorts it.
        measure(viewer, QStringLiteral("query of one day"), 1);
        measure(viewer, QStringLiteral("query of one week"), 7);
        measure(viewer, QStringLiteral("query of one month"), 30);
        auto* grid = viewer.findChild<DataGrid*>(QStringLiteral("logGrid"));
        const double sortMs = timed([&] {
            // Emitting the header's signal directly follows the same path a mouse click on the
            // 操作内容 title takes.
            Q_EMIT grid->horizontalHeader()->sectionClicked(
                grid->columnOf(QStringLiteral("操作内容")));
            QApplication::processEvents();
        });
        line(QStringLiteral("sort the month by 操作内容 (title click)"), sortMs);

        const QString all = LogPattern(db::dialect(), QString());
        // The statement covers 29 days ago through today, the same 30 days as the month measured
        // above, so its bare fetch compares with the viewer's query.
        const QString sql =
            LogQuerySql(all, all, QDate::currentDate().addDays(-29), QDate::currentDate());
        int fetched = 0;
        const double bareMs = bareFetch(sql, &fetched);
        line(QStringLiteral("the month's statement alone (bare fetch)"), bareMs,
             QStringLiteral("%1 rows").arg(fetched));
        viewer.hide();
    } catch (const db::SqlError& e) {
        std::fprintf(stderr, "log_bench: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
