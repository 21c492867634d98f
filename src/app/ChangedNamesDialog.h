#pragma once
// The question before a save that would change names: the names listed with
// what the file will hold of them, "Save anyway" or Cancel.

#include "tree/ChangedNames.h"

#include <QString>

#include <vector>

class QWidget;

// True for "Save anyway"; Cancel, Esc and closing the dialog give false.
bool AskSaveChangedNames(QWidget *parent, const QString &title, const std::vector<TChangedName> &names);
