#include "tree/TreeBuilder.h"

#include "channels/CodePages.h"
#include "channels/ProgramTexts.h"
#include "channels/SystemLocale.h"

namespace {

QByteArray AnsiProgramText(TProgramText id)
{
    return WideToAnsi(ProgramText(id));
}

std::unique_ptr<TNode> NewNode(TNodeKind kind, QByteArrayView text, const ChannelTree &tree)
{
    auto node = std::make_unique<TNode>();
    node->kind = kind;
    node->data.Name = AnsiToWide(text, tree.listCharset());
    return node;
}

void FillEmptyText(TRecordText &field, TProgramText fallback)
{
    if (field.Length == 0)
        field.setText(AnsiProgramText(fallback));
}

} // namespace

TNode *AddChannelRecord(const TChannelRecord &record, ChannelTree &tree)
{
    TChannelRecord copy = record;
    FillEmptyText(copy.Root, TProgramText::Root);
    FillEmptyText(copy.Category, TProgramText::NotDefined);
    FillEmptyText(copy.Name, TProgramText::Channel);
    if (copy.Tuning.DiseqC > 9)
        copy.Tuning.DiseqC = 0;

    // Only appends happen between two records of a load, so the root found for
    // a text stays the first top-level node of that name.
    TLookupCache &cache = tree.lookupCache();
    const QByteArrayView rootText = copy.Root.view();
    if (cache.root == nullptr || rootText != cache.rootText) {
        cache.rootText = rootText.toByteArray();
        cache.root = FindOrAddRoot(rootText, tree);
    }
    TNode *root = cache.root;
    const bool video = copy.Tuning.Encrypted & kFlagVideoPid;
    if (!root->firstChild()) {
        // A top-level node of that name without branches cannot come from a
        // load; give it its branches rather than lose the channel.
        AddBranch(root, AnsiProgramText(TProgramText::Video), tree);
        AddBranch(root, AnsiProgramText(TProgramText::Audio), tree);
    }
    TNode *branch = video ? root->firstChild() : root->lastChild();

    const QByteArrayView category = copy.Category.view();
    if (cache.category == nullptr || category != cache.categoryText || branch != cache.branch) {
        cache.categoryText = category.toByteArray();
        cache.branch = branch;
        cache.category = FindOrAddCategory(branch, category, tree);
    }

    auto channel = NewNode(video ? nkVideoChannel : nkAudioChannel, copy.Name.view(), tree);
    channel->data.Tuning = copy.Tuning;
    channel->data.CreationIndex = static_cast<quint32>(cache.category->childCount());
    return tree.appendChild(cache.category, std::move(channel));
}

TNode *AddAudioTrack(TNode *channel, const TChannelRecord &record, ChannelTree &tree)
{
    auto track = NewNode(nkAudioTrack, record.Name.view(), tree);
    track->data.Tuning = record.Tuning;
    return tree.appendChild(channel, std::move(track));
}

TNode *FindOrAddRoot(QByteArrayView text, ChannelTree &tree)
{
    const QString name = AnsiToWide(text, tree.listCharset());
    for (int row = 0; row < tree.topLevelCount(); ++row) {
        if (tree.topLevel(row)->data.Name == name)
            return tree.topLevel(row);
    }
    auto node = std::make_unique<TNode>();
    node->data.Name = name;
    TNode *root = tree.appendChild(nullptr, std::move(node));
    AddBranch(root, AnsiProgramText(TProgramText::Video), tree);
    AddBranch(root, AnsiProgramText(TProgramText::Audio), tree);
    tree.setSelected(tree.firstTopLevel(), true);
    return root;
}

TNode *AddBranch(TNode *root, QByteArrayView text, ChannelTree &tree)
{
    const bool video = text == AnsiProgramText(TProgramText::Video);
    return tree.appendChild(root, NewNode(video ? nkVideoBranch : nkAudioBranch, text, tree));
}

TNode *FindOrAddCategory(TNode *branch, QByteArrayView text, ChannelTree &tree)
{
    // Only the branch's own categories count: a channel or the branch itself
    // bearing the name must not take the category's channels in.
    const QString name = CodePageToWide(text, SystemAnsiCodePage());
    for (int row = branch->childCount() - 1; row >= 0; --row) {
        TNode *child = branch->child(row);
        if (IsCategoryKind(child->kind) && child->data.Name == name)
            return child;
    }
    TNodeKind kind = nkRoot;
    if (branch->kind == nkVideoBranch)
        kind = nkVideoCategory;
    else if (branch->kind == nkAudioBranch)
        kind = nkAudioCategory;
    auto category = NewNode(kind, text, tree);
    category->data.CreationIndex = static_cast<quint32>(branch->childCount());
    return tree.appendChild(branch, std::move(category));
}

TNode *AddLoadedRecord(const TChannelRecord &record, TNode *lastChannel, ChannelTree &tree)
{
    if ((record.Tuning.Encrypted & kFlagAudioTrack) && lastChannel
        && SameChannel(lastChannel->data.Tuning, record.Tuning)) {
        AddAudioTrack(lastChannel, record, tree);
        return lastChannel;
    }
    return AddChannelRecord(record, tree);
}
