#pragma once

#include <QDate>
#include <QString>
#include <QWidget>

class TFrm_Main;

namespace testing {
class AppFixture;
}

namespace screenshots {

// A purchase or sales line of the samples. Line numbers run over every sample line, so that no
// two share one.
struct SampleLine {
    QDate date;
    QString category;
    QString name;
    QString spec;
    QString code;
    double price = 0;
    double quantity = 0;
    double total = 0;
    QString partner; // the supplier, or the customer
    QString kind;
    QString remark = {};
    QString owner = QStringLiteral("0001(王经理)");
    double owed = 0; // 欠款金额
};
void insertPurchaseLine(const SampleLine& line);

// Runs a main window command and returns the screen it made active, or null.
QWidget* commandScreen(TFrm_Main* main, const QString& command);
template <typename Screen> Screen* commandScreen(TFrm_Main* main, const QString& command) {
    return qobject_cast<Screen*>(commandScreen(main, command));
}
void insertSalesLine(const SampleLine& line);

// Users, company details and business lines that make the pictures look like a shop's.
void fillSampleData(testing::AppFixture& fixture);

// Opens each business screen in the main window and saves it through the given function.
void saveScreens(TFrm_Main* main, void (*save)(QWidget*, const QString&));

} // namespace screenshots
