#include "tree/NodeDisplay.h"

QString treeSourceGetText(const TNode &node)
{
    return node.data.Name;
}

int treeSourceGetImageIndex(const TNode &node, bool focused)
{
    const quint8 flags = node.data.Tuning.Encrypted;
    const bool encrypted = flags & kFlagEncrypted;
    switch (node.kind) {
    case nkRoot: return niSatellite;
    case nkVideoBranch:
    case nkAudioBranch:
    case nkVideoCategory:
    case nkAudioCategory: return focused ? niOpenFolder : niFolder;
    case nkVideoChannel: return focused ? niArrow : encrypted ? niFilmKey : niFilm;
    case nkAudioChannel: return focused ? niArrow : encrypted ? niNoteKey : niNote;
    case nkAudioTrack:
        if (focused)
            return niArrow;
        if (encrypted)
            return (flags & kFlagVideoPid) ? niFilmKey : niNoteKey;
        return (flags & kFlagAudioPid) ? niFilm : niNote;
    }
    return niFolder; // kinds above 7 never reach a tree
}
