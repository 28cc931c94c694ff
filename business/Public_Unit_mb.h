#pragma once

#include "business/command_bar.h"
#include "business/entry_panel.h"
#include "business/list_part.h"
#include "business/period_host.h"
#include "business/report_menus.h"
#include "business/scanner_entry.h"
#include "business/screen_parts.h"
#include "business/screen_rights.h"
#include "db/query.h"
#include "shell/commands.h"
#include "shell/message_boxes.h"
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

// The business screen template: the contract of a screen of the family. A short one, after the
// stock count (analysis/kcpd_frm.*), which keeps of the template only its list, 导出Excel and
// 打 印:
//
//     Tfrm_kcpd::Tfrm_kcpd(const LoginState& login, QWidget* parent)
//         : TMb_Public_Unit(login, parent, QString(), QString(),
//                           ScreenParts{"Panel1", "LbButton1", ..., "PopupMenu1"}) {
//         PostButton = m_commands->make("PostButton", "过 账", [this] { return PostClick(); });
//         m_commands->putFirst({PostButton, LbButton5, LbButton7});
//     }
//     bool Tfrm_kcpd::LbButton5Click() { ... }   // 打 印, its own
//
// Parts. The most-derived screen declares its parts once (ScreenParts); the template builds only
// those of m_entry (Panel1), m_commands and m_list (DBGridEh1). A screen adds its own PeriodHost
// and ReportMenus, and talks to its parts directly.
//
// Creation. Constructors build widgets only; Create() (CreateScreen<T>(), or the first show)
// sets ListColumns() and runs FormCreate() once. Login, DocKind and PartnerKind are fixed.
//
// The list. AllListSql() is 全部记录's statement, QueryListSql() the period panel's 查询,
// DayListSql() one day's lines; empty: no such list.
//
// Handlers. A derived handler calls the inherited handler of the same name first and stops when
// it refuses (returns false: the refusal has been shown). Bound handlers run through
// RunGuarded(): a database error is shown and no exception leaves a Qt signal.
//
// Talking upwards. A screen never calls the main window: it emits the signals below, which the
// command table connects.
class TMb_Public_Unit : public QWidget, protected EntryEditors, protected CommandButtons {
    Q_OBJECT

public:
    explicit TMb_Public_Unit(const LoginState& login, QWidget* parent = nullptr,
                             const QString& docKind = {}, const QString& partnerKind = {},
                             const ScreenParts& parts = {});

    // A failing creation discards the screen and throws; wire runs first (signals connected).
    template <typename Screen, typename... Args> static Screen* CreateScreen(Args&&... args) {
        return CreateWiredScreen<Screen>({}, std::forward<Args>(args)...);
    }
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

    bool RunGuarded(const std::function<void()>& handler) { return RunHandler(this, handler); }
    template <typename Sender, typename Signal, typename Handler>
    void Bind(Sender* sender, Signal signal, Handler handler) {
        connect(sender, signal, this, [this, handler] { RunGuarded(handler); });
    }

    const LoginState Login;
    const QString DocKind;
    const QString PartnerKind;
    QString ExportFileName; // what 导出Excel offers

    // The buttons' handlers: the rights, 全部记录, the period panel's 查 询, 查询 and 关闭.
    virtual bool LbButton1Click();
    virtual bool LbButton2Click() { return WarnUnless(ScreenRight::ChangeDocuments); }
    virtual bool LbButton3Click() { return WarnUnless(ScreenRight::ChangeDocuments); }
    virtual bool LbButton4Click();
    virtual bool LbButton5Click() { return true; }
    virtual bool LbButton6Click();
    virtual bool LbButton7Click();
    virtual bool LbButton8Click();
    virtual bool LbButton9Click();
    virtual bool KlLbButton11Click() { return WarnUnless(ScreenRight::DesignReports); }
    virtual void RefreshPartnerLists() {} // the partners changed: their lists are read again
    virtual void DBGridEh1TitleBtnClick(const QString& field) { m_list->sortByTitle(field); }
    virtual void DBGridEh1DblClick() {} // a double click, or Enter, on a row

    virtual std::vector<GridColumn> ListColumns() const { return {}; }
    virtual db::Statement AllListSql() const { return {}; }
    virtual db::Statement QueryListSql() const { return {}; }
    virtual db::Statement DayListSql(const QDate&) const { return {}; }
    virtual QString PeriodReportFile() const { return {}; } // the print commands' layouts
    virtual QString DocumentReportFile() const { return {}; }

    // The family's own names for what its parts do, for callers outside the screens (the main
    // window, tests). With a TableName, 增 加's check also draws NewDocNo, that table's next
    // number; the line screens draw theirs inside the transaction that writes the line.
    QString TableName;
    QString NewDocNo;
    bool ExportGrid(DataGrid* grid, const QString& defaultFileName);
    void N2Click() { m_reportMenus->N2->trigger(); }
    void MenuItem2Click() { m_reportMenus->MenuItem2->trigger(); }
    QLabel* labelOf(QWidget* control) const {
        return m_entry ? m_entry->labelOf(control) : nullptr;
    }
    PeriodQueryPanel* QueryPanel() const { return m_periodHost ? m_periodHost->panel() : nullptr; }
    void DockQueryPanel();
    QString CurrentListSql() const { return m_list->shownSql(); }
    // One day's lines (DayListSql) with one selected; false without such a list or line.
    bool ShowLine(const QString& number, const QDate& date);
    static QString QueryErrorText() { return ListPart::errorText(); }
    static QString QueryTimingText(double startTick, double endTick, int rows) {
        return ListPart::timingText(startTick, endTick, rows);
    }
    static QString UnknownCodeText() { return ScannerEntry::unknownCodeText(); }

    // The parts (none when the screen has not that part).
    EntryPanel* m_entry = nullptr; // Panel1
    CommandBar* m_commands;
    ListPart* m_list;
    DataGrid* DBGridEh1;
    ReportMenus* m_reportMenus = nullptr;
    PeriodHost* m_periodHost = nullptr;
    QVBoxLayout* m_mainLayout;

Q_SIGNALS:
    void statusText(const QString& text); // the first status panel; empty on closing
    void commandRequested(CommandId command);
    void productLedgerRequested(const ProductLedgerRequest& request);
    void lineListRequested(CommandId screen, const QString& number, const QDate& date);
    void partnersChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override {
        FormClose();
        QWidget::closeEvent(event);
    }
    bool eventFilter(QObject* watched, QEvent* event) override; // Enter moves on like Tab

    virtual void FormCreate() {}
    virtual void FormShow(); // the first show: the owner box gets the logged-in user
    virtual void FormClose() { Q_EMIT statusText(QString()); }

    bool WarnUnless(ScreenRight right) { return WarnUnlessRight(Login, right, this); }
    bool CheckAddRight() { return WarnUnless(ScreenRight::AddDocuments); }
    // 导出Excel, then, when a file was written, the log row "…导出的模块为--<module>".
    bool ExportAndLog(const QString& module);

    const ScreenParts m_parts;
    db::Query Append_Ado; // look-ups and changes of the screen

private:
    friend class ReportMenus;
    bool m_created = false;
    bool m_shown = false;
    EnterMovesFocus* m_enter = nullptr;
};
