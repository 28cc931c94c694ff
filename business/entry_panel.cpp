#include "business/entry_panel.h"

#include "platform/widgets/number_edit.h"

#include <QGridLayout>
#include <QLabel>

#include <cmath>

EntryPanel::EntryPanel(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QGridLayout(this)) {
    setObjectName(QStringLiteral("Panel1"));
    m_layout->setContentsMargins(8, 8, 8, 4);
    m_layout->setHorizontalSpacing(8);
    m_layout->setVerticalSpacing(6);
    for (int column : {1, 3, 5, 7})
        m_layout->setColumnStretch(column, 1);
}

QLabel* EntryPanel::add(QWidget* control, const QString& label, int row, int column,
                        int columnSpan) {
    auto* caption = new QLabel(label, this);
    caption->setObjectName(QStringLiteral("Label_") + control->objectName());
    caption->setBuddy(control);
    m_labels.insert(control, caption);
    m_layout->addWidget(caption, row, column, Qt::AlignRight | Qt::AlignVCenter);
    m_layout->addWidget(control, row, column + 1, 1, 2 * columnSpan - 1);
    return caption;
}

void EntryPanel::move(QWidget* control, int row, int column, int columnSpan) {
    QLabel* label = labelOf(control);
    m_layout->removeWidget(control);
    if (label) {
        m_layout->removeWidget(label);
        m_layout->addWidget(label, row, column, Qt::AlignRight | Qt::AlignVCenter);
    }
    m_layout->addWidget(control, row, column + 1, 1, 2 * columnSpan - 1);
}

void EntryPanel::move(QWidget* control, const QString& label, int row, int column, int columnSpan) {
    setLabelText(control, label);
    move(control, row, column, columnSpan);
}

void EntryPanel::setLabelText(QWidget* control, const QString& text) {
    if (QLabel* label = labelOf(control))
        label->setText(text);
}

void EntryPanel::hideControl(QWidget* control) {
    control->hide();
    if (QLabel* label = labelOf(control))
        label->hide();
}

void EntryPanel::setLineTotal(NumberEdit* price, NumberEdit* quantity, NumberEdit* total) {
    m_price = price;
    m_quantity = quantity;
    m_total = total;
    for (NumberEdit* editor : {price, quantity}) {
        connect(editor, &NumberEdit::valueChanged, this, [this] {
            if (m_lineTotal != LineTotal::Off)
                computeTotal();
        });
    }
    for (NumberEdit* editor : {price, quantity, total}) {
        connect(editor, &NumberEdit::focusEntered, this, [this, editor] {
            if (m_lineTotal == LineTotal::Full ||
                (m_lineTotal == LineTotal::OnChange && editor == m_quantity))
                computeTotal();
        });
    }
}

void EntryPanel::computeTotal() {
    const std::optional<double> price = m_price->value();
    const std::optional<double> quantity = m_quantity->value();
    if (!price || !quantity) {
        if (m_price->isEmpty() || m_quantity->isEmpty())
            m_total->clearValue();
        else
            m_total->setValue(0.0);
        return;
    }
    const double product = *price * *quantity;
    m_total->setValue(std::isfinite(product) ? product : 0.0);
}
