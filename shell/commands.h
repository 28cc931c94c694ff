#pragma once

#include <QString>

#include <QList>

#include <functional>
#include <optional>

class QDialog;
class QWidget;

// The commands of the main window by id. Screens ask for a command by its id
// (commandRequested), never by its caption; the table that gives each id its menu entry,
// right, log text and screen is app/screens.cpp's.
enum class CommandId {
    PurchaseIn,
    PurchaseReturn,
    SalesOut,
    SalesReturn,
    CustomerStatement,
    CustomerReceipts,
    StockView,
    ProductProfit,
    BusinessResult,
    Users,
    ModifyPassword,
    SwitchUser,
    Customers,
    Suppliers,
    MonthlySales,
    StaffSales,
    Backup,
    Restore,
    CompanyInfo,
    SystemLog,
    OnlineUpgrade,
    Calculator,
    Calendar,
    Notepad,
    About,
    TileHorizontal,
    TileCascade,
    ShowVertical,
    CloseAllWindows,
    ExitProgram,
    // A screen no menu names, opened from another screen's row (the 明细账 of a product).
    ProductLedger,
};

// One entry of the command table. The main window builds its menus from the entries in order
// (an entry without an id is a separator of its menu), and opens what an entry names: a child
// screen, a modal dialog, or, when neither is given, one of its own commands.
struct CommandEntry {
    using ChildFactory = std::function<QWidget*()>;
    using DialogFactory = std::function<QDialog*(QWidget* parent)>;

    std::optional<CommandId> id;
    QString menu;
    QString caption;
    // The right the command asks for (a tab_user rights column); empty: none.
    QString right = {};
    // The log line written before the right is asked, after "工号为：<工号>"; empty: none.
    QString openingLog = {};
    ChildFactory child = {};
    DialogFactory dialog = {};
};

// A toolbar button: its caption, the command a click runs and up to two drop-down commands.
struct ToolbarEntry {
    QString caption;
    CommandId command;
    QList<CommandId> dropDown = {};
};
