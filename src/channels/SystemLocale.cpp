#include "channels/SystemLocale.h"

#include <QByteArray>

#include <algorithm>
#include <initializer_list>
#include <iterator>

namespace {

constexpr int kDefaultCodePage = 1252;

struct TLanguageCodePage {
    QByteArrayView language;
    int codePage;
};

// The ANSI code page Windows gives each language. Serbian in Latin letters and
// the Chinese of Taiwan, Hong Kong and Macao are settled before this table.
constexpr TLanguageCodePage kLanguageCodePages[] = {
    {"cs", 1250}, {"hu", 1250}, {"pl", 1250}, {"ro", 1250}, {"sk", 1250}, {"sl", 1250}, {"hr", 1250}, {"sq", 1250},
    {"bs", 1250}, {"ru", 1251}, {"uk", 1251}, {"be", 1251}, {"bg", 1251}, {"mk", 1251}, {"kk", 1251}, {"ky", 1251},
    {"tt", 1251}, {"mn", 1251}, {"sr", 1251}, {"el", 1253}, {"tr", 1254}, {"az", 1254}, {"uz", 1254}, {"he", 1255},
    {"yi", 1255}, {"ar", 1256}, {"fa", 1256}, {"ur", 1256}, {"ps", 1256}, {"et", 1257}, {"lv", 1257}, {"lt", 1257},
    {"vi", 1258}, {"th", 874},  {"ja", 932},  {"ko", 949},  {"zh", 936},
};

bool SameText(QByteArrayView a, QByteArrayView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool IsAnyOf(QByteArrayView text, std::initializer_list<QByteArrayView> candidates)
{
    return std::ranges::any_of(candidates, [&](QByteArrayView c) { return SameText(text, c); });
}

// Splits off what follows the first separator: "a@b" gives "b" and leaves "a".
QByteArrayView CutAt(QByteArrayView &text, char separator)
{
    const qsizetype at = text.indexOf(separator);
    if (at < 0)
        return {};
    const QByteArrayView rest = text.sliced(at + 1);
    text = text.first(at);
    return rest;
}

} // namespace

int CodePageForLocale(QByteArrayView localeName)
{
    // lang[_TERRITORY][.codeset][@modifier]
    QByteArrayView language = localeName;
    const QByteArrayView modifier = CutAt(language, '@');
    CutAt(language, '.'); // the codeset says nothing of the ANSI code page
    const QByteArrayView territory = CutAt(language, '_');

    if (SameText(language, "sr") && SameText(modifier, "latin"))
        return 1250;
    if (SameText(language, "zh") && IsAnyOf(territory, {"TW", "HK", "MO"}))
        return 950;
    const auto *found = std::ranges::find_if(
        kLanguageCodePages, [&](const TLanguageCodePage &entry) { return SameText(language, entry.language); });
    return found != std::end(kLanguageCodePages) ? found->codePage : kDefaultCodePage;
}

int CharsetForCodePage(int codePage)
{
    switch (codePage) {
    case 1250: return 238;
    case 1251: return 204;
    case 1252: return 0;
    case 1253: return 161;
    case 1254: return 162;
    case 1255: return 177;
    case 1256: return 178;
    case 1257: return 186;
    case 1258: return 163;
    case 874: return 222;
    case 932: return 128;
    case 949: return 129;
    case 936: return 134;
    case 950: return 136;
    default: return 1;
    }
}

QByteArray LocaleNameFromEnvironment()
{
    for (const char *variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        QByteArray name = qgetenv(variable);
        if (!name.isEmpty())
            return name;
    }
    return {};
}

// Read once: lists written in one session must all use the same code page.
int SystemAnsiCodePage()
{
    static const int codePage = CodePageForLocale(LocaleNameFromEnvironment());
    return codePage;
}

int ListCharset()
{
    static const int charset = CharsetForCodePage(SystemAnsiCodePage());
    return charset;
}
