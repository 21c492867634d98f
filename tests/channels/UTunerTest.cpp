/*
 * Checks the record helpers from UTuner against fixed byte layouts and hand-worked cases: where
 * tuning fields sit in a record, which PIDs count as valid, how PID flags are set, how language
 * and text fields are written, and how an overlong record name spills into the Root and Category
 * fields. It also checks the rules for matching two transponders and two channels. Records start
 * from ZeroChannelRecord or ZeroTuningData, so every byte a test does not set is zero. Where
 * layout matters, raw field bytes from FieldBytes are compared with padded expectations from
 * TextField.
 */
#include "channels/UTuner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Copies the raw memory of the field, length byte included, so a test sees every stored byte,
// including the ones past the text.
QByteArray FieldBytes(const TRecordText &field)
{
    return QByteArray(reinterpret_cast<const char *>(&field), sizeof field);
}

// Builds the expected bytes of a text field. The caller gives the length byte and the text, and
// the rest is zero.
QByteArray TextField(const std::string &content)
{
    QByteArray bytes(content.data(), qsizetype(content.size()));
    // 26 bytes is one length byte plus 25 text bytes, so a comparison with FieldBytes only matches
    // when TRecordText has exactly that size.
    bytes.resize(26, '\0');
    return bytes;
}

// Frequency 0x01020304 must put 0x04 at record offset 4 and 0x01 at offset 7, least significant
// byte first. SID 0xA1B2 must put 0xB2 at 48 and 0xA1 at 49.
TEST(UTuner, FieldsAreLittleEndianAtTheirOffsets)
{
    TChannelRecord record = ZeroChannelRecord();
    record.Tuning.Frequency = 0x01020304;
    record.Tuning.SID = 0xA1B2;
    const auto *bytes = reinterpret_cast<const unsigned char *>(&record);
    EXPECT_EQ(bytes[4], 0x04);
    EXPECT_EQ(bytes[7], 0x01);
    EXPECT_EQ(bytes[48], 0xB2);
    EXPECT_EQ(bytes[49], 0xA1);
}

// Valid PIDs run from 1 to 8190. Zero, 8191 and everything above are rejected.
TEST(UTuner, IsValidPid)
{
    const struct {
        quint16 pid;
        bool valid;
    } cases[] = {{0, false}, {1, true}, {8190, true}, {8191, false}, {65535, false}};
    for (const auto &c : cases)
        EXPECT_EQ(IsValidPid(c.pid), c.valid) << c.pid;
}

// UpdatePidFlags ORs bits into Encrypted and never clears any. Valid 101/102 from zero gives 0x18,
// and only a valid APID gives 0x10. With invalid PIDs, 0x01 and 0x96 come back unchanged.
TEST(UTuner, UpdatePidFlagsOnlySetsBits)
{
    const struct {
        quint16 vpid, apid;
        quint8 before, after;
    } cases[] = {
        {101, 102, 0x00, 0x18}, {0, 102, 0x00, 0x10},
        {8191, 0, 0x01, 0x01},  {0, 0, 0x08, 0x08}, // a set bit stays although the PID is invalid
        {0, 0, 0x96, 0x96},
    };
    for (const auto &c : cases) {
        TTuningData tuning = ZeroTuningData();
        tuning.VPID = c.vpid;
        tuning.APID = c.apid;
        tuning.Encrypted = c.before;
        UpdatePidFlags(tuning);
        EXPECT_EQ(tuning.Encrypted, c.after) << c.vpid << ' ' << c.apid;
    }
}

TEST(UTuner, SetLanguageCopiesAtMostThreeBytes)
{
    const struct {
        const char *text;
        std::string stored;
    } cases[] = {
        {"de", std::string("de\0", 3)},
        {"english", "eng"},
        {"", std::string(3, '\0')},
    };
    for (const auto &c : cases) {
        TTuningData tuning = ZeroTuningData();
        // The 'x' filler proves that all three bytes are overwritten, with a short text padded by
        // zero bytes: "de" becomes 'd','e',0 and "english" is cut to "eng".
        std::memset(tuning.Language, 'x', 3);
        // A guard value, read back after the call, so that any write beyond the three language
        // bytes shows up.
        tuning.APID = 0xFFFF;
        SetLanguage(c.text, tuning.Language);
        EXPECT_EQ(std::string(tuning.Language, 3), c.stored) << c.text;
        EXPECT_EQ(tuning.APID, 0xFFFF) << "must not write past the field";
    }
}

