#pragma once

#include "business/Public_Unit_mb.h"
#include "shell/report_printing.h"

#include <QPoint>
#include <QString>

#include <vector>

class QLabel;

// A list screen over a period: the period panel Panel4 (without the product group) above the
// list, docked or popped up by 查 询, its partner box filled from a look-up and refilled when
// the partners change, its owner box with the users, the year and month preset when docked,
// an optional summary strip under the list, and the export of the list with its log row.
//
// A screen of this kind configures it in its constructor and keeps only its own statements
// and handlers:
//
//     Tfrm_khdz::Tfrm_khdz(const LoginState& login, QWidget* parent)
//         : PeriodListScreen(login, {.objectName = "frm_khdz", .title = "客户对账单",
//                                    .panelTitle = "客户对账单查询窗",
//                                    .partnerLabel = "客户名称",
//                                    .partners = CustomerNamesSql()}, parent) {...}
//
// FormCreate fills the look-ups, presets a docked panel and opens AllListSql() (when the screen
// has one); 导出Excel exports the grid and logs ExportModule(); 打 印 previews and 设计报表
// designs ShownReport(), the report of what the screen shows.
class PeriodListScreen : public TMb_Public_Unit {
    Q_OBJECT

public:
    struct Setup {
        QString objectName; // of the screen
        QString title;      // the window title, the export's file name and log module
        QString panelTitle; // the period panel's caption
        // The captions of its partner and owner boxes; without an owner caption the panel has
        // no owner box.
        QString partnerLabel;
        QString ownerLabel = {};
        bool docked = true;         // docked above the list, or popped up by 查 询 ...
        QPoint offset = {};         // ... at this offset from the list's top left corner
        QString partners = {};      // the partner look-up (none: the screen fills the box)
        bool entryPartners = false; // the entry panel's partner box DBComboBoxEh5 lists them too
        bool owners = false;        // the owner box lists the users
        ScreenParts parts = {};     // what it has of the template's parts
    };

    PeriodListScreen(const LoginState& login, const Setup& setup, QWidget* parent = nullptr);

    // The partner boxes read again, keeping what they show.
    void RefreshPartnerLists() override;
    // 导出Excel: the grid, then the log row of ExportModule().
    bool LbButton7Click() override;
    // 打 印: previews ShownReport() when CanPrint(); 设计报表: after its right, the designer on it.
    bool LbButton5Click() override;
    bool KlLbButton11Click() override;

protected:
    void FormCreate() override;
    // The module named in the export's log row (the title unless the screen says otherwise).
    virtual QString ExportModule() const { return m_setup.title; }

    // A strip under the list: a panel with a bold title (none when titleName is empty) over a
    // grid DBGridEh2 of the columns, as high as headerRows title rows and one row.
    struct SummaryStrip {
        QWidget* panel;
        QLabel* title;
        DataGrid* grid;
    };
    SummaryStrip AddSummaryStrip(const QString& panelName, const QString& titleName,
                                 const std::vector<GridColumn>& columns, int headerRows);

    // --- The report of the view shown (打 印, 设计报表) ---
    // A layout of the program folder with the select of its lines and its other data sets.
    struct ViewReport {
        QString layout;
        QString linesSql;
        QList<ReportDataSql> dataSets;
    };
    virtual ViewReport ShownReport() const { return {}; }
    // Whether there is something to print (false after saying why, where the screen says so).
    virtual bool CanPrint() { return true; }

    PeriodQueryPanel* Panel4;

private:
    const Setup m_setup;
};
