#pragma once
// The pictures of the program: tree rows, commands, the program itself.

#include <QIcon>

// The icon of a tree row, by the index the tree gives its nodes (0 to 7).
QIcon NodeIcon(int index);
// The icon of a command, by its index (0 to 12); a null icon for -1.
QIcon ActionIcon(int index);
QIcon ProgramIcon();
