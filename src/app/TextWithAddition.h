#pragma once
// A text of the window that a language file sets, shown with something added
// to it: the step Undo takes back, the file in the title. The language file
// may set the text anew at any time; the addition stays with it.

#include <QString>

class TTextWithAddition {
public:
    // What to show: `compose` applied to the text as the language file gave
    // it, found from `current`, the text shown now.
    template <typename Compose>
    QString show(const QString &current, Compose compose)
    {
        if (current != m_shown)
            m_base = current; // set anew since it was last shown
        m_shown = compose(m_base);
        return m_shown;
    }
    // The text as the language file gave it, as of the last show().
    const QString &base() const { return m_base; }

private:
    QString m_base;
    QString m_shown;
};
