#include "channels/CodePages.h"

#include "channels/SystemLocale.h"

#include <gtest/gtest.h>

namespace {

QString Text(const char16_t *text)
{
    return QString::fromUtf16(text);
}

QString Hex(QStringView text)
{
    QString hex;
    for (QChar c : text)
        hex += QString::number(c.unicode(), 16).rightJustified(4, QLatin1Char('0')) + QLatin1Char(' ');
    return hex;
}

// Windows' own tables, one or two characters per code page, both ways.
struct TMapping {
    int codePage;
    const char *bytes;
    const char16_t *text;
};

constexpr TMapping kMappings[] = {
    {1250, "\x8A", u"\u0160"},
    {1251, "\xC0", u"\u0410"},
    {1251, "\xB9", u"\u2116"},
    {1252, "\x80", u"\u20AC"},
    {1252, "\x81", u"\u0081"},  // unassigned; ICU's table already passes it through
    {1253, "\xC1", u"\u0391"},
    {1254, "\xD0", u"\u011E"},
    {1255, "\xE0", u"\u05D0"},
    {1256, "\xC7", u"\u0627"},
    {1257, "\xC0", u"\u0104"},
    {1258, "\xC3", u"\u0102"},
    {874, "\xA1", u"\u0E01"},
    {932, "\x82\xA0", u"\u3042"},
    {936, "\xD6\xD0", u"\u4E2D"},
    {949, "\xB0\xA1", u"\uAC00"},
    {950, "\xA4\xA4", u"\u4E2D"},
    {0, "\x80", u"\u20AC"},      // unknown code pages are read as 1252
    {12345, "\x80", u"\u20AC"},
};

TEST(CodePagesTest, MapsLikeWindowsBothWays)
{
    for (const TMapping &m : kMappings) {
        SCOPED_TRACE(testing::Message() << "code page " << m.codePage << ", " << Hex(m.text).toStdString());
        EXPECT_EQ(CodePageToWide(m.bytes, m.codePage), Text(m.text));
        EXPECT_EQ(WideToCodePage(m.text, m.codePage), QByteArray(m.bytes));
    }
}

TEST(CodePagesTest, EveryByteOfAnEightBitCodePageDecodesToOneRealCharacter)
{
    for (int codePage : {874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258}) {
        for (int byte = 1; byte < 256; ++byte) {
            SCOPED_TRACE(testing::Message() << "code page " << codePage << ", byte " << byte);
            const char c = static_cast<char>(byte);
            const QString decoded = CodePageToWide(QByteArrayView(&c, 1), codePage);
            ASSERT_EQ(decoded.size(), 1);
            EXPECT_NE(decoded[0], QChar(0xFFFD));
            if (byte != 0x1A) {
                EXPECT_NE(decoded[0], QChar(0x1A));
            }
        }
    }
}

// The bytes that ICU's tables leave out but Windows reads as the same code point.
TEST(CodePagesTest, BytesIcuLeavesUnassignedKeepTheirValue)
{
    const struct {
        int codePage;
        char byte;
    } cases[] = {{1253, '\xD2'}, {1253, '\xFF'}, {1255, '\xCA'}, {1255, '\xD9'},
                 {1255, '\xFB'}, {1257, '\xA1'}, {1257, '\xA5'}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "code page " << c.codePage << ", byte " << int(uchar(c.byte)));
        EXPECT_EQ(CodePageToWide(QByteArrayView(&c.byte, 1), c.codePage), QString(QChar::fromLatin1(c.byte)));
    }
}

TEST(CodePagesTest, DecodesToPrecomposedAndOrderedMarks)
{
    const TMapping cases[] = {
        {1258, "e\xEC", u"\u00E9"},                       // e + acute
        {1258, "\xF5\xEC", u"\u1EDB"},                    // o-horn + acute
        {1255, "\xE1\xCC\xC8", u"\u05D1\u05B8\u05BC"},    // dagesh after qamats
        {1256, "\xC8\xF8\xF3", u"\u0628\u064E\u0651"},    // shadda after fatha
        {874, "\xA1\xE8\xD8", u"\u0E01\u0E38\u0E48"},     // tone mark after the vowel
        {1252, "\xE9", u"\u00E9"},
        {932, "\xFA\xE0", u"\uF929"},  // no marks in 932, so its text is taken as it is
    };
    for (const TMapping &m : cases) {
        SCOPED_TRACE(testing::Message() << "code page " << m.codePage << ", " << Hex(m.text).toStdString());
        EXPECT_EQ(CodePageToWide(m.bytes, m.codePage), Text(m.text));
    }
}

TEST(CodePagesTest, BrokenDoubleByteTexts)
{
    const TMapping cases[] = {
        {936, "A\xD6", u"A"},            // cut in half by the end of the field: dropped
        {932, "\x82", u""},
        {932, "\x81 B", u"\uFFFD B"},    // a lead byte without its trail byte
        {932, "\x80" "B", u"\uFFFD" "B"},
    };
    for (const TMapping &m : cases) {
        SCOPED_TRACE(testing::Message() << "code page " << m.codePage << ", " << Hex(m.text).toStdString());
        EXPECT_EQ(CodePageToWide(m.bytes, m.codePage), Text(m.text));
    }
}

