#pragma once

#include "business/line_requests.h"
#include "db/query.h"
#include "db/sql_text.h"
#include "platform/grid/grid_column.h"
#include "shell/commands.h"
#include "shell/grid_query.h"
#include "shell/login_state.h"

#include <QDate>
#include <QHash>
#include <QPoint>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

namespace lines {
struct Line;
class LineFlow;
} // namespace lines

class DataGrid;
class DateEdit;
class LbButton;
class NumberEdit;
class PeriodQueryPanel;
class QAction;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QVBoxLayout;

// The business screen template: an entry panel with editors and a row of command buttons
// above a record grid, the rights checks that guard the buttons, the line total, the export
// of the grid and the query timing reported for the main window's status bar (statusText).
//
// The contract of a screen of the family
//
// Parts. The constructor builds the parts in named steps: the entry panel (Panel1 with its
// editors and labels), the command buttons (the button row LbButton1 … KlLbButton11) and the
// list part (DBGridEh1 on Dbgrid_Ado). A derived screen keeps its parents' controls, re-labels
// what it reuses (setLabelText, moveEntry, button texts), adds its own controls (addEntry,
// NewButton + bindButton, widgets in m_mainLayout) and declares what it does not use in one
// place, UnusedParts(); the template hides those parts when it creates the screen. No screen
// hides an inherited control anywhere else. The entry panel has no fixed lists: a screen fills
// its boxes (the purchase screen loads its categories in FormCreate).
//
// Mode. What a screen is (purchase or its return, customers or suppliers) is given to the
// constructor and kept in the const DocKind and PartnerKind; handlers never set it.
//
// Login. Every screen's constructor takes the LoginState its factory hands it (the main
// window's, app/screens.cpp) and keeps it in the const Login: the user for the log rows and the
// entry panel's 经手人, his rights (Login.hasRight), the owner filters of the lists
// (PurchaseOwnerFilter(Login), SalesOwnerFilter(Login)) and the connection every query of the
// screen runs on. No screen reads a login state of its own.
//
// Creation. Constructors build widgets only. Create() (run by CreateScreen<T>(), or by the
// first show) hides the unused parts, sets ListColumns() and runs the virtual FormCreate()
// once: what the screen loads before it is first shown. A screen that replaces its parent's
// creation overrides FormCreate() and calls the parent's only when it builds on it.
//
// The list. ListColumns() gives the grid's columns, AllListSql() the statement of 全部记录 and
// QueryListSql() that of the query panel's 查询 for the panel's settings. The template runs
// them with the timing (statusText), hides the panel, shows QueryErrorText() for a query the
// database refuses, sorts on title clicks and clears the status text on close.
//
// The period panel. A PeriodQueryPanel given to SetQueryPanel() is bound to 查询, 所有记录 and
// 关闭 and opened by 查 询; DockQueryPanel() keeps it shown above the entry panel, and a docked
// panel is preset once with presetMonth(). Groups and captions are the panel's
// (setGroupVisible, setFieldLabel, setTitle).
//
// Handlers. Derived screens override the handlers below. A derived handler calls the
// template's handler of the same name first and stops when it refuses (returns false): the
// refusal has already been shown, and the derived handler adds no message, query or log row of
// its own. The buttons are bound to the virtual handlers, so an override is what a click runs.
// Every handler the template binds (buttons, and boxes or grids bound with Bind()) runs
// through RunGuarded(): a database error is shown in the error box, and no exception leaves a
// Qt signal. The template never touches a business table: every statement belongs to the
// derived screen.
//
// Talking upwards. A screen never calls the main window: it emits statusText and
// commandRequested(CommandId); the command table (app/screens.cpp) connects them when the
// main window opens the screen. A new screen is one class and one line in that table. The
// partner screen emits partnersChanged after each change; the main window passes it on to
// every open screen's RefreshPartnerLists().
//
// Example: the customer statement, analysis/khdz_frm.* (客户对账单), a list screen with a
// docked period panel and nothing to enter:
//
//     Tfrm_khdz::Tfrm_khdz(const LoginState& login, QWidget* parent)
//         : TMb_Public_Unit(login, parent) {
//         Panel4 = new PeriodQueryPanel(PeriodQueryPanel::Names::numbered(...), this);
//         Panel4->setGroupVisible(PeriodQueryPanel::Group::Product, false);
//         SetQueryPanel(Panel4, QPoint());
//         DockQueryPanel();
//         ...                                   // its own aging grid below the list
//     }
//     QList<QWidget*> Tfrm_khdz::UnusedParts() const {
//         return {m_entryPanel, LbButton1, LbButton2, LbButton3, LbButton4, LbButton6,
//                 Panel4->ownerBox, Panel4->LbButton8};
//     }
//     void Tfrm_khdz::FormCreate() {          // look-ups, the month, the first list
//         SetItemsQuietly(Panel4->partnerBox, Append_Ado.column(CustomerNamesSql()));
//         Panel4->presetMonth(QDate::currentDate());
//         OpenList(AllListSql());
//     }
//     // ListColumns(), AllListSql() and QueryListSql() give the lists; the statements are
//     // pure functions of analysis/receivables_sql.cpp. A list statement is a db::Statement:
//     // its values are bound to its ? placeholders (the purchase and sales lists), or it is a
//     // text without values.
//
// Gsgl_frm.cpp is the model of a small screen derived from a working one.

