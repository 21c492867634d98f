#pragma once
// The tab-separated channel file: a header line naming the columns, then a
// line per record. Each value reads as the line "name=value", with the name of
// its column, would read in an INI section of the record.

#include "channels/UTuner.h"

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

// Hands on the records of a tab-separated text in file order, up to the
// first line that is no channel (no frequency; an empty line). Columns go by
// name, in any order, compared as INI keys; of two of one name the later
// counts, and unknown names are ignored. Lines are split as INI text is; an
// empty value after a final tab is no value. False, before any record is
// handed on, when the text has no line after the header or any line has more
// values than the header has names.
bool ReadTabSeparatedRecords(QByteArrayView text, const std::function<void(const TChannelRecord &)> &onRecord);

// The header line the program writes: 30 column names, CR LF.
QByteArray TabSeparatedHeader();

// Appends the line of a record: 30 values, CR LF.
void WriteTabSeparatedChannel(const TChannelRecord &record, QByteArray &lines);
