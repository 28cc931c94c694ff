#pragma once

#include "business/command_bar.h"
#include "business/entry_panel.h"
#include "business/line_entry.h"
#include "business/report_menus.h"
#include "business/screen_parts.h"
#include "db/query.h"
#include "db/sql_text.h"
#include "platform/grid/grid_column.h"
#include "shell/commands.h"
#include "store/line_requests.h"
#include "store/login_state.h"

#include <QDate>
#include <QPoint>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class DataGrid;
class ListPart;
class PeriodHost;
class PeriodQueryPanel;
class QVBoxLayout;
class ScannerEntry;

// The business screen template: the contract of a screen of the family.
//
// Parts. A screen is made of parts, each a class of its own: the entry panel (EntryPanel,
// Panel1, with the standard editors DBComboBoxEh1 … Memo1 of EntryEditors), the command bar
// (CommandBar: the buttons LbButton1 … KlLbButton11, each bound to its virtual handler), the
// list part (ListPart: DBGridEh1 on its query, with the timing), the period panel's host
// (PeriodHost, from SetQueryPanel), the report menus (ReportMenus, from BuildReportMenus) and
// scanner entry (ScannerEntry, from SetScanCodeBox); the purchase and sales screens make their
// line entry (LineEntry) from LineEntryScreen(). The most-derived screen declares once what it
// has (ScreenParts, passed down its constructors) and the template builds only that. A derived
// screen re-labels what it reuses (m_entry->setLabelText, m_entry->move, button texts) and adds
// its own controls (m_entry->add, NewButton + bindButton, widgets in m_mainLayout).
//
// Mode and login. DocKind and PartnerKind are the screen's mode (a return screen, the supplier
// side), fixed for its life. Login, from the screen's factory (app/screens.cpp), is the user of
// the log rows, his rights, the owner filters of the lists and the connection of every query.
//
// Creation. Constructors build widgets only. Create() (run by CreateScreen<T>(), or by the
// first show) sets ListColumns() and runs the virtual FormCreate() once.
//
// The list. ListColumns() gives the grid's columns, AllListSql() the statement of 全部记录 and
// QueryListSql() that of the period panel's 查询: the template runs them with the timing, shows
// QueryErrorText() for a query the database refuses and sorts on title clicks.
//
// Handlers. A derived handler calls the template's handler of the same name first and stops
// when it refuses (returns false): the refusal has already been shown. Every handler the
// template binds runs through RunGuarded(): a database error is shown in the error box, and no
// exception leaves a Qt signal. Every statement belongs to the derived screen.
//
// Talking upwards. A screen never calls the main window: it emits statusText,
// commandRequested(CommandId) and partnersChanged, which the command table connects. A new
// screen is one class and one line in that table.
//
// Example: the 明细账 (analysis/mxz_frm.*), a period list screen (PeriodListScreen: the period
// panel, its look-ups, the export with its log row) with nothing to enter:
//
//     Tfrm_mxz::Tfrm_mxz(const LoginState& login, QWidget* parent)
//         : PeriodListScreen(login, {.objectName = "frm_mxz", .title = "明细账",
//                                    .panelTitle = "明细账查询窗", .partnerLabel = "往来单位",
//                                    .ownerLabel = "经手人",
//                                    .parts = {"Panel1", "LbButton1", ...}}, parent) {
//         LbButton12 = NewButton("LbButton12", "定位");     // its own button
//         bindButton(LbButton12, [this] { return LbButton12Click(); });
//         DBGridEh2 = AddSummaryStrip("TotalsPanel", {}, TotalColumns(), 1).grid;
//     }
//     bool Tfrm_mxz::LbButton9Click() {     // 查询: the lines of the panel's period
//         m_list->open(product_ledger::LinesSql(Login.Connection.dialect(), m_product,
//                                               {Panel4->period(), ...}));
//     }
//
// Its statements are pure functions of a statements file (analysis/product_ledger_statements.*).
class TMb_Public_Unit : public QWidget, protected EntryEditors, protected CommandButtons {
    Q_OBJECT

public:
    explicit TMb_Public_Unit(const LoginState& login, QWidget* parent = nullptr,
                             const QString& docKind = {}, const QString& partnerKind = {},
                             const ScreenParts& parts = {});
    ~TMb_Public_Unit() override;

