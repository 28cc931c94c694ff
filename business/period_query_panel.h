#pragma once

#include "db/dialect.h"
#include "store/list_filters.h"
#include "store/list_period.h"

#include <QDate>
#include <QFrame>
#include <QHash>

#include <array>

class DateEdit;
class LbButton;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QRadioButton;
class QVBoxLayout;

namespace db {
class Query;
struct Statement;
} // namespace db

// The pop-up query panel of the list screens: a period group (year, month, day, range or all
// time), a product group whose boxes fill one another from the purchase lines, a persons group
// (partner and owner), and the buttons 查询, 所有记录 and 关闭.
//
// Screens name the boxes their own way; the names and captions come in Names, with the groups
// the screen asks by: a group it does not ask by is not built, and its controls are null.
class PeriodQueryPanel : public QFrame {
    Q_OBJECT

public:
    using Mode = PeriodMode;
    enum class Group { Period, Product, Persons };

    struct Names {
        QString panel;                      // objectName of the panel
        QString title;                      // caption shown on the panel
        QString category, name, spec, code; // product boxes
        QString partner, owner;             // persons boxes; no owner box when owner is empty
        QString partnerLabel, ownerLabel;
        QString specLabel = QStringLiteral("规格(型号颜色口味)");
        // objectName of the title; "<panel>_title" when empty.
        QString titleName = {};
        // The period group: the mode buttons (year, month, day, range, all time), the year and
        // month boxes and the two dates.
        std::array<QString, 5> modes = {QStringLiteral("rb1"), QStringLiteral("rb2"),
                                        QStringLiteral("rb3"), QStringLiteral("rb4"),
                                        QStringLiteral("rb5")};
        QString year = QStringLiteral("cbyear");
        QString month = QStringLiteral("cbmos");
        QString from = QStringLiteral("dt1");
        QString to = QStringLiteral("dt2");
        // The buttons 查询, 所有记录 and 关闭; no 所有记录 when all is empty, no 关闭 when close
        // is (a panel that stays shown).
        QString query = QStringLiteral("LbButton9");
        QString all = QStringLiteral("LbButton10");
        QString close = QStringLiteral("LbButton8");
        // The groups built.
        bool periodGroup = true;
        bool productGroup = true;
        bool personsGroup = true;

        // The boxes named DBComboBoxEh<first> to DBComboBoxEh<first + 5>: category, name,
        // 规格, code, partner and owner.
        static Names numbered(const QString& panel, const QString& title, int firstBox,
                              const QString& partnerLabel, const QString& ownerLabel);
    };

    PeriodQueryPanel(const Names& names, QWidget* parent);

    // The caption shown on the panel.
    void setTitle(const QString& title);
    // Shows or hides one of the three groups (one that was built).
    void setGroupVisible(Group group, bool visible);
    // The caption before a box of the product or persons group.
    void setFieldLabel(QWidget* box, const QString& text);
    // Adds a screen's own option (a check box) below the groups, above the buttons. The panel
    // takes ownership.
    void addOption(QWidget* option);
    // Puts a screen's own filter content below the title, above the buttons (screens that
    // search in another way build none of the groups). The panel takes ownership.
    void setFilterContent(QWidget* content);

    Mode mode() const;
    void setMode(Mode mode);

    // A period as chosen on the panel: the mode, the year and month as typed, the dates.
    using Period = ListPeriod;
    Period period() const;
    // Chooses a period: its mode first (a day or a range presets the dates), then the year and
    // month as given and the dates that are valid.
    void setPeriod(const Period& period);

    // The date condition of a period over a date column (PeriodCondition).
    static QString conditionOf(const db::SqlDialect& dialect, const Period& period,
                               const QString& dateColumn) {
        return PeriodCondition(dialect, period, dateColumn);
    }
    // The condition of the period chosen on the panel.
    QString periodCondition(const db::SqlDialect& dialect, const QString& dateColumn) const {
        return conditionOf(dialect, period(), dateColumn);
    }

    // The product and persons boxes as typed (empty for a group that was not built).
    ListFilters filters() const;

    // Opening: year and month preset to now, dates preset; shows or hides the panel.
    void toggle();
    // The year and month boxes preset to the month of a date (a docked panel does this once,
    // when its screen is created).
    void presetMonth(const QDate& date);

    // Product cascade of the boxes, run on the given query.
    void setLookupQuery(db::Query* query) { m_lookup = query; }
    void categoryChanged();
    void nameChanged();
    void specChanged();

    // Hide the panel when the focus moves to another control of the same window.
    void setHideOnFocusLeave(bool hide);

    // The period group.
    QRadioButton* rb1 = nullptr;
    QRadioButton* rb2 = nullptr;
    QRadioButton* rb3 = nullptr;
    QRadioButton* rb4 = nullptr;
    QRadioButton* rb5 = nullptr;
    QComboBox* cbyear = nullptr;
    QComboBox* cbmos = nullptr;
    DateEdit* dt1 = nullptr;
    DateEdit* dt2 = nullptr;
    // The product group.
    QComboBox* categoryBox = nullptr;
    QComboBox* nameBox = nullptr;
    QComboBox* specBox = nullptr;
    QComboBox* codeBox = nullptr;
    // The persons group.
    QComboBox* partnerBox = nullptr;
    QComboBox* ownerBox = nullptr;  // none when the panel was built without one
    LbButton* LbButton9;            // 查询
    LbButton* LbButton10 = nullptr; // 所有记录, none when the panel was built without it
    LbButton* LbButton8 = nullptr;  // 关闭, none on a panel that stays shown

private:
    void applyMode();
    void buildPeriodGroup(const Names& names);
    void buildProductGroup(const Names& names);
    void buildPersonsGroup(const Names& names);
    // A box of the product or persons group, with its caption before it.
    QComboBox* addField(QGridLayout* layout, const QString& name, const QString& label, int row,
                        int column);

    QLabel* m_title;
    QGroupBox* m_periodGroup = nullptr;
    QGroupBox* m_productGroup = nullptr;
    QGroupBox* m_personsGroup = nullptr;
    QVBoxLayout* m_layout;
    QLabel* m_chooseLabel = nullptr;
    QLabel* m_yearLabel = nullptr;
    QLabel* m_monthLabel = nullptr;
    QLabel* m_fromLabel = nullptr;
    QLabel* m_toLabel = nullptr;
    QHash<QWidget*, QLabel*> m_fieldLabels;
    db::Query* m_lookup = nullptr;
    bool m_hideOnFocusLeave = false;
};