// A Length of 200 is more than the field holds, so text() must stop at 25 bytes. setText must then
// clear the 'a' filler behind the new text.
TEST(UTuner, RecordTextReadsAtMost25Bytes)
{
    TRecordText field;
    std::memset(&field, 'a', sizeof field);
    field.Length = 200;
    EXPECT_EQ(field.text(), QByteArray(25, 'a'));
    field.setText("abc");
    EXPECT_EQ(FieldBytes(field),
              TextField("\x03"
                        "abc"));
}

// One SetRecordName case: the lengths of the existing Root and Category texts and of the given
// name, the bytes expected after each field's own text, and how many name bytes stay in Name.
struct NameCase {
    const char *description;
    int rootLength;
    int categoryLength;
    int nameLength;
    std::string root; // expected field bytes after the length byte and text
    std::string category;
    int nameStored;
};

// 62 distinct characters, so the offset of any spilled slice can be read from its letters.
const std::string kName = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

TEST(UTuner, SetRecordNameFlowsIntoRootThenCategory)
{
    // The spill lands after a field's text as its own length byte plus text, and only while the
    // field's 25 text bytes have room. Root 5 and name 30: Name keeps 25 and Root gains 0x05
    // "Zabcd". Root 24 plus a length byte fills 25, so the five go to Category. Root 23 takes 0x01
    // "Z", and "abcd" moves on. Both at 10: each gains 1+14 bytes, so 28 of the 35 extra
    // characters are stored and 7 are dropped.
    const NameCase cases[] = {
        {"overflow into root", 5, 4, 30, std::string("\x05") + "Zabcd", "", 25},
        {"exactly 25", 5, 4, 25, "", "", 25},
        {"short name", 5, 4, 3, "", "", 3},
        {"root of 24 takes none", 24, 4, 30, "", std::string("\x05") + "Zabcd", 25},
        {"root of 25 takes none", 25, 4, 27, "", std::string("\x02") + "Za", 25},
        {"root of 23 takes one", 23, 4, 30, std::string("\x01") + "Z", std::string("\x04") + "abcd", 25},
        {"both full, rest dropped", 10, 10, 60, std::string("\x0e") + kName.substr(25, 14),
         std::string("\x0e") + kName.substr(39, 14), 25},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.description);
        TChannelRecord record = ZeroChannelRecord();
        std::memset(&record.Root, 0x55, 3 * sizeof(TRecordText)); // stale bytes must go
        const std::string root(size_t(c.rootLength), 'r');
        const std::string category(size_t(c.categoryLength), 'c');
        record.Root.setText(QByteArray::fromStdString(root));
        record.Category.setText(QByteArray::fromStdString(category));
        // setText has just zeroed the tail, so the stale 0x55 is laid down again. Only then does
        // the check show that SetRecordName itself clears the bytes behind each text.
        std::memset(record.Root.Text + c.rootLength, 0x55, size_t(25 - c.rootLength));
        std::memset(record.Category.Text + c.categoryLength, 0x55, size_t(25 - c.categoryLength));
        std::memset(record.Name.Text, 0x55, 25);

        SetRecordName(record, QByteArray::fromStdString(kName.substr(0, size_t(c.nameLength))));

        EXPECT_EQ(record.Name.text(), QByteArray::fromStdString(kName.substr(0, size_t(c.nameStored))));
        // Name must hold a length byte equal to the stored count, then the first bytes of kName,
        // then zeros.
        EXPECT_EQ(FieldBytes(record.Name), TextField(char(c.nameStored) + kName.substr(0, size_t(c.nameStored))));
        const std::string rootField = char(c.rootLength) + root + c.root;
        const std::string categoryField = char(c.categoryLength) + category + c.category;
        // Cut to the 26-byte field, because the expected root or category string can run longer
        // when the spill fills the field.
        EXPECT_EQ(FieldBytes(record.Root), TextField(rootField.substr(0, 26)));
        EXPECT_EQ(FieldBytes(record.Category), TextField(categoryField.substr(0, 26)));
    }
}

// A baseline tuning with TunerType 1. Each SameTransponder case changes one field of it.
TTuningData Sat(quint32 frequency)
{
    TTuningData tuning = ZeroTuningData();
    tuning.TunerType = 1;
    tuning.Frequency = frequency;
    tuning.Symbolrate = 27500;
    tuning.LNB = 9750;
    tuning.LNBSelection = 1;
    return tuning;
}