// Replaces the items of a box without raising its change handler; the text is left empty.
void SetItemsQuietly(QComboBox* box, const QStringList& items);
// The same, keeping the text the box shows (a partner list refreshed under the user's entry).
void RefillKeepingText(QComboBox* box, const QStringList& items);

class TMb_Public_Unit : public QWidget {
    Q_OBJECT

public:
    // login is the state of the user the screen works for, from its factory; docKind and
    // partnerKind are the screen's mode, fixed for its life (a return screen passes its kind,
    // the supplier screen its partner kind).
    explicit TMb_Public_Unit(const LoginState& login, QWidget* parent = nullptr,
                             const QString& docKind = {}, const QString& partnerKind = {});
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
    bool IsCreated() const { return m_created; }

    // Runs a handler; a database error it raises is shown in the error box ("" caption, the
    // database's message). False when an error was caught.
    bool RunGuarded(const std::function<void()>& handler);
    // Connects a signal to a handler that runs through RunGuarded.
    template <typename Sender, typename Signal, typename Handler>
    void Bind(Sender* sender, Signal signal, Handler handler) {
        connect(sender, signal, this, [this, handler] { RunGuarded(handler); });
    }

    // The user the screen works for: his rights, owner filters, log rows and connection.
    const LoginState Login;
    // The mode of the screen, given at construction.
    const QString DocKind;
    const QString PartnerKind;
    // State fields set by derived screens before they call the inherited handlers.
    QString TableName;
    QString NewDocNo;
    QString ExportFileName;
    double QueryStartTick = 0;
    double QueryEndTick = 0;

    // Add check: right 新增单据, then NewDocNo := the next number of TableName.
    virtual bool LbButton1Click();
    // Delete and modify checks: right 删除修改.
    virtual bool LbButton2Click();
    virtual bool LbButton3Click();
    // 全部记录: the list of AllListSql() with its timing, the query panel closed first. A
    // refused statement shows the database's message. Nothing when the screen has no such list.
    virtual bool LbButton4Click();
    // 查 询: opens or closes the query panel (a docked panel stays).
    virtual bool LbButton6Click();
    // 打 印 has no template handler; its menu is built by BuildReportMenus.
    virtual bool LbButton5Click() { return true; }
    // 查询 in the query panel: the list of QueryListSql() with its timing; the panel closes. A
    // statement the database refuses (or a year or month that is not digits) closes the list,
    // keeps the panel and shows "查询资料格式输入有误!比如年月份只能输入[数字]请检查!".
    virtual bool LbButton9Click();
    // 关闭 in the query panel.
    virtual bool LbButton8Click();
    // Export: right 导出数据, then ExportGrid with ExportFileName. True when a file was written.
    virtual bool LbButton7Click();
    // Report design check: right 设计报表.
    virtual bool KlLbButton11Click();

    // The customers or suppliers were changed on the partner screen: a screen that lists them
    // reads its boxes again, keeping what they show (nothing here).
    virtual void RefreshPartnerLists() {}

    // The print menu (N1 period report, N2 document, N3 the company dialog) and the design menu
    // (MenuItem1, MenuItem2) of the list screens.
    virtual void N1Click();
    virtual void N2Click();
    void N3Click();
    virtual void MenuItem1Click();
    virtual void MenuItem2Click();
    // Title clicks sort the list by the grid's click rule.
    virtual void DBGridEh1TitleBtnClick(const QString& field);
    // A double click, or Enter, on a row of the list (nothing here; the analysis screens open
    // the 明细账 of the row's product).
    virtual void DBGridEh1DblClick() {}

