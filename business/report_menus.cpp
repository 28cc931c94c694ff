/*
 * Builds the print and design drop-down menus of a list screen from a Setup, with every action run
 * through the screen's RunGuarded. The print entries pass the screen's period or document report
 * file to print(), which flags and previews the lines. The design entries pass the same files to
 * design(), and N3 asks the screen for the company header command.
 */
#include "business/report_menus.h"

#include "business/Public_Unit_mb.h"
#include "business/list_part.h"
#include "db/sql_error.h"
#include "db/sql_log.h"
#include "platform/grid/data_grid.h"
#include "platform/widgets/lb_button.h"
#include "shell/report_printing.h"

#include <QAction>
#include <QMenu>

ReportMenus::ReportMenus(const Setup& setup, TMb_Public_Unit& screen)
    : QObject(&screen)
    , m_setup(setup)
    , m_screen(screen) {
    // Each action runs its handler through RunGuarded. The menu is the connection's context, so
    // the connection ends when the menu is destroyed.
    auto addEntry = [this](QMenu* menu, const char* name, const QString& text,
                           std::function<void()> handler) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, menu,
                [this, handler] { m_screen.RunGuarded(handler); });
        return action;
    };
    auto* printMenu = new QMenu(&screen);
    printMenu->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = addEntry(printMenu, "N1", setup.periodPrint,
                  [this] { print(m_screen.PeriodReportFile()); });
    N2 = addEntry(printMenu, "N2", setup.documentPrint,
                  [this] { print(m_screen.DocumentReportFile()); });
    // The optional separator sets N3 apart from the two print entries.
    if (setup.separatorBeforeHeader)
        printMenu->addSeparator();
    N3 = addEntry(printMenu, "N3", QStringLiteral("报表抬头信息设置"),
                  [this] { Q_EMIT m_screen.commandRequested(CommandId::CompanyInfo); });
    // Both menus are owned by the screen and dropped down by its buttons.
    screen.LbButton5->setDropDownMenu(printMenu);

    auto* designMenu = new QMenu(&screen);
    designMenu->setObjectName(QStringLiteral("PopupMenu2"));
    MenuItem1 = addEntry(designMenu, "MenuItem1", QStringLiteral("设置日/月/周报表"),
                         [this] { design(m_screen.PeriodReportFile()); });
    MenuItem2 = addEntry(designMenu, "MenuItem2", setup.documentDesign,
                         [this] { design(m_screen.DocumentReportFile()); });
    screen.KlLbButton11->setDropDownMenu(designMenu);
}

void ReportMenus::print(const QString& layoutFile) {
    // Only db::SqlError is caught and logged here. Other exceptions reach RunGuarded.
    try {
        PrintSelectedLines(&m_screen, m_setup.table, *m_screen.DBGridEh1,
                           m_screen.m_list->shownSql(), m_setup.flaggedLinesSql, layoutFile,
                           m_screen.Append_Ado);
    } catch (const db::SqlError& e) {
        db::logSilentError(e, u"ReportMenus::print");
        // A failed print ends silently; flags already written stay.
    }
}

void ReportMenus::design(const QString& layoutFile) {
    // There is no catch here, so a failure reaches RunGuarded.
    DesignReport(&m_screen, layoutFile, m_setup.flaggedLinesSql, m_screen.Append_Ado);
}
