/*
 * Moves texts between a window's named components and the window's section of a language file.
 * TextProperties tells, for each kind of component, the text names it carries and the Qt property
 * that holds each one. ApplyToForm reads keys of the form "objectName.Name" into those properties,
 * and WriteFromForm writes them out through CollectTexts. TranslateForm does one or the other: it
 * applies the section when the file has it and otherwise writes the current texts. With SkipTagged
 * set, as TranslateForm sets it, components tagged 1..99 take no part.
 */
#include "app/UTranslate.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

namespace {

// A text a language file can carry, and the Qt property that shows it.
struct TTextProperty {
    QLatin1String name;
    const char *qtProperty;
};

// In the order of their names. An action's hint is its status tip, which,
// unlike its tool tip, is empty when none was given.
QList<TTextProperty> TextProperties(const QObject *component)
{
    if (qobject_cast<const QAction *>(component))
        return {{QLatin1String("Caption"), "text"}, {QLatin1String("Hint"), "statusTip"}};
    if (qobject_cast<const QLabel *>(component) || qobject_cast<const QToolButton *>(component))
        return {{QLatin1String("Caption"), "text"}};
    if (qobject_cast<const QMenu *>(component))
        return {{QLatin1String("Caption"), "title"}};
    if (qobject_cast<const QToolBar *>(component))
        return {{QLatin1String("Caption"), "windowTitle"}};
    if (qobject_cast<const QLineEdit *>(component))
        return {{QLatin1String("Text"), "text"}};
    // Components of any other kind carry no text, so they are neither read nor written.
    return {};
}

int Tag(const QObject *object)
{
    // A component without a "tag" property gives an invalid QVariant and so 0, which means it
    // takes part.
    return object->property("tag").toInt();
}

void SetText(QObject *component, const TTextProperty &property, const QString &value)
{
    component->setProperty(property.qtProperty, value);
    // The hint is also made the tool tip so that both show the same text; only the status tip is
    // read back when texts are written.
    if (auto *action = qobject_cast<QAction *>(component); action && property.name == QLatin1String("Hint"))
        action->setToolTip(value);
}

} // namespace

bool TTranslator::leftOut(const QObject *component) const
{
    const int tag = Tag(component);
    // When SkipTagged is false nothing is left out, and tags of 0, below 1 or above 99 always take
    // part.
    return SkipTagged && tag >= 1 && tag <= 99;
}

bool TTranslator::ApplyToForm(const TTranslatedForm &form, const TIniFile &ini) const
{
    const QString section = form.window->objectName();
    // The section is named after the window's object name, and the window's own title is kept
    // under its "Caption" key.
    if (Tag(form.window) != 0 || !ini.hasSection(section))
        return false;
    form.window->setWindowTitle(ini.value(section, QStringLiteral("Caption"), form.window->windowTitle()));
    for (QObject *component : form.components) {
        if (leftOut(component))
            continue;
        for (const TTextProperty &property : TextProperties(component)) {
            // The match ignores case, so a list holding "caption" still applies captions.
            if (!PropertyNames.contains(property.name, Qt::CaseInsensitive))
                continue;
            // For example, an action named acOpen reads "acOpen.Caption" and "acOpen.Hint".
            const QString key = component->objectName() + QLatin1Char('.') + property.name;
            const QString current = component->property(property.qtProperty).toString();
            // The current text is the default, so a key missing from the section leaves that text
            // as it is.
            SetText(component, property, ini.value(section, key, current));
        }
    }
    return true;
}

void TTranslator::WriteFromForm(const TTranslatedForm &form, TIniFile &ini) const
{
    const QString section = form.window->objectName();
    // A window that has no title writes no Caption key.
    if (Tag(form.window) == 0 && !form.window->windowTitle().isEmpty())
        ini.setValue(section, QStringLiteral("Caption"), form.window->windowTitle());
    for (const QObject *component : form.components) {
        // A component without a name is skipped, because its key would be only the dot and the
        // text name.
        if (leftOut(component) || component->objectName().isEmpty())
            continue;
        QStringList lines;
        CollectTexts(component, lines);
        for (const QString &line : lines) {
            // The line is split at its first '=', so a value that holds '=' stays whole:
            // "Caption=a=b" gives the key Caption and the value "a=b".
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            const QString value = line.mid(equals + 1);
            if (value.isEmpty() || value == QLatin1String("-"))
                continue; // separators and empty texts make no key
            ini.setValue(section, component->objectName() + QLatin1Char('.') + line.left(equals), value);
        }
    }
}

void TTranslator::CollectTexts(const QObject *component, QStringList &lines) const
{
    if (leftOut(component))
        return;
    for (const TTextProperty &property : TextProperties(component)) {
        if (PropertyNames.contains(property.name))
            lines << property.name + QLatin1Char('=') + component->property(property.qtProperty).toString();
    }
}

void TranslateForm(const TTranslatedForm &form, TIniFile &ini)
{
    TTranslator translator;
    translator.SkipTagged = true;
    // Applying fails both when the section is missing and when the window's tag is not 0. In the
    // second case the component texts are still written, but the window's Caption is not.
    if (!translator.ApplyToForm(form, ini))
        translator.WriteFromForm(form, ini);
}
