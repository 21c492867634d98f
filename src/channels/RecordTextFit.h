#pragma once
// Whether a name goes into a text field of a record (25 bytes) as it is, and
// what the field keeps of one that does not.

#include <QString>
#include <QStringView>

// True when the code page holds every character of the name and its bytes
// take no more than the field has.
bool FitsRecordText(QStringView name, int codePage);

// The name as a record's field holds it, read back: its characters in the
// code page, cut to the field on a whole character.
QString RecordTextReadBack(QStringView name, int codePage);
