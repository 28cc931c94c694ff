#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class NumberEdit;
class QLineEdit;
class QWidget;

// Scanner entry in an entry panel: an event filter on the code box and the quantity box.
//
// A scanner types a product code followed by Enter into the code box. Enter there completes
// the look-up of the code at once (lookUp fills the panel and says how many products carry
// it): when exactly one product carries it, the quantity becomes 1 and takes the focus; when
// several do, the 规格 box takes it; an unknown code keeps the focus with its text selected,
// statusText gets "没有找到这个商品编码" and the system beeps. The same code entered again
// before the line is added (forgetLastScan), in the code box or (a scan landing there) in the
// quantity box, adds 1 to the quantity; another code of 8 characters or more landing in the
// quantity box leaves the quantity as it was and is entered in the code box. The first key
// typed into the code box after such an Enter starts a new code. Enter on an empty code box is
// left to the screen.
class ScannerEntry : public QObject {
    Q_OBJECT

public:
    // codeBox: a line edit or an editable combo box. The steps run guarded over the screen
    // (RunHandler: a database error is shown).
    ScannerEntry(QWidget* codeBox, NumberEdit* quantity, QWidget* specBox,
                 std::function<int(const QString& code)> lookUp, QWidget* screen);

    // Watches the boxes' keys. A screen that filters the same boxes installs its own filters
    // first, so that this one sees the keys before them.
    void install();
    // The line was added: the same code scanned again starts a new line.
    void forgetLastScan() { m_lastScan.clear(); }
    // Enter in the code box.
    void codeEntered();

    static QString unknownCodeText() { return QStringLiteral("没有找到这个商品编码"); }

Q_SIGNALS:
    void statusText(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_screen;
    QWidget* m_codeBox;
    QLineEdit* m_codeEdit; // the text of the code box: the box itself, or the combo's line edit
    NumberEdit* m_quantity;
    QWidget* m_specBox;
    std::function<int(const QString&)> m_lookUp;
    // The code last completed with one product, whether the next key in the code box starts a
    // new code, and what was typed into the quantity box since it took the focus, with its
    // value then.
    QString m_lastScan;
    bool m_newCodeOnKey = false;
    bool m_unknownCodeShown = false;
    QString m_quantityTyped;
    std::optional<double> m_quantityBefore;
};
