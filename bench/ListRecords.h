#pragma once
// Walking the records of a binary list file held in memory.

#include "channels/BinaryChannelFile.h"
#include "channels/UTuner.h"

#include <QByteArrayView>

#include <algorithm>

// Calls `use` with each whole record behind the header.
template <typename TUse>
void ForEachRecord(QByteArrayView fileBytes, TUse use)
{
    for (qsizetype at = kBinaryHeaderSize; at + kChannelRecordSize <= fileBytes.size(); at += kChannelRecordSize)
        use(RecordFromBytes(fileBytes.sliced(at, kChannelRecordSize)));
}

// A text field's own bytes, without a copy.
inline QByteArrayView TextOf(const TRecordText &field)
{
    return QByteArrayView(field.Text, std::min<qsizetype>(field.Length, TRecordText::kMaxLength));
}
