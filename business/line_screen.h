#pragma once

#include "business/Public_Unit_mb.h"
#include "business/line_entry.h"
#include "business/report_menus.h"
#include "store/line_flow.h"
#include "store/product_lookups.h"

#include <QPoint>
#include <QRect>

#include <array>
#include <optional>

class QFrame;
class QGridLayout;
class QToolButton;

// What a side of the business (purchases, sales) makes of a line screen: its line table and
// rule, whose lines and partners it lists, and the captions, widths and files of its list,
// query panel and reports.
struct LineSide {
    const LineTable& (*table)();
    lines::LineRules (*rules)();
    // The login's owner filter of the lists.
    db::Statement (*ownerFilter)(const LoginState& login);
    // The partners of the entry panel's and the query panel's partner boxes.
    QString (*partnerNames)();
    // The screen class that names the handlers in the log ("TFrm_Cgjh").
    const char* handlerClass;
    // The word of the date question before adding ("入单": "当前入单日期:…").
    QString dateWord;
    // 增 加 asks for the 规格 before anything else (the sales spec comes from the look-ups).
    bool specRequired = false;
    // The owner is written trimmed rather than as shown.
    bool trimsOwner = false;

    // The widths of the list's columns 商品大类 … 备注 (0: the grid's own), and whether the list
    // carries the hidden 编号 column.
    std::array<int, 11> columnWidths = {};
    bool numberColumn = false;

    // The query panel: objectName, caption, the number of its first box, the labels of its
    // partner and owner boxes (the owner's in return mode), where it opens, and whether the
    // focus leaving it closes it.
    QString panelName;
    QString panelTitle;
    int panelFirstBox = 0;
    QString partnerLabel;
    QString ownerLabel;
    QString returnOwnerLabel;
    QPoint panelOffset;
    bool panelHidesOnFocusLeave = false;

    // The report menus (their flagged lines are the table's) and the layout files of the
    // period report and the document, in both modes; the export's file name in return mode.
    ReportMenus::Setup menus;
    QString periodReport;
    QString documentReport;
    QString returnPeriodReport;
    QString returnDocumentReport;
    QString returnExportName;
};

// The screen of a line table (purchases or sales, in return mode too), described by its side:
// the mode, the line flow behind 增 加, 修 改 and 删 除, the debt of a line, the list with its
// statements, columns and query panel, the report files, the export, the partner and category
// lists, and the popup look-up panels. The screen itself builds its entry panel and its
// product look-ups, and gives the product entered.
class LineScreen : public TMb_Public_Unit {
    Q_OBJECT

public:
    // The 类型 of every line written and listed: the table's kind, or its return kind.
    QString LineKind() const;
    bool IsReturnMode() const;

    // Entry commands, through the side's line flow.
    // 增 加: the screen's checks (the 规格 where the side asks for it, the date confirmed, the
    // product, price and quantity entered), the flow's refusal shown (focus to the code box),
    // the right 新增单据 (the last scan forgotten first), the line and its log row written, then
    // "增加记录成功!", the query panel closed and today's lines listed. A statement error is
    // logged and ends the add without a message.
    bool LbButton1Click() override;
    // 删 除: the right 删除修改, the confirmed rows, then every row's line deleted by the flow
    // (by its 商品大类, 商品名称, 商品编码 and 编号) with its log row: every row goes, or none
    // does and the database's message is shown. Then the list is reloaded and "删除成功!"
    // shown; false when nothing was deleted or the list could not be reloaded.
    bool LbButton2Click() override;
    // 修 改: the right 删除修改; a code no line has, or no row selected, adds the line instead;
    // otherwise the line of the current (or first selected) row changed by the flow, its
    // refusal shown, or the list reopened and "修改成功!" shown.
    bool LbButton3Click() override;
    // Export with its log row (the code entered names the module).
    bool LbButton7Click() override;
    // The partner boxes read again, keeping what they show.
    void RefreshPartnerLists() override;
    // The purchased categories into the query panel and the entry's category box.
    void LoadCategoryLists();
    // The total changed: the debt follows it (BuildDebt).
    void sumdbChange();

