/*
 * Gives each tree node its label, its icon index and its tool tip. The icon depends on the node's
 * kind, whether it has focus and the flag bits in its tuning data. The tool tip describes channels
 * and audio tracks, and is empty for the nodes that only hold others.
 */
#include "tree/NodeDisplay.h"

#include "channels/ProgramTexts.h"

QString treeSourceGetText(const TNode &node)
{
    return node.data.Name;
}

int treeSourceGetImageIndex(const TNode &node, bool focused)
{
    // The flag byte is read for every kind, but it only matters for channels and audio tracks.
    const quint8 flags = node.data.Tuning.Encrypted;
    const bool encrypted = flags & kFlagEncrypted;
    switch (node.kind) {
    case nkRoot: return niSatellite;
    case nkVideoBranch:
    case nkAudioBranch:
    case nkVideoCategory:
    // Containers show an open folder while focused, whatever they hold.
    case nkAudioCategory: return focused ? niOpenFolder : niFolder;
    // Focus wins over encryption: a focused encrypted channel still shows the arrow.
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

namespace {

// Tenths of a degree east; past 180 degrees the position lies west.
QString SatellitePosition(quint16 position)
{
    // For example, 3450 lies west and shows as 150 tenths, "15.0°W", while 192 shows as "19.2°E".
    const bool west = position > 1800 && position < 3600;
    const int tenths = west ? 3600 - position : position;
    return QStringLiteral("%1.%2\u00B0%3").arg(tenths / 10).arg(tenths % 10).arg(QChar(west ? u'W' : u'E'));
}

} // namespace

QString NodeToolTip(const TNode &node)
{
    const TTuningData &t = node.data.Tuning;
    const QString encryption =
        ProgramText(t.Encrypted & kFlagEncrypted ? TProgramText::Encrypted : TProgramText::FreeToAir);
    if (node.kind == nkAudioTrack) {
        // Trimming drops the padding around the stored language bytes, so an unset language adds
        // no separator.
        const QString language = QString::fromLatin1(LanguageBytes(t.Language)).trimmed();
        return QStringLiteral("APID %1").arg(t.APID)
            + (language.isEmpty() ? QString() : QStringLiteral(" \u00B7 ") + language);
    }
    if (!IsChannelKind(node.kind))
        return {};
    // Only tuner type 1 gets an orbital position and a polarity letter; any other type shows the
    // bare frequency.
    const bool satellite = t.TunerType == 1;
    const QString place = satellite ? SatellitePosition(t.OrbitalPos) + QStringLiteral(" \u00B7 ") : QString();
    const QString frequency = satellite
        ? QStringLiteral("%1 MHz %2").arg(quint32(t.Frequency)).arg(QChar(t.Polarity ? u'V' : u'H'))
        : QString::number(quint32(t.Frequency));
    return place + frequency
        + QStringLiteral(" \u00B7 SR %1\nSID %2 \u00B7 VPID %3 \u00B7 APID %4\n")
              .arg(quint32(t.Symbolrate))
              .arg(t.SID)
              .arg(t.VPID)
              .arg(t.APID)
        + encryption;
}
