#pragma once

#include "business/line_screen.h"

class PeriodQueryPanel;
class QFrame;
class QLineEdit;
class QPushButton;
class QToolButton;

// Purchase entry: goods bought from a supplier, one product per line of Tab_Cgjh. The same
// screen in return mode (DocKind "退货", see TFrm_Cgth) records goods sent back.
//
// The line screen (LineScreen) of the purchase side: its entry panel, the cascade of its
// product boxes with the last purchase price, and the quick look-up of a code.
class TFrm_Cgjh : public LineScreen {
    Q_OBJECT

public:
    explicit TFrm_Cgjh(const LoginState& login, QWidget* parent = nullptr);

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

protected:
    // Return mode passes its kind before the screen is built; a screen built on this one passes
    // its partner kind and the parts it has.
    TFrm_Cgjh(const LoginState& login, const QString& docKind, QWidget* parent,
              const QString& partnerKind = {}, const ScreenParts& parts = {});

    void FormShow() override;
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

    // The query panel. The debt of a purchase on credit (Qkje, may be typed over) and its hint
    // are purchase entry's only: a return owes nothing.
    PeriodQueryPanel* Panel3;

private:
    ProductKey EnteredProduct() const override;
    // Puts a product into the entry panel's boxes (category, name, 规格, code, in that order).
    void putProduct(const ProductKey& product);
    void buildScreen();
    void buildLookupPanel();
    void setTabOrder();

    // A step of the cascade: the items of the next box are the rows that the statement made of
    // this box's trimmed text reads (none for an empty box), the text typed into the next box
    // kept; the first item selected raises the next step.
    void fillCascadeBox(const QComboBox* from, QComboBox* box,
                        db::Statement (*statementOf)(const QString& text));
    // A text box's trimmed text.
    static QString boxText(const QComboBox* box);
};
