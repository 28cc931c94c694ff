#pragma once

#include "business/xsch_frm.h"
#include "store/product_lookups.h"
#include "store/stock_statements.h"

#include <QList>

#include <initializer_list>
#include <utility>
#include <vector>

class LbButton;
class StockWarningsView;

// 库存查看: for every product ever purchased, the stock computed from all purchase and sales
// lines, the cumulative quantities it comes from and the same four movements within a period.
// A read-only screen on the sales screen: it keeps the sales query panel (period, product and
// person filters), the title sorting and the export, hides the entry controls, and shows its
// own statement, columns and printed report, with a refresh button.
//
// The list stays empty until a query runs. Errors of the query reach the error box with the
// database's message; the list then stays empty and the query panel open.
class Tfrm_kcck : public Tfrm_xsch {
    Q_OBJECT

public:
    explicit Tfrm_kcck(const LoginState& login, QWidget* parent = nullptr);
    ~Tfrm_kcck() override;

protected:
    // For the screens built on this one, with the parts they have.
    Tfrm_kcck(const LoginState& login, QWidget* parent, const ScreenParts& parts);

public:
    bool LbButton9Click() override; // 查询: the stock query
    // 所有记录: every filter cleared ("只显示预警商品" too), then the query.
    bool LbButton4Click() override;
    bool LbButton5Click() override; // 打 印: kcbb.frf over the listed rows
    // 打印商品标签…: asks how many labels per product, then previews the labels of the
    // selected rows' products (analysis/product_labels.h).
    bool LabelButtonClick();
    // 盘点所选商品: a stock count of the selected rows' products (stockCountRequested).
    bool CountButtonClick();
    // 刷新: the query, then the list reopened with the same statement.
    virtual bool LbButton11Click();
    void DBGridEh1CellClick() override;
    // A double click or Enter on a row: the 明细账 of its product, with the period and person
    // boxes of the last query.
    void DBGridEh1DblClick() override;
    // Every product again, with only the warned ones listed ("只显示预警商品" checked).
    void ShowWarnedOnly();
    // The stock warnings of the list (none on the screens derived from this one).
    StockWarningsView* StockWarnings() const { return m_warnings; }
    void DBGridEh1TitleBtnClick(const QString& field) override;

    std::vector<GridColumn> ListColumns() const override;
    db::Statement QueryListSql() const override;
    // The pieces of the statement for the query panel's period and filters.
    StockQueryParts QueryParts() const;
    // The list's statement for some pieces.
    virtual QString ListSqlOf(const StockQueryParts& parts) const;
    // What 查询 reads: the query's statement, or on a large shop its two halves by product
    // (SplitByProduct), read side by side.
    QStringList QueryListParts() const;

    // The title of the grid column bound to a field without its band: the text after the
    // first "|", or empty for a title without one. The printed report's getgridcaption.
    QString GridCaptionTail(const QString& field) const;

    // How a quantity or amount is drawn: the value to the nearest whole number (a half to the
    // even neighbour), as plain digits with its sign; empty for 0 and for no value.
    static QString WholeNumberText(const QVariant& value);

Q_SIGNALS:
    // A stock count of these products was asked for.
    void stockCountRequested(const QList<ProductKey>& products);

protected:
    void FormCreate() override;
    void FormShow() override;

    // The product's four columns, then summed columns (field, title): how the lists begin.
    static std::vector<GridColumn>
    ProductColumns(std::initializer_list<std::pair<const char*, const char*>> summed);
    // The columns whose title follows the chosen period: "<band>|<period text><caption>", of
    // the band and caption of the list's title.
    virtual QStringList PeriodFields() const;
    // The numeric columns drawn as whole numbers: the summed columns of a list.
    virtual QStringList WholeNumberFields() const { return SummedFields(ListColumns()); }
    static QStringList SummedFields(const std::vector<GridColumn>& columns);
    // Retitles the period columns for the panel's period.
    void SetPeriodTitles();

    // Whether the list shows the stock warnings: rows at or below their minimum stock drawn in
    // the warning colour, the check box "只显示预警商品" and the minimum's right-click menu.
    virtual bool HasStockWarnings() const { return true; }

    // The lines the person boxes reach in the 明细账 (as in this screen's period columns), and
    // the right the 明细账 asks for (the right of this screen).
    virtual ProductLedgerRequest::Persons LedgerPersons() const {
        return ProductLedgerRequest::Persons::Both;
    }
    virtual QString LedgerRight() const { return QStringLiteral("库存查看"); }

    LbButton* LbButton11;
    LbButton* LabelButton = nullptr;
    LbButton* CountButton = nullptr;

private:
    void arrangeButtons();
    // All time, every product box empty, every product listed.
    void ClearFilters();

    StockWarningsView* m_warnings = nullptr;
    // The period and person boxes of the last query, which the 明细账 of a row takes.
    ListPeriod m_queriedPeriod;
    ListFilters m_queriedFilters;
};
