/*
 * Builds the entry panel's grid of label and control pairs and keeps the line total in step with
 * price and quantity. buildEditors creates each editor the screen's parts name and places it
 * through add, which records its label in m_labels so that move, setLabelText and hideControl can
 * find it later. setLineTotal wires price, quantity and total to computeTotal, which m_lineTotal
 * gates. The owner box is hidden and key-filtered by eventFilter, and showOwner fills it once
 * buildEditors has set m_owner.
 */
#include "business/entry_panel.h"

#include "business/combo_fill.h"
#include "platform/widgets/date_edit.h"
#include "platform/widgets/number_edit.h"
#include "store/login_state.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>

#include <cmath>

EntryPanel::EntryPanel(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QGridLayout(this)) {
    setObjectName(QStringLiteral("Panel1"));
    m_layout->setContentsMargins(8, 8, 8, 4);
    m_layout->setHorizontalSpacing(8);
    m_layout->setVerticalSpacing(6);
    // Label columns are 0, 2, 4 and 6 and control columns 1, 3, 5 and 7, so only the controls take
    // up extra width.
    for (int column : {1, 3, 5, 7})
        m_layout->setColumnStretch(column, 1);
}

EntryEditors EntryPanel::buildEditors(const ScreenParts& parts) {
    // Each editor the screen has, made and placed with its label; none for the others.
    auto place = [&](const char* name, auto make, const char* label, int row, int column,
                     int span = 1) {
        using Editor = std::remove_pointer_t<decltype(make())>;
        // A screen without this part gets a null pointer of the editor's own type, so the
        // EntryEditors field stays null and later code must test it.
        if (!parts.has(name))
            return static_cast<Editor*>(nullptr);
        Editor* editor = make();
        editor->setObjectName(QLatin1String(name));
        // The control must be named before add runs, because add derives the label's objectName
        // from it.
        add(editor, QString::fromUtf8(label), row, column, span);
        return editor;
    };
    auto combo = [this](bool editable = true) {
        // Editable boxes come from NewTypingBox; editable false gives a plain QComboBox, which is
        // used for the owner box.
        QComboBox* box = editable ? NewTypingBox(this, {}) : new QComboBox(this);
        box->setMinimumWidth(120);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        return box;
    };
    auto number = [this] {
        auto* edit = new NumberEdit(this);
        edit->setMinimumWidth(100);
        return edit;
    };
    EntryEditors e;
    // The category list is the screen's (the purchase screen loads the categories used).
    e.DBComboBoxEh1 = place("DBComboBoxEh1", combo, "商品大类(必填)", 0, 0);
    e.DBComboBoxEh2 = place("DBComboBoxEh2", combo, "商品名称(必填)", 0, 2);
    e.DBComboBoxEh3 = place("DBComboBoxEh3", combo, "规格(型号颜色)", 0, 4);
    e.DBComboBoxEh4 = place("DBComboBoxEh4", combo, "商品编码(必填）", 0, 6);
    e.djdb = place("djdb", number, "进货单价(必填)", 1, 0);
    e.sldb = place("sldb", number, "进货数量(必填)", 1, 2);
    e.sumdb = place("sumdb", number, "合计", 1, 4);
    e.DBComboBoxEh5 = place("DBComboBoxEh5", combo, "供货商", 1, 6);
    e.DBDateTimeEditEh1 = place(
        "DBDateTimeEditEh1", [this] { return new DateEdit(QDate::currentDate(), this); },
        "进货日期", 2, 0);
    e.DBComboBoxEh6 = place(
        "DBComboBoxEh6", [&] { return combo(false); }, "进货人", 2, 2);
    e.Memo1 = place(
        "Memo1", [this] { return new QPlainTextEdit(this); }, "备注", 2, 4, 3);
    // Quantity starts at 1 so that a price entered alone already gives a total of price × 1.
    if (e.sldb)
        e.sldb->setValue(1.0);
    if (e.Memo1) {
        e.Memo1->setTabChangesFocus(true);
        e.Memo1->setFixedHeight(48);
    }
    // The total is wired only when all three editors exist; otherwise m_price, m_quantity and
    // m_total stay null and computeTotal must not be called.
    if (e.djdb && e.sldb && e.sumdb)
        setLineTotal(e.djdb, e.sldb, e.sumdb);
    // hideControl is used so the owner's label, registered by add, is hidden along with it.
    m_owner = e.DBComboBoxEh6;
    if (m_owner) {
        hideControl(m_owner);
        m_owner->installEventFilter(this);
    }
    return e;
}

void EntryPanel::showOwner(const LoginState& login) {
    if (!m_owner)
        return;
    m_owner->clear();
    m_owner->addItem(login.CurUserNo + QLatin1Char('(') + login.CurUserName + QLatin1Char(')'));
    m_owner->setCurrentIndex(0);
}

bool EntryPanel::eventFilter(QObject* watched, QEvent* event) {
    // The owner box takes no typed keys.
    if (watched == m_owner && event->type() == QEvent::KeyPress &&
        !static_cast<QKeyEvent*>(event)->text().isEmpty())
        return true;
    return QWidget::eventFilter(watched, event);
}

QLabel* EntryPanel::add(QWidget* control, const QString& label, int row, int column,
                        int columnSpan) {
    auto* caption = new QLabel(label, this);
    caption->setObjectName(QStringLiteral("Label_") + control->objectName());
    caption->setBuddy(control);
    // If the same control is added twice, the hash keeps only the newer label.
    m_labels.insert(control, caption);
    m_layout->addWidget(caption, row, column, Qt::AlignRight | Qt::AlignVCenter);
    // A span of n pairs covers 2n − 1 grid columns: span 1 covers one column, span 3 (Memo1)
    // covers five.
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
    // On entering an editor, Full recomputes for all three, OnChange only for the quantity, and
    // Off for none.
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
    // An editor that is not empty but gives no value sets the total to 0; an empty editor clears
    // it.
    if (!price || !quantity) {
        if (m_price->isEmpty() || m_quantity->isEmpty())
            m_total->clearValue();
        else
            m_total->setValue(0.0);
        return;
    }
    // An overflowing product such as 1e200 × 1e200 is not finite and is shown as 0.
    const double product = *price * *quantity;
    m_total->setValue(std::isfinite(product) ? product : 0.0);
}
