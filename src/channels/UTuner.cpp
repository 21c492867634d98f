/*
 * Helpers that fill and compare channel records: they set texts and language bytes, zero whole
 * blocks, set the PID flag bits and compare tuning data. SetRecordName keeps a name's first 25
 * bytes in Name and puts the rest into the spare bytes behind the own texts of Root and then
 * Category. A later setText on Root or Category clears those bytes, so they must be set before the
 * name. SameChannel is SameTransponder plus equal video PID and SID.
 */
#include "channels/UTuner.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

void TRecordText::setText(QByteArrayView text)
{
    // Longer texts are cut: a 30-byte text keeps its first 25 bytes and Length becomes 25.
    const auto length = static_cast<int>(std::min<qsizetype>(text.size(), kMaxLength));
    Length = static_cast<quint8>(length);
    std::memset(Text, 0, sizeof Text);
    if (length > 0) // an empty view may have no data pointer
        std::memcpy(Text, text.data(), static_cast<size_t>(length));
}

TTuningData ZeroTuningData()
{
    TTuningData tuning;
    // Every byte is zero, reserved ones included, so a block written byte for byte carries no
    // stray values.
    std::memset(&tuning, 0, sizeof tuning);
    return tuning;
}

TChannelRecord ZeroChannelRecord()
{
    TChannelRecord record;
    std::memset(&record, 0, sizeof record);
    return record;
}

bool IsValidPid(quint16 pid)
{
    return pid != 0 && pid < 8191;
}

void UpdatePidFlags(TTuningData &tuning)
{
    if (IsValidPid(tuning.VPID))
        tuning.Encrypted |= kFlagVideoPid;
    if (IsValidPid(tuning.APID))
        tuning.Encrypted |= kFlagAudioPid;
}

void SetLanguage(QByteArrayView text, char (&language)[3])
{
    std::memset(language, 0, sizeof language);
    if (!text.isEmpty())
        std::memcpy(language, text.data(), static_cast<size_t>(std::min<qsizetype>(text.size(), sizeof language)));
}

namespace {

// Puts part of a long name behind the own text of Root or Category. The
// field's length byte stays, so readers still see only the field's own text.
void StoreOverflow(TRecordText &field, QByteArrayView name, qsizetype &next)
{
    int end = field.Length; // position of the last byte in use, the length byte being 0
    const qsizetype remaining = name.size() - next;
    // There must be room for a count byte and at least one name byte, so a field whose own text
    // takes 24 or 25 bytes gets nothing. Example: own text 10 bytes and 8 bytes left over: count =
    // min(14, 8) = 8, Text[10] holds 8, Text[11..18] hold the bytes, and end becomes 19.
    if (remaining > 0 && end <= 23) {
        const auto count = static_cast<int>(std::min<qsizetype>(24 - end, remaining));
        field.Text[end] = static_cast<char>(count); // position end + 1
        std::memcpy(field.Text + end + 1, name.data() + next, static_cast<size_t>(count));
        next += count;
        end += 1 + count;
    }
    // The bytes behind what is in use are cleared, even when nothing was stored.
    if (end < TRecordText::kMaxLength)
        std::memset(field.Text + end, 0, static_cast<size_t>(TRecordText::kMaxLength - end));
}

} // namespace

void SetRecordName(TChannelRecord &record, QByteArrayView name)
{
    record.Name.setText(name);
    // next starts at the first byte Name could not hold. A 40-byte name leaves bytes 25 to 39 for
    // Root and then Category.
    qsizetype next = record.Name.Length;
    StoreOverflow(record.Root, name, next);
    StoreOverflow(record.Category, name, next);
}

bool SameTransponder(const TTuningData &a, const TTuningData &b)
{
    if (a.TunerType != b.TunerType || a.Polarity != b.Polarity)
        return false;
    switch (a.TunerType) {
    case 1: {
        // Frequencies up to 2 apart count as one transponder. The unsigned subtraction cast to
        // signed gives the difference in either order: 11000 and 11002 give -2. DiSEqCValue is
        // compared only when DiseqC is 7 or more.
        const auto difference = static_cast<qint32>(quint32(a.Frequency) - quint32(b.Frequency));
        return std::llabs(difference) <= 2 && a.Symbolrate == b.Symbolrate && a.DiseqC == b.DiseqC
            && (a.DiseqC < 7 || a.DiSEqCValue == b.DiSEqCValue) && a.LNBSelection == b.LNBSelection && a.LNB == b.LNB;
    }
    case 4: return a.Frequency == b.Frequency && a.Symbolrate == b.Symbolrate;
    default: return a.Frequency == b.Frequency;
    }
}

bool SameChannel(const TTuningData &a, const TTuningData &b)
{
    return SameTransponder(a, b) && a.VPID == b.VPID && a.SID == b.SID;
}

quint16 DefaultOrbitalPos(quint8 tunerType)
{
    // Indexed by tuner type; tuner types 5 and above get 0.
    static constexpr quint16 kDefaults[] = {4000, 0, 5000, 6000, 7000};
    return tunerType < std::size(kDefaults) ? kDefaults[tunerType] : 0;
}