    // The list: the side's columns under the mode's titles, and its statements.
    std::vector<GridColumn> ListColumns() const override;
    db::Statement AllListSql() const override;
    db::Statement QueryListSql() const override;
    db::Statement DayListSql(const QDate& date) const override;
    QString PeriodReportFile() const override;
    QString DocumentReportFile() const override;

protected:
    LineScreen(const LineSide& side, const LoginState& login, QWidget* parent,
               const QString& docKind, const QString& partnerKind, const ScreenParts& parts);

    // Creation: the date, the partner lists, today's lines and the category lists.
    void FormCreate() override;
    // The first show: the scanner watches the code box (its filters come after the screen's,
    // so that they see the keys first).
    void FormShow() override;

    // The product the entry panel names.
    virtual ProductKey EnteredProduct() const = 0;
    // What the entry panel holds.
    lines::Line EnteredLine() const;

    // The code box: scanner entry goes into it, a refused line puts the focus there, and its
    // code names the export. LookUpCode fills the entry panel from the first product that
    // carries a scanned code and returns how many do.
    void SetCodeBox(QWidget* box);
    virtual int LookUpCode(const QString& code) = 0;
    // The category box of the entry (or its look-up) that LoadCategoryLists fills.
    void SetCategoryBox(QComboBox* box) { m_categoryBox = box; }
    // The query panel of the list and the report menus, as the side describes them.
    PeriodQueryPanel* BuildListPart();
    // In return mode, the entry panel's price, quantity, date and owner under the captions
    // 退货单价(必填), 退货数量(必填), 退货日期 and 退货人.
    void UseReturnLabels();

    // The debt editor Qkje at (row, column) of the entry panel and its hint MLabel14 over
    // hintAt (x the column, y the row, width the columns spanned), where the screen shows
    // them. The debt follows the total (price × quantity − what was paid) until typed over;
    // without the editor it is computed all the same when computedHidden, else a line owes
    // nothing.
    void BuildDebt(bool editor, int row, int column, bool hint, const QRect& hintAt,
                   bool computedHidden);

    // The price, quantity, total, date, partner, debt and remark of a list row into the editors.
    void ShowRowValues(int row);

    // The look-up button SpeedButton1, and a popup panel of this objectName (hidden) that the
    // focus leaving it for another control of the window (but except) closes with onLeave.
    QToolButton* NewLookupButton(QWidget* parent, const QString& toolTip);
    QFrame* NewPopupPanel(const char* name, QWidget* except, std::function<void()> onLeave);
    // The rows of a look-up panel's grid, from its first row: each label, then its box.
    static void AddLabelledRows(QGridLayout* grid, QWidget* panel,
                                std::initializer_list<std::pair<QString, QWidget*>> rows);
    // The tab order of these controls, in this order; those the screen leaves out (null) are
    // passed over.
    static void ChainTabOrder(QList<QWidget*> order);
    // Shows the panel below the anchor (gap pixels lower), its left or right edge on the
    // anchor's, inside the screen.
    void ShowPopup(QWidget* panel, QWidget* anchor, Qt::AlignmentFlag edge, int gap);

    NumberEdit* Qkje = nullptr; // the debt, where the screen shows it
    QLabel* MLabel14 = nullptr;

private:
    // The debt of the line: the editor's where the screen shows one, else the one computed.
    std::optional<double> debt() const;
    void setDebt(std::optional<double> value);
    const LineTable& table() const { return m_side.table(); }
    lines::LineFlow lineFlow();
    // The partner boxes of the entry and the query panel, filled by fill.
    void fillPartnerLists(void (*fill)(QComboBox* box, const QStringList& items));
    db::Statement TodayListSql() const { return DayListSql(QDate::currentDate()); }
    QByteArray handler(const char* name) const;

    const LineSide& m_side;
    QWidget* m_codeBox = nullptr;
    ScannerEntry* m_scanner = nullptr;
    QComboBox* m_categoryBox = nullptr;
    std::optional<double> m_debt; // the debt of a screen without its editor
    bool m_owesNothing = false;   // no editor and none computed: a line owes nothing
};
