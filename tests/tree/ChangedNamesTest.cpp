/*
 * Checks NamesChangedBySave, which reports each node name that a save would write differently from
 * how the tree shows it, for a given save format and code page. Each case of the first test builds
 * a fresh tree holding one channel. For binary saves, it also checks FitsRecordText and
 * RecordTextReadBack against the same expectation, so the editor's limit and the save agree. The
 * second test checks order, paths and selection on a mixed tree.
 */
#include "tree/ChangedNames.h"

#include "TreeTestSupport.h"
#include "channels/RecordTextFit.h"

namespace {

class ChangedNamesTest : public TreeTest {
protected:
    // A root, a video category and one channel of the name.
    TNode *ChannelNamed(const QString &name)
    {
        // Root, video branch and category are built inside out, so the channel sits at the depth a
        // loaded channel has.
        TNode *category = AddNode(tree, AddNode(tree, AddNode(tree, nullptr, nkRoot, "Astra"), nkVideoBranch, "Video"),
                                  nkVideoCategory, "News");
        // The channel is added without a name and its name is set on its data afterward. That way
        // the exact QString of the case, with its tabs, line breaks and combining marks, is what
        // the check sees.
        TNode *channel = AddNode(tree, category, nkVideoChannel, "");
        channel->data.Name = name;
        return channel;
    }

