/*
 * Routes every event through notify, so that an exception leaving a handler is logged instead of
 * ending the program.
 */
#include "app/application.h"

#include "db/sql_error.h"

#include <QtDebug>

MerchdeskApplication::MerchdeskApplication(int& argc, char** argv)
    : QApplication(argc, argv) {}

bool MerchdeskApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const db::SqlError& e) {
        qCritical().noquote() << "Unhandled database error in an event handler:" << e.message()
                              << e.statement();
    } catch (const std::exception& e) {
        qCritical().noquote() << "Unhandled error in an event handler:"
                              << QString::fromLocal8Bit(e.what());
    }
    // Reached only after a caught exception; false tells Qt the event went unhandled.
    return false;
}
