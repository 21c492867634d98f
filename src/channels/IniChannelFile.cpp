#include "channels/IniChannelFile.h"

#include "channels/BinaryChannelFile.h"

#include <array>
#include <charconv>
#include <cstring>
#include <utility>
#include <vector>

namespace {

struct TFieldSpec {
    QByteArrayView key;
    int offset; // in the record; the texts use their own fields
    int width;  // of a number, in bytes
    qint32 missing;
};

constexpr std::array<TFieldSpec, kChannelFieldCount> kFields = {{
    {"TunerType", 0, 1, 1},   {"Frequency", 4, 4, 0},    {"Polarity", 24, 1, 0},      {"Symbolrate", 8, 4, 22000},
    {"FEC", 20, 1, -1},       {"APID", 36, 2, 0},        {"VPID", 40, 2, 0},          {"PMTPID", 14, 2, 0},
    {"PCRPID", 50, 2, 0},     {"AC3", 19, 1, 0},         {"TelePID", 44, 2, 0},       {"SID", 48, 2, 0},
    {"StreamID", 42, 2, 0},   {"NetworkID", 46, 2, 0},   {"LNB-Selection", 28, 1, 1}, {"LNB", 12, 2, 10600},
    {"DiseqC", 32, 1, 0},     {"DiSEqCValue", 30, 2, 0}, {"Root", 52, 0, 0},          {"Name", 78, 0, 0},
    {"Category", 104, 0, 0},  {"Encrypted", 3, 1, 0},    {"SatModulation", 18, 1, 0}, {"Group", 1, 1, 0},
    {"Language", 33, 0, 0},   {"EPGFlag", 29, 1, 0},     {"Volume", 16, 1, 0},        {"Audiochannel", 21, 1, 0},
    {"OrbitalPos", 26, 2, 0},
}};

const TFieldSpec &Spec(TChannelField field)
{
    return kFields[static_cast<size_t>(field)];
}

quint32 NumberAt(const TChannelRecord &record, const TFieldSpec &spec)
{
    const auto *bytes = reinterpret_cast<const uchar *>(&record) + spec.offset;
    switch (spec.width) {
    case 1: return *bytes;
    case 2: return qFromLittleEndian<quint16>(bytes);
    default: return qFromLittleEndian<quint32>(bytes);
    }
}

// Stores the low-order bits of a value that fit the field.
void StoreNumber(TChannelRecord &record, const TFieldSpec &spec, qint64 value)
{
    auto *bytes = reinterpret_cast<uchar *>(&record) + spec.offset;
    const auto bits = static_cast<quint32>(static_cast<quint64>(value));
    switch (spec.width) {
    case 1: *bytes = static_cast<uchar>(bits); break;
    case 2: qToLittleEndian(static_cast<quint16>(bits), bytes); break;
    default: qToLittleEndian(bits, bytes); break;
    }
}

// Appends a text. A tab, line break or zero byte inside it would end the
// value, the line or the whole file on reading; a space keeps the rest readable.
void AppendText(QByteArray &out, QByteArrayView text)
{
    const qsizetype start = out.size();
    out.append(text);
    for (qsizetype i = start; i < out.size(); ++i) {
        const char c = out[i];
        if (c == '\t' || c == '\r' || c == '\n' || c == '\0')
            out[i] = ' ';
    }
}

template <typename Number>
void AppendNumber(QByteArray &out, Number number)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, number);
    out.append(digits, result.ptr - digits);
}

// For reading: the value that counts for each field of the section whose
// lines start where the reader stands, the last key of a field counting.
TChannelFieldTexts CollectFieldTexts(TIniLineReader &reader)
{
    TChannelFieldTexts texts;
    while (const auto line = reader.next()) {
        const TIniLine read = ReadIniLine(*line);
        if (read.kind == TIniLine::Section)
            break;
        if (read.kind != TIniLine::Entry)
            continue;
        if (const auto field = ChannelFieldForKey(read.name))
            texts[static_cast<size_t>(*field)] = read.value;
    }
    return texts;
}

