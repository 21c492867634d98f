/*
 * Holds the program's texts in one table that is built on first use from the built-in English
 * strings and changed in place when a language file is read. ProgramText returns the entry in
 * force, SetProgramText replaces one entry, and ResetProgramTexts puts every entry back to its
 * built-in string. All three reach the table through CurrentTexts, so it is filled before any read
 * or write.
 */
#include "channels/ProgramTexts.h"

#include <array>

namespace {

// Each string sits at the position of its TProgramText value, because that value is the index into
// this array, so the order here must follow the enum.
constexpr std::array<const char *, kProgramTextCount> kBuiltInTexts = {
    "New Root",
    "New group",
    "Delete Selected Nodes?",
    "Delete Selected Node?",
    "Delete",
    "Destination Channellist",
    "Source Channellist",
    "Wrong Channelfile",
    "Video",
    "Audio",
    "Root",
    "Channel",
    "(not defined)",
    "Select the %s file",
    "Save the changes to the destination list?",
    "untitled",
    "Quillane ended before the changes to the destination list %s were saved. A copy of them was kept on %t. "
    "Restore it?",
    "Restore",
    "Later",
    "The list %s is no longer there. It was taken off the recent lists.",
    "Source list: %1 channels    Destination list: %2 channels    Selected: %3",
    "Encrypted",
    "Free to air",
    "These names will not be saved as they are shown: a list holds 25 bytes of a name, in the system's code page.",
    "Entry",
    "Name",
    "Saved as",
    "Save anyway",
    "Duplicates: %1",
    "Duplicate %1 of %2",
    "No duplicate channels",
};

std::array<QString, kProgramTextCount> &CurrentTexts()
{
    // A function-local static is built once, on the first call, so the table is ready whenever it
    // is first used.
    static std::array<QString, kProgramTextCount> texts = [] {
        std::array<QString, kProgramTextCount> builtIn;
        for (int i = 0; i < kProgramTextCount; ++i)
            builtIn[i] = QString::fromLatin1(kBuiltInTexts[i]);
        return builtIn;
    }();
    return texts;
}

} // namespace

QString ProgramText(TProgramText id)
{
    // The id is not range-checked; every enumerator is below kProgramTextCount.
    return CurrentTexts()[static_cast<int>(id)];
}

void SetProgramText(TProgramText id, const QString &text)
{
    CurrentTexts()[static_cast<int>(id)] = text;
}

void ResetProgramTexts()
{
    for (int i = 0; i < kProgramTextCount; ++i)
        CurrentTexts()[i] = QString::fromLatin1(kBuiltInTexts[i]);
}