TEST(UTuner, SameTransponder)
{
    struct Case {
        const char *description;
        TTuningData a, b;
        bool same;
    };
    // Works on a copy, so each case differs from its baseline only in the fields its lambda sets.
    auto with = [](TTuningData tuning, auto change) {
        change(tuning);
        return tuning;
    };
    // For type 1, frequencies up to 2 apart match and 3 apart do not. 0 against 0xFFFFFFFF differs
    // by -1 as a signed 32-bit value, so it matches. DiSEqCValue counts only when DiseqC is 7 or
    // more. Type 4 compares the symbol rate. Type 2 ignores the symbol rate and LNB but needs the
    // exact frequency.
    const Case cases[] = {
        {"2 MHz apart", Sat(11836), Sat(11838), true},
        {"3 MHz apart", Sat(11836), Sat(11839), false},
        {"2 MHz below", Sat(11838), Sat(11836), true},
        {"difference wraps as signed 32 bits", Sat(0), Sat(0xFFFFFFFF), true},
        {"polarity", Sat(11836), with(Sat(11836), [](auto &t) { t.Polarity = 1; }), false},
        {"symbol rate", Sat(11836), with(Sat(11836), [](auto &t) { t.Symbolrate = 22000; }), false},
        {"LNB", Sat(11836), with(Sat(11836), [](auto &t) { t.LNB = 10600; }), false},
        {"LNB selection", Sat(11836), with(Sat(11836), [](auto &t) { t.LNBSelection = 2; }), false},
        {"DiSEqC value ignored below 7",
         with(Sat(11836),
              [](auto &t) {
                  t.DiseqC = 6;
                  t.DiSEqCValue = 1;
              }),
         with(Sat(11836),
              [](auto &t) {
                  t.DiseqC = 6;
                  t.DiSEqCValue = 2;
              }),
         true},
        {"DiSEqC value counts from 7",
         with(Sat(11836),
              [](auto &t) {
                  t.DiseqC = 7;
                  t.DiSEqCValue = 1;
              }),
         with(Sat(11836),
              [](auto &t) {
                  t.DiseqC = 7;
                  t.DiSEqCValue = 2;
              }),
         false},
        {"tuner type", Sat(11836), with(Sat(11836), [](auto &t) { t.TunerType = 2; }), false},
        {"cable: symbol rate counts", with(Sat(474), [](auto &t) { t.TunerType = 4; }),
         with(Sat(474),
              [](auto &t) {
                  t.TunerType = 4;
                  t.Symbolrate = 6900;
              }),
         false},
        {"terrestrial: symbol rate ignored", with(Sat(474), [](auto &t) { t.TunerType = 2; }),
         with(Sat(474),
              [](auto &t) {
                  t.TunerType = 2;
                  t.Symbolrate = 6900;
                  t.LNB = 0;
              }),
         true},
        {"terrestrial: frequency exact", with(Sat(474), [](auto &t) { t.TunerType = 2; }),
         with(Sat(475), [](auto &t) { t.TunerType = 2; }), false},
    };
    // Each pair is checked in both orders because the match must not depend on which tuning comes
    // first.
    for (const auto &c : cases) {
        EXPECT_EQ(SameTransponder(c.a, c.b), c.same) << c.description;
        EXPECT_EQ(SameTransponder(c.b, c.a), c.same) << c.description << " (swapped)";
    }
}

// A frequency one apart still gives the same channel, while a different SID or a different VPID
// does not.
TEST(UTuner, SameChannelNeedsSameVideoPidAndServiceId)
{
    TTuningData a = Sat(11836);
    a.VPID = 101;
    a.SID = 7;
    TTuningData b = a;
    b.Frequency = 11837;
    EXPECT_TRUE(SameChannel(a, b));
    b.SID = 8;
    EXPECT_FALSE(SameChannel(a, b));
    b.SID = 7;
    b.VPID = 102;
    EXPECT_FALSE(SameChannel(a, b));
}

TEST(UTuner, DefaultOrbitalPositions)
{
    // Expected defaults for types 0 to 6. The out-of-range type 255 must give 0.
    const quint16 expected[] = {4000, 0, 5000, 6000, 7000, 0, 0};
    for (quint8 type = 0; type < 7; ++type)
        EXPECT_EQ(DefaultOrbitalPos(type), expected[type]) << int(type);
    EXPECT_EQ(DefaultOrbitalPos(255), 0);
}

} // namespace
