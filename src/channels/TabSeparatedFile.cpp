#include "channels/TabSeparatedFile.h"

#include "channels/IniChannelFile.h"
#include "channels/IniText.h"

#include <algorithm>
#include <array>
#include <optional>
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

// What a column gives each record, from its name in the header. A header
// may name millions of columns: each takes three bytes, and only a column
// that fills a field with values joined to the rest of its name keeps its
// rule.
struct TColumnRule {
    static constexpr quint8 kNoField = 0xFF;
    quint8 field = kNoField; // the TChannelField it fills
    bool bracketed = false;  // a value ending in "]" makes the line a section header
    bool joins = false;      // its values are joined to the rest of its name
};

// Reads the data lines under one header.
class TDataLineReader {
public:
    explicit TDataLineReader(QByteArrayView header);

    // Whether the line has no more values than the header has names.
    bool fits(QByteArrayView line) const { return FieldCount(line) <= m_columns.size(); }

    // The field texts of a line that fits. The texts stay valid until the
    // next line is read.
    TChannelFieldTexts fieldTexts(QByteArrayView line);

private:
    std::vector<TColumnRule> m_columns;
    std::vector<TIniNameRule> m_joining;                 // of the columns that join, in their order
    std::array<QByteArray, kChannelFieldCount> m_joined; // per field: its last value joined
};

TDataLineReader::TDataLineReader(QByteArrayView header)
{
    // No field reads more of a text than kLongestFieldText bytes, nor a
    // number from a text holding "=": more of a name's rest is never read.
    auto ruleOf = [](QByteArrayView name) { return TIniNameRule(name, kLongestFieldText); };
    m_columns.reserve(FieldCount(header));
    ForEachField(header, [&](QByteArrayView name) {
        const TIniNameRule rule = ruleOf(name);
        const auto field = ChannelFieldForKey(rule.key());
        m_columns.push_back(
            {field ? static_cast<quint8>(*field) : TColumnRule::kNoField, rule.bracketed(), field && rule.joins()});
        return true;
    });
    m_joining.reserve(size_t(std::count_if(m_columns.begin(), m_columns.end(), [](TColumnRule c) { return c.joins; })));
    auto column = m_columns.begin();
    ForEachField(header, [&](QByteArrayView name) {
        if ((column++)->joins)
            m_joining.push_back(ruleOf(name));
        return true;
    });
}

TChannelFieldTexts TDataLineReader::fieldTexts(QByteArrayView line)
{
    TChannelFieldTexts texts;
    auto column = m_columns.begin();
    auto joining = m_joining.begin();
    ForEachField(line, [&](QByteArrayView value) {
        const TColumnRule rule = *column++;
        // A value read as a section header takes the rest of the line out of the record.
        if (rule.bracketed && TIniNameRule::closesSection(value))
            return false;
        if (rule.field == TColumnRule::kNoField)
            return true;
        const size_t field = rule.field;
        texts[field] = rule.joins ? (joining++)->entryValue(value, m_joined[field]) : TIniNameRule::plainValue(value);
        return true;
    });
    return texts;
}

} // namespace

bool ReadTabSeparatedRecords(QByteArrayView text, const std::function<void(const TChannelRecord &)> &onRecord)
{
    TIniLineReader lines(text);
    const auto header = lines.next();
    if (!header)
        return false;
    TDataLineReader reader(*header);
    // A line with too many values rejects the text even after the records
    // end: every line is looked at before a record is handed on.
    const qsizetype dataStart = lines.offset();
    bool anyLine = false;
    while (const auto line = lines.next()) {
        if (!reader.fits(*line))
            return false;
        anyLine = true;
    }
    if (!anyLine)
        return false;
    lines.seek(dataStart);
    while (const auto line = lines.next()) {
        const auto record = ReadChannelFields(reader.fieldTexts(*line));
        if (!record)
            break;
        onRecord(*record);
    }
    return true;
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