    // The list of one day's lines (DayListSql) with one line selected, for the 定位 of the
    // 明细账. False when the screen has no such list or the line is not listed.
    bool ShowLine(const QString& number, const QDate& date);

    // The list of the screen: columns, the statement of 全部记录 and that of the query panel
    // for its current settings, and that of one day's lines of the screen's kind in the
    // user's scope (empty: no such list).
    virtual std::vector<GridColumn> ListColumns() const { return {}; }
    virtual db::Statement AllListSql() const { return {}; }
    virtual db::Statement QueryListSql() const { return {}; }
    virtual db::Statement DayListSql(const QDate& date) const {
        Q_UNUSED(date);
        return {};
    }
    db::Statement TodayListSql() const { return DayListSql(QDate::currentDate()); }
    // The report layout files of the two print commands.
    virtual QString PeriodReportFile() const { return {}; }
    virtual QString DocumentReportFile() const { return {}; }
    // The statement of the list shown in the grid, its values written in (as the reports run it).
    QString CurrentListSql() const { return db::inlined(Dbgrid_Ado.statement()); }

    // The question before deleting the selected lines: "真的要删除这<n>行单据吗？" with the
    // caption "单据删除", no icon, Yes and No. True only for Yes.
    bool AskDeleteLines(int count);
    // Before adding a line dated other than today: "当前<dateWord>日期:<date>不等于今天的日期,
    // 确定要增加记录吗？" (caption "信息"). True to go on: the date is today's, or Yes.
    bool ConfirmLineDate(const QDate& date, const QString& dateWord);
    // After a line was added: "增加记录成功!", the query panel closed and the list of the
    // statement (the day's lines) shown.
    void ShowAddedLines(const db::Statement& dayList);
    // The selected rows of the grid once the user has confirmed their deletion with
    // AskDeleteLines; empty when no row is selected or the answer is No.
    QList<int> ConfirmedRowsToDelete();
    // Deletes the given rows of the list, one statement each, and writes the log line (nature
    // 重要), all in one transaction: every row goes, or none does and the database's message is
    // shown. Then the list is reopened and "删除成功!" shown. False when nothing was deleted or
    // the list could not be reopened (that error is logged).
    bool DeleteRowsTogether(const QList<int>& rows,
                            const std::function<db::Statement(int row)>& statementOf,
                            const QString& logText, const char* handler);
    // The screens of business lines (purchase and sales) run their lines through a LineFlow:
    //
    // 增 加 once the screen's own checks passed: the flow's refusal of the new line shown
    // (focus then to refusalFocus), the right 新增单据, the line and its log row written, then
    // ShowAddedLines of the day's list. A statement error is logged (handler) and ends the add
    // without a message.
    bool AddEnteredLine(lines::LineFlow& flow, const lines::Line& line, const QString& kind,
                        QWidget* refusalFocus, const char* handler);
    // 修 改: the right 删除修改; a code no line has, or no row selected, adds the line instead
    // (LbButton1Click); otherwise the line of the current (or first selected) row changed by
    // the flow, its refusal shown, or the list reopened and "修改成功!" shown.
    bool ModifySelectedLine(lines::LineFlow& flow, const lines::Line& line, const QString& kind,
                            const char* handler);
    // 删 除: the template's check (LbButton2Click), the confirmed rows, then DeleteRowsTogether
    // with the flow's delete of each row's 商品大类, 商品名称, 商品编码 and 编号 and its log row.
    bool DeleteSelectedLines(const lines::LineFlow& flow, const char* handler);
    // The right 新增单据 (the warning shown without it); a code scanned after this starts a new
    // line.
    bool MayAddLines();

    // Writes the grid to a file the user chooses (ExportDataGrid of shell/grid_export.h).
    // Returns false when the list is closed or the dialog was cancelled.
    bool ExportGrid(DataGrid* grid, const QString& defaultFileName);

