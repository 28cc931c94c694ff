#pragma once

#include "analysis/splr_frm.h"

class QGroupBox;
class QLabel;
class QRadioButton;
class QToolButton;

struct LedgerEntry;
struct LedgerQuery;
struct LedgerRow;

// 经营收益: the business result of a chosen period in the upper half (goods profit over all
// products, plus business income, less business expense, beside the purchase and sales amounts
// it is made of), and in the lower half the ledger of other income and expenses, each entry
// filed under an activity "<活动名称>(<活动类型>)" of the activity list.
//
// The period panel stays docked at the top; its 刷 新 (LbButton9) refreshes the result, as do
// the creation and every ledger entry added. The result's goods profit comes from the user's
// view "view" + work number (see result_statements.h), replaced at each refresh.
//
// The screen is the product profit screen with the product and person filters hidden and its
// statement used for the view. The ledger has parts of its own: its entry panel (Panel2), its
// list (DBGridEh2, a ListPart) and its query panel (Panel5, in a PeriodHost popped up over the
// list). The ledger's handlers live in jysy_ledger.cpp.
class Tfrm_jysy : public Tfrm_splr {
    Q_OBJECT

public:
    explicit Tfrm_jysy(const LoginState& login, QWidget* parent = nullptr);

    // The business result ---------------------------------------------------------------
    // Replaces the user's view with the period's product profit and shows the result row; any
    // error is dropped and the grid keeps what it showed.
    void RefreshResult();
    bool LbButton9Click() override; // 刷 新
    // The result row is no product: a double click or Enter on it opens nothing.
    void DBGridEh1DblClick() override {}
    // The name of the logged-in user's view.
    QString ViewName() const;
    // The select of the view for the period panel's settings.
    QString ViewSelectSql() const;
    QString ResultSql() const;
    std::vector<GridColumn> ListColumns() const override;

    // The ledger ------------------------------------------------------------------------
    bool LbButton1Click() override;  // 增 加
    bool LbButton11Click() override; // 修改 (the stock view's 刷新, re-labelled)
    bool LbButton12Click();          // 删除
    bool LbButton6Click() override;  // 查 询: the entry query panel
    bool LbButton7Click() override;  // 导出Excel: the entries
    void LbButton16Click();          // 所有记录 (either button)
    void LbButton14Click();          // 查询 in the entry query panel
    void LbButton13Click();          // 关闭
    void SpeedButton2Click();        // the activity list
    void DBGridEh2CellClick(int row);
    void FillActivityCombos();
    void FillCounterpartyCombos();
    // The entry query panel's settings.
    LedgerQuery EntryQuery() const;

    // Entry panel.
    QComboBox* ComboBox1;
    QToolButton* SpeedButton2;
    NumberEdit* DBNumberEditEh1;
    QComboBox* ComboBox3;
    QComboBox* ComboBox2;
    DateEdit* DBDateTimeEditEh2;
    QPlainTextEdit* Memo2;
    LbButton* LbButton12;
    LbButton* LbButton16;

    // Entries: the ledger's list part and its grid.
    ListPart* m_entries;
    DataGrid* DBGridEh2;

    // Entry query panel: the family's period panel under its own names (its period controls
    // rbb1 … rbb5, ComboBox4, ComboBox5, dp1 and dp2, its buttons LbButton14, LbButton15 and
    // LbButton13), with the class, persons and grouping boxes below the period.
    PeriodQueryPanel* Panel5;
    QRadioButton* crb1;
    QRadioButton* crb2;
    QRadioButton* crb3;
    QRadioButton* crb4;
    QComboBox* ComboBox6;
    QComboBox* ComboBox7;
    QRadioButton* grb1;
    QRadioButton* grb2;
    QComboBox* ComboBox8;

protected:
    void FormCreate() override;

private:
    void buildEntryPanel();
    void buildEntryQueryPanel();
    // A button handler run through RunGuarded; the click always goes on.
    std::function<bool()> goingOn(void (Tfrm_jysy::*handler)());
    // The class buttons: 查询具体活动名称 shows the activity box instead of the grouping.
    void applyEntryClass();
    // The entry as the ledger panel's controls hold it.
    LedgerEntry EntryOfPanel() const;
    // The entry a row of the entries grid lists.
    LedgerRow RowOf(int row) const;

    PeriodHost* m_entryPeriod;
    QGroupBox* m_groupingBox;
    QLabel* m_activityLabel;
};