    // Builds a screen and runs its creation; a failing creation discards the screen and throws.
    template <typename Screen, typename... Args> static Screen* CreateScreen(Args&&... args) {
        return CreateWiredScreen<Screen>({}, std::forward<Args>(args)...);
    }
    // The same, with wire run on the screen before its creation (the main window connects its
    // signals there, so that what the creation reports arrives).
    template <typename Screen, typename... Args>
    static Screen* CreateWiredScreen(const std::function<void(TMb_Public_Unit*)>& wire,
                                     Args&&... args) {
        std::unique_ptr<Screen> screen(new Screen(std::forward<Args>(args)...));
        if (wire)
            wire(screen.get());
        screen->Create();
        return screen.release();
    }
    // Sets the list columns and runs FormCreate, once; later calls do nothing.
    void Create();

    // Runs a handler, showing a database error it raises; false when one was caught.
    bool RunGuarded(const std::function<void()>& handler);
    // Connects a signal to a handler that runs through RunGuarded.
    template <typename Sender, typename Signal, typename Handler>
    void Bind(Sender* sender, Signal signal, Handler handler) {
        connect(sender, signal, this, [this, handler] { RunGuarded(handler); });
    }

    const LoginState Login;
    const QString DocKind;
    const QString PartnerKind;
    // State fields set by derived screens before they call the inherited handlers.
    QString TableName;
    QString NewDocNo;
    QString ExportFileName;

    // 增 加: right 新增单据, then NewDocNo := the next number of TableName.
    virtual bool LbButton1Click();
    // 删 除 and 修 改: right 删除修改.
    virtual bool LbButton2Click();
    virtual bool LbButton3Click();
    // 全部记录: AllListSql() with its timing, the period panel closed first; a refused statement
    // shows the database's message. Nothing when the screen has no such list.
    virtual bool LbButton4Click();
    // 查 询: opens or closes the period panel (a docked panel stays).
    virtual bool LbButton6Click();
    // 打 印: its menu drops down (BuildReportMenus).
    virtual bool LbButton5Click() { return true; }
    // 查询 in the period panel: QueryListSql() with its timing; the panel closes. A statement the
    // database refuses (or a year or month that is not digits) closes the list, keeps the panel
    // and shows QueryErrorText().
    virtual bool LbButton9Click();
    // 关闭 in the period panel.
    virtual bool LbButton8Click();
    // 导出Excel: right 导出数据, then ExportGrid with ExportFileName; true when a file was written.
    virtual bool LbButton7Click();
    // 设计报表: right 设计报表.
    virtual bool KlLbButton11Click();

    // The document print (N2) and its design (MenuItem2) of the report menus, as if chosen.
    void N2Click();
    void MenuItem2Click();

    // The partners were changed on the partner screen: a screen that lists them reads its boxes
    // again, keeping what they show.
    virtual void RefreshPartnerLists() {}
    // A title click sorts the list by the grid's click rule.
    virtual void DBGridEh1TitleBtnClick(const QString& field);
    // A double click, or Enter, on a row (the analysis screens open the row's 明细账).
    virtual void DBGridEh1DblClick() {}

    // The list of one day's lines (DayListSql) with one line selected (the 定位 of the 明细账).
    // False when the screen has no such list or the line is not listed.
    bool ShowLine(const QString& number, const QDate& date);

    // The list: its columns, the statements of 全部记录, of the period panel's 查询 and of one
    // day's lines of the screen's kind in the user's scope (empty: no such list).
    virtual std::vector<GridColumn> ListColumns() const { return {}; }
    virtual db::Statement AllListSql() const { return {}; }
    virtual db::Statement QueryListSql() const { return {}; }
    virtual db::Statement DayListSql(const QDate&) const { return {}; }
    db::Statement TodayListSql() const { return DayListSql(QDate::currentDate()); }
    // The report layout files of the two print commands.
    virtual QString PeriodReportFile() const { return {}; }
    virtual QString DocumentReportFile() const { return {}; }
    // The statement of the list shown, its values written in (as the reports run it).
    QString CurrentListSql() const;

