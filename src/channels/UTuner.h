#pragma once
// The channel record of the viewer's lists and the helpers that work on it.
// Multi-byte fields are stored little-endian in memory as on disk, so a record
// is copied to and from a file byte for byte on any host.

#include <QByteArray>
#include <QByteArrayView>
#include <QtEndian>

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Bits of the flags byte (the field Encrypted).
enum : quint8 {
    kFlagEncrypted = 0x01,
    kFlagVideoPid = 0x08,
    kFlagAudioPid = 0x10,
    kFlagAudioTrack = 0x80,
};

struct TTuningData {
    quint8 TunerType;
    quint8 Group;
    quint8 Reserved2;
    quint8 Encrypted; // the flags byte
    quint32_le Frequency;
    quint32_le Symbolrate;
    quint16_le LNB;
    quint16_le PMTPID;
    quint8 Volume;
    quint8 Reserved17;
    quint8 SatModulation;
    quint8 AC3;
    quint8 FEC; // the text value plus 1
    quint8 AudioChannel;
    quint8 Reserved22[2];
    quint8 Polarity;
    quint8 Reserved25;
    quint16_le OrbitalPos;
    quint8 LNBSelection;
    quint8 EPGFlag;
    quint16_le DiSEqCValue;
    quint8 DiseqC;
    char Language[3];
    quint16_le APID;
    quint8 Reserved38;
    quint8 Reserved39;
    quint16_le VPID;
    quint16_le StreamID;
    quint16_le TelePID;
    quint16_le NetworkID;
    quint16_le SID;
    quint16_le PCRPID;
};

// A text field of a record: a length byte and up to 25 bytes of 8-bit text.
struct TRecordText {
    static constexpr int kMaxLength = 25;
    quint8 Length;
    char Text[kMaxLength];

    // The field's own text; a length byte above 25 is read as 25.
    QByteArrayView view() const { return QByteArrayView(Text, Length < kMaxLength ? Length : kMaxLength); }
    QByteArray text() const { return view().toByteArray(); }
    // Stores the first 25 bytes of the text and clears the bytes behind it.
    void setText(QByteArrayView text);
};

struct TChannelRecord {
    TTuningData Tuning;
    TRecordText Root;
    TRecordText Name;
    TRecordText Category;
    quint8 FlagsCopy;
    quint8 Unused;
};

inline constexpr int kTuningDataSize = 52;
inline constexpr int kChannelRecordSize = 132;

static_assert(std::is_trivially_copyable_v<TTuningData> && std::is_standard_layout_v<TTuningData>);
static_assert(std::is_trivially_copyable_v<TChannelRecord> && std::is_standard_layout_v<TChannelRecord>);
static_assert(sizeof(TTuningData) == kTuningDataSize);
static_assert(sizeof(TRecordText) == 26);
static_assert(sizeof(TChannelRecord) == kChannelRecordSize);
static_assert(offsetof(TTuningData, TunerType) == 0);
static_assert(offsetof(TTuningData, Group) == 1);
static_assert(offsetof(TTuningData, Reserved2) == 2);
static_assert(offsetof(TTuningData, Encrypted) == 3);
static_assert(offsetof(TTuningData, Frequency) == 4);
static_assert(offsetof(TTuningData, Symbolrate) == 8);
static_assert(offsetof(TTuningData, LNB) == 12);
static_assert(offsetof(TTuningData, PMTPID) == 14);
static_assert(offsetof(TTuningData, Volume) == 16);
static_assert(offsetof(TTuningData, Reserved17) == 17);
static_assert(offsetof(TTuningData, SatModulation) == 18);
static_assert(offsetof(TTuningData, AC3) == 19);
static_assert(offsetof(TTuningData, FEC) == 20);
static_assert(offsetof(TTuningData, AudioChannel) == 21);
static_assert(offsetof(TTuningData, Reserved22) == 22);
static_assert(offsetof(TTuningData, Polarity) == 24);
static_assert(offsetof(TTuningData, Reserved25) == 25);
static_assert(offsetof(TTuningData, OrbitalPos) == 26);
static_assert(offsetof(TTuningData, LNBSelection) == 28);
static_assert(offsetof(TTuningData, EPGFlag) == 29);
static_assert(offsetof(TTuningData, DiSEqCValue) == 30);
static_assert(offsetof(TTuningData, DiseqC) == 32);
static_assert(offsetof(TTuningData, Language) == 33);
static_assert(offsetof(TTuningData, APID) == 36);
static_assert(offsetof(TTuningData, Reserved38) == 38);
static_assert(offsetof(TTuningData, Reserved39) == 39);
static_assert(offsetof(TTuningData, VPID) == 40);
static_assert(offsetof(TTuningData, StreamID) == 42);
static_assert(offsetof(TTuningData, TelePID) == 44);
static_assert(offsetof(TTuningData, NetworkID) == 46);
static_assert(offsetof(TTuningData, SID) == 48);
static_assert(offsetof(TTuningData, PCRPID) == 50);
static_assert(offsetof(TChannelRecord, Root) == 52);
static_assert(offsetof(TChannelRecord, Name) == 78);
static_assert(offsetof(TChannelRecord, Category) == 104);
static_assert(offsetof(TChannelRecord, FlagsCopy) == 130);
static_assert(offsetof(TChannelRecord, Unused) == 131);

// A record or tuning block of zero bytes.
TTuningData ZeroTuningData();
TChannelRecord ZeroChannelRecord();

// True for the PIDs 1 to 8190.
bool IsValidPid(quint16 pid);

// Sets the video and audio bits of the flags byte for valid PIDs; never clears them.
void UpdatePidFlags(TTuningData &tuning);

// Fills the three language bytes with the first characters of the text, zero-padded.
void SetLanguage(QByteArrayView text, char (&language)[3]);
// The language bytes up to the first zero.
inline QByteArrayView LanguageBytes(const char (&language)[3])
{
    return QByteArrayView(language, qsizetype(qstrnlen(language, sizeof language)));
}

// Stores a name in Name; what does not fit flows into the spare bytes behind
// the texts of Root and then Category. Root and Category must hold their texts.
void SetRecordName(TChannelRecord &record, QByteArrayView name);

bool SameTransponder(const TTuningData &a, const TTuningData &b);
bool SameChannel(const TTuningData &a, const TTuningData &b);

// The orbital position a record of this tuner type gets when it has none;
// 0 where the tuner type has no default.
quint16 DefaultOrbitalPos(quint8 tunerType);
