#include "business/scanner_entry.h"

#include "platform/widgets/number_edit.h"
#include "shell/message_boxes.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include <utility>

namespace {

// A scanned code typed into the quantity box is told from a quantity typed by hand by its
// length: goods codes have 8 digits or more, quantities are not typed that long.
constexpr qsizetype kShortestScannedCode = 8;

} // namespace

ScannerEntry::ScannerEntry(QWidget* codeBox, NumberEdit* quantity, QWidget* specBox,
                           std::function<int(const QString&)> lookUp, QWidget* screen)
    : QObject(screen)
    , m_screen(screen)
    , m_codeBox(codeBox)
    , m_quantity(quantity)
    , m_specBox(specBox)
    , m_lookUp(std::move(lookUp)) {
    auto* combo = qobject_cast<QComboBox*>(codeBox);
    m_codeEdit = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(codeBox);
    Q_ASSERT(m_codeEdit);
}

void ScannerEntry::install() {
    for (QObject* box : {static_cast<QObject*>(m_codeBox), static_cast<QObject*>(m_codeEdit),
                         static_cast<QObject*>(m_quantity)})
        box->installEventFilter(this);
}

bool ScannerEntry::eventFilter(QObject* watched, QEvent* event) {
    const bool inCodeBox = watched == m_codeBox || watched == m_codeEdit;
    if (event->type() == QEvent::FocusIn && watched == m_quantity) {
        m_quantityTyped.clear();
        m_quantityBefore = m_quantity->value();
        return false;
    }
    if (event->type() != QEvent::KeyPress || !m_codeBox->isVisible())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                       key->modifiers() == Qt::NoModifier;
    if (inCodeBox) {
        if (enter && !m_codeEdit->text().trimmed().isEmpty()) {
            RunHandler(m_screen, [this] { codeEntered(); });
            return true;
        }
        if (m_newCodeOnKey && !key->text().isEmpty() && key->text().at(0).isPrint()) {
            // A new code replaces the one completed before.
            m_newCodeOnKey = false;
            RunHandler(m_screen, [this] { m_codeEdit->setText(QString()); });
        }
        return false;
    }
    if (watched != m_quantity)
        return false;
    if (!enter) {
        if (!key->text().isEmpty() && key->text().at(0).isPrint())
            m_quantityTyped += key->text();
        return false;
    }
    const QString typed = std::exchange(m_quantityTyped, QString()).trimmed();
    if (!m_lastScan.isEmpty() && typed == m_lastScan) {
        // The same goods scanned again while the quantity had the focus.
        m_quantity->setValue(m_quantityBefore.value_or(0.0) + 1);
        m_quantityBefore = m_quantity->value();
        m_quantity->selectAll();
        return true;
    }
    if (typed.size() < kShortestScannedCode)
        return false;
    // Other goods scanned while the quantity had the focus: the quantity as it was, and the
    // code entered in the code box.
    RunHandler(m_screen, [this, typed] {
        if (m_quantityBefore)
            m_quantity->setValue(*m_quantityBefore);
        else
            m_quantity->clearValue();
        m_codeEdit->setText(typed);
        codeEntered();
    });
    return true;
}

void ScannerEntry::codeEntered() {
    const QString code = m_codeEdit->text().trimmed();
    m_newCodeOnKey = true;
    if (std::exchange(m_unknownCodeShown, false))
        Q_EMIT statusText(QString());
    if (!m_lastScan.isEmpty() && code == m_lastScan) {
        m_quantity->setValue(m_quantity->value().value_or(0.0) + 1);
    } else {
        m_lastScan.clear();
        const int products = m_lookUp(code);
        if (products == 0) {
            QApplication::beep();
            m_unknownCodeShown = true;
            Q_EMIT statusText(unknownCodeText());
            m_codeBox->setFocus();
            m_codeEdit->selectAll();
            return;
        }
        if (products > 1) {
            // The 规格 tells the products apart.
            m_specBox->setFocus();
            return;
        }
        m_lastScan = m_codeEdit->text().trimmed();
        m_quantity->setValue(1.0);
    }
    m_quantity->setFocus();
    m_quantity->selectAll();
    m_quantityTyped.clear();
    m_quantityBefore = m_quantity->value();
}
