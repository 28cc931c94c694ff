#pragma once

#include <QApplication>

// The application object. Screens run their handlers through the template's guard, so no
// statement error should reach Qt's event machinery; one that still escapes a handler is caught
// here as a last resort and logged (qCritical) instead of ending the program.
class MerchdeskApplication : public QApplication {
    Q_OBJECT

public:
    MerchdeskApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
