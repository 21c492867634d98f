#pragma once
// Conversion between the 8-bit texts of the list files and the wide names of
// the tree.
//
// A text is decoded character by character as it stands, marks neither
// composed nor reordered, and a byte the code page leaves undefined becomes
// the code point of the same value; so a name that is not changed saves as
// the bytes it was read from. A name whose every character the code page
// holds is encoded as it is. Any other is composed (NFC) first; then a
// character the code page lacks is written as its canonical decomposition
// where the code page holds that, a non-spacing mark it cannot hold is
// dropped, and anything else becomes "?".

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

// The same conversions with a given Windows code page.
QString CodePageToWide(QByteArrayView text, int codePage);
QByteArray WideToCodePage(QStringView name, int codePage);
qsizetype WideToCodePagePrefix(QStringView name, int codePage, char *out, qsizetype maxBytes);

// What a field of maxBytes keeps of a name: the prefix above, less a last
// character of two bytes that only half fits, which no reader could show.
qsizetype WideToCodePageField(QStringView name, int codePage, char *out, qsizetype maxBytes);

// Whether the code page writes every character of the name so that it reads
// back as the same text (a letter and its mark may come back composed).
bool CodePageHolds(QStringView name, int codePage);

// Whether two texts are the same once composed (NFC): a letter and its mark
// show as the letter that holds both.
bool SameComposedText(QStringView a, QStringView b);
