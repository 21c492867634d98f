/*
 * Finds the names a save would change. It builds each record as the save would and reads its name
 * fields back as the chosen format returns them. NamesChangedBySave walks the same nodes as a
 * save, using a TNodeRecordWriter. TNameCheck decodes each field in the code page, compares it
 * with the name the list shows and collects the differences.
 */
#include "tree/ChangedNames.h"

#include "channels/CodePages.h"
#include "channels/IniChannelFile.h"
#include "channels/IniText.h"
#include "tree/NodeRecord.h"

#include <QStringList>

#include <algorithm>

namespace {

class TNameCheck {
public:
    TNameCheck(TSaveFormat format, int codePage) : m_format(format), m_codePage(codePage) {}

    // Notes the node when the file holds its name, the record's field, otherwise.
    void check(const TNode &node, const TChannelRecord &record, TChannelField field)
    {
        // Root and Category pick their fields; any other field checks Name.
        const TRecordText &text = field == TChannelField::Root ? record.Root
            : field == TChannelField::Category                 ? record.Category
                                                               : record.Name;
        const QString &shown = node.data.Name;
        QString written = CodePageToWide(heldBytes(record, field, text), m_codePage);
        if (!SameComposedText(written, shown))
            m_changed.push_back({&node, NodePath(node), shown, std::move(written)});
    }

    std::vector<TChangedName> take() { return std::move(m_changed); }

private:
    // The bytes of the field as the file gives them back on reading.
    QByteArrayView heldBytes(const TChannelRecord &record, TChannelField field, const TRecordText &text)
    {
        // The binary file keeps the field's own bytes. For the text formats the field is written
        // as its file value and trimmed as INI text is, which is how it reads back.
        if (m_format == TSaveFormat::Binary)
            return text.view();
        // m_value is reused for every field. The view returned points into it and stays valid only
        // until the next call.
        m_value.resize(0);
        AppendChannelField(m_value, record, field);
        return TrimIni(m_value);
    }

    TSaveFormat m_format;
    int m_codePage;
    QByteArray m_value;
    std::vector<TChangedName> m_changed;
};

} // namespace

std::vector<TChangedName> NamesChangedBySave(const ChannelTree &tree, TSaveNodes nodes, TSaveFormat format,
                                             int codePage)
{
    TNodeRecordWriter writer(codePage);
    TNameCheck check(format, codePage);
    ForEachNodeToSave(tree, nodes, [&](const TNode *node) {
        if (!TNodeRecordWriter::WritesRecord(*node))
            return;
        // The last root and category are taken before recordFor, so that a change afterwards shows
        // this record is the first under a new one. Each is then checked once.
        const TNode *root = writer.lastRoot();
        const TNode *category = writer.lastCategory();
        const TChannelRecord record = writer.recordFor(*node);
        // A root or category is checked where the records first name it.
        if (writer.lastRoot() && writer.lastRoot() != root)
            check.check(*writer.lastRoot(), record, TChannelField::Root);
        if (writer.lastCategory() && writer.lastCategory() != category)
            check.check(*writer.lastCategory(), record, TChannelField::Category);
        check.check(*node, record, TChannelField::Name);
    });
    return check.take();
}

QString NodePath(const TNode &node)
{
    // The names are gathered from the node up to the top level and then reversed, giving for
    // example "Root / Category / Channel".
    QStringList names;
    for (const TNode *n = &node; n; n = n->parent())
        names.append(n->data.Name);
    std::reverse(names.begin(), names.end());
    return names.join(QStringLiteral(" / "));
}
