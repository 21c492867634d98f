#include "tree/TreeBuilder.h"

#include "channels/CodePages.h"
#include "channels/ProgramTexts.h"
#include "channels/SystemLocale.h"

namespace {

QByteArray AnsiProgramText(TProgramText id)
{
    return WideToAnsi(ProgramText(id));
}

TNode *AppendNode(TNode *parent, TNodeKind kind, const QString &name, ChannelTree &tree)
{
    auto node = std::make_unique<TNode>();
    node->kind = kind;
    node->data.Name = name;
    return tree.appendChild(parent, std::move(node));
}

void FillEmptyText(TRecordText &field, TProgramText fallback)
{
    if (field.Length == 0)
        field.setText(AnsiProgramText(fallback));
}

void AddBranches(TNode *root, const TRootBranches &branches, ChannelTree &tree)
{
    AppendNode(root, nkVideoBranch, branches.video, tree);
    AppendNode(root, branches.audioKind, branches.audio, tree);
}

// Appends a top-level node of that name with its two branches.
TNode *AddRoot(const QString &name, const TRootBranches &branches, ChannelTree &tree)
{
    TNode *root = AppendNode(nullptr, nkRoot, name, tree);
    AddBranches(root, branches, tree);
    tree.setSelected(tree.firstTopLevel(), true);
    return root;
}

// A category is looked up by its text in the system's code page, though its
// own name is read in the list's charset: where the two differ, a category
// with letters beyond ASCII is not found again.
QString CategoryLookupName(QByteArrayView text)
{
    return CodePageToWide(text, SystemAnsiCodePage());
}

// Whether the list's charset reads every text as the system's code page does.
bool ReadsAsSystemCodePage(int charset)
{
    const int codePage = CodePageForCharset(charset);
    return charset != kUtf8Charset && (codePage == 0 || codePage == SystemAnsiCodePage());
}

TNode *AddCategory(TNode *branch, const QString &name, ChannelTree &tree)
{
    TNodeKind kind = nkRoot;
    if (branch->kind == nkVideoBranch)
        kind = nkVideoCategory;
    else if (branch->kind == nkAudioBranch)
        kind = nkAudioCategory;
    const auto creationIndex = static_cast<quint32>(branch->childCount());
    TNode *category = AppendNode(branch, kind, name, tree);
    category->data.CreationIndex = creationIndex;
    return category;
}

} // namespace

TRootBranches::TRootBranches(const ChannelTree &tree)
{
    const QByteArray videoText = AnsiProgramText(TProgramText::Video);
    const QByteArray audioText = AnsiProgramText(TProgramText::Audio);
    video = AnsiToWide(videoText, tree.listCharset());
    audio = AnsiToWide(audioText, tree.listCharset());
    audioKind = audioText == videoText ? nkVideoBranch : nkAudioBranch;
}

TTreeBuilder::TTreeBuilder(ChannelTree &tree)
    : m_tree(tree), m_branches(tree), m_categoriesReadAsLookedUp(ReadsAsSystemCodePage(tree.listCharset()))
{
    for (int row = 0; row < tree.topLevelCount(); ++row) {
        TNode *top = tree.topLevel(row);
        if (!m_roots.find(top->holder(), top->data.Name))
            m_roots.add(top);
        if (top->firstChild())
            addCategoriesOf(top->firstChild());
        if (top->lastChild() != top->firstChild())
            addCategoriesOf(top->lastChild());
    }
}

void TTreeBuilder::addCategoriesOf(const TNode *branch)
{
    for (int row = 0; row < branch->childCount(); ++row) {
        TNode *child = branch->child(row);
        if (IsCategoryKind(child->kind))
            m_categories.add(child);
    }
}

