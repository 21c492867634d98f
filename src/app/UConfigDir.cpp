#include "app/UConfigDir.h"

#include "channels/CodePages.h"
#include "channels/FileError.h"
#include "channels/IniText.h"
#include "channels/RegularFile.h"
#include "channels/SystemLocale.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

namespace {

enum TUserMode : int { umNone = 0, umPerUser = 1, umAllUsers = 2 };

struct TConfigState {
    QString programFolder; // ends in a separator
    int userMode = umNone;
    QString rootSubFolder; // relative, "/" between levels, ends in "/" when not empty
};

TConfigState &State()
{
    static TConfigState state;
    return state;
}

QString WithSeparator(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The viewer writes the sub-folder with "\". It must stay below the data
// folder: a drive, a leading separator or a ".." level would let the file
// send the folder, world-writable for all users, anywhere.
QString SafeRootSubFolder(QString root)
{
    root.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (root.startsWith(QLatin1Char('/')) || root.contains(QLatin1Char(':')))
        return {};
    for (const QString &level : root.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (level == QLatin1String("..") || level == QLatin1String("."))
            return {};
    }
    return root;
}

// What stands for the application-data folders here: the XDG data home per
// user, the first XDG data folder for all users. Empty when there is none.
QString ApplicationDataFolder(int userMode)
{
    if (userMode == umPerUser) {
        QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
        if (QDir::isAbsolutePath(dataHome))
            return dataHome;
        const QString home = qEnvironmentVariable("HOME");
        return home.isEmpty() ? QString() : home + QStringLiteral("/.local/share");
    }
    const QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    for (const QString &folder : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(folder))
            return folder;
    }
    return QStringLiteral("/usr/local/share");
}

// Whether a folder is shared with everyone as the levels made for all users
// are: writable by all, with the sticky bit.
bool IsSharedFolder(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && (info.st_mode & 01002) == 01002;
}

// Creates one level. A level shared with everyone is open to all users, with
// the sticky bit, so that they cannot remove each other's files.
bool CreateLevel(const QString &path, bool sharedWithEveryone)
{
    if (!QDir().mkdir(path))
        return false;
    if (sharedWithEveryone)
        ::chmod(QFile::encodeName(path).constData(), 01777);
    return true;
}

// Whether the settings file at the path can be this user's own: see
// SettingsFilePath().
bool CanBeOwnSettingsFile(const QString &path, uid_t user)
{
    try {
        const TResolvedPath resolved = ResolveLinks(path, TLinkPolicy::ownerOnly(user));
        if (resolved.status)
            return S_ISREG(resolved.status->st_mode) && resolved.status->st_uid == user;
        const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(resolved.path)).absolutePath());
        return ::access(folder.constData(), W_OK | X_OK) == 0;
    } catch (const TFileError &) {
        return false; // a link of someone else's, or one that leads nowhere
    }
}

// The program folder where this user may write there, else the user's own
// configuration folder.
QString ProgramOrUserFolder()
{
    const QString &program = State().programFolder;
    return IsWritableFolder(program) ? program : UserConfigFolder();
}

} // namespace

TAccessCall &AccessCall()
{
    static TAccessCall call = ::access;
    return call;
}

bool IsWritableFolder(const QString &folder)
{
    QString existing = QDir::cleanPath(QDir(folder).absolutePath());
    for (QFileInfo info(existing); !info.isDir(); info = QFileInfo(existing)) {
        if (info.exists() || info.absolutePath() == existing)
            return false; // a file where a folder would have to go
        existing = info.absolutePath();
    }
    return AccessCall()(QFile::encodeName(existing).constData(), W_OK | X_OK) == 0;
}

QString UserConfigFolder()
{
    QString own =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Quillane/");
    QDir().mkpath(own);
    return own;
}

void ReadUserMode()
{
    ReadUserModeFor(QCoreApplication::applicationDirPath());
}

QString ProgramFolder()
{
    return State().programFolder;
}

void ReadUserModeFor(const QString &programFolder)
{
    TConfigState &state = State();
    state = TConfigState{WithSeparator(QDir::cleanPath(programFolder)), umNone, QString()};

    const bool plugin = state.programFolder.toLower().contains(QLatin1String("plugins"));
    const QString path =
        state.programFolder + (plugin ? QStringLiteral("../UserMode.ini") : QStringLiteral("UserMode.ini"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return; // a missing or unreadable file reads as empty
    const TIniText ini = TIniText::parse(file.readAll());
    const int mode = ini.intValue("Mode", "UserMode", umNone);
    if (mode != umPerUser && mode != umAllUsers)
        return;
    const QString root = SafeRootSubFolder(CodePageToWide(ini.value("Mode", "Root"), SystemAnsiCodePage()));
    if (root.isEmpty())
        return;
    state.userMode = mode;
    state.rootSubFolder = WithSeparator(root);
}

QString GetConfigDir()
{
    const TConfigState &state = State();
    if (state.userMode == umNone)
        return ProgramOrUserFolder();
    const QString dataFolder = ApplicationDataFolder(state.userMode);
    if (dataFolder.isEmpty())
        return ProgramOrUserFolder();

    QString result = WithSeparator(dataFolder);
    if (QFileInfo(result + state.rootSubFolder).isDir())
        return result + state.rootSubFolder;

    // For all users the first level, when it has to be made, is shared with
    // everyone, and so is every level made inside a shared one, as the
    // rights of a shared folder pass on to what is made in it.
    bool first = true;
    for (const QString &level : state.rootSubFolder.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const bool shared = state.userMode == umAllUsers && (first || IsSharedFolder(result));
        result += level + QLatin1Char('/');
        first = false;
        if (!QFileInfo(result).isDir() && !CreateLevel(result, shared))
            return ProgramOrUserFolder(); // levels made so far stay; the next call tries again
    }
    return result;
}

QString SettingsFilePath(const QString &fileName, uid_t user)
{
    QString inConfigFolder = GetConfigDir() + fileName;
    if (CanBeOwnSettingsFile(inConfigFolder, user))
        return inConfigFolder;
    return UserConfigFolder() + fileName;
}
