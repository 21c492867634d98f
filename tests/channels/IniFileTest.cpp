/*
 * Runs TIniFile through table-driven rewrite cases. Each case starts from given file bytes or from
 * no file, applies its setValue calls in order, saves, and compares the written bytes with the
 * expected text. The expected bytes set the rules: untouched lines keep their bytes, a set key is
 * rewritten where its last occurrence stands, a new key goes after its section's last key, and an
 * unknown section is appended and followed by a blank line. After saving, a freshly opened
 * TIniFile must read the same values as the object that wrote them.
 */
#include "channels/IniFile.h"

#include "../support/TempFolder.h"

#include <gtest/gtest.h>

#include <QFile>

#include <string>
#include <vector>

namespace {

struct TSet {
    const char *section;
    const char *key;
    const char *value;
};

struct TRewriteCase {
    const char *name;
    QByteArray before; // null: no file
    std::vector<TSet> sets;
    QByteArray after;
};

// Section names match in any letter case, as the lower-case s finding [S] shows; a zero byte ends
// the text, so a new section lands before it and the bytes after it are kept unchanged.
const TRewriteCase kRewrites[] = {
    {"NewFileSectionBySection",
     QByteArray(),
     {{"A", "k", "1"}, {"B", "x", "3"}, {"A", "j", "2"}},
     "[A]\r\nk=1\r\nj=2\r\n\r\n[B]\r\nx=3\r\n\r\n"},
    {"KeyRewrittenWhereItStandsCommentsStay",
     "; top\r\n[S]\r\n  k = old\r\n; tail\r\n",
     {{"S", "k", "new"}},
     "; top\r\n[S]\r\n  k=new\r\n; tail\r\n"},
    {"OfRepeatedKeysTheLastIsRewritten", "[S]\r\nk=1\r\nk=2\r\n", {{"S", "k", "3"}}, "[S]\r\nk=1\r\nk=3\r\n"},
    {"NewKeyAfterTheSectionsLastKey",
     "[S]\r\na=1\r\n; c\r\n\r\n[T]\r\n",
     {{"S", "b", "2"}, {"S", "c", "3"}},
     "[S]\r\na=1\r\nb=2\r\nc=3\r\n; c\r\n\r\n[T]\r\n"},
    {"NewKeyAfterTheHeaderOfAnEmptySection", "[S]\r\n[T]\r\n", {{"s", "k", "1"}}, "[S]\r\nk=1\r\n[T]\r\n"},
    {"NoFinalLineBreak", "[S]\r\na=1", {{"S", "b", "2"}, {"T", "x", "1"}}, "[S]\r\na=1\r\nb=2\r\n[T]\r\nx=1\r\n\r\n"},
    {"SetTwiceWritesOnce",
     "[S]\r\na=1\r\n",
     {{"S", "a", "2"}, {"S", "b", "3"}, {"S", "a", "4"}, {"S", "b", "5"}},
     "[S]\r\na=4\r\nb=5\r\n"},
    {"TheLastSectionOfANameTakesTheKey",
     "[S]\r\na=1\r\n[S]\r\nb=2\r\n",
     {{"S", "a", "3"}},
     "[S]\r\na=1\r\n[S]\r\nb=2\r\na=3\r\n"},
    {"NewSectionBeforeAZeroByte",
     QByteArray("[S]\r\na=1\r\n\0junk", 15),
     {{"T", "x", "1"}},
     QByteArray("[S]\r\na=1\r\n[T]\r\nx=1\r\n\r\n\0junk", 27)},
    {"TheFilesOwnLineBreaks", "[S]\nk=1\n", {{"S", "j", "2"}, {"N", "n", "3"}}, "[S]\nk=1\nj=2\n[N]\nn=3\n\n"},
    {"UnchangedLinesKeepTheirBytes",
     "\xEF\xBB\xBF[S] \r\nk=1 ; not a comment\r\n\r\n",
     {{"S", "j", "2"}},
     "\xEF\xBB\xBF[S] \r\nk=1 ; not a comment\r\nj=2\r\n\r\n"},
};

class IniFileRewriteTest : public testing::TestWithParam<TRewriteCase> {};

TEST_P(IniFileRewriteTest, KeepsEveryLineAndChangesOnlyWhatWasSet)
{
    const TRewriteCase &rewrite = GetParam();
    TTempFolder folder;
    // A null before means the path is named but never written, so the constructor meets a missing
    // file.
    const QString path = rewrite.before.isNull() ? folder.path("new.ini") : folder.write("file.ini", rewrite.before);
    TIniFile file(path);
    EXPECT_FALSE(file.isChanged());
    for (const TSet &set : rewrite.sets)
        file.setValue(QString::fromLatin1(set.section), QString::fromLatin1(set.key), QString::fromLatin1(set.value));
    EXPECT_TRUE(file.isChanged());
    file.save();
    const QByteArray written = TTempFolder::read(path);
    EXPECT_EQ(written.toStdString(), rewrite.after.toStdString());

    // What was set reads back, from the object and from the file.
    const TIniFile reread(path);
    for (const TSet &set : rewrite.sets) {
        const QString section = QString::fromLatin1(set.section);
        const QString key = QString::fromLatin1(set.key);
        // The reread value is compared with the object's value rather than with set.value because
        // a later set of the same key replaces an earlier one.
        EXPECT_EQ(reread.value(section, key, QString()), file.value(section, key, QString())) << set.key;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, IniFileRewriteTest, testing::ValuesIn(kRewrites),
                         [](const testing::TestParamInfo<TRewriteCase> &param) {
                             // The case name becomes the test's name, so each name must be a valid
                             // test identifier.
                             return std::string(param.param.name);
                         });

} // namespace
