#pragma once

#include "business/line_screen.h"

#include <QFrame>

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
// The line screen (LineScreen) of the sales side: its entry panel, the code and lookup panel
// look-ups, the customer's last price and the stock.
class Tfrm_xsch : public LineScreen {
    Q_OBJECT

public:
    explicit Tfrm_xsch(const LoginState& login, QWidget* parent = nullptr);

    // The line type of the current mode: "销售退库" in return mode, else "销售出库".
    QString LineType() const { return LineKind(); }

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
    virtual void DBGridEh1CellClick();

    // The computed stock of the entered product into the stock field.
    void ShowProductStock();

protected:
    // For the return screen and the screens built on this one: the mode is fixed before the
    // screen opens its list, and parts are what the derived screen has (the sales entry has its
    // own product look-up, not the purchase category, name and code boxes).
    Tfrm_xsch(const LoginState& login, QWidget* parent, const QString& docKind,
              const ScreenParts& parts = {});

    bool eventFilter(QObject* watched, QEvent* event) override;
    // Scanner entry: the code look-up (Edit1Change) completed for the code entered.
    int LookUpCode(const QString& code) override;
    // Creation: the owner list, then the line screen's.
    void FormCreate() override;

    QLineEdit* Edit1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    NumberEdit* DBNumberEditEh2 = nullptr;

    QFrame* Panel3 = nullptr;
    QComboBox* DBComboBoxEh7 = nullptr;
    QComboBox* DBComboBoxEh8 = nullptr;
    QComboBox* DBComboBoxEh9 = nullptr;
    QComboBox* DBComboBoxEh10 = nullptr;
    QPushButton* BitBtn1 = nullptr;

    PeriodQueryPanel* Panel4;

private:
    ProductKey EnteredProduct() const override;
    void buildEntryPanel();
    void buildLookupPanel();
    void fillSpecList(const QStringList& specs, const QString& text);
    QStringList specsOf(const QString& name, const QString& code);
};
