#pragma once

#include "db/query.h"
#include "store/login_state.h"

#include <QDialog>

class QLineEdit;

// The company's own details printed on the purchase and sales forms: one row of
// tab_company_info.
class Tfrm_reprot : public QDialog {
    Q_OBJECT

public:
    explicit Tfrm_reprot(const LoginState& login, QWidget* parent = nullptr);

    void OkClick();
    void CancelClick();

private:
    QLineEdit* m_companyName = nullptr;
    QLineEdit* m_salesPhone = nullptr;
    QLineEdit* m_fax = nullptr;
    QLineEdit* m_address = nullptr;
    const LoginState m_login;
    db::Query m_query;
};
