/*
 * Builds a hidden pop-up filter panel whose vertical layout holds a title, up to three optional
 * groups (period, product, persons) and a button row that always comes last. The period radio
 * buttons drive applyMode, which shows only the inputs the chosen mode needs and presets the
 * dates. The product boxes fill one another in a chain through FillNextBox, and only once
 * setLookupQuery has given a query. Screens read the choices back through period(),
 * periodCondition() and filters(). toggle() presets the dates and shows or hides the panel, and a
 * focus listener can hide it when the focus moves elsewhere in the same window.
 */
#include "business/period_query_panel.h"

#include "business/combo_fill.h"
#include "business/form_rows.h"
#include "platform/widgets/date_edit.h"
#include "platform/widgets/lb_button.h"
#include "shell/message_boxes.h"
#include "store/product_lookups.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Every product, persons, year and month box is made here, so all of them get the same
// NewTypingBox call with 130.
QComboBox* makeBox(QWidget* parent, const QString& name) {
    return NewTypingBox(parent, name, 130);
}

} // namespace

PeriodQueryPanel::Names PeriodQueryPanel::Names::numbered(const QString& panel,
                                                          const QString& title, int firstBox,
                                                          const QString& partnerLabel,
                                                          const QString& ownerLabel) {
    // Box names count up from firstBox: with firstBox 7, category is DBComboBoxEh7 and owner is
    // DBComboBoxEh12. The owner name is never empty here, so panels built this way always get an
    // owner box.
    auto box = [firstBox](int offset) {
        return QStringLiteral("DBComboBoxEh") + QString::number(firstBox + offset);
    };
    return {.panel = panel,
            .title = title,
            .category = box(0),
            .name = box(1),
            .spec = box(2),
            .code = box(3),
            .partner = box(4),
            .owner = box(5),
            .partnerLabel = partnerLabel,
            .ownerLabel = ownerLabel};
}

PeriodQueryPanel::PeriodQueryPanel(const Names& names, QWidget* parent)
    : QFrame(parent) {
    setObjectName(names.panel);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);

    // Uses the given titleName, or derives "<panel>_title" from the panel name when titleName is
    // empty.
    m_title = NewBoldLabel(this, names.titleName.isEmpty() ? names.panel + QStringLiteral("_title")
                                                           : names.titleName);
    m_title->setText(names.title);

    m_layout = new QVBoxLayout(this);
    m_layout->addWidget(m_title);
    // A group that is not asked for is not built, so its members stay null, and every period
    // method first checks m_periodGroup.
    if (names.periodGroup)
        buildPeriodGroup(names);
    if (names.productGroup)
        buildProductGroup(names);
    if (names.personsGroup)
        buildPersonsGroup(names);

    // The query button is always created. 所有记录 and 关闭 exist only when their names are given;
    // otherwise their pointers stay null, which the button row checks below.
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

    // The button row must be the layout's last item, because addOption inserts at count() - 1.
    m_layout->addLayout(buttons);

    // Hides the panel only when hiding is switched on, the panel is shown, and the focus lands on
    // a widget outside the panel but in the same top-level window. Focus moving to another window,
    // or to no widget, leaves it shown.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (m_hideOnFocusLeave && isVisible() && now && !isAncestorOf(now) &&
            now->window() == window())
            hide();
    });

    // Applied before hiding so that the default all-time mode starts with every year, month and
    // date input hidden.
    applyMode();
    hide();
}

