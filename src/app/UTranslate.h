#pragma once
// Moves the texts of a window's named components to and from the window's
// section of a language file. A component takes part unless its tag lies in
// 1..99; its texts are known by the names "Caption", "Hint" and "Text".

#include "channels/IniFile.h"

#include <QList>
#include <QStringList>

class QObject;
class QWidget;

// A window and its named components in creation order.
struct TTranslatedForm {
    QWidget *window;
    QList<QObject *> components;
};

class TTranslator {
public:
    QStringList PropertyNames = {QStringLiteral("Text"), QStringLiteral("Caption"), QStringLiteral("Hint")};
    bool SkipTagged = false;

    // Applies the window's section; false, changing nothing, when the ini
    // has no such section or the window's tag is not 0.
    bool ApplyToForm(const TTranslatedForm &form, const TIniFile &ini) const;
    // Writes the window's texts into its section of the ini.
    void WriteFromForm(const TTranslatedForm &form, TIniFile &ini) const;
    // Appends "name=value" for each translatable text of the component.
    void CollectTexts(const QObject *component, QStringList &lines) const;

private:
    bool leftOut(const QObject *component) const;
};

// Applies the window's section of a language file, or writes the window's
// texts into it when the file has none; the caller saves the file.
void TranslateForm(const TTranslatedForm &form, TIniFile &ini);
