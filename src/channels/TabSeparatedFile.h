#pragma once
// The tab-separated channel file: a header line naming the columns, then a
// line per record. It is read by turning it into INI text.

#include "channels/UTuner.h"

#include <QByteArray>
#include <QByteArrayView>

// The INI text for a tab-separated file: a section Channel<k> per data line,
// keyed by the column names. Empty when there is no data line or a line has
// more values than the header has names.
QByteArray TabSeparatedToIni(QByteArrayView text);

// The header line the program writes: 30 column names, CR LF.
QByteArray TabSeparatedHeader();

// Appends the line of a record: 30 values, CR LF.
void WriteTabSeparatedChannel(const TChannelRecord &record, QByteArray &lines);
