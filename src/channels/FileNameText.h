#pragma once
// Qt holds file names as text. The bytes of a name that are not valid UTF-8
// become the replacement character on the way in and other bytes on the way
// out: opening or writing such a name would reach another file.

#include <QString>

// Throws TFileError when the name holds the replacement character and no
// file of exactly that name exists: the name stands for bytes that could
// not be carried. A file that exists under the name is reached as named.
void RequireCarriedFileName(const QString &path);
