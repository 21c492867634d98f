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

std::string HexBytes(QByteArrayView bytes)
{
    return bytes.toByteArray().toHex(' ').toStdString();
}

constexpr int kEightBitCodePages[] = {874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258};

// A list loaded and saved again.
QByteArray Resaved(QByteArrayView bytes, int codePage)
{
    return WideToCodePage(CodePageToWide(bytes, codePage), codePage);
}

// Windows' own tables, one or two characters per code page, both ways.
struct TMapping {
    int codePage;
    const char *bytes;
    const char16_t *text;
};

constexpr TMapping kMappings[] = {
    {1250, "\x8A", u"\u0160"},    {1251, "\xC0", u"\u0410"},
    {1251, "\xB9", u"\u2116"},    {1252, "\x80", u"\u20AC"},
    {1252, "\x81", u"\u0081"}, // unassigned; ICU's table already passes it through
    {1253, "\xC1", u"\u0391"},    {1254, "\xD0", u"\u011E"},
    {1255, "\xE0", u"\u05D0"},    {1256, "\xC7", u"\u0627"},
    {1257, "\xC0", u"\u0104"},    {1258, "\xC3", u"\u0102"},
    {874, "\xA1", u"\u0E01"},     {932, "\x82\xA0", u"\u3042"},
    {936, "\xD6\xD0", u"\u4E2D"}, {949, "\xB0\xA1", u"\uAC00"},
    {950, "\xA4\xA4", u"\u4E2D"}, {0, "\x80", u"\u20AC"}, // unknown code pages are read as 1252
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
    for (int codePage : kEightBitCodePages) {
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

// The bytes that ICU's tables leave out are read as the code point of the same
// value and written back as that byte.
TEST(CodePagesTest, BytesIcuLeavesUnassignedKeepTheirValueBothWays)
{
    const struct {
        int codePage;
        char byte;
    } cases[] = {{1253, '\xD2'}, {1253, '\xFF'}, {1255, '\xCA'}, {1255, '\xD9'},
                 {1255, '\xFB'}, {1257, '\xA1'}, {1257, '\xA5'}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "code page " << c.codePage << ", byte " << int(uchar(c.byte)));
        const QString character(QChar::fromLatin1(c.byte));
        EXPECT_EQ(CodePageToWide(QByteArrayView(&c.byte, 1), c.codePage), character);
        EXPECT_EQ(WideToCodePage(character, c.codePage), QByteArray(1, c.byte));
    }
}

// A name is read byte by byte as the file holds it: composing or reordering
// its marks would change the bytes it is saved as.
TEST(CodePagesTest, DecodesEachCharacterAsTheFileHoldsIt)
{
    const TMapping cases[] = {
        {1258, "e\xEC", u"e\u0301"},                   // e + acute, not U+00E9
        {1258, "\xF5\xEC", u"\u01A1\u0301"},           // o-horn + acute
        {1255, "\xE1\xCC\xC8", u"\u05D1\u05BC\u05B8"}, // dagesh before qamats
        {1256, "\xC8\xF8\xF3", u"\u0628\u0651\u064E"}, // shadda before fatha
        {874, "\xA1\xE8\xD8", u"\u0E01\u0E48\u0E38"},  // tone mark before the vowel
        {1252, "\xE9", u"\u00E9"},
        {932, "\xFA\xE0", u"\uF929"}, // not its NFC form U+6717
    };
    for (const TMapping &m : cases) {
        SCOPED_TRACE(testing::Message() << "code page " << m.codePage << ", " << Hex(m.text).toStdString());
        EXPECT_EQ(CodePageToWide(m.bytes, m.codePage), Text(m.text));
    }
}

TEST(CodePagesTest, BrokenDoubleByteTexts)
{
    const TMapping cases[] = {
        {936, "A\xD6", u"A"}, // cut in half by the end of the field: dropped
        {932, "\x82", u""},
        {932, "\x81 B", u"\uFFFD B"}, // a lead byte without its trail byte
        {932,
         "\x80"
         "B",
         u"\uFFFD"
         "B"},
    };
    for (const TMapping &m : cases) {
        SCOPED_TRACE(testing::Message() << "code page " << m.codePage << ", " << Hex(m.text).toStdString());
        EXPECT_EQ(CodePageToWide(m.bytes, m.codePage), Text(m.text));
    }
}

// Every byte of an 8-bit code page, in a name of its own and all in one name.
TEST(CodePagesTest, EveryByteOfAnEightBitCodePageSurvivesALoadAndSave)
{
    for (int codePage : kEightBitCodePages) {
        SCOPED_TRACE(testing::Message() << "code page " << codePage);
        QByteArray all;
        for (int byte = 0; byte < 0x100; ++byte) {
            const QByteArray name = "a" + QByteArray(1, static_cast<char>(byte)) + "b";
            EXPECT_EQ(HexBytes(Resaved(name, codePage)), HexBytes(name));
            all += static_cast<char>(byte);
        }
        EXPECT_EQ(HexBytes(Resaved(all, codePage)), HexBytes(all));
    }
}

// Names as a user types them (precomposed or with combining marks), the bytes
// they are saved as, and those bytes loaded and saved again.
TEST(CodePagesTest, NamesOfEachScriptSaveAsTheyShouldAndSurviveALoad)
{
    const TMapping cases[] = {
        {874, "\xAA\xE8\xCD\xA7 3 \xE0\xCD\xAA\xB4\xD5", u"\u0E0A\u0E48\u0E2D\u0E07 3 \u0E40\u0E2D\u0E0A\u0E14\u0E35"},
        {874, "\xB7\xD8\xE8\xA7", u"\u0E17\u0E38\u0E48\u0E07"}, // vowel, then tone mark
        {874, "\xB7\xE8\xD8\xA7", u"\u0E17\u0E48\u0E38\u0E07"}, // tone mark, then vowel: kept
        {1255, "\xF9\xC8\xD1\xEC\xE5\xC9\xED", u"\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD"},
        {1255, "\xE1\xCC\xC8", u"\u05D1\u05BC\u05B8"}, // dagesh before qamats: kept
        {1256, "\xE3\xF3\xD1\xFA\xCD\xF3\xC8\xF0\xC7", u"\u0645\u064E\u0631\u0652\u062D\u064E\u0628\u064B\u0627"},
        {1256, "\xE3\xF8\xF3", u"\u0645\u0651\u064E"},               // shadda before fatha: kept
        {1258, "Ti\xEA\xECng Vi\xEA\xF2t", u"Ti\u1EBFng Vi\u1EC7t"}, // precomposed
        {1258, "Ti\xEA\xECng Vi\xEA\xF2t", u"Tie\u0302\u0301ng Vie\u0323\u0302t"},
        {1258, "Ti\xEA\xECng Vi\xEA\xF2t", u"Ti\u00EA\u0301ng Vi\u00EA\u0323t"}, // as a Vietnamese keyboard types
        {1258, "\xDD\xDE", u"\u1EEE"},                                           // U+01AF + U+0303
        {1258, "\xDD\xDE", u"U\u031B\u0303"},
        {1258, "a\xDE", u"\u00E3"},     // no a-tilde in 1258
        {1258, "o\xDE\xEC", u"\u1E4D"}, // not o-acute + tilde: marks keep their order
        {1258, "\xC1", u"\u00C1"},
        {1258, "A\xEC", u"A\u0301"}, // held as it is: not composed
        {1253, "\xC5\xEB\xEB\xE7\xED\xE9\xEA\xDE \xD4\xE7\xEB\xE5\xFC\xF1\xE1\xF3\xE7",
         u"\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AE \u03A4\u03B7\u03BB\u03B5\u03CC\u03C1\u03B1\u03C3\u03B7"},
        {1253, "\xFC", u"\u03BF\u0301"},
        {1251, "\xCF\xE5\xF0\xE2\xFB\xE9 \xEA\xE0\xED\xE0\xEB",
         u"\u041F\u0435\u0440\u0432\u044B\u0439 \u043A\u0430\u043D\u0430\u043B"},
        {1251, "\xE9", u"\u0438\u0306"},
        {1257, "\xD0iauli\xF8 televizija", u"\u0160iauli\u0173 televizija"},
        {1257, "\xF8", u"u\u0328"},
        {1254, "\xDEi\xFEli \xDDzmir \xFD\xF0", u"\u015Ei\u015Fli \u0130zmir \u0131\u011F"},
        {1250,
         "\xC8"
         "esk\xE1 \xA3\xF3"
         "d\x9F Gy\xF5r",
         u"\u010Cesk\u00E1 \u0141\u00F3d\u017A Gy\u0151r"},
        {1250, "\xF5", u"o\u030B"},
        {1252,
         "T\xE9l\xE9 S\xFC"
         "d \xC7\xE0 \x80",
         u"T\u00E9l\u00E9 S\u00FCd \u00C7\u00E0 \u20AC"},
        {1252, "\xE9", u"e\u0301"},
        {932,
         "\x83"
         "e\x83\x8C\x83r\x93\x8C\x8B\x9E",
         u"\u30C6\u30EC\u30D3\u6771\u4EAC"},
        {932, "\x82\xAA", u"\u304B\u3099"}, // ka + voiced mark
        {949, "\xC7\xD1\xB1\xB9\xB9\xE6\xBC\xDB", u"\uD55C\uAD6D\uBC29\uC1A1"},
        {949, "\xB0\xA1", u"\u1100\u1161"}, // jamo
        {949, "\xCB\xD0", u"\uF900"},       // not its NFC form
        {936, "\xD6\xD0\xD1\xEB\xB5\xE7\xCA\xD3\xCC\xA8", u"\u4E2D\u592E\u7535\u89C6\u53F0"},
        {936, "\xFD\x9C", u"\uF92C"}, // not its NFC form
        {950, "\xA4\xA4\xB5\xD8\xB9q\xB5\xF8", u"\u4E2D\u83EF\u96FB\u8996"},
    };
    for (const TMapping &m : cases) {
        SCOPED_TRACE(testing::Message() << "code page " << m.codePage << ", " << Hex(m.text).toStdString());
        EXPECT_EQ(HexBytes(WideToCodePage(m.text, m.codePage)), HexBytes(m.bytes));
        EXPECT_EQ(HexBytes(Resaved(m.bytes, m.codePage)), HexBytes(m.bytes));
    }
}

// A non-spacing mark the code page cannot hold is dropped; any other
// character it cannot hold, even as its decomposition, becomes "?".
TEST(CodePagesTest, WhatTheCodePageCannotHoldIsDroppedOrReplaced)
{
    const TMapping cases[] = {
        {1252, "", u""},
        {1252, "q", u"q\u0301"},   // no precomposed form: the mark goes
        {1252, "\xC5", u"\u212B"}, // Angstrom sign is A with ring in NFC
        {1252, "?", u"\u4E2D"},
        {1252, "?", u"\u0100"}, // best fit would give "A"
        {1252, "?", u"A\u0304"},
        {1252, "a?b",
         u"a\xD800"
         u"b"},
        {1252, "a?", u"a\xDC00"},
        {1252, "?", u"\xD800"},
        {1252, "?", u"\U0001F600"}, // one character, one "?"
        {1251, "?", u"\u00E9"},
        {1258, "q", u"q\u0302"},
        {1258, "?", u"\u1E6A"}, // T with dot above: the mark is missing
        {874, "\xA1", u"\u0E01\u0301"},
        {874, "?3",
         u"\u0416"
         u"3"},
        {1255, "\xE0", u"\u05D0\u0651"}, // an Arabic mark on a Hebrew letter
        {1255, "\xF9\xC8?", u"\u05E9\u05B8\u0E01"},
        {1256, "\xC7", u"\u0627\u05B8"},
        {1256, "?", u"\u05D0"},
        {932, "?", u"\u00E9"}, // not the table's double-byte default
        {932, "q", u"q\u0301"},
        {936, "?A",
         u"\U0001F600"
         u"A"},
        {949, "\xB0\xA1?", u"\uAC00\u0E01"},
    };
    for (const TMapping &m : cases) {
        SCOPED_TRACE(testing::Message() << "code page " << m.codePage << ", " << Hex(m.text).toStdString());
        EXPECT_EQ(HexBytes(WideToCodePage(m.text, m.codePage)), HexBytes(m.bytes));
    }
}

// A name the code page holds as it is goes by table, any other through NFC; a
// character must come out the same either way: alone, and before a character
// that no 8-bit code page holds.
TEST(CodePagesTest, TableShortcutAgreesWithTheFullConversion)
{
    for (int codePage : kEightBitCodePages) {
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
        x24 + QStringLiteral("e\u0301"),  // composes into the last byte, or not
        x24 + QStringLiteral("xq\u0301"), // the mark after the last byte is dropped
        x24 + QStringLiteral("x\u0301"),
        QStringLiteral("\u4e2d\u6587 name"),                              // no mapping: "?"
        QStringLiteral("a\u0308o\u0308u\u0308") + x24,                    // marks in front
        QStringLiteral("e\u0301") + x24 + x24 + QStringLiteral("\u4e2d"), // composed for what comes late
        QStringLiteral("Vi\u1EC7t ") + x24,                               // one character, two bytes
        QStringLiteral("\u0E0A\u0E48\u0E2D\u0E07 ") + x24,
    };
    for (int codePage : {874, 1252, 1255, 1258, 932, 936}) {
        for (const QString &name : names) {
            char out[25];
            const qsizetype count = WideToCodePagePrefix(name, codePage, out, 25);
            EXPECT_EQ(HexBytes(QByteArrayView(out, count)), HexBytes(WideToCodePage(name, codePage).left(25)))
                << codePage << ": " << Hex(name).toStdString();
        }
    }
}

TEST(CodePagesTest, FieldEndsOnAWholeCharacter)
{
    const QString x = QStringLiteral("x");
    const QString chinese12 = QString(12, QChar(0x4E2D)); // 24 bytes in 936
    const struct {
        int codePage;
        QString name;
        qsizetype bytes;
    } cases[] = {
        {936, chinese12, 24},
        {936, x + chinese12, 25},     // fills the field exactly
        {936, x + x + chinese12, 24}, // the last character would be cut in half
        {936, chinese12 + QStringLiteral("abc"), 25},
        {932, QString(30, QChar(0xFF71)), 25},     // half-width katakana: one byte each
        {932, x + QString(12, QChar(0x3042)), 25}, // hiragana: two bytes each
        {932, x + x + QString(12, QChar(0x3042)), 24},
        {1252, QString(30, QLatin1Char('a')), 25},
        {1251, QString(30, QChar(0x0416)), 25},
    };
    for (const auto &c : cases) {
        char out[25];
        const qsizetype count = WideToCodePageField(c.name, c.codePage, out, 25);
        EXPECT_EQ(count, c.bytes) << c.codePage << ": " << Hex(c.name).toStdString();
        const QByteArray whole = WideToCodePage(c.name, c.codePage);
        EXPECT_EQ(HexBytes(QByteArrayView(out, count)), HexBytes(QByteArrayView(whole).first(count)));
        EXPECT_TRUE(c.name.startsWith(CodePageToWide(QByteArrayView(out, count), c.codePage)))
            << "the field reads back as the start of the name";
    }
}

TEST(CodePagesTest, HoldsWhatReadsBackAsTheSameText)
{
    const struct {
        int codePage;
        const char16_t *name;
        bool held;
    } cases[] = {
        {1252, u"Caf\u00E9", true},
        {1252, u"Cafe\u0301", true}, // written composed, the same text
        {1252, u"\u041F\u0435\u0440\u0432\u044B\u0439", false},
        {1251, u"\u041F\u0435\u0440\u0432\u044B\u0439", true},
        {1252, u"Gda\u0144sk", false}, // written with "?"
        {1252, u"Tx\u0301", false},    // written without its mark
        {1250, u"Gda\u0144sk", true},
        {936, u"\u4E2D\u6587", true},
        {1252, u"\u4E2D\u6587", false},
        {1258, u"Vi\u1EC7t", true}, // written as a letter and a mark
        {1252, u"", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CodePageHolds(Text(c.name), c.codePage), c.held)
            << c.codePage << ": " << Hex(Text(c.name)).toStdString();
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
        {134, "\xD6", u"\u00D6"}, // nothing in GB2312: read as the system code page
        {0, "\xC0", u"\u00C0"},
        {1, "\xC0", u"\u00C0"},
        {128, "\x82\xA0", u"\u201A\u00A0"}, // Shift-JIS has no table of its own here
        {kUtf8Charset, "", u""},
        {kUtf8Charset, "\xD0\x90 A", u"\u0410 A"},
        {kUtf8Charset, "\xF0\x9F\x98\x80", u"\U0001F600"},
        {kUtf8Charset, "e\xCC\x81", u"e\u0301"},
        {kUtf8Charset, "\xC0\x80", u""},         // overlong
        {kUtf8Charset, "\xED\xA0\x80", u""},     // surrogate
        {kUtf8Charset, "A\xE2\x82", u""},        // truncated
        {kUtf8Charset, "\xF4\x90\x80\x80", u""}, // beyond U+10FFFF
        {kUtf8Charset, "caf\xE9", u""},          // Latin-1, not UTF-8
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
    char out[5];
    EXPECT_EQ(QByteArrayView(out, WideToAnsiPrefix(u"\u0416 Caf\u00E9", out, 5)), QByteArrayView("? Caf"));
}

} // namespace
