#pragma once

#include "business/command_bar.h"
#include "business/entry_panel.h"
#include "business/line_entry.h"
#include "business/list_part.h"
#include "business/period_host.h"
#include "business/report_menus.h"
#include "business/scanner_entry.h"
#include "business/screen_parts.h"
#include "db/query.h"
#include "shell/commands.h"
#include "store/line_requests.h"
#include "store/login_state.h"

#include <QDate>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class DataGrid;
class EnterMovesFocus;
class QVBoxLayout;

// The business screen template: the contract of a screen of the family. A sketch of one, after
// the 明细账 (analysis/mxz_frm.*), a period list screen with nothing to enter:
//
//     Tfrm_mxz::Tfrm_mxz(const LoginState& login, QWidget* parent)
//         : PeriodListScreen(login, {.objectName = "frm_mxz", .title = "明细账",
//                                    .panelTitle = "明细账查询窗", .partnerLabel = "往来单位",
//                                    .ownerLabel = "经手人",
//                                    .parts = {"Panel1", "LbButton1", ...}}, parent) {
//         LbButton12 = m_commands->make("LbButton12", "定位");    // its own button
//         m_commands->bind(LbButton12, [this] { return LbButton12Click(); });
//         m_commands->putFirst({LbButton12, LbButton7});
//     }
//     bool Tfrm_mxz::LbButton9Click() {     // 查询: the lines of the panel's period
//         return m_list->openOrShow([this] { return LinesSql(Panel4->period(), ...); },
//                                   ListPart::OnRefusal::CloseAndHint, "Tfrm_mxz::LbButton9Click");
//     }
//
// Parts. The most-derived screen declares once the parts it has (ScreenParts, passed down its
// constructors: leaving out what it has not) and the template builds only those: the entry
// panel m_entry, the button row m_commands, the list m_list (DBGridEh1). A screen adds its own
// period panel (m_periodHost = new PeriodHost(panel, this, offset)), report menus
// (BuildReportMenus), scanner entry (SetScanCodeBox) and line entry (LineEntryScreen()), and
// talks to its parts directly.
//
// Creation. Constructors build widgets only; Create() (CreateScreen<T>(), or the first show)
// sets ListColumns() and runs FormCreate() once. Login is the user, his rights and the
// connection; DocKind and PartnerKind are the screen's mode, fixed for its life.
//
// The list. AllListSql() is the statement of 全部记录, QueryListSql() that of the period panel's
// 查询, DayListSql() that of one day's lines (the 定位 of the 明细账); empty: no such list.
//
// Handlers. A derived handler calls the inherited handler of the same name first and stops when
// it refuses (returns false: the refusal has been shown). Bound handlers run through
// RunGuarded(): a database error is shown and no exception leaves a Qt signal.
//
// Talking upwards. A screen never calls the main window: it emits the signals below, which the
// command table connects. A new screen is one class and one line in that table.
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
    QString ExportFileName; // what 导出Excel offers

    // The buttons' handlers: the rights (增 加 新增单据, 删 除 and 修 改 删除修改, 导出Excel
    // 导出数据, 设计报表 设计报表), 全部记录 and the period panel's 查询 (its message for a
    // refused statement), 查 询 and 关闭 (the period panel).
    virtual bool LbButton1Click();
    virtual bool LbButton2Click();
    virtual bool LbButton3Click();
    virtual bool LbButton4Click();
    virtual bool LbButton5Click() { return true; }
    virtual bool LbButton6Click();
    virtual bool LbButton7Click();
    virtual bool LbButton8Click();
    virtual bool LbButton9Click();
    virtual bool KlLbButton11Click();
    // The partners changed (the partner screen): lists of them are read again.
    virtual void RefreshPartnerLists() {}
    virtual void DBGridEh1TitleBtnClick(const QString& field) { m_list->sortByTitle(field); }
    // A double click, or Enter, on a row.
    virtual void DBGridEh1DblClick() {}

    virtual std::vector<GridColumn> ListColumns() const { return {}; }
    virtual db::Statement AllListSql() const { return {}; }
    virtual db::Statement QueryListSql() const { return {}; }
    virtual db::Statement DayListSql(const QDate&) const { return {}; }
    db::Statement TodayListSql() const { return DayListSql(QDate::currentDate()); }
    // The report layout files of the two print commands.
    virtual QString PeriodReportFile() const { return {}; }
    virtual QString DocumentReportFile() const { return {}; }

    // The parts (none when the screen has not that part).
    EntryPanel* m_entry = nullptr; // Panel1
    CommandBar* m_commands;
    ListPart* m_list;
    DataGrid* DBGridEh1;
    ReportMenus* m_reportMenus = nullptr;
    PeriodHost* m_periodHost = nullptr;
    QVBoxLayout* m_mainLayout;

Q_SIGNALS:
    // The first status panel (the query timing; nothing when the screen closes).
    void statusText(const QString& text);
    void commandRequested(CommandId command);
    void productLedgerRequested(const ProductLedgerRequest& request);
    // A line type's list screen showing one line (the 定位 of the 明细账).
    void lineListRequested(CommandId screen, const QString& number, const QDate& date);
    void partnersChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Enter moves on like Tab (EnterMovesFocus); a screen may take Enter before.
    bool eventFilter(QObject* watched, QEvent* event) override;

    virtual void FormCreate() {}
    // The first show: the owner box gets the logged-in user.
    virtual void FormShow();
    // Closing: the first status panel is cleared.
    virtual void FormClose() { Q_EMIT statusText(QString()); }

    // The right 新增单据, its warning shown without it.
    bool CheckAddRight();
    LineEntry::Screen LineEntryScreen();
    // The print and design menus of 打 印 and 设计报表.
    void BuildReportMenus(const ReportMenus::Setup& menus);
    // 导出Excel, then, when a file was written, the log row
    // "工号为：<工号>导出表格数据成功!导出的模块为--<module>".
    bool ExportAndLog(const QString& module);
    // Scanner entry into this code box of the entry panel, with LookUpCode, which fills the
    // entry panel from the first product that carries the code and returns how many do.
    void SetScanCodeBox(QWidget* box);
    virtual int LookUpCode(const QString&) { return 0; }

    const ScreenParts m_parts;
    db::Query Append_Ado; // look-ups and changes of the screen

private:
    bool m_created = false;
    bool m_shown = false;
    ScannerEntry* m_scanner = nullptr;
    EnterMovesFocus* m_enter = nullptr;
};
