/*
 * Builds widget rows the screens reuse: a bold label, radio buttons set in a group box, and
 * caption-and-control pairs added to a box layout.
 */
#include "business/form_rows.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

QLabel* NewBoldLabel(QWidget* parent, const QString& name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QList<QRadioButton*> AddRadioRow(QGroupBox* box, std::initializer_list<RadioSpec> buttons) {
    // The row becomes the box's layout, so the box must not already have one.
    auto* row = new QHBoxLayout(box);
    QList<QRadioButton*> made;
    for (const RadioSpec& spec : buttons) {
        auto* button = new QRadioButton(spec.caption, box);
        button->setObjectName(QLatin1String(spec.name));
        row->addWidget(button);
        // Each button is returned and also written through spec.button, so every spec needs a
        // valid pointer.
        made << (*spec.button = button);
    }
    return made;
}

QList<QLabel*> AddLabelledRow(QBoxLayout* layout,
                              std::initializer_list<std::pair<QString, QWidget*>> controls) {
    QList<QLabel*> captions;
    for (const auto& [caption, control] : controls) {
        auto* label = new QLabel(caption, control->parentWidget());
        layout->addWidget(label);
        layout->addWidget(control, 1);
        captions << label;
    }
    return captions;
}
