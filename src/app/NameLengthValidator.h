#pragma once
// The limit of the editor of a name: what a list file holds of a name as it
// is, no more than the 25 bytes of a record's field in the code page names
// are saved in, and no character that code page lacks. An editor with it
// refuses the key that would go beyond, so the user meets the limit while
// typing.

#include "channels/SystemLocale.h"

#include <QValidator>

class TNameLengthValidator : public QValidator {
    Q_OBJECT
public:
    explicit TNameLengthValidator(QObject *parent = nullptr, int codePage = SystemAnsiCodePage());

    // Acceptable while the name fits, else Invalid.
    State validate(QString &input, int &pos) const override;
    // A name that did not fit when the editor opened (read from a list in
    // another code page) becomes what a save would keep of it.
    void fixup(QString &input) const override;

private:
    int m_codePage;
};
