/*
 * Builds a screen's button row: a horizontal layout ending in a stretch, buttons inserted before
 * it, and clicks wrapped so each handler runs under RunHandler and its answer becomes the click's
 * result.
 */
#include "business/command_bar.h"

#include "platform/widgets/lb_button.h"
#include "shell/message_boxes.h"

#include <QHBoxLayout>

CommandBar::CommandBar(QWidget* screen)
    : QObject(screen)
    , m_screen(screen)
    , m_row(new QHBoxLayout) {
    m_row->setContentsMargins(8, 0, 8, 4);
    // The stretch stays last: add inserts at count() - 1, and putFirst moves chosen buttons to
    // index 0 onwards.
    m_row->addStretch();
}

LbButton* CommandBar::make(const char* name, const QString& caption,
                           std::function<bool()> handler) {
    auto* button = new LbButton(caption, m_screen);
    button->setObjectName(QLatin1String(name));
    button->setMinimumWidth(84);
    // Without a handler the button stays unbound until bind() is called.
    if (handler)
        bind(button, std::move(handler));
    return button;
}

LbButton* CommandBar::add(const char* name, const QString& caption, std::function<bool()> handler) {
    LbButton* button = make(name, caption, std::move(handler));
    m_row->insertWidget(m_row->count() - 1, button);
    return button;
}

void CommandBar::bind(LbButton* button, std::function<bool()> handler) {
    button->setClickHandler(guarded(std::move(handler)));
}

std::function<bool()> CommandBar::guarded(std::function<bool()> handler) const {
    return [screen = m_screen, handler = std::move(handler)] {
        // Starts false, so a handler stopped by an error counts as a refusal.
        bool accepted = false;
        RunHandler(screen, [&] { accepted = handler(); });
        return accepted;
    };
}

void CommandBar::putFirst(std::initializer_list<LbButton*> buttons) {
    int at = 0;
    for (LbButton* button : buttons) {
        if (!button)
            continue;
        // A null entry was skipped above and takes no place, so the next button still goes to the
        // next index.
        m_row->removeWidget(button);
        m_row->insertWidget(at++, button);
    }
}
