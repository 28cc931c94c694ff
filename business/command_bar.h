#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <initializer_list>

class LbButton;
class QHBoxLayout;
class QWidget;

// The family's buttons of the row; each is there when the screen has it (by its objectName).
struct CommandButtons {
    LbButton* LbButton1 = nullptr;    // 增 加
    LbButton* LbButton2 = nullptr;    // 删 除
    LbButton* LbButton3 = nullptr;    // 修 改
    LbButton* LbButton4 = nullptr;    // 全部记录
    LbButton* LbButton6 = nullptr;    // 查 询
    LbButton* LbButton7 = nullptr;    // 导出Excel
    LbButton* LbButton5 = nullptr;    // 打 印
    LbButton* KlLbButton11 = nullptr; // 设计报表
};

// The button row of a screen: buttons of one kind, each bound to a handler that runs guarded
// (RunHandler: a database error is shown over the screen); a handler that refuses (returns
// false) abandons the click, so a drop-down menu stays closed.
class CommandBar : public QObject {
    Q_OBJECT

public:
    explicit CommandBar(QWidget* screen);

    QHBoxLayout* row() const { return m_row; }

    // A button (not yet placed) with its click bound to the handler (none: bind() it later).
    LbButton* make(const char* name, const QString& caption, std::function<bool()> handler = {});
    // The same, placed at the right end of the row.
    LbButton* add(const char* name, const QString& caption, std::function<bool()> handler);
    // The click of a button bound to a handler through the guard.
    void bind(LbButton* button, std::function<bool()> handler);
    std::function<bool()> guarded(std::function<bool()> handler) const;
    // Moves these buttons, in this order, to the left end of the row (a screen without one of
    // them passes none).
    void putFirst(std::initializer_list<LbButton*> buttons);

private:
    QWidget* m_screen;
    QHBoxLayout* m_row;
};