    // Takes QueryStartTick now.
    void StartQueryTiming();
    // Takes QueryEndTick now and shows "查询时间：…秒   共查询到 N 条记录" in the first status
    // panel of the main window.
    void ReportQueryTiming(int rows);
    static QString QueryTimingText(double startTick, double endTick, int rows);
    // The message of a query the database refused or a period that cannot be read.
    static QString QueryErrorText();

    // The line total: djdb × sldb into sumdb; an empty editor gives an empty total.
    void djdbChange();

    // Scanner entry. A scanner types a product code followed by Enter into the code box of the
    // entry panel (SetScanCodeBox). Enter there completes the look-up of the code at once
    // (LookUpCode): when exactly one product carries it, the quantity becomes 1 and takes the
    // focus; when several do, the 规格 box takes it; an unknown code keeps the focus
    // with its text selected, "没有找到这个商品编码" goes to the status line and the system beeps.
    // The same code entered again before 增 加, in the code box or (a scan landing there) in the
    // quantity box, adds 1 to the quantity; another code of 8 characters or more landing in the
    // quantity box leaves the quantity as it was and is entered in the code box. The first key
    // typed into the code box after such an Enter starts a new code. Enter on an empty code box
    // moves on as everywhere.
    void ScanCodeEntered();
    static QString UnknownCodeText() { return QStringLiteral("没有找到这个商品编码"); }

    // When the line total is recomputed: never; when price or quantity change and when the
    // quantity is entered; or also when the price or the total is entered (the default).
    enum class LineTotal { Off, OnChange, Full };
    void SetLineTotal(LineTotal mode) { m_lineTotal = mode; }

    // The label shown before a control of the entry panel.
    QLabel* labelOf(QWidget* control) const { return m_labels.value(control); }
    void setLabelText(QWidget* control, const QString& text);
    // Hides a control with its label.
    void hideControl(QWidget* control);
    // Moves a control of the entry panel with its label to a grid position.
    void moveEntry(QWidget* control, int row, int column, int columnSpan = 1);

