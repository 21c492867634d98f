/*
 * Tests how the locale code picks an ANSI code page and a charset number from a POSIX locale name
 * and from the environment. The pure mappings are checked against tables. The fixture saves
 * LC_ALL, LC_CTYPE and LANG before each test and restores them after it, so tests that change them
 * leave the process environment as they found it.
 */
#include "channels/SystemLocale.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <array>
#include <optional>

namespace {

TEST(SystemLocaleTest, CodePageForLocale)
{
    // Language and territory match in any letter case, and the whole language code is compared, so
    // csb does not take the page of cs. @latin moves Serbian to 1250, and Chinese gets 950 for TW,
    // HK and MO and 936 otherwise. Anything unlisted, including C, POSIX and the empty name, gets
    // 1252.
    const struct {
        const char *locale;
        int codePage;
    } cases[] = {
        {"", 1252},
        {"C", 1252},
        {"C.UTF-8", 1252},
        {"POSIX", 1252},
        {"en_US.UTF-8", 1252},
        {"pt_BR.UTF-8@euro", 1252},
        {"csb_PL", 1252}, // Kashubian, not Czech
        {"cs_CZ.ISO-8859-2", 1250},
        {"bs_BA", 1250},
        {"ru_RU.UTF-8", 1251},
        {"RU_ru.koi8r", 1251},
        {"uk", 1251},
        {"sr_RS", 1251},
        {"sr_RS@latin", 1250},
        {"sr_ME.UTF-8@latin", 1250},
        {"el_GR", 1253},
        {"tr_TR.UTF-8", 1254},
        {"uz_UZ@cyrillic", 1254},
        {"he_IL", 1255},
        {"yi_US", 1255},
        {"fa_IR", 1256},
        {"ps_AF", 1256},
        {"lt_LT", 1257},
        {"vi_VN", 1258},
        {"th_TH.TIS-620", 874},
        {"ja_JP.eucJP", 932},
        {"ko_KR.UTF-8", 949},
        {"zh", 936},
        {"zh_CN.GB18030", 936},
        {"zh_SG", 936},
        {"zh_TW.UTF-8", 950},
        {"zh_HK", 950},
        {"zh_MO", 950},
        {"zh_tw", 950},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CodePageForLocale(c.locale), c.codePage) << '"' << c.locale << '"';
}

TEST(SystemLocaleTest, CharsetForCodePage)
{
    // Code pages without an entry, such as 0, 437 and 65001, map to charset 1.
    const struct {
        int codePage;
        int charset;
    } cases[] = {
        {1250, 238}, {1251, 204}, {1252, 0},   {1253, 161}, {1254, 162}, {1255, 177},
        {1256, 178}, {1257, 186}, {1258, 163}, {874, 222},  {932, 128},  {949, 129},
        {936, 134},  {950, 136},  {0, 1},      {437, 1},    {65001, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CharsetForCodePage(c.codePage), c.charset) << c.codePage;
}

// Sets the locale variables for one test and puts the old values back.
class LocaleEnvironmentTest : public testing::Test {
protected:
    // The variables are in the order of precedence that the first fixture test checks: LC_ALL,
    // then LC_CTYPE, then LANG.
    static constexpr std::array<const char *, 3> kVariables = {"LC_ALL", "LC_CTYPE", "LANG"};

    LocaleEnvironmentTest()
    {
        for (size_t i = 0; i < kVariables.size(); ++i) {
            // Only variables that are set are saved, so saved keeps unset apart from
            // set-but-empty, and the destructor unsets again what was unset before.
            if (qEnvironmentVariableIsSet(kVariables[i]))
                saved[i] = qgetenv(kVariables[i]);
        }
    }

    ~LocaleEnvironmentTest() override
    {
        for (size_t i = 0; i < kVariables.size(); ++i) {
            if (saved[i])
                qputenv(kVariables[i], *saved[i]);
            else
                qunsetenv(kVariables[i]);
        }
    }

    static void Set(const char *lcAll, const char *lcCtype, const char *lang)
    {
        // A null pointer unsets the variable, while an empty string sets it to empty; the cases
        // below use both.
        const std::array values = {lcAll, lcCtype, lang};
        for (size_t i = 0; i < kVariables.size(); ++i) {
            if (values[i])
                qputenv(kVariables[i], values[i]);
            else
                qunsetenv(kVariables[i]);
        }
    }

private:
    std::array<std::optional<QByteArray>, 3> saved;
};

TEST_F(LocaleEnvironmentTest, FirstNonEmptyOfLcAllLcCtypeLang)
{
    // An empty variable is skipped like an unset one, and with all three unset the name is empty.
    const struct {
        const char *lcAll;
        const char *lcCtype;
        const char *lang;
        const char *expected;
    } cases[] = {
        {"ru_RU", "el_GR", "de_DE", "ru_RU"},
        {nullptr, "el_GR", "de_DE", "el_GR"},
        {"", "", "de_DE", "de_DE"},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const auto &c : cases) {
        Set(c.lcAll, c.lcCtype, c.lang);
        EXPECT_EQ(LocaleNameFromEnvironment(), QByteArray(c.expected)) << c.expected;
    }
}

TEST_F(LocaleEnvironmentTest, SystemCodePageIsReadOnce)
{
    // Whichever call in the process came first fixed these values; changing LC_ALL afterwards must
    // not change what either function returns.
    const int codePage = SystemAnsiCodePage();
    const int charset = ListCharset();
    EXPECT_EQ(charset, CharsetForCodePage(codePage));

    Set("ja_JP.UTF-8", nullptr, nullptr);
    EXPECT_EQ(SystemAnsiCodePage(), codePage);
    EXPECT_EQ(ListCharset(), charset);
}

} // namespace
