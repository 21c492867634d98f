// The limit of the name editor: what a record's field holds as it is.

#include "app/NameLengthValidator.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Types the text one character after another, as a keyboard of any script would.
void Type(QLineEdit &editor, const QString &text)
{
    // Each character goes as its own KeyPress carrying that character as its text and
    // Qt::Key_unknown, so the editor inserts one character at a time and asks the validator about
    // each insertion; no release events are sent.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(&editor, &press);
    }
}

// Twelve copies of one character, which the comment says takes two bytes each in code page 936.
const QString kChinese12 = QString(12, QChar(0x4E2D)); // 24 bytes in 936
const QString kCyrillic = QStringLiteral("\u041F\u0435\u0440\u0432\u044B\u0439");

// The limit is 25 bytes of the given code page. In 1252, 25 'a' pass and 26 fail. In 936, one 'x'
// plus twelve double-byte characters is 1 + 24 = 25 bytes and passes, while thirteen double-byte
// characters are 26 bytes and fail. A letter the code page cannot encode makes the name Invalid,
// whatever its length.
TEST(NameLengthValidator, AcceptsWhatTheFieldHoldsAsItIs)
{
    const struct {
        const char *what;
        int codePage;
        QString name;
        QValidator::State state;
    } cases[] = {
        {"empty: the old name stays", 1252, QString(), QValidator::Acceptable},
        {"25 bytes", 1252, QString(25, QLatin1Char('a')), QValidator::Acceptable},
        {"26 bytes", 1252, QString(26, QLatin1Char('a')), QValidator::Invalid},
        {"an accented letter of the code page", 1252, QStringLiteral("Caf\u00E9") + QString(21, QLatin1Char('x')),
         QValidator::Acceptable},
        {"Cyrillic in a Western code page", 1252, kCyrillic, QValidator::Invalid},
        {"Cyrillic in its code page", 1251, kCyrillic, QValidator::Acceptable},
        {"double-byte, 24 bytes", 936, kChinese12, QValidator::Acceptable},
        {"double-byte, 25 bytes", 936, QStringLiteral("x") + kChinese12, QValidator::Acceptable},
        {"double-byte, 26 bytes", 936, kChinese12 + kChinese12.first(1), QValidator::Invalid},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const TNameLengthValidator validator(nullptr, c.codePage);
        QString text = c.name;
        // The cursor sits at the end of the text, as it would after typing the last character.
        int pos = int(text.size());
        EXPECT_EQ(validator.validate(text, pos), c.state);
    }
}

// Keys past 25 bytes are refused one by one rather than cutting the text, so the later characters
// are tried but never appear. In the second case each Cyrillic letter is refused, yet the closing
// "1" still gets in.
TEST(NameLengthValidator, TheEditorRefusesKeysBeyondTheLimit)
{
    QLineEdit editor;
    editor.setValidator(new TNameLengthValidator(&editor, 1252));
    Type(editor, QStringLiteral("A channel name of forty-three characters"));
    EXPECT_EQ(editor.text(), QStringLiteral("A channel name of forty-t"));

    editor.clear();
    Type(editor, QStringLiteral("TV ") + kCyrillic + QStringLiteral("1"));
    EXPECT_EQ(editor.text(), QStringLiteral("TV 1")) << "a letter the code page lacks is refused at once";
}

TEST(NameLengthValidator, EnterTakesWhatASaveKeepsOfANameThatCameInTooLong)
{
    const struct {
        int codePage;
        QString name;
        QString taken;
    } cases[] = {
        {1252, QString(30, QLatin1Char('a')), QString(25, QLatin1Char('a'))},
        {1252, kCyrillic, QStringLiteral("??????")},
        {936, QStringLiteral("xx") + kChinese12, QStringLiteral("xx") + kChinese12.first(11)},
    };
    for (const auto &c : cases) {
        QLineEdit editor;
        editor.setValidator(new TNameLengthValidator(&editor, c.codePage));
        editor.setText(c.name);
        EXPECT_FALSE(editor.hasAcceptableInput());
        QTest::keyClick(&editor, Qt::Key_Return);
        EXPECT_EQ(editor.text(), c.taken);
    }
}

} // namespace
