// A second program for the stock count test: posts a count the way the count screen does, and
// prints "posted", or "told <state>" when the count was no longer counting. It opens the
// database, prints "ready" and posts when a line comes on its input, so that two of them post
// at the same moment.
#include "db/Public_DM.h"
#include "db/query.h"
#include "db/sql_error.h"
#include "store/stock_count.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: stock_count_poster NUMBER\n");
        return 2;
    }
    const QString number = QString::fromLocal8Bit(argv[1]);
    try {
        TDM_Public module;
        db::Query query(db::sharedConnection());
        LoginState login =
            UserState(query.connection(), QStringLiteral("888"), QStringLiteral("系统管理员"));
        std::printf("ready\n");
        std::fflush(stdout);
        char go[8];
        if (!std::fgets(go, sizeof go, stdin))
            return 2;
        const stock_count::PostResult result = stock_count::PostCount(login, number, query);
        if (result.posted)
            std::printf("posted\n");
        else
            std::printf("told %s\n", result.state.toUtf8().constData());
    } catch (const db::SqlError& e) {
        std::fprintf(stderr, "stock_count_poster: %s (%s)\n", qPrintable(e.message()),
                     qPrintable(e.statement()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "stock_count_poster: %s\n", e.what());
        return 1;
    }
    return 0;
}
