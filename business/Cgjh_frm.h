#pragma once

#include "business/Public_Unit_mb.h"
#include "business/line_entry.h"
#include "store/line_flow.h"
#include "store/product_lookups.h"
#include "store/purchase_statements.h"

class PeriodQueryPanel;
class QFrame;
class QLineEdit;
class QPushButton;
class QToolButton;

// Purchase entry: goods bought from a supplier, one product per line of Tab_Cgjh. The same
// screen in return mode (DocKind "退货", see TFrm_Cgth) records goods sent back.
//
// Entry and editing live in Cgjh_frm.cpp; the list statements, the query panel and the report
// menus in Cgjh_list.cpp.
class TFrm_Cgjh : public TMb_Public_Unit {
    Q_OBJECT

public:
    explicit TFrm_Cgjh(const LoginState& login, QWidget* parent = nullptr);
    ~TFrm_Cgjh() override;

    // Line kind of every statement: "采购入库", or "采购退货" in return mode.
    QString LineKind() const;
    bool IsReturnMode() const;

    // Entry commands.
    bool LbButton1Click() override; // 增 加
    bool LbButton2Click() override; // 删 除
    bool LbButton3Click() override; // 修 改

    // Cascade of the product boxes and the last price.
    virtual void DBComboBoxEh1Change();
    virtual void DBComboBoxEh2Change();
    virtual void DBComboBoxEh3Change();
    virtual void DBComboBoxEh4Change();

    // A click on a grid row copies it into the editors.
    virtual void DBGridEh1CellClick();

    // Product lookup panel.
    void SpeedButton1Click();
    void mmEdit1Change();
    void BitBtn1Click();
    void BitBtn2Click();

    // Export with its log row.
    bool LbButton7Click() override;
    // The customer or supplier boxes read again, keeping what they show.
    void RefreshPartnerLists() override;

    std::vector<GridColumn> ListColumns() const override;
    db::Statement AllListSql() const override;
    db::Statement QueryListSql() const override;
    db::Statement DayListSql(const QDate& date) const override;

    // Layout files of the two print commands.
    QString PeriodReportFile() const override;
    QString DocumentReportFile() const override;

protected:
    // Return mode passes its kind before the screen is built; a screen built on this one passes
    // its partner kind and the parts it has.
    TFrm_Cgjh(const LoginState& login, const QString& docKind, QWidget* parent,
              const QString& partnerKind = {}, const ScreenParts& parts = {});

    void FormShow() override;

    // Creation: the date, the supplier and category lists, and today's lines.
    void FormCreate() override;
    // Scanner entry: the product of the code into the product boxes, as the quick look-up's
    // 确定 puts it there.
    int LookUpCode(const QString& code) override;

    QToolButton* SpeedButton1 = nullptr; // the quick look-up (part "Panel4") and its panel
    QFrame* Panel4 = nullptr;
    QLineEdit* mmEdit1 = nullptr;
    QLineEdit* mmEdit2 = nullptr;
    QLineEdit* mmEdit3 = nullptr;
    QComboBox* mmCb1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

    PeriodQueryPanel* Panel3;
    // The debt of a purchase on credit (欠款金额, price × quantity − what was paid, may be typed
    // over) and its hint: purchase entry only (a return owes nothing).
    NumberEdit* Qkje = nullptr;
    QLabel* MLabel14 = nullptr;

private:
    // What the entry panel holds.
    lines::Line EnteredLine() const;
    // The flow of Tab_Cgjh's lines under the purchase side's rule (purchase::Rules).
    lines::LineFlow lineFlow();
    // Adding, changing and deleting the lines.
    LineEntry m_lines;
    // Puts a product into the entry panel's boxes (category, name, 规格, code, in that order).
    void putProduct(const ProductKey& product);
    void buildScreen();
    void buildDebtBox();
    void buildLookupPanel();
    void buildListPart();
    void applyReturnLabels();
    void setTabOrder();

    // Replaces the items of a cascade box by the first column of the rows of sql; selects the
    // first item (raising the next step) when there is one.
    bool fillCascadeBox(QComboBox* box, const db::Statement& sql);
    // A text box's trimmed text.
    static QString boxText(const QComboBox* box);
};
