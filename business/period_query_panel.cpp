#include "business/period_query_panel.h"

#include "business/Public_Unit_mb.h"
#include "business/combo_fill.h"
#include "db/query.h"
#include "db/sql_error.h"
#include "db/sql_text.h"
#include "platform/widgets/date_edit.h"
#include "platform/widgets/lb_button.h"
#include "shell/message_boxes.h"
#include "store/product_lookups.h"
#include "store/sql_values.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QComboBox* makeBox(QWidget* parent, const QString& name) {
    return NewTypingBox(parent, name, 130);
}

// A year or month of the period group: digits only, blanks around them trimmed, quoted.
QString periodNumber(const QString& typed) {
    const QString text = typed.trimmed();
    const bool digits = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    if (!digits)
        throw db::SqlError(QStringLiteral("invalid input syntax for a number: \"%1\"").arg(text));
    return db::quoted(text);
}

} // namespace

PeriodQueryPanel::Names PeriodQueryPanel::Names::numbered(const QString& panel,
                                                          const QString& title, int firstBox,
                                                          const QString& partnerLabel,
                                                          const QString& ownerLabel) {
    auto box = [firstBox](int offset) {
        return QStringLiteral("DBComboBoxEh") + QString::number(firstBox + offset);
    };
    Names names;
    names.panel = panel;
    names.title = title;
    names.category = box(0);
    names.name = box(1);
    names.spec = box(2);
    names.code = box(3);
    names.partner = box(4);
    names.owner = box(5);
    names.partnerLabel = partnerLabel;
    names.ownerLabel = ownerLabel;
    return names;
}

PeriodQueryPanel::PeriodQueryPanel(const Names& names, QWidget* parent)
    : QFrame(parent) {
    setObjectName(names.panel);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);

    m_title = new QLabel(names.title, this);
    m_title->setObjectName(names.titleName.isEmpty() ? names.panel + QStringLiteral("_title")
                                                     : names.titleName);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    m_title->setFont(titleFont);

    m_layout = new QVBoxLayout(this);
    m_layout->addWidget(m_title);
    if (names.periodGroup)
        buildPeriodGroup(names);
    if (names.productGroup)
        buildProductGroup(names);
    if (names.personsGroup)
        buildPersonsGroup(names);

    LbButton9 = new LbButton(QStringLiteral("查询"), this);
    LbButton9->setObjectName(names.query);
    if (!names.all.isEmpty()) {
        LbButton10 = new LbButton(QStringLiteral("所有记录"), this);
        LbButton10->setObjectName(names.all);
    }
    if (!names.close.isEmpty()) {
        LbButton8 = new LbButton(QStringLiteral("关闭"), this);
        LbButton8->setObjectName(names.close);
        LbButton8->setClickHandler([this] {
            hide();
            return true;
        });
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(LbButton9);
    if (LbButton10)
        buttons->addWidget(LbButton10);
    if (LbButton8)
        buttons->addWidget(LbButton8);

    m_layout->addLayout(buttons);

    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (m_hideOnFocusLeave && isVisible() && now && !isAncestorOf(now) &&
            now->window() == window())
            hide();
    });

    applyMode();
    hide();
}

void PeriodQueryPanel::buildPeriodGroup(const Names& names) {
    auto* period = m_periodGroup = new QGroupBox(QStringLiteral("按时间查询记录"), this);
    rb1 = new QRadioButton(QStringLiteral("按年查询"), period);
    rb2 = new QRadioButton(QStringLiteral("按月查询"), period);
    rb3 = new QRadioButton(QStringLiteral("按日查询"), period);
    rb4 = new QRadioButton(QStringLiteral("按任意时间段查询"), period);
    rb5 = new QRadioButton(QStringLiteral("所有时间"), period);
    rb1->setObjectName(names.modes[0]);
    rb2->setObjectName(names.modes[1]);
    rb3->setObjectName(names.modes[2]);
    rb4->setObjectName(names.modes[3]);
    rb5->setObjectName(names.modes[4]);
    rb5->setChecked(true);
    m_chooseLabel = new QLabel(QStringLiteral("请选择(必填)"), period);
    cbyear = makeBox(period, names.year);
    cbyear->setMinimumWidth(70);
    m_yearLabel = new QLabel(QStringLiteral("年"), period);
    cbmos = makeBox(period, names.month);
    cbmos->setMinimumWidth(50);
    for (int m = 1; m <= 12; ++m)
        cbmos->addItem(QString::number(m));
    m_monthLabel = new QLabel(QStringLiteral("月"), period);
    m_fromLabel = new QLabel(QStringLiteral("从"), period);
    dt1 = new DateEdit(QDate::currentDate(), period);
    dt1->setObjectName(names.from);
    m_toLabel = new QLabel(QStringLiteral("到"), period);
    dt2 = new DateEdit(QDate::currentDate(), period);
    dt2->setObjectName(names.to);
    auto* periodLayout = new QGridLayout(period);
    periodLayout->addWidget(rb1, 0, 0);
    periodLayout->addWidget(rb2, 0, 1);
    periodLayout->addWidget(rb3, 0, 2);
    periodLayout->addWidget(rb4, 0, 3);
    periodLayout->addWidget(rb5, 0, 4);
    auto* inputs = new QHBoxLayout;
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_chooseLabel, cbyear, m_yearLabel, cbmos, m_monthLabel,
                                         m_fromLabel, dt1, m_toLabel, dt2})
        inputs->addWidget(w);
    inputs->addStretch();
    periodLayout->addLayout(inputs, 1, 0, 1, 5);
    m_layout->addWidget(period);
    for (QRadioButton* rb : {rb1, rb2, rb3, rb4, rb5})
        connect(rb, &QRadioButton::clicked, this, [this] { applyMode(); });
}

