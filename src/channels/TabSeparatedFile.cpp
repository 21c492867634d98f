#include "channels/TabSeparatedFile.h"

#include "channels/IniChannelFile.h"
#include "channels/IniText.h"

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

// The fields of a line. An empty field after a final tab is no field, so an
// empty line has none.
std::vector<QByteArrayView> SplitFields(QByteArrayView line)
{
    std::vector<QByteArrayView> fields;
    qsizetype start = 0;
    for (qsizetype tab = line.indexOf('\t'); tab >= 0; tab = line.indexOf('\t', start)) {
        fields.push_back(line.sliced(start, tab - start));
        start = tab + 1;
    }
    if (start < line.size())
        fields.push_back(line.sliced(start));
    return fields;
}

} // namespace

QByteArray TabSeparatedToIni(QByteArrayView text)
{
    const std::vector<QByteArrayView> lines = SplitIniLines(text);
    if (lines.size() < 2)
        return {};
    const std::vector<QByteArrayView> names = SplitFields(lines.front());
    QByteArray ini;
    ini.reserve(text.size() * 2);
    for (size_t k = 1; k < lines.size(); ++k) {
        const std::vector<QByteArrayView> values = SplitFields(lines[k]);
        if (values.size() > names.size())
            return {};
        ini += "[Channel" + QByteArray::number(qulonglong(k - 1)) + "]\r\n";
        for (size_t j = 0; j < values.size(); ++j) {
            ini += names[j];
            ini += '=';
            ini += values[j];
            ini += "\r\n";
        }
    }
    return ini;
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
