#pragma once
// Turning channel and audio-track nodes back into the records of a file.

#include "channels/SystemLocale.h"
#include "channels/UTuner.h"
#include "tree/ChannelNode.h"

#include <QByteArray>

class TNodeRecordWriter {
public:
    // Names are written in the code page, the system's unless told.
    explicit TNodeRecordWriter(int codePage = SystemAnsiCodePage()) : m_codePage(codePage) {}

    // True for the nodes that become records: channels and audio tracks.
    static bool WritesRecord(const TNode &node);

    // The record of a channel or audio-track node. Root is the name of the
    // channel's top-level ancestor and Category that of its parent, whatever
    // depth the channel stands at.
    TChannelRecord recordFor(const TNode &node);

    // The top-level ancestor and the category of the last record.
    const TNode *lastRoot() const { return m_root.node; }
    const TNode *lastCategory() const { return m_category.node; }

private:
    // Consecutive records share their root and category, so their 8-bit names
    // are converted once.
    struct TCachedName {
        const TNode *node = nullptr;
        QByteArray text;
        const QByteArray &of(const TNode *ancestor, int codePage);
    };
    int m_codePage;
    TCachedName m_root;
    TCachedName m_category;
};
