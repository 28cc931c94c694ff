#pragma once

#include <QDialog>

class LbButton;
class QLabel;
class QPlainTextEdit;

// The confirmation before an update: a warning to back up the database, the description of
// the changes and the choice. The answer is the dialog's tag: 1 after "确认升级", 0 after
// "取消升级" or the close box.
class Tfrm_update_check : public QDialog {
    Q_OBJECT

public:
    explicit Tfrm_update_check(QWidget* parent = nullptr);

    int tag() const { return m_tag; }
    void setDescription(const QString& text);

    // "确认升级" and "取消升级".
    void LbSpeedButton2Click();
    void LbSpeedButton1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_warning;
    QPlainTextEdit* Memo1;
    LbButton* LbSpeedButton1;
    LbButton* LbSpeedButton2;
    int m_tag = 0;
};