void PeriodQueryPanel::buildProductGroup(const Names& names) {
    auto* product = m_productGroup = new QGroupBox(QStringLiteral("按商品内容查询记录"), this);
    categoryBox = makeBox(product, names.category);
    nameBox = makeBox(product, names.name);
    specBox = makeBox(product, names.spec);
    codeBox = makeBox(product, names.code);
    auto* productLayout = new QGridLayout(product);
    productLayout->addWidget(addFieldLabel(categoryBox, QStringLiteral("商品大类(必填)"), product),
                             0, 0);
    productLayout->addWidget(categoryBox, 0, 1);
    productLayout->addWidget(addFieldLabel(nameBox, QStringLiteral("商品名称(必填)"), product), 0,
                             2);
    productLayout->addWidget(nameBox, 0, 3);
    productLayout->addWidget(addFieldLabel(specBox, names.specLabel, product), 1, 0);
    productLayout->addWidget(specBox, 1, 1);
    productLayout->addWidget(addFieldLabel(codeBox, QStringLiteral("商品编码(必填）"), product), 1,
                             2);
    productLayout->addWidget(codeBox, 1, 3);
    m_layout->addWidget(product);
    connect(categoryBox, &QComboBox::currentTextChanged, this,
            [this] { RunHandler(this, [this] { categoryChanged(); }); });
    connect(nameBox, &QComboBox::currentTextChanged, this,
            [this] { RunHandler(this, [this] { nameChanged(); }); });
    connect(specBox, &QComboBox::currentTextChanged, this,
            [this] { RunHandler(this, [this] { specChanged(); }); });
}

void PeriodQueryPanel::buildPersonsGroup(const Names& names) {
    auto* persons = m_personsGroup = new QGroupBox(QStringLiteral("按人员查询记录"), this);
    partnerBox = makeBox(persons, names.partner);
    auto* personsLayout = new QGridLayout(persons);
    personsLayout->addWidget(addFieldLabel(partnerBox, names.partnerLabel, persons), 0, 0);
    personsLayout->addWidget(partnerBox, 0, 1);
    if (!names.owner.isEmpty()) {
        ownerBox = makeBox(persons, names.owner);
        personsLayout->addWidget(addFieldLabel(ownerBox, names.ownerLabel, persons), 0, 2);
        personsLayout->addWidget(ownerBox, 0, 3);
    }
    m_layout->addWidget(persons);
}

void PeriodQueryPanel::setTitle(const QString& title) {
    m_title->setText(title);
}

QLabel* PeriodQueryPanel::addFieldLabel(QWidget* box, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(box->objectName() + QStringLiteral("_label"));
    m_fieldLabels.insert(box, label);
    return label;
}

void PeriodQueryPanel::setFieldLabel(QWidget* box, const QString& text) {
    if (QLabel* label = m_fieldLabels.value(box))
        label->setText(text);
}

QGroupBox* PeriodQueryPanel::groupOf(Group group) const {
    switch (group) {
    case Group::Period:
        return m_periodGroup;
    case Group::Product:
        return m_productGroup;
    case Group::Persons:
        break;
    }
    return m_personsGroup;
}

void PeriodQueryPanel::setGroupVisible(Group group, bool visible) {
    if (QGroupBox* box = groupOf(group))
        box->setVisible(visible);
}

void PeriodQueryPanel::addOption(QWidget* option) {
    option->setParent(this);
    // The buttons' row is the last item of the layout.
    m_layout->insertWidget(m_layout->count() - 1, option);
    option->show();
}

void PeriodQueryPanel::setFilterContent(QWidget* content) {
    content->setParent(this);
    // Below the title, above the buttons.
    m_layout->insertWidget(1, content);
    content->show();
}

void PeriodQueryPanel::setHideOnFocusLeave(bool hide) {
    m_hideOnFocusLeave = hide;
}

PeriodQueryPanel::Mode PeriodQueryPanel::mode() const {
    if (!m_periodGroup)
        return Mode::AllTime;
    if (rb1->isChecked())
        return Mode::Year;
    if (rb2->isChecked())
        return Mode::Month;
    if (rb3->isChecked())
        return Mode::Day;
    if (rb4->isChecked())
        return Mode::Range;
    return Mode::AllTime;
}

