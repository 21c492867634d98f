/*
 * Tests the INI text layer. TIniText::parse builds sections of entries that are looked up by name
 * in any letter case, TIniNameRule reads a value under a name on its own, ParseIniInt32 and
 * ParseIniInt64 parse numbers, toText writes sections back, and TIniLineReader splits lines. The
 * tables set out the reading rules case by case. One test checks the name rule against whole-line
 * parsing for every pairing of awkward names and values, and another bounds the heap that parsing
 * takes on text built to create many sections or keys.
 */
#include "channels/IniText.h"

#include "../support/HeapMeter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Str(QByteArrayView bytes)
{
    return bytes.toByteArray().toStdString();
}

TEST(IniText, ReadingRules)
{
    // Notable rows: a line without = and a line starting with ; give no entry, and keys before the
    // first header belong to no section. A later section of the same name replaces the earlier one
    // instead of merging with it, so j is gone, and an unclosed [B leaves k in [A].
    const struct {
        const char *description;
        QByteArray text;
        const char *section, *key, *expected;
    } cases[] = {
        {"plain", "[A]\r\nk=v\r\n", "A", "k", "v"},
        {"spaces and controls trimmed", " \t[ A ] \r\n\t k \x01= v v \x7f\r\n", "a", "K", "v v \x7f"},
        {"LF line ends", "[A]\nk=v\n", "A", "k", "v"},
        {"CR line ends", "[A]\rk=v\rj=w", "A", "j", "w"},
        {"comment", "[A]\r\n;k=v\r\n", "A", "k", "<none>"},
        {"value keeps later equals signs", "[A]\r\nk = a=b\r\n", "A", "k", "a=b"},
        {"empty value", "[A]\r\nk=\r\n", "A", "k", ""},
        {"line without equals sign", "[A]\r\nk\r\n", "A", "k", "<none>"},
        {"keys before any section", "k=v\r\n[A]\r\n", "A", "k", "<none>"},
        {"names without case", "[channel0]\r\nTUNERTYPE=3\r\n", "Channel0", "TunerType", "3"},
        {"last key wins", "[A]\r\nk=1\r\nK=2\r\n", "A", "k", "2"},
        {"last section wins, unmerged", "[A]\r\nk=1\r\nj=1\r\n[B]\r\n[a]\r\nk=2\r\n", "A", "j", "<none>"},
        {"zero byte ends the text", QByteArray("[A]\r\nk=1\0\r\nj=2\r\n", 15), "A", "j", "<none>"},
        {"byte-order mark", "\xEF\xBB\xBF[A]\r\nk=v\r\n", "A", "k", "v"},
        {"bracket text is no section unless closed", "[A]\r\n[B\r\nk=v\r\n", "A", "k", "v"},
    };
    for (const auto &c : cases) {
        const TIniText ini = TIniText::parse(c.text);
        const TIniSection *section = ini.section(c.section);
        // ASSERT stops the test at a missing section, because the lookup below would dereference a
        // null pointer.
        ASSERT_NE(section, nullptr) << c.description;
        const auto value = section->find(c.key);
        EXPECT_EQ(value ? Str(*value) : std::string("<none>"), c.expected) << c.description;
    }
}

// What a section [A] with the one line makes of it.
std::string ReadAsWholeLine(const QByteArray &line)
{
    const TIniText ini = TIniText::parse("[A]\r\n" + line + "\r\n");
    // More than one section means the line itself opened a section after [A].
    if (ini.sections().size() > 1)
        return "<section>";
    const std::vector<TIniEntry> &entries = ini.section("A")->entries;
    // Key and value are joined with |, so an empty key, an empty value and no entry at all each
    // read differently.
    return entries.empty() ? "<nothing>" : Str(entries.front().key) + '|' + Str(entries.front().value);
}

std::string ReadByNameRule(const TIniNameRule &rule, QByteArrayView value)
{
    if (rule.startsSection(value))
        return "<section>";
    if (rule.key().isEmpty())
        return "<nothing>";
    QByteArray joined;
    // joined is a buffer that entryValue may fill, and it stays in scope through the Str call that
    // reads the result.
    return Str(rule.key()) + '|' + Str(rule.entryValue(value, joined));
}

