#pragma once

#include <QLatin1String>
#include <QStringList>

#include <initializer_list>

// The parts of the family a screen has, declared once: the most-derived screen's constructor
// passes them down its chain, each constructor adds what its own screen leaves out (with()),
// and each builds only the parts the screen has. A part is named by its objectName: the entry
// panel "Panel1", its editors (a screen without "Panel1" has none), the buttons of the row, the
// report menus "PopupMenu1" and the parts a screen adds for its descendants. Every part is
// there unless left out; a derived screen may keep a part its parent leaves out.
class ScreenParts {
public:
    ScreenParts() = default;
    ScreenParts(std::initializer_list<const char*> leftOut) {
        for (const char* name : leftOut)
            m_leftOut << QLatin1String(name);
    }
    // Parts a derived screen has although its parent leaves them out.
    static ScreenParts keeping(std::initializer_list<const char*> kept) {
        ScreenParts parts;
        for (const char* name : kept)
            parts.m_kept << QLatin1String(name);
        return parts;
    }
    // These parts with what a derived screen declares.
    ScreenParts with(const ScreenParts& derived) const {
        ScreenParts both = *this;
        both.m_leftOut << derived.m_leftOut;
        both.m_kept << derived.m_kept;
        return both;
    }
    bool has(const char* name) const {
        const QLatin1String part(name);
        return m_kept.contains(part) || !m_leftOut.contains(part);
    }

private:
    QStringList m_leftOut;
    QStringList m_kept;
};
