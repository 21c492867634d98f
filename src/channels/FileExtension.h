#pragma once

#include <QString>

// The part of a file's name from its last dot on, dot included; empty when
// the name has no dot. Dots in folder names do not count.
QString FileExtension(const QString &fileName);