// The n of a section named "Channel<n>" in any letter case, n written as
// IniChannelSectionName writes it; none for any other name.
std::optional<int> ChannelSectionIndex(QByteArrayView name)
{
    constexpr QByteArrayView kPrefix = "Channel";
    if (name.size() <= kPrefix.size() || name.first(kPrefix.size()).compare(kPrefix, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    // Digits only, and no leading zero.
    const QByteArrayView digits = name.sliced(kPrefix.size());
    if (digits.front() < '0' || digits.front() > '9' || (digits.size() > 1 && digits.front() == '0'))
        return std::nullopt;
    int index = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return index;
}

// Where the lines of each section named "Channel<n>" start, by n, the last
// section of a name counting; -1 where there is none. The import stops at
// the first section missing, so of n such sections only Channel0 to
// Channel<n-1> can be read: the others are left out.
std::vector<qsizetype> ChannelSectionStarts(TIniLineReader reader)
{
    std::vector<std::pair<int, qsizetype>> found; // in file order
    while (const auto line = reader.next()) {
        const auto name = IniSectionName(*line);
        const auto index = name ? ChannelSectionIndex(*name) : std::nullopt;
        if (index)
            found.emplace_back(*index, reader.offset());
    }
    std::vector<qsizetype> starts(found.size(), -1);
    for (const auto &[index, start] : found) {
        if (size_t(index) < starts.size())
            starts[size_t(index)] = start;
    }
    return starts;
}

qint64 NumberOrMissing(const TChannelFieldTexts &texts, TChannelField field)
{
    const auto &text = texts[static_cast<size_t>(field)];
    const auto number = text ? ParseIniInt32(*text) : std::nullopt;
    return number ? *number : Spec(field).missing;
}

void NormaliseTextRecord(TTuningData &tuning)
{
    if (tuning.TunerType == 1)
        tuning.Frequency = SatelliteFrequencyInMhz(tuning.Frequency);
    if (tuning.DiseqC > 9) {
        tuning.DiseqC = 0;
        tuning.DiSEqCValue = 0;
    } else if (tuning.DiseqC < 7) {
        tuning.DiSEqCValue = 0;
    }
    if (tuning.OrbitalPos == 0)
        tuning.OrbitalPos = DefaultOrbitalPos(tuning.TunerType);
}

} // namespace

QByteArrayView ChannelFieldKey(TChannelField field)
{
    return Spec(field).key;
}

std::optional<TChannelField> ChannelFieldForKey(QByteArrayView key)
{
    // A list has a hundred thousand sections of 29 keys: look only at the
    // keys of the same length.
    constexpr qsizetype kLongest = 16;
    static const auto byLength = [] {
        std::array<std::vector<TChannelField>, kLongest> fields;
        for (size_t i = 0; i < kFields.size(); ++i)
            fields[size_t(kFields[i].key.size())].push_back(static_cast<TChannelField>(i));
        return fields;
    }();
    if (key.size() >= kLongest)
        return std::nullopt;
    for (TChannelField field : byLength[size_t(key.size())]) {
        if (Spec(field).key.compare(key, Qt::CaseInsensitive) == 0)
            return field;
    }
    return std::nullopt;
}

void AppendChannelField(QByteArray &out, const TChannelRecord &record, TChannelField field, bool signedNumbers)
{
    const TTuningData &tuning = record.Tuning;
    switch (field) {
    case TChannelField::Root: return AppendText(out, record.Root.view());
    case TChannelField::Name: return AppendText(out, record.Name.view());
    case TChannelField::Category: return AppendText(out, record.Category.view());
    case TChannelField::Language: return AppendText(out, LanguageBytes(tuning.Language));
    case TChannelField::Polarity:
        if (tuning.TunerType == 1)
            return out.append(tuning.Polarity != 0 ? 'v' : 'h'), void();
        break;
    case TChannelField::FEC: return AppendNumber(out, int(tuning.FEC) - 1);
    case TChannelField::Frequency:
    case TChannelField::Symbolrate:
        if (signedNumbers)
            return AppendNumber(out, static_cast<qint32>(NumberAt(record, Spec(field))));
        break;
    default: break;
    }
    AppendNumber(out, NumberAt(record, Spec(field)));
}

std::optional<TChannelRecord> ReadChannelFields(const TChannelFieldTexts &texts)
{
    auto textOr = [&texts](TChannelField field, QByteArrayView missing) {
        const auto &text = texts[static_cast<size_t>(field)];
        return text ? *text : missing;
    };

    TChannelRecord record = ZeroChannelRecord();
    // The tuner type first: it decides how Polarity reads.
    StoreNumber(record, Spec(TChannelField::TunerType), NumberOrMissing(texts, TChannelField::TunerType));
    for (int i = 0; i < kChannelFieldCount; ++i) {
        const auto field = static_cast<TChannelField>(i);
        const TFieldSpec &spec = Spec(field);
        switch (field) {
        case TChannelField::TunerType:
        case TChannelField::Name: // after Root and Category, whose spare bytes take a long name's rest
            break;
        case TChannelField::Frequency: {
            const auto &text = texts[size_t(i)];
            const auto number = text ? ParseIniInt64(*text) : std::nullopt;
            StoreNumber(record, spec, number.value_or(spec.missing));
            break;
        }
        case TChannelField::Polarity:
            if (record.Tuning.TunerType == 1)
                record.Tuning.Polarity = textOr(field, "h") == "v" ? 1 : 0;
            else
                StoreNumber(record, spec, NumberOrMissing(texts, field));
            break;
        case TChannelField::FEC: StoreNumber(record, spec, NumberOrMissing(texts, field) + 1); break;
        case TChannelField::Root: record.Root.setText(textOr(field, "Root")); break;
        case TChannelField::Category: record.Category.setText(textOr(field, "Standard")); break;
        case TChannelField::Language: SetLanguage(textOr(field, {}), record.Tuning.Language); break;
        default: StoreNumber(record, spec, NumberOrMissing(texts, field)); break;
        }
    }
    SetRecordName(record, textOr(TChannelField::Name, {}));

    UpdatePidFlags(record.Tuning);
    if (record.Tuning.Frequency == 0)
        return std::nullopt;
    NormaliseTextRecord(record.Tuning);
    return record;
}

void ReadIniChannels(QByteArrayView text, const std::function<void(const TChannelRecord &)> &onRecord)
{
    TIniLineReader reader(text);
    for (const qsizetype start : ChannelSectionStarts(reader)) {
        if (start < 0)
            return;
        reader.seek(start);
        const auto record = ReadChannelFields(CollectFieldTexts(reader));
        if (!record)
            return;
        onRecord(*record);
    }
}

QByteArray IniChannelSectionName(int index)
{
    return "Channel" + QByteArray::number(index);
}

void WriteIniChannel(const TChannelRecord &record, int index, QByteArray &lines)
{
    lines += '[' + IniChannelSectionName(index) + "]\r\n";
    for (int i = 0; i < kChannelFieldCount; ++i) {
        const auto field = static_cast<TChannelField>(i);
        lines += ChannelFieldKey(field);
        lines += '=';
        AppendChannelField(lines, record, field);
        lines += "\r\n";
    }
    lines += "\r\n";
}
