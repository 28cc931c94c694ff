/*
 * Opens screens through main window commands and drives them with the mouse as a user would. It
 * also reads grid values back and captures a print as a PDF. Screens are found by their caption
 * among the MDI subwindows, and printing relies on whenModal to act inside the modal report
 * preview.
 */
#include "tests/support/screen_support.h"

#include "platform/grid/data_grid.h"
#include "platform/grid/grid_header.h"
#include "platform/grid/grid_model.h"
#include "platform/report/report_preview.h"
#include "platform/widgets/file_dialog.h"
#include "platform/widgets/lb_button.h"
#include "shell/main_frm.h"
#include "shell/public_unit.h"
#include "tests/support/app_fixture.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

namespace testing {

QWidget* openChildScreen(TFrm_Main* main, const QString& command, const QString& caption) {
    main->runCommand(command);
    // The first subwindow with a matching title is used, so two open screens sharing a caption
    // yield the earlier one; it gets two seconds to become visible.
    for (QMdiSubWindow* sub : main->mdiArea()->subWindowList()) {
        QWidget* screen = sub->widget();
        if (screen && screen->windowTitle() == caption)
            return QTest::qWaitFor([screen] { return screen->isVisible(); }, 2000) ? screen
                                                                                   : nullptr;
    }
    return nullptr;
}

QWidget* openScreenAs(AppFixture& app, const QString& command, const QString& caption,
                      const QString& workNo) {
    // The login is skipped when someone is already logged in; a refused login gives null.
    if (!app.mainWindow()->loginState().isLoggedIn() && !app.login(workNo))
        return nullptr;
    return openChildScreen(app.mainWindow(), command, caption);
}

void clickButton(QWidget* screen, const char* name) {
    QTest::mouseClick(child<LbButton>(screen, QString::fromUtf8(name)), Qt::LeftButton);
}

void clickTitle(DataGrid* grid, const QString& field) {
    GridHeader* header = grid->gridHeader();
    const int c = grid->columnOf(field);
    // The point is the middle of the section horizontally, at three quarters of the header height;
    // a section at 100 wide 80 in a 40-high header gives (140, 30).
    const QPoint at(header->sectionViewportPosition(c) + header->sectionSize(c) / 2,
                    header->height() * 3 / 4);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

void clickRow(DataGrid* grid, int row, Qt::KeyboardModifiers modifiers) {
    // The click lands at the center of the row's first cell as the grid's viewport lays it out.
    const QRect r = grid->visualRect(grid->gridModel()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, r.center());
}

QStringList gridColumn(const DataGrid* grid, const QString& field) {
    QStringList values;
    for (int row = 0; row < grid->rowCount(); ++row)
        values << grid->value(row, field).toString();
    return values;
}

bool printToPdf(const QString& pdf, const std::function<void()>& print) {
    bool saved = false;
    // The watch must be set before print() because the preview blocks inside it. The action
    // answers the file dialog in advance, saves, then rejects so print() returns, which keeps the
    // captured saved and pdf alive for it.
    ModalWatch watch = whenModal("report::ReportPreview", [&](QWidget* widget) {
        auto* preview = static_cast<report::ReportPreview*>(widget);
        FileDialog::setNextAnswer(pdf);
        saved = preview->saveAsPdf();
        preview->reject();
    });
    print();
    return saved;
}

} // namespace testing
