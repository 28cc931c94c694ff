#pragma once

// The commands of the program by id. Screens ask for a command by its id (commandRequested),
// never by its caption; the one table that gives each id its menu entry, right, log text and
// what it runs is app/screens.cpp's. Only ids live here, in a header of their own, so that the
// screens and the main window can name a command without knowing the table or what it opens.
enum class CommandId {
    PurchaseIn,
    PurchaseReturn,
    SupplierPayments,
    SupplierStatement,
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
    // 库存盘点 (under 库存管理).
    StockCount,
    // 数据导入 (under 数据管理): products with opening stock, partners and opening balances read
    // from a spreadsheet.
    DataImport,
    // A screen no menu names, opened from another screen's row (the 明细账 of a product).
    ProductLedger,
};

// The number of ids above, for going through all of them.
inline constexpr int kCommandIdCount = int(CommandId::ProductLedger) + 1;
