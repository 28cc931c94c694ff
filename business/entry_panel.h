#pragma once

#include <QHash>
#include <QWidget>

class NumberEdit;
class QGridLayout;
class QLabel;

// The entry panel of a screen (Panel1): controls with their labels on a grid of label and
// control columns, and the line total that follows price and quantity.
class EntryPanel : public QWidget {
    Q_OBJECT

public:
    explicit EntryPanel(QWidget* parent);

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

private:
    QGridLayout* m_layout;
    QHash<QWidget*, QLabel*> m_labels;
    NumberEdit* m_price = nullptr;
    NumberEdit* m_quantity = nullptr;
    NumberEdit* m_total = nullptr;
    LineTotal m_lineTotal = LineTotal::Full;
};
