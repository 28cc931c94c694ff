#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class DataGrid;
class TFrm_Main;

namespace testing {

class AppFixture;

// A control of a screen by its name; a missing one stops the test run at once.
template <typename T> T* child(QWidget* parent, const QString& name) {
    T* found = parent->findChild<T*>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

// Runs a main window command and returns the open child screen with the given caption once it
// is visible, or null.
QWidget* openChildScreen(TFrm_Main* main, const QString& command, const QString& caption);

// Logs in as the work number unless someone is logged in, then opens the screen by the main
// window's command: the screen with the given caption once it is visible, or null.
QWidget* openScreenAs(AppFixture& app, const QString& command, const QString& caption,
                      const QString& workNo);

template <typename Screen>
Screen* openScreen(AppFixture& app, const QString& command, const QString& caption,
                   const QString& workNo = QStringLiteral("888")) {
    return qobject_cast<Screen*>(openScreenAs(app, command, caption, workNo));
}

// Clicks a button of a screen with the mouse, as the user does.
void clickButton(QWidget* screen, const char* name);

// Clicks a column's title in the lower part of the header, as the user does.
void clickTitle(DataGrid* grid, const QString& field);

// Clicks the first cell of a grid row, as the user does.
void clickRow(DataGrid* grid, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// The values of a field over the grid's rows, in grid order.
QStringList gridColumn(const DataGrid* grid, const QString& field);

// Runs print (a click that opens the report preview), saves the preview as the PDF file pdf and
// closes it; true when the file was saved.
bool printToPdf(const QString& pdf, const std::function<void()>& print);

} // namespace testing
