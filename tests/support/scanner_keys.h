#pragma once

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace testing {

// Sends a code and Enter to a box as a scanner does: one key press and release per character,
// the presses one millisecond apart by the times the events carry, starting at `at` (left one
// past the last), sent one after the other with no wait between them. Header only, so that the
// benchmarks scan the same way without linking the test library.
inline void scanCode(QWidget* box, const QString& code, ulong& at) {
    auto click = [&](int key, const QString& text) {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, key, Qt::NoModifier, text);
            event.setTimestamp(at);
            QApplication::sendEvent(box, &event);
        }
        ++at;
    };
    for (const QChar c : code)
        click(c.unicode(), QString(c));
    click(Qt::Key_Return, QStringLiteral("\r"));
}

// The same, the first press stamped now.
inline void scanCode(QWidget* box, const QString& code) {
    ulong at = ulong(QDateTime::currentMSecsSinceEpoch());
    scanCode(box, code, at);
}

} // namespace testing
