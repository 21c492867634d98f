#pragma once
// The INI channel file: one section Channel0, Channel1, ... per record, one
// key per record field. The tab-separated file uses the same fields.

#include "channels/IniText.h"
#include "channels/UTuner.h"

#include <QByteArray>

#include <array>
#include <functional>
#include <optional>

// The fields of the text formats, in the order the INI file writes them.
enum class TChannelField {
    TunerType,
    Frequency,
    Polarity,
    Symbolrate,
    FEC,
    APID,
    VPID,
    PMTPID,
    PCRPID,
    AC3,
    TelePID,
    SID,
    StreamID,
    NetworkID,
    LNBSelection,
    LNB,
    DiseqC,
    DiSEqCValue,
    Root,
    Name,
    Category,
    Encrypted,
    SatModulation,
    Group,
    Language,
    EPGFlag,
    Volume,
    AudioChannel,
    OrbitalPos,
};
inline constexpr int kChannelFieldCount = static_cast<int>(TChannelField::OrbitalPos) + 1;

// The INI key of a field ("LNB-Selection", "Audiochannel", ...).
QByteArrayView ChannelFieldKey(TChannelField field);
// The field a key or column names, compared without regard to letter case.
std::optional<TChannelField> ChannelFieldForKey(QByteArrayView key);

// Appends a field as text. Frequency and Symbolrate come signed when asked;
// texts never hold a tab, line break or zero byte, which would break the file.
void AppendChannelField(QByteArray &out, const TChannelRecord &record, TChannelField field, bool signedNumbers = false);

// The text of each field of one record as read, trimmed; none where the file
// gives the field no value.
using TChannelFieldTexts = std::array<std::optional<QByteArrayView>, kChannelFieldCount>;

// The record of the field texts with their defaults and conversions,
// normalised for the tree; none when its Frequency is 0 (or missing), which
// ends an import. Both text formats read their records this way.
std::optional<TChannelRecord> ReadChannelFields(const TChannelFieldTexts &texts);

// No field takes more than this many bytes of its text: a name, with the
// rest that goes behind the texts of Root and Category.
inline constexpr qsizetype kLongestFieldText = TRecordText::kMaxLength + 2 * (TRecordText::kMaxLength - 1);

// Hands on the records of the sections Channel0, Channel1, ... of INI text,
// read as above from the last key of each field, up to the first section
// that is missing or yields no record. Of several sections of one name the
// last counts. Reads the text as TIniText does, without holding it parsed.
void ReadIniChannels(QByteArrayView text, const std::function<void(const TChannelRecord &)> &onRecord);

// The name of the section of record `index`: Channel0, Channel1, ...
QByteArray IniChannelSectionName(int index);

// Appends the section of a record: header, 29 key lines, an empty line.
void WriteIniChannel(const TChannelRecord &record, int index, QByteArray &lines);
