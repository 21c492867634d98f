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

// Appends a top-level node of that name with its two branches.
TNode *AddRoot(const QString &name, ChannelTree &tree)
{
    auto node = std::make_unique<TNode>();
    node->data.Name = name;
    TNode *root = tree.appendChild(nullptr, std::move(node));
    AddBranch(root, AnsiProgramText(TProgramText::Video), tree);
    AddBranch(root, AnsiProgramText(TProgramText::Audio), tree);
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

TNode *AddCategory(TNode *branch, QByteArrayView text, ChannelTree &tree)
{
    TNodeKind kind = nkRoot;
    if (branch->kind == nkVideoBranch)
        kind = nkVideoCategory;
    else if (branch->kind == nkAudioBranch)
        kind = nkAudioCategory;
    auto category = NewNode(kind, text, tree);
    category->data.CreationIndex = static_cast<quint32>(branch->childCount());
    return tree.appendChild(branch, std::move(category));
}

} // namespace

TTreeBuilder::TTreeBuilder(ChannelTree &tree) : m_tree(tree)
{
    for (int row = 0; row < tree.topLevelCount(); ++row) {
        TNode *top = tree.topLevel(row);
        if (!m_roots.contains(top->data.Name))
            m_roots.insert(top->data.Name, top);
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
            m_categories.insert({branch, child->data.Name}, child);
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

    TNode *root = rootFor(copy.Root.view());
    const bool video = copy.Tuning.Encrypted & kFlagVideoPid;
    if (!root->firstChild()) {
        // A top-level node of that name without branches cannot come from a
        // load; give it its branches rather than lose the channel.
        AddBranch(root, AnsiProgramText(TProgramText::Video), m_tree);
        AddBranch(root, AnsiProgramText(TProgramText::Audio), m_tree);
    }
    TNode *category = categoryFor(video ? root->firstChild() : root->lastChild(), copy.Category.view());

    auto channel = NewNode(video ? nkVideoChannel : nkAudioChannel, copy.Name.view(), m_tree);
    channel->data.Tuning = copy.Tuning;
    channel->data.CreationIndex = static_cast<quint32>(category->childCount());
    return m_tree.appendChild(category, std::move(channel));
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

TNode *TTreeBuilder::rootFor(QByteArrayView text)
{
    // Only appends happen while the builder works, so the root found for a
    // name stays the first top-level node of that name.
    if (m_root == nullptr || text != m_rootText) {
        m_rootText = text.toByteArray();
        const QString name = AnsiToWide(text, m_tree.listCharset());
        TNode *&root = m_roots[name];
        if (root == nullptr)
            root = AddRoot(name, m_tree);
        m_root = root;
    }
    return m_root;
}

TNode *TTreeBuilder::categoryFor(TNode *branch, QByteArrayView text)
{
    if (m_category == nullptr || text != m_categoryText || branch != m_branch) {
        m_categoryText = text.toByteArray();
        m_branch = branch;
        m_category = m_categories.value({branch, CategoryLookupName(text)});
        if (m_category == nullptr) {
            m_category = AddCategory(branch, text, m_tree);
            // One of another kind is no category the search would find.
            if (IsCategoryKind(m_category->kind))
                m_categories.insert({branch, m_category->data.Name}, m_category);
        }
    }
    return m_category;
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
    return AddRoot(name, tree);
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
    const QString name = CategoryLookupName(text);
    for (int row = branch->childCount() - 1; row >= 0; --row) {
        TNode *child = branch->child(row);
        if (IsCategoryKind(child->kind) && child->data.Name == name)
            return child;
    }
    return AddCategory(branch, text, tree);
}