void PeriodQueryPanel::buildPeriodGroup(const Names& names) {
    auto* period = m_periodGroup = new QGroupBox(QStringLiteral("按时间查询记录"), this);
    auto* periodLayout = new QGridLayout(period);
    // The array order must match the Mode values: mode() returns Mode(i) for index i, and
    // setMode() indexes these same buttons by int(mode).
    const char* captions[] = {"按年查询", "按月查询", "按日查询", "按任意时间段查询", "所有时间"};
    QRadioButton** buttons[] = {&rb1, &rb2, &rb3, &rb4, &rb5};
    for (int i = 0; i < 5; ++i) {
        auto* button = *buttons[i] = new QRadioButton(QString::fromUtf8(captions[i]), period);
        button->setObjectName(names.modes[i]);
        periodLayout->addWidget(button, 0, i);
        connect(button, &QRadioButton::clicked, this, [this] { applyMode(); });
    }
    // The panel starts in all-time mode.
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
    auto* inputs = new QHBoxLayout;
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_chooseLabel, cbyear, m_yearLabel, cbmos, m_monthLabel,
                                         m_fromLabel, dt1, m_toLabel, dt2})
        inputs->addWidget(w);
    inputs->addStretch();
    // The input row spans all five mode columns, under the buttons.
    periodLayout->addLayout(inputs, 1, 0, 1, 5);
    m_layout->addWidget(period);
}

void PeriodQueryPanel::buildProductGroup(const Names& names) {
    auto* product = m_productGroup = new QGroupBox(QStringLiteral("按商品内容查询记录"), this);
    auto* layout = new QGridLayout(product);
    categoryBox = addField(layout, names.category, QStringLiteral("商品大类(必填)"), 0, 0);
    nameBox = addField(layout, names.name, QStringLiteral("商品名称(必填)"), 0, 2);
    specBox = addField(layout, names.spec, names.specLabel, 1, 0);
    codeBox = addField(layout, names.code, QStringLiteral("商品编码(必填）"), 1, 2);
    m_layout->addWidget(product);
    // Chain: a category change fills the name box, a name change fills the spec box, and a spec
    // change fills the code box. A code change triggers nothing. Each handler runs through
    // RunHandler.
    connect(categoryBox, &QComboBox::currentTextChanged, this,
            [this] { RunHandler(this, [this] { categoryChanged(); }); });
    connect(nameBox, &QComboBox::currentTextChanged, this,
            [this] { RunHandler(this, [this] { nameChanged(); }); });
    connect(specBox, &QComboBox::currentTextChanged, this,
            [this] { RunHandler(this, [this] { specChanged(); }); });
}

void PeriodQueryPanel::buildPersonsGroup(const Names& names) {
    auto* persons = m_personsGroup = new QGroupBox(QStringLiteral("按人员查询记录"), this);
    auto* layout = new QGridLayout(persons);
    partnerBox = addField(layout, names.partner, names.partnerLabel, 0, 0);
    // Without an owner name, ownerBox stays null, and filters() then gives an empty owner.
    if (!names.owner.isEmpty())
        ownerBox = addField(layout, names.owner, names.ownerLabel, 0, 2);
    m_layout->addWidget(persons);
}

void PeriodQueryPanel::setTitle(const QString& title) {
    m_title->setText(title);
}

QComboBox* PeriodQueryPanel::addField(QGridLayout* layout, const QString& name,
                                      const QString& label, int row, int column) {
    // The caption and the box are parented to the group widget that owns the layout.
    QWidget* group = layout->parentWidget();
    auto* caption = new QLabel(label, group);
    caption->setObjectName(name + QStringLiteral("_label"));
    QComboBox* box = makeBox(group, name);
    // Remembers each box's caption so that setFieldLabel can rename it later. For a box not in the
    // map, value() returns null and nothing changes.
    m_fieldLabels.insert(box, caption);
    layout->addWidget(caption, row, column);
    layout->addWidget(box, row, column + 1);
    return box;
}

void PeriodQueryPanel::setFieldLabel(QWidget* box, const QString& text) {
    if (QLabel* label = m_fieldLabels.value(box))
        label->setText(text);
}

