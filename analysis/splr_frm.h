#pragma once

#include "analysis/kcck_frm.h"

// 商品利润查看: for every product ever stocked in, its stock and stock value, its purchases and
// sales since records began and within a period, and the gross profit of both: the net amount
// sold less the net quantity sold at the average net purchase price over all dates. The stock
// view with its own statement and columns, no printing and no report design.
//
// The person filter reaches only the period's sales. A statement the database refuses (a year
// of letters) shows the database's message as the stock view does: the list stays empty, the
// status text and the query panel stay.
class Tfrm_splr : public Tfrm_kcck {
    Q_OBJECT

public:
    explicit Tfrm_splr(const LoginState& login, QWidget* parent = nullptr);
    ~Tfrm_splr() override;

protected:
    // For the screens built on this one, with the parts they have.
    Tfrm_splr(const LoginState& login, QWidget* parent, const ScreenParts& parts);

public:
    std::vector<GridColumn> ListColumns() const override;
    QString ListSqlOf(const StockQueryParts& parts) const override;

protected:
    QStringList PeriodFields() const override;
    // Those of this list, on the screens built on this one too.
    QStringList WholeNumberFields() const override {
        return SummedFields(Tfrm_splr::ListColumns());
    }
    bool HasStockWarnings() const override { return false; }
    // The person boxes reach only the sales lines here.
    ProductLedgerRequest::Persons LedgerPersons() const override {
        return ProductLedgerRequest::Persons::SalesOnly;
    }
    QString LedgerRight() const override { return QStringLiteral("商品利润"); }
};