TNode *TTreeBuilder::AddChannelRecord(const TChannelRecord &record)
{
    TChannelRecord copy = record;
    FillEmptyText(copy.Root, TProgramText::Root);
    FillEmptyText(copy.Category, TProgramText::NotDefined);
    FillEmptyText(copy.Name, TProgramText::Channel);
    if (copy.Tuning.DiseqC > 9)
        copy.Tuning.DiseqC = 0;

    TNode *root = rootFor(copy.Root);
    const bool video = copy.Tuning.Encrypted & kFlagVideoPid;
    if (!root->firstChild()) {
        // A top-level node of that name without branches cannot come from a
        // load; give it its branches rather than lose the channel.
        AddBranches(root, m_branches, m_tree);
    }
    TNode *category = categoryFor(video ? root->firstChild() : root->lastChild(), copy.Category);

    const auto creationIndex = static_cast<quint32>(category->childCount());
    TNode *channel = AppendNode(category, video ? nkVideoChannel : nkAudioChannel,
                                AnsiToWide(copy.Name.view(), m_tree.listCharset()), m_tree);
    channel->data.Tuning = copy.Tuning;
    channel->data.CreationIndex = creationIndex;
    return channel;
}

void TTreeBuilder::AddLoadedRecord(const TChannelRecord &record)
{
    if ((record.Tuning.Encrypted & kFlagAudioTrack) && m_lastChannel
        && SameChannel(m_lastChannel->data.Tuning, record.Tuning)) {
        AddAudioTrack(m_lastChannel, record, m_tree);
        return;
    }
    m_lastChannel = AddChannelRecord(record);
}

TNode *TTreeBuilder::rootFor(const TRecordText &text)
{
    // Only appends happen while the builder works, so the root found for a
    // name stays the first top-level node of that name.
    if (m_root == nullptr || text.view() != m_rootText.view()) {
        m_rootText = text;
        const QString name = AnsiToWide(text.view(), m_tree.listCharset());
        m_root = m_roots.find(m_tree.invisibleRoot(), name);
        if (m_root == nullptr) {
            m_root = AddRoot(name, m_branches, m_tree);
            m_roots.add(m_root);
        }
    }
    return m_root;
}

TNode *TTreeBuilder::categoryFor(TNode *branch, const TRecordText &text)
{
    if (m_category == nullptr || text.view() != m_categoryText.view() || branch != m_branch) {
        m_categoryText = text;
        m_branch = branch;
        const QString lookupName = CategoryLookupName(text.view());
        m_category = m_categories.find(branch, lookupName);
        if (m_category == nullptr) {
            const QString name =
                m_categoriesReadAsLookedUp ? lookupName : AnsiToWide(text.view(), m_tree.listCharset());
            m_category = AddCategory(branch, name, m_tree);
            // One of another kind is no category the search would find.
            if (IsCategoryKind(m_category->kind))
                m_categories.add(m_category);
        }
    }
    return m_category;
}

TNode *AddAudioTrack(TNode *channel, const TChannelRecord &record, ChannelTree &tree)
{
    TNode *track = AppendNode(channel, nkAudioTrack, AnsiToWide(record.Name.view(), tree.listCharset()), tree);
    track->data.Tuning = record.Tuning;
    return track;
}

TNode *FindOrAddRoot(QByteArrayView text, ChannelTree &tree)
{
    const QString name = AnsiToWide(text, tree.listCharset());
    for (int row = 0; row < tree.topLevelCount(); ++row) {
        if (tree.topLevel(row)->data.Name == name)
            return tree.topLevel(row);
    }
    return AddRoot(name, TRootBranches(tree), tree);
}

TNode *FindOrAddCategory(TNode *branch, QByteArrayView text, ChannelTree &tree)
{
    // Only the branch's own categories count: a channel or the branch itself
    // bearing the name must not take the category's channels in.
    const QString name = CategoryLookupName(text);
    for (int row = branch->childCount() - 1; row >= 0; --row) {
        TNode *child = branch->child(row);
        if (IsCategoryKind(child->kind) && child->data.Name == name)
            return child;
    }
    return AddCategory(branch, AnsiToWide(text, tree.listCharset()), tree);
}