void PeriodQueryPanel::setGroupVisible(Group group, bool visible) {
    // Indexed in the Group enum's order. A group that was not built is null and is skipped.
    QGroupBox* groups[] = {m_periodGroup, m_productGroup, m_personsGroup};
    if (QGroupBox* box = groups[int(group)])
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

// With no period group, or with rb5 checked, the mode is AllTime.
PeriodQueryPanel::Mode PeriodQueryPanel::mode() const {
    if (!m_periodGroup)
        return Mode::AllTime;
    const QRadioButton* buttons[] = {rb1, rb2, rb3, rb4};
    for (int i = 0; i < 4; ++i) {
        if (buttons[i]->isChecked())
            return Mode(i);
    }
    return Mode::AllTime;
}

void PeriodQueryPanel::setMode(Mode mode) {
    if (!m_periodGroup)
        return;
    // Checking one button unchecks its siblings in the group. setChecked does not emit clicked, so
    // applyMode is called by hand.
    QRadioButton* buttons[] = {rb1, rb2, rb3, rb4, rb5};
    buttons[int(mode)]->setChecked(true);
    applyMode();
}

void PeriodQueryPanel::applyMode() {
    if (!m_periodGroup)
        return;
    // Year shows the year box. Month adds 年, the month box and 月. Day shows only dt1. Range shows
    // 从 dt1 到 dt2. The prompt label shows in every mode except AllTime. Day resets dt1 to today
    // and Range moves it 30 days back, while dt2 is left as it is.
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
    // With no period group, the result is a default-constructed Period.
    if (!m_periodGroup)
        return {};
    return {mode(), cbyear->currentText(), cbmos->currentText(), dt1->date(), dt2->date()};
}

void PeriodQueryPanel::setPeriod(const Period& period) {
    if (!m_periodGroup)
        return;
    // The mode goes first because applyMode overwrites dt1 for Day and Range. Valid dates given
    // afterwards replace those presets.
    setMode(period.mode);
    cbyear->setEditText(period.year);
    cbmos->setEditText(period.month);
    if (period.from.isValid())
        dt1->setDate(period.from);
    if (period.to.isValid())
        dt2->setDate(period.to);
}

void PeriodQueryPanel::presetMonth(const QDate& date) {
    if (!m_periodGroup)
        return;
    // Month text is zero-padded ("MM"), so a March date writes "03".
    cbyear->setEditText(date.toString(QStringLiteral("yyyy")));
    cbmos->setEditText(date.toString(QStringLiteral("MM")));
}

ListFilters PeriodQueryPanel::filters() const {
    // A box of a group that was not built is null and reads as an empty string.
    auto text = [](const QComboBox* box) { return box ? box->currentText() : QString(); };
    return {text(categoryBox), text(nameBox),    text(specBox),
            text(codeBox),     text(partnerBox), text(ownerBox)};
}

void PeriodQueryPanel::toggle() {
    const QDate today = QDate::currentDate();
    if (m_periodGroup) {
        presetMonth(today);
        // Runs on every toggle, hiding included. isVisibleTo(this) holds even while the panel is
        // hidden, so dt1 goes 30 days back only when both date edits belong to the layout (Range
        // mode); otherwise it is set to today.
        dt1->setDate(dt1->isVisibleTo(this) && dt2->isVisibleTo(this) ? today.addDays(-30) : today);
        dt2->setDate(today);
    }
    if (isVisible()) {
        hide();
    } else {
        show();
        // raise() puts the shown panel above sibling widgets that overlap it.
        raise();
    }
}

void PeriodQueryPanel::categoryChanged() {
    // With no lookup query set, the chain does nothing.
    if (m_lookup)
        FillNextBox(categoryBox, nameBox, *m_lookup, ProductNamesSql);
}

void PeriodQueryPanel::nameChanged() {
    if (m_lookup)
        FillNextBox(nameBox, specBox, *m_lookup, ProductSpecsSql);
}

void PeriodQueryPanel::specChanged() {
    if (m_lookup)
        FillNextBox(specBox, codeBox, *m_lookup, NewestCodeOfSpecSql);
}