    // Writes a grid to a file the user chooses; false when the list is closed or cancelled.
    bool ExportGrid(DataGrid* grid, const QString& defaultFileName);

    // The list's timing text, the message of a refused query (ListPart) and what scanner entry
    // shows for a code no product carries (ScannerEntry).
    static QString QueryTimingText(double startTick, double endTick, int rows);
    static QString QueryErrorText();
    static QString UnknownCodeText();

    // The label shown before a control of the entry panel.
    QLabel* labelOf(QWidget* control) const {
        return m_entry ? m_entry->labelOf(control) : nullptr;
    }

    // The period panel (may be none); docked, it stays shown above the entry panel.
    PeriodQueryPanel* QueryPanel() const;
    void DockQueryPanel();

Q_SIGNALS:
    // The main window's first status panel (the query timing; nothing when the screen closes).
    void statusText(const QString& text);
    // A command of the main window (the company dialog of the print menu).
    void commandRequested(CommandId command);
    // The 明细账 of a product, asked for from a row of the list.
    void productLedgerRequested(const ProductLedgerRequest& request);
    // A line type's list screen showing one line (the 定位 of the 明细账).
    void lineListRequested(CommandId screen, const QString& number, const QDate& date);
    // Customers or suppliers were added, changed or deleted (the partner screen).
    void partnersChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // What a screen loads once before it is first shown (nothing here).
    virtual void FormCreate() {}
    // The first show: the owner box gets the logged-in user.
    virtual void FormShow();
    // The screen closes: the first status panel is cleared.
    virtual void FormClose();

    // Hides the period panel unless it is docked.
    void HideQueryPanel();
    // The right 新增单据, its warning shown without it.
    bool CheckAddRight();
    // A code scanned after this starts a new line (nothing without scanner entry).
    void ForgetLastScan();
    // What a line part (LineEntry) needs of this screen.
    LineEntry::Screen LineEntryScreen();

    // The period panel: bound to 查询, 所有记录 and 关闭, and opened by 查 询 at the offset from
    // the grid's top left corner.
    void SetQueryPanel(PeriodQueryPanel* panel, QPoint offset);
    // The print and design menus (ReportMenus) of 打 印 and 设计报表.
    void BuildReportMenus(const ReportMenus::Setup& menus);
    // The template's export, then, when a file was written, the log row
    // "工号为：<工号>导出表格数据成功!导出的模块为--<module>".
    bool ExportAndLog(const QString& module);

    // Scanner entry (ScannerEntry) into this code box of the entry panel, a line edit or an
    // editable combo box, with LookUpCode; the quantity is sldb, the 规格 box DBComboBoxEh3.
    void SetScanCodeBox(QWidget* box);
    // Fills the entry panel from the first product that carries the code and returns how many
    // products (category, name, 规格) carry it; 0 leaves the panel as it is.
    virtual int LookUpCode(const QString&) { return 0; }

    // A button of the row's kind (not yet placed), its click bound to a handler through
    // RunGuarded; a handler that refuses abandons the click.
    LbButton* NewButton(const char* name, const QString& caption);
    void bindButton(LbButton* button, std::function<bool()> handler);
    // Moves these buttons, in this order, to the left end of the button row.
    void PutButtonsFirst(std::initializer_list<LbButton*> buttons);

    const ScreenParts m_parts;
    EntryPanel* m_entry = nullptr; // Panel1, none without it
    CommandBar* m_commands;
    ListPart* m_list;
    DataGrid* DBGridEh1;
    ReportMenus* m_reportMenus = nullptr;
    PeriodHost* m_periodHost = nullptr; // once SetQueryPanel gave it a panel
    QVBoxLayout* m_mainLayout;
    // Look-ups and changes of the screen.
    db::Query Append_Ado;

private:
    bool m_created = false;
    bool m_shown = false;
    ScannerEntry* m_scanner = nullptr;
};
