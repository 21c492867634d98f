#pragma once
// Conversion between the 8-bit texts of the list files and the wide names of
// the tree.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The list charset that means "the texts are UTF-8".
inline constexpr int kUtf8Charset = 255;

// The Windows code page that goes with a font charset, or 0 when the charset
// has none of its own (the system code page applies then).
int CodePageForCharset(int charset);

// Decodes an 8-bit text of a list file in the code page of the list charset.
QString AnsiToWide(QByteArrayView text, int charset);

// Encodes a name in the system ANSI code page.
QByteArray WideToAnsi(QStringView name);

// The first bytes, at most maxBytes, of WideToAnsi(name), written to out;
// returns how many. Spares the whole conversion of a long name.
qsizetype WideToAnsiPrefix(QStringView name, char *out, qsizetype maxBytes);

// The same two conversions with a given Windows code page.
QString CodePageToWide(QByteArrayView text, int codePage);
QByteArray WideToCodePage(QStringView name, int codePage);
