#pragma once

#include <QList>
#include <QString>

#include <initializer_list>
#include <utility>

class QBoxLayout;
class QGroupBox;
class QLabel;
class QRadioButton;
class QWidget;

// Small builders of the rows the screens lay out again and again.

// A label of this objectName in bold type.
QLabel* NewBoldLabel(QWidget* parent, const QString& name);

// A radio button to make: where it goes, its objectName and its caption.
struct RadioSpec {
    QRadioButton** button;
    const char* name;
    QString caption;
};
// The radio buttons in a row of their own inside the box, in this order.
QList<QRadioButton*> AddRadioRow(QGroupBox* box, std::initializer_list<RadioSpec> buttons);

// Captions each before its control, added to the layout in this order; the controls stretch.
// Returns the captions.
QList<QLabel*> AddLabelledRow(QBoxLayout* layout,
                              std::initializer_list<std::pair<QString, QWidget*>> controls);
