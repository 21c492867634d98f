#include "StandardItemList.h"

#include "ListRecords.h"

#include "channels/CodePages.h"
#include "channels/ProgramTexts.h"
#include "channels/SystemLocale.h"

#include <QHash>
#include <QList>

#include <utility>

namespace {

constexpr int kTuningRole = Qt::UserRole + 1;

// Records come grouped by category, so the category of the record before is
// tried first, and the hashes by 8-bit text are asked only on a change; each
// text is converted once. The items are put together outside the model, which
// then takes them root by root: a signal a root instead of one an item.
class TStandardItemBuilder {
public:
    void add(const TChannelRecord &record);
    const QList<QStandardItem *> &roots() const { return m_roots; }

private:
    QStandardItem *categoryFor(const TChannelRecord &record);
    QStandardItem *rootFor(const QByteArray &text);
    QStandardItem *newItem(QByteArrayView text) const { return new QStandardItem(AnsiToWide(text, m_charset)); }

    int m_charset = ListCharset();
    QList<QStandardItem *> m_roots;
    QHash<QByteArray, QStandardItem *> m_rootByText;
    QHash<std::pair<QStandardItem *, QByteArray>, QStandardItem *> m_categoryByText;
    QByteArray m_lastRootText;
    QByteArray m_lastCategoryText;
    bool m_lastVideo = false;
    QStandardItem *m_lastCategory = nullptr;
    QStandardItem *m_lastChannel = nullptr;
    TTuningData m_lastTuning = ZeroTuningData();
};

void TStandardItemBuilder::add(const TChannelRecord &record)
{
    QStandardItem *item = newItem(TextOf(record.Name));
    item->setData(QByteArray(reinterpret_cast<const char *>(&record.Tuning), kTuningDataSize), kTuningRole);
    if ((record.Tuning.Encrypted & kFlagAudioTrack) && m_lastChannel && SameChannel(m_lastTuning, record.Tuning)) {
        m_lastChannel->appendRow(item);
        return;
    }
    categoryFor(record)->appendRow(item);
    m_lastChannel = item;
    m_lastTuning = record.Tuning;
}

QStandardItem *TStandardItemBuilder::categoryFor(const TChannelRecord &record)
{
    const bool video = record.Tuning.Encrypted & kFlagVideoPid;
    const QByteArrayView rootText = TextOf(record.Root);
    const QByteArrayView categoryText = TextOf(record.Category);
    if (m_lastCategory && video == m_lastVideo && rootText == m_lastRootText && categoryText == m_lastCategoryText)
        return m_lastCategory;

    m_lastVideo = video;
    m_lastRootText = rootText.toByteArray();
    m_lastCategoryText = categoryText.toByteArray();
    QStandardItem *branch = rootFor(m_lastRootText)->child(video ? 0 : 1);
    QStandardItem *&category = m_categoryByText[{branch, m_lastCategoryText}];
    if (!category) {
        category = newItem(categoryText);
        branch->appendRow(category);
    }
    m_lastCategory = category;
    return category;
}

QStandardItem *TStandardItemBuilder::rootFor(const QByteArray &text)
{
    QStandardItem *&root = m_rootByText[text];
    if (!root) {
        root = newItem(text);
        root->appendRow(new QStandardItem(ProgramText(TProgramText::Video)));
        root->appendRow(new QStandardItem(ProgramText(TProgramText::Audio)));
        m_roots.append(root);
    }
    return root;
}

} // namespace

void ReadIntoStandardItemModel(QByteArrayView fileBytes, QStandardItemModel &model)
{
    model.clear();
    TStandardItemBuilder builder;
    ForEachRecord(fileBytes, [&builder](TChannelRecord record) {
        if (NormaliseBinaryRecord(record))
            builder.add(record);
    });
    // Root by root: appendRows on the invisible root leaves the items below
    // the roots without their model, so that they would tell no view of
    // their changes.
    for (QStandardItem *root : builder.roots())
        model.appendRow(root);
}