    // The query panel of the screen (may be none).
    PeriodQueryPanel* QueryPanel() const { return m_queryPanel; }
    // Docks the query panel permanently above the entry panel: it stays shown.
    void DockQueryPanel();

Q_SIGNALS:
    // What the screen reports in the main window's first status panel (its query timing, or
    // nothing when it closes).
    void statusText(const QString& text);
    // A command of the main window the screen asks for (the company dialog of its print menu).
    void commandRequested(CommandId command);
    // The 明细账 of a product, asked for from a row of the list.
    void productLedgerRequested(const ProductLedgerRequest& request);
    // The list screen of a line type (a purchase or sales command) showing one line, by its
    // number and date (the 定位 of the 明细账).
    void lineListRequested(CommandId screen, const QString& number, const QDate& date);
    // Customers or suppliers were added, changed or deleted (the partner screen).
    void partnersChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The parts of the family this screen does not use: inherited controls (entry editors,
    // buttons of the button row, the entry panel, controls of the query panel). The template
    // hides each, with its label, when it creates the screen. A screen declares them here
    // only, as its full list: it starts from its parent's list and adds, or takes back a part
    // it uses again.
    virtual QList<QWidget*> UnusedParts() const { return {}; }

    // FormCreate: what a screen loads once before it is first shown (nothing here).
    virtual void FormCreate() {}
    // FormShow: the owner box gets the logged-in user as its only entry.
    virtual void FormShow();
    // FormClose: the screen is destroyed; the first status panel is cleared.
    virtual void FormClose();

    // Opens a list statement in the grid with its timing; returns the rows. Errors throw.
    int OpenList(const db::Statement& statement);
    // Makes the row of the line with this number (编号) the current, selected row; false when
    // the list does not show it.
    bool SelectListRow(const QString& number);
    // Hides the query panel unless it is docked.
    void HideQueryPanel();

    // The query panel: bound to 查询, 所有记录 and 关闭, and opened by 查 询 at the offset from
    // the grid's top left corner.
    void SetQueryPanel(PeriodQueryPanel* panel, QPoint offset);

    // The print and design menus of a list screen.
    struct ReportMenus {
        QString table;           // its print flags 打印标志 mark the printed lines
        QString flaggedLinesSql; // the flagged lines, for the reports and the designer
        QString periodPrint;     // N1
        QString documentPrint;   // N2
        QString documentDesign;  // MenuItem2
        bool separatorBeforeHeader = false;
    };
    void BuildReportMenus(const ReportMenus& menus);
    // Flags the selected rows and previews them (or the list) with a layout; a refused
    // statement ends the print silently, flags already written stay.
    void PrintWith(const QString& layoutFile);

    // The template's export, then, when a file was written, the log row
    // "工号为：<工号>导出表格数据成功!导出的模块为--<module>".
    bool ExportAndLog(const QString& module);

    // The code box of the entry panel that a scanner types into (none: no scanner entry): a
    // line edit or an editable combo box.
    void SetScanCodeBox(QWidget* box);
    // The look-up of a code entered with Enter: fills the entry panel from the first product
    // that carries the code and returns how many products (category, name, 规格)
    // carry it; 0 leaves the panel as it is.
    virtual int LookUpCode(const QString& code) {
        Q_UNUSED(code);
        return 0;
    }

    // Adds a control with its label to the entry panel at a grid position.
    QLabel* addEntry(QWidget* control, const QString& label, int row, int column,
                     int columnSpan = 1);

    QComboBox* DBComboBoxEh1;
    QComboBox* DBComboBoxEh2;
    QComboBox* DBComboBoxEh3;
    QComboBox* DBComboBoxEh4;
    QComboBox* DBComboBoxEh5;
    QComboBox* DBComboBoxEh6;
    NumberEdit* djdb;
    NumberEdit* sldb;
    NumberEdit* sumdb;
    QPlainTextEdit* Memo1;
    DateEdit* DBDateTimeEditEh1;

    LbButton* LbButton1;
    LbButton* LbButton2;
    LbButton* LbButton3;
    LbButton* LbButton4;
    LbButton* LbButton6;
    LbButton* LbButton7;
    LbButton* LbButton5;
    LbButton* KlLbButton11;

    DataGrid* DBGridEh1;

    QMenu* m_printMenu = nullptr;
    QAction* N1 = nullptr;
    QAction* N2 = nullptr;
    QAction* N3 = nullptr;
    QMenu* m_designMenu = nullptr;
    QAction* MenuItem1 = nullptr;
    QAction* MenuItem2 = nullptr;

    // Look-ups and changes of the screen, and the list in the grid.
    db::Query Append_Ado;
    GridQuery Dbgrid_Ado;

    // A button of the button row's kind (not yet placed), and its click bound to a handler that
    // runs through RunGuarded; a handler that refuses abandons the click.
    LbButton* NewButton(const char* name, const QString& caption);
    void bindButton(LbButton* button, std::function<bool()> handler);
    // Moves these buttons, in this order, to the left end of the button row.
    void PutButtonsFirst(std::initializer_list<LbButton*> buttons);

    QWidget* m_entryPanel;
    QGridLayout* m_entryLayout;
    QHBoxLayout* m_buttonRow;
    QVBoxLayout* m_mainLayout;

private:
    // The parts, built in this order by the constructor and laid out one below the other:
    // the entry panel (Panel1: the product, price, quantity, total, partner, date, owner and
    // remark editors with their labels, and the line total), the command buttons (the button
    // row) and the list part (DBGridEh1 on Dbgrid_Ado, sorted on title clicks).
    void buildEntryPanel();
    void buildCommandButtons();
    void buildListPart();
    bool warnUnlessRight(const QString& right, const QString& message);
    // The keys of scanner entry, from the event filter: true when the key was taken.
    bool scannerKey(QObject* watched, QEvent* event);
    void lineTotalOnFocus(NumberEdit* editor);
    void placeQueryPanel();

    QHash<QWidget*, QLabel*> m_labels;
    PeriodQueryPanel* m_queryPanel = nullptr;
    QPoint m_queryPanelOffset;
    bool m_queryPanelDocked = false;
    ReportMenus m_reportMenus;
    LineTotal m_lineTotal = LineTotal::Full;
    bool m_created = false;
    bool m_shown = false;
    // Scanner entry: the code box, the code last completed with one product (until 增 加),
    // whether the next key in the code box starts a new code, and what was typed into the
    // quantity box since it took the focus, with its value then.
    QWidget* m_scanBox = nullptr;
    QLineEdit* m_scanEdit = nullptr; // its text: the box itself, or the combo box's line edit
    QString m_lastScan;
    bool m_newCodeOnKey = false;
    bool m_unknownCodeShown = false;
    QString m_quantityTyped;
    std::optional<double> m_quantityBefore;
};