// The rule worked out from a name alone reads every line "name=value" as the
// whole line reads: each awkward name with each awkward value.
TEST(IniText, NameRuleReadsAsTheWholeLine)
{
    // The 15 names and 11 values give 165 lines, covering leading and trailing spaces, control
    // bytes, = inside a name, names that begin a comment or a section, and bytes above 0x7F.
    const char *names[] = {"k",  " k ", "k=a", "k= a =b", "k=",  " =v",  "",     " \x01 ",
                           ";k", " ;k", "[s",  " [s",     "[s]", "[s=t", "\xA0k"};
    const char *values[] = {"v", " v ", "", "  ", "]", "x] ", "=", ";v", "[v]", "\x01v\x7f", "\xFF"};
    for (const char *name : names) {
        const TIniNameRule rule(name);
        for (const char *value : values) {
            const QByteArray line = QByteArray(name) + '=' + value;
            EXPECT_EQ(ReadByNameRule(rule, value), ReadAsWholeLine(line)) << line.toStdString();
        }
    }
}

TEST(IniText, Numbers)
{
    const struct {
        const char *text;
        std::optional<qint32> value;
    } cases[] = {
        {"42", 42},
        {"+42", 42},
        {"-1", -1},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"$1FF", 511},
        {"0x1ff", 511},
        {"0X1FF", 511},
        {"$FFFFFFFF", -1},
        {"$100000000", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"-$1", std::nullopt},
        {"12abc", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {" 1", std::nullopt},
        {"1.5", std::nullopt},
    };
    // The 32-bit rules: decimal digits may carry a sign, and hex follows $, 0x or 0X. Hex may use
    // up to 32 bits and wraps, so $FFFFFFFF gives -1, while $100000000 needs 33 bits and fails. No
    // sign is allowed before hex, and no spaces or trailing characters anywhere.
    for (const auto &c : cases)
        EXPECT_EQ(ParseIniInt32(c.text), c.value) << c.text;

    const struct {
        const char *text;
        std::optional<qint64> value;
    } wide[] = {
        {"11836000", 11836000},
        {"4294967296", 4294967296LL},
        {"-1", -1},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775808", INT64_MIN},
        {"$FFFFFFFFFFFFFFFF", -1},
        {"0x10000000000000000", std::nullopt},
    };
    // The 64-bit parser keeps the same rules at 64 bits: 2^63 - 1 is INT64_MAX, one more fails,
    // and sixteen F digits give -1.
    for (const auto &c : wide)
        EXPECT_EQ(ParseIniInt64(c.text), c.value) << c.text;
}

TEST(IniText, ValuesWithDefaults)
{
    const TIniText ini = TIniText::parse("[General]\r\nLanguage=Deutsch\r\nSize=12\r\nBad=x\r\n");
    // A missing section, a missing key or a value that is not a number all return the given
    // default.
    EXPECT_EQ(ini.value("general", "language", "English"), "Deutsch");
    EXPECT_EQ(ini.value("General", "Missing", "English"), "English");
    EXPECT_EQ(ini.value("Other", "Language", "English"), "English");
    EXPECT_EQ(ini.intValue("General", "Size", 5), 12);
    EXPECT_EQ(ini.intValue("General", "Bad", 5), 5);
    EXPECT_EQ(ini.intValue("General", "None", 5), 5);
}