void PeriodQueryPanel::setMode(Mode mode) {
    if (!m_periodGroup)
        return;
    QRadioButton* buttons[] = {rb1, rb2, rb3, rb4, rb5};
    buttons[int(mode)]->setChecked(true);
    applyMode();
}

void PeriodQueryPanel::applyMode() {
    if (!m_periodGroup)
        return;
    const Mode m = mode();
    m_chooseLabel->setVisible(m != Mode::AllTime);
    cbyear->setVisible(m == Mode::Year || m == Mode::Month);
    m_yearLabel->setVisible(m == Mode::Month);
    cbmos->setVisible(m == Mode::Month);
    m_monthLabel->setVisible(m == Mode::Month);
    dt1->setVisible(m == Mode::Day || m == Mode::Range);
    m_fromLabel->setVisible(m == Mode::Range);
    dt2->setVisible(m == Mode::Range);
    m_toLabel->setVisible(m == Mode::Range);
    if (m == Mode::Day)
        dt1->setDate(QDate::currentDate());
    else if (m == Mode::Range)
        dt1->setDate(QDate::currentDate().addDays(-30));
}

PeriodQueryPanel::Period PeriodQueryPanel::period() const {
    if (!m_periodGroup)
        return {};
    return {mode(), cbyear->currentText(), cbmos->currentText(), dt1->date(), dt2->date()};
}

void PeriodQueryPanel::setPeriod(const Period& period) {
    if (!m_periodGroup)
        return;
    setMode(period.mode);
    cbyear->setEditText(period.year);
    cbmos->setEditText(period.month);
    if (period.from.isValid())
        dt1->setDate(period.from);
    if (period.to.isValid())
        dt2->setDate(period.to);
}

QString PeriodQueryPanel::conditionOf(const db::SqlDialect& d, const Period& period,
                                      const QString& dateColumn) {
    using Part = db::SqlDialect::DatePart;
    switch (period.mode) {
    case Mode::Year:
        return QStringLiteral(" and  ") +
               d.datePartEquals(Part::Year, dateColumn, periodNumber(period.year));
    case Mode::Month:
        return QStringLiteral(" and  ") +
               d.datePartEquals(Part::Month, dateColumn, periodNumber(period.month)) +
               QStringLiteral(" and  ") +
               d.datePartEquals(Part::Year, dateColumn, periodNumber(period.year));
    case Mode::Day:
        return QStringLiteral(" and ") + dateColumn + QLatin1Char('=') + DateSql(period.from);
    case Mode::Range:
        return QStringLiteral(" and ") + dateColumn + QStringLiteral(">=") + DateSql(period.from) +
               QStringLiteral(" and ") + dateColumn + QStringLiteral("<=") + DateSql(period.to);
    case Mode::AllTime:
        break;
    }
    return {};
}

void PeriodQueryPanel::presetMonth(const QDate& date) {
    if (!m_periodGroup)
        return;
    cbyear->setEditText(date.toString(QStringLiteral("yyyy")));
    cbmos->setEditText(date.toString(QStringLiteral("MM")));
}

ListFilters PeriodQueryPanel::filters() const {
    auto text = [](const QComboBox* box) { return box ? box->currentText() : QString(); };
    return {text(categoryBox), text(nameBox),    text(specBox),
            text(codeBox),     text(partnerBox), text(ownerBox)};
}

void PeriodQueryPanel::toggle() {
    const QDate today = QDate::currentDate();
    if (m_periodGroup) {
        presetMonth(today);
        dt1->setDate(dt1->isVisibleTo(this) && dt2->isVisibleTo(this) ? today.addDays(-30) : today);
        dt2->setDate(today);
    }
    if (isVisible()) {
        hide();
    } else {
        show();
        raise();
    }
}

void PeriodQueryPanel::fillBox(QComboBox* box, const db::Statement& sql) {
    Q_ASSERT(m_lookup);
    const QStringList items = m_lookup->column(sql);
    SetItemsQuietly(box, items);
    if (box == specBox)
        Q_EMIT specsFilled(items);
    if (!items.isEmpty())
        box->setCurrentIndex(0);
}

void PeriodQueryPanel::categoryChanged() {
    const QString category = categoryBox->currentText().trimmed();
    if (category.isEmpty() || !m_lookup)
        return;
    fillBox(nameBox, ProductNamesSql(category));
}

void PeriodQueryPanel::nameChanged() {
    const QString name = nameBox->currentText().trimmed();
    if (name.isEmpty() || !m_lookup)
        return;
    fillBox(specBox, ProductSpecsSql(name));
}

void PeriodQueryPanel::specChanged() {
    const QString spec = specBox->currentText().trimmed();
    if (spec.isEmpty() || !m_lookup)
        return;
    fillBox(codeBox, NewestCodeOfSpecSql(spec));
}
