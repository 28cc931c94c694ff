#pragma once

#include "business/screen_parts.h"

#include <QHash>
#include <QWidget>

class DateEdit;
class NumberEdit;
class QComboBox;
class QGridLayout;
class QLabel;
class QPlainTextEdit;
struct LoginState;

// The standard editors of the entry panel; each is there when the screen has it (by its
// objectName), else null.
struct EntryEditors {
    QComboBox* DBComboBoxEh1 = nullptr; // 商品大类
    QComboBox* DBComboBoxEh2 = nullptr; // 商品名称
    QComboBox* DBComboBoxEh3 = nullptr; // 规格
    QComboBox* DBComboBoxEh4 = nullptr; // 商品编码
    QComboBox* DBComboBoxEh5 = nullptr; // the partner
    QComboBox* DBComboBoxEh6 = nullptr; // the owner box: the logged-in user, hidden
    NumberEdit* djdb = nullptr;         // price
    NumberEdit* sldb = nullptr;         // quantity
    NumberEdit* sumdb = nullptr;        // the line total
    QPlainTextEdit* Memo1 = nullptr;    // 备注
    DateEdit* DBDateTimeEditEh1 = nullptr;
};

// The entry panel of a screen (Panel1): controls with their labels on a grid of label and
// control columns, and the line total that follows price and quantity.
class EntryPanel : public QWidget {
    Q_OBJECT

public:
    explicit EntryPanel(QWidget* parent);

    // Builds the standard editors the screen has, with their labels, at their places: the
    // product (category, name, 规格, code), price, quantity, total, partner, date, the owner
    // box and the remark; the total follows price and quantity. The owner box is hidden with
    // its label and takes no typed keys.
    EntryEditors buildEditors(const ScreenParts& parts);
    // The owner box gets the logged-in user as its only entry.
    void showOwner(const LoginState& login);

    QGridLayout* grid() const { return m_layout; }

    // Adds a control with its label (objectName "Label_<control>") at a grid position; the
    // control spans columnSpan label and control pairs.
    QLabel* add(QWidget* control, const QString& label, int row, int column, int columnSpan = 1);
    // Moves a control with its label to a grid position (and gives the label a new text).
    void move(QWidget* control, int row, int column, int columnSpan = 1);
    void move(QWidget* control, const QString& label, int row, int column, int columnSpan = 1);
    // The label shown before a control (none for a control added without one).
    QLabel* labelOf(QWidget* control) const { return m_labels.value(control); }
    void setLabelText(QWidget* control, const QString& text);
    // Hides a control with its label.
    void hideControl(QWidget* control);

    // When the line total (total := price × quantity; an empty editor gives an empty total)
    // is recomputed: never; when price or quantity change and when the quantity is entered; or
    // also when the price or the total is entered (the default).
    enum class LineTotal { Off, OnChange, Full };
    void setLineTotal(NumberEdit* price, NumberEdit* quantity, NumberEdit* total);
    void setLineTotalMode(LineTotal mode) { m_lineTotal = mode; }
    void computeTotal();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QGridLayout* m_layout;
    QHash<QWidget*, QLabel*> m_labels;
    NumberEdit* m_price = nullptr;
    NumberEdit* m_quantity = nullptr;
    NumberEdit* m_total = nullptr;
    LineTotal m_lineTotal = LineTotal::Full;
    QComboBox* m_owner = nullptr;
};
