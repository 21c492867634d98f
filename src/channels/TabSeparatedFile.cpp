#include "channels/TabSeparatedFile.h"

#include "channels/IniChannelFile.h"
#include "channels/IniText.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

struct TColumn {
    const char *name;
    std::optional<TChannelField> field; // none: written as 0, read by nothing
};

const TColumn kColumns[] = {
    {"Root", TChannelField::Root},
    {"Category", TChannelField::Category},
    {"Name", TChannelField::Name},
    {"TunerType", TChannelField::TunerType},
    {"DiseqC", TChannelField::DiseqC},
    {"LNB-Selection", TChannelField::LNBSelection},
    {"LNB", TChannelField::LNB},
    {"Frequency", TChannelField::Frequency},
    {"Polarity", TChannelField::Polarity},
    {"Symbolrate", TChannelField::Symbolrate},
    {"FEC", TChannelField::FEC},
    {"APID", TChannelField::APID},
    {"VPID", TChannelField::VPID},
    {"PMTPID", TChannelField::PMTPID},
    {"PCRPID", TChannelField::PCRPID},
    {"AC3", TChannelField::AC3},
    {"TelePID", TChannelField::TelePID},
    {"SID", TChannelField::SID},
    {"StreamID", TChannelField::StreamID},
    {"Encrypted", TChannelField::Encrypted},
    {"NetworkID", TChannelField::NetworkID},
    {"SatModulation", TChannelField::SatModulation},
    {"SatModulationSystem", std::nullopt},
    {"Group", TChannelField::Group},
    {"Language", TChannelField::Language},
    {"AudioChannel", TChannelField::AudioChannel},
    {"EPGFlag", TChannelField::EPGFlag},
    {"Volume", TChannelField::Volume},
    {"OrbitalPos", TChannelField::OrbitalPos},
    {"DiSEqCValue", TChannelField::DiSEqCValue},
};

// Calls onField for each field of a line while it returns true. An empty
// field after a final tab is no field, so an empty line has none.
template <typename FieldFunction>
void ForEachField(QByteArrayView line, FieldFunction onField)
{
    const char *field = line.data();
    const char *const end = field + line.size();
    while (field < end) {
        const char *fieldEnd = field;
        while (fieldEnd < end && *fieldEnd != '\t')
            ++fieldEnd;
        if (!onField(QByteArrayView(field, fieldEnd - field)) || fieldEnd == end)
            return;
        field = fieldEnd + 1;
    }
}

size_t FieldCount(QByteArrayView line)
{
    size_t count = 0;
    ForEachField(line, [&count](QByteArrayView) {
        ++count;
        return true;
    });
    return count;
}

// What a column gives each record, from its name in the header.
struct TColumnRule {
    TIniNameRule line;
    std::optional<TChannelField> field; // none: the record takes nothing from it
};

std::vector<TColumnRule> ColumnRules(QByteArrayView header)
{
    std::vector<TColumnRule> columns;
    ForEachField(header, [&columns](QByteArrayView name) {
        const TIniNameRule line(name);
        columns.push_back({line, ChannelFieldForKey(line.key())});
        return true;
    });
    return columns;
}

// Reads the data lines under one header.
class TDataLineReader {
public:
    explicit TDataLineReader(std::vector<TColumnRule> columns)
        : m_columns(std::move(columns)), m_joined(m_columns.size())
    {}

    // Whether the line has no more values than the header has names.
    bool fits(QByteArrayView line) const { return FieldCount(line) <= m_columns.size(); }

    // The field texts of a line; none when it does not fit. The texts stay
    // valid until the next line is read.
    std::optional<TChannelFieldTexts> fieldTexts(QByteArrayView line);

private:
    std::vector<TColumnRule> m_columns;
    std::vector<QByteArray> m_joined; // per column: a value joined to its name's rest
};

std::optional<TChannelFieldTexts> TDataLineReader::fieldTexts(QByteArrayView line)
{
    TChannelFieldTexts texts;
    size_t column = 0;
    bool fits = true;
    // A value read as a section header takes the rest of the line out of the record.
    bool inRecord = true;
    ForEachField(line, [&](QByteArrayView value) {
        fits = column < m_columns.size();
        if (!fits)
            return false;
        const TColumnRule &rule = m_columns[column];
        inRecord = inRecord && !rule.line.startsSection(value);
        if (inRecord && rule.field)
            texts[static_cast<size_t>(*rule.field)] = rule.line.entryValue(value, m_joined[column]);
        ++column;
        return true;
    });
    return fits ? std::optional(texts) : std::nullopt;
}

} // namespace

std::optional<std::vector<TChannelRecord>> ReadTabSeparatedRecords(QByteArrayView text)
{
    const std::vector<QByteArrayView> lines = SplitIniLines(text);
    if (lines.size() < 2)
        return std::nullopt;
    TDataLineReader reader(ColumnRules(lines.front()));
    std::vector<TChannelRecord> records;
    auto line = lines.begin() + 1;
    for (; line != lines.end(); ++line) {
        const auto texts = reader.fieldTexts(*line);
        if (!texts)
            return std::nullopt;
        const auto record = ReadChannelFields(*texts);
        if (!record)
            break;
        records.push_back(*record);
    }
    // The lines after the first that is no channel give nothing, but one with
    // too many values still rejects the file.
    if (!std::all_of(line, lines.end(), [&reader](QByteArrayView rest) { return reader.fits(rest); }))
        return std::nullopt;
    return records;
}

QByteArray TabSeparatedHeader()
{
    QByteArray header;
    for (const TColumn &column : kColumns) {
        if (!header.isEmpty())
            header += '\t';
        header += column.name;
    }
    return header + "\r\n";
}

void WriteTabSeparatedChannel(const TChannelRecord &record, QByteArray &lines)
{
    bool first = true;
    for (const TColumn &column : kColumns) {
        if (!first)
            lines += '\t';
        first = false;
        if (column.field)
            AppendChannelField(lines, record, *column.field, true);
        else
            lines += '0';
    }
    lines += "\r\n";
}