TEST(IniText, WritesBackInOrderWithNewOnesAppended)
{
    TIniText ini = TIniText::parse("; a comment that is not kept\r\n"
                                   "[frmMain]\r\nCaption = Quillane\r\nacNew.Caption=&New\r\nacNew.Caption=&Neu\r\n\r\n"
                                   "[Strings]\r\n1=Neue Wurzel\r\n"
                                   "[FRMMAIN]\r\nCaption=Later\r\n");
    ini.setValue("strings", "2", "Neue Gruppe");
    ini.setValue("Strings", "1", "Wurzel");
    ini.setValue("General", "Language", "deutsch");
    // The comment is dropped, and the later [FRMMAIN] replaces [frmMain] and takes the later
    // position, so [Strings] comes first. Existing keys keep their place, new keys and the new
    // [General] follow, and each section ends with a blank line.
    EXPECT_EQ(Str(ini.toText()),
              "[Strings]\r\n1=Wurzel\r\n2=Neue Gruppe\r\n\r\n"
              "[FRMMAIN]\r\nCaption=Later\r\n\r\n"
              "[General]\r\nLanguage=deutsch\r\n\r\n");

    TIniText repeated = TIniText::parse("[A]\r\nk=1\r\nj=2\r\nK=3\r\n");
    // Of the repeated key, the first k=1 goes and the last, K=3, stays in its own position after j
    // with its own spelling.
    EXPECT_EQ(Str(repeated.toText()), "[A]\r\nj=2\r\nK=3\r\n\r\n");
    // An empty text writes no bytes, not even a blank line.
    EXPECT_EQ(Str(TIniText().toText()), "");
}

// Sections of every name of three of 64 characters, each name once.
QByteArray ManyNamedSections()
{
    // The 64 characters leave out [, ] and ; and have no upper-case letters, because names match
    // without case and two spellings would be one section; 64^3 = 262144 sections of six bytes
    // each make 1572864 bytes.
    const QByteArray letters = "abcdefghijklmnopqrstuvwxyz0123456789!\"#$%&'()*+,-./:<=>?@^_`{|}\\";
    QByteArray text;
    for (char a : letters) {
        for (char b : letters) {
            for (char c : letters)
                text += QByteArray("[") + a + b + c + "]\n";
        }
    }
    return text;
}

// Shapes of INI text that took many times their size of memory: each is
// parsed in a child process that ends as soon as it takes more of the heap
// than a reader may.
TEST(IniText, ParsingTakesAFewTimesTheText)
{
    const struct {
        const char *description;
        QByteArray text;
        size_t sections;
    } cases[] = {
        {"a third of a million empty sections", QByteArray("[]\n").repeated(350000), 1},
        {"sections of two names in turn", QByteArray("[a]\n[]\n").repeated(150000), 2},
        {"sections of many names", ManyNamedSections(), 64 * 64 * 64},
        {"a third of a million keys", "[A]\n" + QByteArray("k=\n").repeated(350000), 1},
        {"keys of many sections of one name", QByteArray("[A]\nk=\nk=\n").repeated(100000), 1},
    };
    for (const auto &c : cases) {
        // The lambda reports whether the section count is as expected, and text that repeats one
        // name however often still counts as one section.
        EXPECT_TRUE(HeapMeter::RunsWithin(HeapMeter::ReadingCeiling(c.text.size(), 0), [&c] {
            return TIniText::parse(c.text).sections().size() == c.sections;
        })) << c.description;
    }
}

TEST(IniText, LinesAndContent)
{
    const struct {
        QByteArray text;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"\r\n", {""}},
        {"", {}},
        {"\xEF\xBB\xBF", {}},
        {QByteArray("a\0b", 3), {"a"}},
    };
    // CR, LF and CR LF each end a line. CR followed by CR LF, or LF followed by CR, are two
    // endings with an empty line between them, and a byte-order mark alone or a zero byte ends the
    // text.
    for (const auto &c : cases) {
        std::vector<std::string> lines;
        TIniLineReader reader(c.text);
        while (const auto line = reader.next())
            lines.push_back(Str(*line));
        EXPECT_EQ(lines, c.lines) << c.text.toHex().toStdString();
    }
    // Blank lines and spaces are skipped before the first line with content, and that line must
    // open a section; a tab-separated header line does not.
    EXPECT_TRUE(StartsWithIniSection("\r\n  \r\n [Channel0] \r\nx"));
    EXPECT_FALSE(StartsWithIniSection("Root\tName\r\n[Channel0]"));
    EXPECT_FALSE(StartsWithIniSection(""));
}

} // namespace