    // Prints each change as "path | shown -> written", so a whole result compares at once and a
    // failure shows every entry.
    static std::vector<std::string> Listed(const std::vector<TChangedName> &names)
    {
        std::vector<std::string> lines;
        for (const TChangedName &name : names)
            lines.push_back(
                (name.path + QStringLiteral(" | ") + name.shown + QStringLiteral(" -> ") + name.written).toStdString());
        return lines;
    }
};

TEST_F(ChangedNamesTest, NamesTheFileCannotHoldAsShown)
{
    const QString x = QStringLiteral("x");
    // Twelve characters, each one byte in the Cyrillic code page and none of them held by the
    // Western one.
    const QString cyrillic = QStringLiteral("\u041F\u0435\u0440\u0432\u044B\u0439 \u043A\u0430\u043D\u0430\u043B");
    const QString chinese12 = QString(12, QChar(0x4E2D)); // 24 bytes in 936
    // An empty written value means nothing may be reported. Worked cut: "a character cut in half"
    // is 2 + 12 × 2 = 26 bytes. The 25-byte limit leaves 2 + 11 × 2 = 24 bytes, because the
    // twelfth character would need bytes 25 and 26, so it is dropped whole.
    const struct {
        const char *what;
        int codePage;
        TSaveFormat format;
        QString name;
        QString written; // empty: held as shown
    } cases[] = {
        {"short", 1252, TSaveFormat::Binary, QStringLiteral("ZDF"), {}},
        {"exactly 25 bytes", 1252, TSaveFormat::Binary, QString(25, QLatin1Char('a')), {}},
        {"26 bytes", 1252, TSaveFormat::Binary, QString(26, QLatin1Char('a')), QString(25, QLatin1Char('a'))},
        {"Cyrillic in a Western code page", 1252, TSaveFormat::Binary, cyrillic, QStringLiteral("?????? ?????")},
        {"Cyrillic in its code page", 1251, TSaveFormat::Binary, cyrillic, {}},
        {"Cyrillic over 25 bytes", 1251, TSaveFormat::Binary, cyrillic + cyrillic + cyrillic,
         cyrillic + cyrillic + cyrillic.first(1)},
        {"a letter the code page lacks", 1252, TSaveFormat::Binary, QStringLiteral("Gda\u0144sk"),
         QStringLiteral("Gda?sk")},
        {"a mark that joins no letter of the code page", 1252, TSaveFormat::Binary, QStringLiteral("Tx\u0301"),
         QStringLiteral("Tx")},
        {"a letter and mark written composed", 1252, TSaveFormat::Binary, QStringLiteral("Cafe\u0301"), {}},
        {"double-byte, 24 bytes", 936, TSaveFormat::Binary, chinese12, {}},
        {"double-byte, exactly 25 bytes", 936, TSaveFormat::Binary, x + chinese12, {}},
        {"double-byte, 26 bytes", 936, TSaveFormat::Binary, chinese12 + chinese12.first(1), chinese12},
        {"a character cut in half", 936, TSaveFormat::Binary, x + x + chinese12, x + x + chinese12.first(11)},
        {"Chinese in a Western code page", 1252, TSaveFormat::Binary, chinese12.first(2), QStringLiteral("??")},
        {"a tab, binary", 1252, TSaveFormat::Binary, QStringLiteral("News\tHD"), {}},
        {"a tab, INI", 1252, TSaveFormat::Ini, QStringLiteral("News\tHD"), QStringLiteral("News HD")},
        {"a line break, tab-separated", 1252, TSaveFormat::TabSeparated, QStringLiteral("News\nHD"),
         QStringLiteral("News HD")},
        {"spaces at the ends, binary", 1252, TSaveFormat::Binary, QStringLiteral(" Sport "), {}},
        {"spaces at the ends, INI", 1252, TSaveFormat::Ini, QStringLiteral(" Sport "), QStringLiteral("Sport")},
        {"spaces inside, tab-separated", 1252, TSaveFormat::TabSeparated, QStringLiteral("Sport 1"), {}},
        {"26 bytes, INI", 1252, TSaveFormat::Ini, QString(26, QLatin1Char('a')), QString(25, QLatin1Char('a'))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared per case, so any change listed comes from this case's channel; the plain ASCII
        // root, branch and category names produce no entry.
        tree.clear();
        const TNode *channel = ChannelNamed(c.name);
        const std::vector<TChangedName> changed = NamesChangedBySave(tree, TSaveNodes::All, c.format, c.codePage);
        if (c.written.isEmpty()) {
            EXPECT_EQ(Listed(changed), std::vector<std::string>{});
        } else {
            // ASSERT, so that changed[0] is never read from an empty result.
            ASSERT_EQ(changed.size(), 1u);
            EXPECT_EQ(changed[0].node, channel);
            EXPECT_EQ(changed[0].shown, c.name);
            EXPECT_EQ(changed[0].written.toStdString(), c.written.toStdString());
        }
        // The editor's limit says the same of the record's field.
        if (c.format == TSaveFormat::Binary) {
            // A name fits the record field exactly when the save leaves it unchanged.
            EXPECT_EQ(FitsRecordText(c.name, c.codePage), c.written.isEmpty());
            const QString readBack = c.written.isEmpty() ? c.name : c.written;
            // Both sides are normalised to NFC because "Cafe" with a separate mark reads back as
            // the composed letter.
            EXPECT_EQ(RecordTextReadBack(c.name, c.codePage).normalized(QString::NormalizationForm_C).toStdString(),
                      readBack.normalized(QString::NormalizationForm_C).toStdString());
        }
    }
}

TEST_F(ChangedNamesTest, EachNameOnceInTreeOrderWithItsPath)
{
    BuildTree(tree,
              "0 \u0421\u043F\u0443\u0442\u043D\u0438\u043A\n"
              "  1 Video\n"
              "    3 \u041D\u043E\u0432\u043E\u0441\u0442\u0438\n"
              "      5 ZDF\n"
              "      5 \u041F\u0435\u0440\u0432\u044B\u0439\n"
              "        7 \u0420\u0443\u0441\u0441\u043A\u0438\u0439\n"
              "    3 Empty \u0416\n"
              "  2 Audio\n"
              "    4 Radio\n"
              "      6 NDR 2\n");
    // At the Western code page each Cyrillic character becomes '?'. The root is listed once though
    // several records carry it, and the track's path runs through its channel. The Latin names and
    // the category without channels produce no entry.
    const std::vector<std::string> expected = {
        "Спутник | Спутник -> ???????",
        "Спутник / Video / Новости | Новости -> ???????",
        "Спутник / Video / Новости / Первый | Первый -> ??????",
        "Спутник / Video / Новости / Первый / Русский | Русский -> ???????",
    };
    EXPECT_EQ(Listed(NamesChangedBySave(tree, TSaveNodes::All, TSaveFormat::Binary, 1252)), expected)
        << "a category without channels is not written";
    EXPECT_EQ(Listed(NamesChangedBySave(tree, TSaveNodes::All, TSaveFormat::Binary, 1251)), std::vector<std::string>{});

    // Only the audio channel is selected; its record carries the Cyrillic root, so that entry
    // alone is reported.
    tree.setSelected(Find(tree, "NDR 2"), true);
    EXPECT_EQ(Listed(NamesChangedBySave(tree, TSaveNodes::Selected, TSaveFormat::Ini, 1252)),
              std::vector<std::string>{expected[0]})
        << "a save of the selection checks what it writes";
}

} // namespace
