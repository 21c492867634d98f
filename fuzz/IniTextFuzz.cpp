// Any text given to the INI reader and the channel import: no crash, no
// undefined behaviour; INI text written back reads as the same sections and
// values, and imported channels save and load again unchanged in number.

#include "FuzzSupport.h"

#include "channels/IniText.h"

#include <cstdlib>

namespace {

void CheckWriteBack(const QByteArray &text)
{
    const TIniText ini = TIniText::parse(text);
    const TIniText again = TIniText::parse(ini.toText());
    const auto sections = ini.sections();
    if (again.sections().size() != sections.size())
        std::abort();
    for (const TIniSection *section : sections) {
        const TIniSection *other = again.section(section->name);
        if (!other)
            std::abort();
        for (const TIniEntry &entry : section->entries) {
            if (other->find(entry.key) != section->find(entry.key))
                std::abort();
        }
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
