#include "channels/RecordTextFit.h"

#include "channels/CodePages.h"
#include "channels/UTuner.h"

bool FitsRecordText(QStringView name, int codePage)
{
    // One byte more than the field: a name that fills it is told from a longer one.
    char bytes[TRecordText::kMaxLength + 1];
    return WideToCodePagePrefix(name, codePage, bytes, sizeof bytes) <= TRecordText::kMaxLength
        && CodePageHolds(name, codePage);
}

QString RecordTextReadBack(QStringView name, int codePage)
{
    char bytes[TRecordText::kMaxLength];
    const qsizetype size = WideToCodePageField(name, codePage, bytes, sizeof bytes);
    return CodePageToWide(QByteArrayView(bytes, size), codePage);
}
