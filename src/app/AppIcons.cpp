/*
 * Maps tree-row and command indexes to icons from SVG resources under :/icons/, each made from its
 * resource on first request and kept in a static array of its function. The program icon is a
 * single static made on the first call.
 */
#include "app/AppIcons.h"

#include <array>

namespace {

QIcon FromResource(const char *name)
{
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name)));
}

// Made once each: a view asks for an icon on every row it paints.
template <size_t N>
QIcon Cached(std::array<QIcon, N> &icons, const std::array<const char *, N> &files, int index)
{
    // Any negative index, such as -1, or one past the table gives a null icon and leaves the cache
    // untouched.
    if (index < 0 || size_t(index) >= N)
        return QIcon();
    QIcon &icon = icons[size_t(index)];
    // A null entry marks an icon not made yet; after the first call the same QIcon is returned.
    if (icon.isNull())
        icon = FromResource(files[size_t(index)]);
    return icon;
}

} // namespace

QIcon NodeIcon(int index)
{
    static constexpr std::array<const char *, 8> kFiles = {
        "node-0-film",  "node-1-film-key", "node-2-note",        "node-3-satellite",
        "node-4-arrow", "node-5-folder",   "node-6-folder-open", "node-7-note-key",
    };
    static std::array<QIcon, kFiles.size()> icons;
    return Cached(icons, kFiles, index);
}

QIcon ActionIcon(int index)
{
    // Fifteen files: indexes 0 to 14 give icons.
    static constexpr std::array<const char *, 15> kFiles = {
        "action-0-new",   "action-1-open",   "action-2-save",     "action-3-new-group", "action-4-rename",
        "action-5-spare", "action-6-expand", "action-7-collapse", "action-8-spare",     "action-9-delete",
        "action-10-cut",  "action-11-paste", "action-12-search",  "action-13-undo",     "action-14-redo",
    };
    static std::array<QIcon, kFiles.size()> icons;
    return Cached(icons, kFiles, index);
}

QIcon ProgramIcon()
{
    static const QIcon icon = FromResource("app-quillane");
    return icon;
}
