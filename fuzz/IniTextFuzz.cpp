// Any text given to the INI reader and the channel import: no crash, no
// undefined behaviour; INI text written back reads as the same sections and
// values, and imported channels save and load again unchanged in number.

#include "FuzzSupport.h"

#include "../tests/support/HeapMeter.h"
#include "channels/IniText.h"

#include <QHash>

#include <cstdlib>

namespace {

TIniText ParseWithinHeap(const QByteArray &text)
{
    HeapMeter::Start();
    TIniText ini = TIniText::parse(text);
    CheckReadingHeap(text.size(), 0);
    return ini;
}

// The value that counts for each key of a section: the last of its name.
QHash<QByteArray, QByteArrayView> ValuesThatCount(const TIniSection &section)
{
    QHash<QByteArray, QByteArrayView> values;
    for (const TIniEntry &entry : section.entries)
        values.insert(entry.key.toByteArray().toLower(), entry.value);
    return values;
}

void CheckWriteBack(const QByteArray &text)
{
    const TIniText ini = ParseWithinHeap(text);
    const TIniText again = ParseWithinHeap(ini.toText());
    const auto sections = ini.sections();
    if (again.sections().size() != sections.size())
        std::abort();
    for (const TIniSection *section : sections) {
        const TIniSection *other = again.section(section->name);
        if (!other || ValuesThatCount(*other) != ValuesThatCount(*section))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text = FuzzInput(data, size);
    CheckWriteBack(text);
    ChannelTree tree;
    if (LoadFormat(TSaveFormat::Ini, text, tree))
        CheckSaveAndReload(tree, TSaveFormat::Ini);
    return 0;
}
