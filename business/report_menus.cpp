#include "business/report_menus.h"

#include "platform/widgets/lb_button.h"

#include <QAction>
#include <QMenu>

namespace {

QAction* addEntry(QMenu* menu, const char* name, const QString& text,
                  const std::function<void()>& handler) {
    QAction* action = menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    QObject::connect(action, &QAction::triggered, menu, [handler] { handler(); });
    return action;
}

} // namespace

ReportMenus::ReportMenus(const Setup& setup, const Handlers& handlers, LbButton* print,
                         LbButton* design, QWidget* screen)
    : QObject(screen)
    , m_setup(setup) {
    auto* printMenu = new QMenu(screen);
    printMenu->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = addEntry(printMenu, "N1", setup.periodPrint, handlers.periodPrint);
    N2 = addEntry(printMenu, "N2", setup.documentPrint, handlers.documentPrint);
    if (setup.separatorBeforeHeader)
        printMenu->addSeparator();
    N3 = addEntry(printMenu, "N3", QStringLiteral("报表抬头信息设置"), handlers.header);
    print->setDropDownMenu(printMenu);

    auto* designMenu = new QMenu(screen);
    designMenu->setObjectName(QStringLiteral("PopupMenu2"));
    MenuItem1 = addEntry(designMenu, "MenuItem1", QStringLiteral("设置日/月/周报表"),
                         handlers.periodDesign);
    MenuItem2 = addEntry(designMenu, "MenuItem2", setup.documentDesign, handlers.documentDesign);
    design->setDropDownMenu(designMenu);
}
