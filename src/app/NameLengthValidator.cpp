/*
 * Accepts a name only while FitsRecordText holds for it in the validator's code page; fixup
 * replaces the input with what RecordTextReadBack returns for it.
 */
#include "app/NameLengthValidator.h"

#include "channels/RecordTextFit.h"

TNameLengthValidator::TNameLengthValidator(QObject *parent, int codePage) : QValidator(parent), m_codePage(codePage)
{}

QValidator::State TNameLengthValidator::validate(QString &input, int &) const
{
    return FitsRecordText(input, m_codePage) ? Acceptable : Invalid;
}

void TNameLengthValidator::fixup(QString &input) const
{
    input = RecordTextReadBack(input, m_codePage);
}