TEST(CodePagesTest, EncodesWithoutMarksOrBestFit)
{
    const TMapping cases[] = {
        {1252, "", u""},
        {1252, "\xE9", u"e\u0301"},               // composed first
        {1252, "q", u"q\u0301"},                   // no precomposed form: the mark goes
        {1252, "\xC5", u"\u212B"},                 // Angstrom sign is A with ring in NFC
        {1252, "?", u"\u4E2D"},
        {1252, "?", u"\u0100"},                    // best fit would give "A"
        {1252, "a?b", u"a\xD800" u"b"},
        {1252, "a?", u"a\xDC00"},
        {1252, "?", u"\xD800"},
        {1252, "?", u"\U0001F600"},                // one character, one "?"
        {1251, "?", u"\u00E9"},
        {932, "?", u"\u00E9"},                     // not the table's double-byte default
        {936, "?A", u"\U0001F600" u"A"},
    };
    for (const TMapping &m : cases) {
        SCOPED_TRACE(testing::Message() << "code page " << m.codePage << ", " << Hex(m.text).toStdString());
        EXPECT_EQ(WideToCodePage(m.text, m.codePage), QByteArray(m.bytes));
    }
}

// The table shortcut must give what ICU gives: a character alone (which may
// take the shortcut) against the same character before one that forces the
// full conversion.
TEST(CodePagesTest, TableShortcutAgreesWithTheFullConversion)
{
    for (int codePage : {874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258}) {
        int differences = 0;
        for (char16_t c = 1; c < 0xD800 && differences < 5; ++c) {
            const QString alone(QChar{c});
            const QByteArray full = WideToCodePage(alone + QChar(0x4E2D), codePage);
            const QByteArray shortcut = WideToCodePage(alone, codePage);
            if (shortcut + "?" != full && !(full == "?" && shortcut.isEmpty())) {
                ++differences;
                ADD_FAILURE() << codePage << " U+" << std::hex << int(c) << ": " << shortcut.toHex().toStdString()
                              << " vs " << full.toHex().toStdString();
            }
        }
    }
}

TEST(CodePagesTest, PrefixIsTheStartOfTheWholeConversion)
{
    const QString x24(24, QLatin1Char('x'));
    const QString names[] = {
        QString(),
        QStringLiteral("ZDF"),
        QStringLiteral("S\u00fcd 1234567890123456789012345"),
        x24 + QStringLiteral("e\u0301"),             // composes into the last byte
        x24 + QStringLiteral("xq\u0301"),            // the mark after the last byte is dropped
        x24 + QStringLiteral("x\u0301"),
        QStringLiteral("\u4e2d\u6587 name"),         // no mapping: "?"
        QStringLiteral("a\u0308o\u0308u\u0308") + x24, // marks in front
    };
    for (const QString &name : names) {
        char out[25];
        const qsizetype count = WideToAnsiPrefix(name, out, 25);
        EXPECT_EQ(QByteArray(out, count), WideToAnsi(name).left(25)) << Hex(name).toStdString();
    }
}

TEST(CodePagesTest, EncodesALongNameInFull)
{
    EXPECT_EQ(WideToCodePage(QString(30, QChar(0x0416)), 1251), QByteArray(30, '\xC6'));
    EXPECT_EQ(CodePageToWide(QByteArray(300, '\xC6'), 1251), QString(300, QChar(0x0416)));
}

TEST(CodePagesTest, CharsetsWithACodePageAgreeWithTheSystemLocaleTable)
{
    for (int charset : {134, 136, 161, 162, 177, 178, 186, 204, 238}) {
        SCOPED_TRACE(charset);
        const int codePage = CodePageForCharset(charset);
        EXPECT_NE(codePage, 0);
        EXPECT_EQ(CharsetForCodePage(codePage), charset);
    }
    for (int charset : {0, 1, 2, 128, 129, 163, 222, kUtf8Charset})
        EXPECT_EQ(CodePageForCharset(charset), 0) << charset;
}

// The test runner sets LANG=C.UTF-8, which makes 1252 the system code page.
class SystemCodePageTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SystemAnsiCodePage(), 1252) << "run the tests with LANG=C.UTF-8"; }
};

TEST_F(SystemCodePageTest, AnsiToWideUsesTheCharsetOrTheSystemCodePage)
{
    const struct {
        int charset;
        const char *bytes;
        const char16_t *text;
    } cases[] = {
        {204, "", u""},
        {204, "\xC0", u"\u0410"},
        {238, "\x8A", u"\u0160"},
        {134, "\xD6\xD0", u"\u4E2D"},
        {134, "\xD6", u"\u00D6"},          // nothing in GB2312: read as the system code page
        {0, "\xC0", u"\u00C0"},
        {1, "\xC0", u"\u00C0"},
        {128, "\x82\xA0", u"\u201A\u00A0"},  // Shift-JIS has no table of its own here
        {kUtf8Charset, "", u""},
        {kUtf8Charset, "\xD0\x90 A", u"\u0410 A"},
        {kUtf8Charset, "\xF0\x9F\x98\x80", u"\U0001F600"},
        {kUtf8Charset, "e\xCC\x81", u"e\u0301"},
        {kUtf8Charset, "\xC0\x80", u""},            // overlong
        {kUtf8Charset, "\xED\xA0\x80", u""},        // surrogate
        {kUtf8Charset, "A\xE2\x82", u""},           // truncated
        {kUtf8Charset, "\xF4\x90\x80\x80", u""},    // beyond U+10FFFF
        {kUtf8Charset, "caf\xE9", u""},             // Latin-1, not UTF-8
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "charset " << c.charset << ", " << Hex(c.text).toStdString());
        EXPECT_EQ(AnsiToWide(c.bytes, c.charset), Text(c.text));
    }
}

TEST_F(SystemCodePageTest, WideToAnsiUsesTheSystemCodePage)
{
    EXPECT_EQ(WideToAnsi(u"Caf\u00E9 \u20AC \u0416"), QByteArray("Caf\xE9 \x80 ?"));
    EXPECT_EQ(WideToAnsi(u""), QByteArray());
}

} // namespace
