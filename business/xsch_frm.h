#pragma once

#include "business/Public_Unit_mb.h"
#include "business/line_entry.h"
#include "platform/grid/grid_column.h"
#include "store/line_flow.h"
#include "store/sales_statements.h"

#include <QFrame>

#include <vector>

class PeriodQueryPanel;
class QLineEdit;
class QPushButton;
class QToolButton;

// 销售出货开单: one line of Tab_xsch per product sold. The product is found by its code (or in
// the product lookup panel) among the purchased products; the panel shows the product's stock,
// the customer's last price and the amount still owed on the line.
//
// DocKind "销售退库" puts every handler in return mode (Tfrm_xsth): the lines written are
// returns, and the lists show returns.
//
// The entry handlers live in xsch_frm.cpp; the list statements, the query panel and the report
// menus in xsch_list.cpp.
class Tfrm_xsch : public TMb_Public_Unit {
    Q_OBJECT

public:
    explicit Tfrm_xsch(const LoginState& login, QWidget* parent = nullptr);
    ~Tfrm_xsch() override;

    // The line type of the current mode: "销售退库" in return mode, else "销售出库".
    QString LineType() const;

    // Entry commands.
    bool LbButton1Click() override; // 增 加
    bool LbButton2Click() override; // 删 除
    bool LbButton3Click() override; // 修 改

    // List commands.
    bool LbButton7Click() override; // 导出Excel
    // The customer or supplier boxes read again, keeping what they show.
    void RefreshPartnerLists() override;
    // Look-ups of the entry panel.
    void Edit1Change();
    void SpeedButton1Click();
    void DBComboBoxEh7Change();
    void DBComboBoxEh8Change();
    void DBComboBoxEh9Change();
    void BitBtn1Click();
    void Panel3Exit();
    void DBComboBoxEh3Change();
    void DBComboBoxEh5Change();
    void sumdbChange();
    virtual void DBGridEh1CellClick();

    // The computed stock of the entered product into the stock field.
    void ShowProductStock();
    // The purchased categories into the lookup panel and the query panel.
    void LoadCategoryLists();

    // The report layout files of the current mode.
    QString PeriodReportFile() const override;
    QString DocumentReportFile() const override;
    // The list: the sales columns, all lines of the mode, the query panel's lines.
    std::vector<GridColumn> ListColumns() const override;
    db::Statement AllListSql() const override;
    db::Statement QueryListSql() const override;
    // The lines of the screen's type of one day (and of the user unless all may be seen).
    db::Statement DayListSql(const QDate& date) const override;

protected:
    // For the return screen and the screens built on this one: the mode is fixed before the
    // screen opens its list, and parts are what the derived screen has (the sales entry has its
    // own product look-up, not the purchase category, name and code boxes).
    Tfrm_xsch(const LoginState& login, QWidget* parent, const QString& docKind,
              const ScreenParts& parts = {});

    bool eventFilter(QObject* watched, QEvent* event) override;
    // Scanner entry: the code look-up (Edit1Change) completed for the code entered.
    int LookUpCode(const QString& code) override;
    // Creation: the owner and customer lists, today's lines and the category lists.
    void FormCreate() override;

    QLineEdit* Edit1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    NumberEdit* Qkje = nullptr; // the debt, shown and typed where the screen has it
    NumberEdit* DBNumberEditEh2 = nullptr;
    QLabel* MLabel14 = nullptr;

    QFrame* Panel3 = nullptr;
    QComboBox* DBComboBoxEh7 = nullptr;
    QComboBox* DBComboBoxEh8 = nullptr;
    QComboBox* DBComboBoxEh9 = nullptr;
    QComboBox* DBComboBoxEh10 = nullptr;
    QPushButton* BitBtn1 = nullptr;

    PeriodQueryPanel* Panel4;

    // The sales grid's columns; the return screen shows them under its own titles.
    static std::vector<GridColumn> SalesColumns(bool returnMode);

private:
    // What the entry panel holds.
    lines::Line EnteredLine() const;
    // The flow of Tab_xsch's lines under the sales side's rule (sales::Rules).
    lines::LineFlow lineFlow();
    // Adding, changing and deleting the lines.
    LineEntry m_lines;
    // The debt of the line: the editor's where the screen shows one, else the one computed.
    std::optional<double> debt() const;
    void setDebt(std::optional<double> value);
    void buildEntryPanel();
    void buildLookupPanel();
    void buildListPart();
    void fillSpecList(const QStringList& specs, const QString& text);
    QStringList specsOf(const QString& name, const QString& code);
    void showPopup(QWidget* panel, QWidget* below);

    std::optional<double> m_debt; // the debt of a screen without its editor
};
