// A second program for the concurrency test: posts stock counts the way the count screen does
// and prints how many it posted. It opens the database, prints "ready" and starts when a line
// comes on its input, so that two of them post at the same moment.
#include "db/Public_DM.h"
#include "db/sql_error.h"
#include "store/stock_count.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: count_poster NUMBER...\n");
        return 2;
    }
    int posted = 0;
    try {
        TDM_Public module;
        const db::Connection connection = db::Connection::named(db::sharedConnection());
        const LoginState login =
            UserState(connection, QStringLiteral("888"), QStringLiteral("系统管理员"));
        db::Query query(connection);
        std::printf("ready\n");
        std::fflush(stdout);
        char go[8];
        if (!std::fgets(go, sizeof go, stdin))
            return 2;
        for (int i = 1; i < argc; ++i)
            if (stock_count::PostCount(login, QString::fromLocal8Bit(argv[i]), query).posted)
                ++posted;
    } catch (const db::SqlError& e) {
        std::fprintf(stderr, "count_poster: %s (%s)\n", qPrintable(e.message()),
                     qPrintable(e.statement()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "count_poster: %s\n", e.what());
        return 1;
    }
    std::printf("%d\n", posted);
    return 0;
}
