#pragma once
// What the program needs to know of the system's language: the ANSI code page
// in which it writes list texts and the list charset with which it reads them.

#include <QByteArrayView>

// The system ANSI code page, read once from the locale.
int SystemAnsiCodePage();

// The list charset, read once: the charset that goes with the system code page.
int ListCharset();

// The code page for a locale name such as "ru_RU.UTF-8" or "sr_RS@latin";
// C, POSIX, empty and unknown languages give 1252.
int CodePageForLocale(QByteArrayView localeName);

// The font charset that goes with a code page; 1 when there is none.
int CharsetForCodePage(int codePage);

// The locale name that decides the code page: LC_ALL, else LC_CTYPE, else LANG.
QByteArray LocaleNameFromEnvironment();
