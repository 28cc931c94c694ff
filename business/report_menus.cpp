#include "business/report_menus.h"

#include "business/Public_Unit_mb.h"
#include "business/list_part.h"
#include "db/sql_error.h"
#include "db/sql_log.h"
#include "platform/widgets/lb_button.h"
#include "shell/report_printing.h"

#include <QAction>
#include <QMenu>

ReportMenus::ReportMenus(const Setup& setup, const Screen& screen)
    : QObject(screen.widget)
    , m_setup(setup)
    , m_screen(screen) {
    auto addEntry = [this](QMenu* menu, const char* name, const QString& text,
                           std::function<void()> handler) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, menu, [this, handler] { m_screen.guard(handler); });
        return action;
    };
    auto* printMenu = new QMenu(screen.widget);
    printMenu->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = addEntry(printMenu, "N1", setup.periodPrint, [this] { print(m_screen.periodReport()); });
    N2 = addEntry(printMenu, "N2", setup.documentPrint,
                  [this] { print(m_screen.documentReport()); });
    if (setup.separatorBeforeHeader)
        printMenu->addSeparator();
    N3 = addEntry(printMenu, "N3", QStringLiteral("报表抬头信息设置"), screen.header);
    screen.print->setDropDownMenu(printMenu);

    auto* designMenu = new QMenu(screen.widget);
    designMenu->setObjectName(QStringLiteral("PopupMenu2"));
    MenuItem1 = addEntry(designMenu, "MenuItem1", QStringLiteral("设置日/月/周报表"),
                         [this] { design(m_screen.periodReport()); });
    MenuItem2 = addEntry(designMenu, "MenuItem2", setup.documentDesign,
                         [this] { design(m_screen.documentReport()); });
    screen.design->setDropDownMenu(designMenu);
}

ReportMenus* ReportMenus::forScreen(const Setup& setup, TMb_Public_Unit& screen) {
    TMb_Public_Unit* s = &screen;
    return new ReportMenus(
        setup, {.widget = s,
                .print = s->LbButton5,
                .design = s->KlLbButton11,
                .list = s->m_list,
                .query = &s->Append_Ado,
                .periodReport = [s] { return s->PeriodReportFile(); },
                .documentReport = [s] { return s->DocumentReportFile(); },
                .guard = [s](const std::function<void()>& handler) { s->RunGuarded(handler); },
                .header = [s] { Q_EMIT s->commandRequested(CommandId::CompanyInfo); }});
}

void ReportMenus::print(const QString& layoutFile) {
    try {
        PrintSelectedLines(m_screen.widget, m_setup.table, *m_screen.list->grid(),
                           m_screen.list->shownSql(), m_setup.flaggedLinesSql, layoutFile,
                           *m_screen.query);
    } catch (const db::SqlError& e) {
        db::logSilentError(e, u"ReportMenus::print");
        // A failed print ends silently; flags already written stay.
    }
}

void ReportMenus::design(const QString& layoutFile) {
    DesignReport(m_screen.widget, layoutFile, m_setup.flaggedLinesSql, *m_screen.query);
}
