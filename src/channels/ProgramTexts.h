#pragma once
// The texts the program uses in messages, dialogs and new tree nodes. They
// start in English and a language file may replace them; every use reads the
// value in force at that moment.

#include <QString>

enum class TProgramText {
    NewRoot,
    NewGroup,
    DeleteNodesQuestion,
    DeleteNodeQuestion,
    DeleteCaption,
    DestinationList,
    SourceList,
    WrongChannelfile,
    Video,
    Audio,
    Root,
    Channel,
    NotDefined,
    SelectFile,
    SaveChangesQuestion,
    Untitled,
    RestoreQuestion,
    RestoreButton,
    LaterButton,
    RecentListMissing,
    StatusCounts,
    Encrypted,
    FreeToAir,
    ChangedNamesQuestion,
    ChangedNamesEntry,
    ChangedNamesName,
    ChangedNamesSavedAs,
    SaveAnywayButton,
    DuplicateCount,
    DuplicatePosition,
    NoDuplicates,
};
inline constexpr int kProgramTextCount = static_cast<int>(TProgramText::NoDuplicates) + 1;

QString ProgramText(TProgramText id);
void SetProgramText(TProgramText id, const QString &text);

// Back to the built-in English texts.
void ResetProgramTexts();
