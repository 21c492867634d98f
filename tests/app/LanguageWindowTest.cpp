// Language files: the template a fresh start writes, applying a stored
// language at start-up, switching languages from the menu, and the settings.

#include "WindowTestSupport.h"

#include "../support/Records.h"
#include "app/LanguageFiles.h"
#include "channels/IniFile.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QToolButton>

#include <iostream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Creates the folder that holds the language files beside the program. The helpers write language
// files and a settings file there before the window starts, and read back the language menu.
class LanguageWindowTest : public MainWindowTest {
protected:
    LanguageWindowTest() { QDir().mkpath(files.path("program/Language/Quillane")); }

    // An empty name gives the folder itself, ending in a slash.
    QString languageFile(const char *name) const
    {
        return files.path("program/Language/Quillane/") + QString::fromUtf8(name);
    }
    // A failed open ends the helper through ASSERT, and the test itself carries on.
    void writeLanguage(const char *name, const QByteArray &text) const
    {
        QFile file(languageFile(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // The program's base name plus .ini in the program folder, where the window reads its
    // settings.
    QString settingsFile() const
    {
        return files.path("program/") + QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
            + QStringLiteral(".ini");
    }
    // Replaces the whole settings file with a General section holding only Language, with CRLF
    // line ends.
    void storeLanguage(const char *name) const
    {
        QFile file(settingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("[General]\r\nLanguage=") + name + "\r\n");
    }
    // The checked item gets " *" added, so one list shows both the names and the choice.
    static QStringList MenuItems(const TfrmMain &window)
    {
        QStringList items;
        for (const QAction *item : window.mnuLanguage->actions())
            items << item->text() + (item->isChecked() ? QStringLiteral(" *") : QString());
        return items;
    }
};

// The exact bytes a fresh start writes as its template. They are CRLF lines: a frmMain section
// keyed by object name and property, then a Strings section whose numbered and named keys follow
// the program-text table in the order the key test checks.
const char kTemplate[] = "[frmMain]\r\n"
                         "Caption=Quillane\r\n"
                         "lblLeft.Caption=Source Channellist\r\n"
                         "ToolButton2.Caption=Cut\r\n"
                         "ToolButton3.Caption=Paste\r\n"
                         "ToolButton6.Caption=ToolButton6\r\n"
                         "ToolBar1.Caption=ToolBar1\r\n"
                         "MenuChannnelList.Caption=&File\r\n"
                         "mnuRecent.Caption=Recent lists\r\n"
                         "Exit1.Caption=Exit\r\n"
                         "MenuEntry.Caption=&Entry\r\n"
                         "Help1.Caption=&Help\r\n"
                         "mnuLanguage.Caption=Language\r\n"
                         "Info1.Caption=Info\r\n"
                         "acNew.Caption=&New\r\n"
                         "acNew.Hint=New Channellist\r\n"
                         "acOpen.Caption=&Open Sourcelist\r\n"
                         "acOpen.Hint=Open Channellist\r\n"
                         "acCloseSource.Caption=C&lose Sourcelist\r\n"
                         "acCloseSource.Hint=Close Sourcelist\r\n"
                         "acOpenDest.Caption=Open &Destinationlist\r\n"
                         "acOpenDest.Hint=Open Destinationlist\r\n"
                         "acSaveDest.Caption=&Save Destinationlist\r\n"
                         "acSaveDest.Hint=Save Destinationlist\r\n"
                         "acSaveAs.Caption=Save Destinationlist as...\r\n"
                         "acSaveAs.Hint=Save Channellist as\r\n"
                         "acNewGroup.Caption=New Group\r\n"
                         "acNewGroup.Hint=New Group\r\n"
                         "acRename.Caption=&Rename\r\n"
                         "acRename.Hint=Rename Entry\r\n"
                         "acDelete.Caption=&Delete\r\n"
                         "acDelete.Hint=Remove Entry\r\n"
                         "acSaveSelected.Caption=Save Selected\r\n"
                         "acExpand.Caption=Expand Tree\r\n"
                         "acCollapse.Caption=Collapse Tree\r\n"
                         "acMove.Caption=&Move\r\n"
                         "acCut.Caption=Cut\r\n"
                         "acPaste.Caption=Paste\r\n"
                         "acSort.Caption=Sort\r\n"
                         "acsearch.Caption=Search\r\n"
                         "acFindDuplicates.Caption=Find Duplicates\r\n"
                         "acFindDuplicates.Hint=Find duplicate channels\r\n"
                         "acView.Caption=View\r\n"
                         "acUndo.Caption=Undo\r\n"
                         "acUndo.Hint=Undo\r\n"
                         "acRedo.Caption=Redo\r\n"
                         "acRedo.Hint=Redo\r\n"
                         "\r\n"
                         "[Strings]\r\n"
                         "1=New Root\r\n"
                         "2=New group\r\n"
                         "3=Delete Selected Nodes?\r\n"
                         "4=Delete Selected Node?\r\n"
                         "5=Delete\r\n"
                         "6=Destination Channellist\r\n"
                         "7=Source Channellist\r\n"
                         "8=Wrong Channelfile\r\n"
                         "9=Video\r\n"
                         "10=Audio\r\n"
                         "11=Root\r\n"
                         "12=Channel\r\n"
                         "13=(not defined)\r\n"
                         "SelectFile=Select the %s file\r\n"
                         "SaveChanges=Save the changes to the destination list?\r\n"
                         "Untitled=untitled\r\n"
                         "RestoreCopy=Quillane ended before the changes to the destination list %s were saved. A "
                         "copy of them was kept on %t. Restore it?\r\n"
                         "Restore=Restore\r\n"
                         "Later=Later\r\n"
                         "RecentListMissing=The list %s is no longer there. It was taken off the recent lists.\r\n"
                         "StatusCounts=Source list: %1 channels    Destination list: %2 channels    Selected: %3\r\n"
                         "Encrypted=Encrypted\r\n"
                         "FreeToAir=Free to air\r\n"
                         "ChangedNames=These names will not be saved as they are shown: a list holds 25 bytes of a "
                         "name, in the system's code page.\r\n"
                         "ChangedNamesEntry=Entry\r\n"
                         "ChangedNamesName=Name\r\n"
                         "ChangedNamesSavedAs=Saved as\r\n"
                         "SaveAnyway=Save anyway\r\n"
                         "DuplicateCount=Duplicates: %1\r\n"
                         "DuplicatePosition=Duplicate %1 of %2\r\n"
                         "NoDuplicates=No duplicate channels\r\n"
                         "\r\n";

TEST_F(LanguageWindowTest, FreshStartWritesTheTemplate)
{
    // Removes the whole program folder, so the start finds no language folder and no settings.
    QDir(files.path("program")).removeRecursively(); // no language folder at all
    TfrmMain &window = Window();
    // The template is written under the lower-case name english.lng.
    EXPECT_EQ(TTempFolder::read(languageFile("english.lng")).toStdString(), kTemplate);
    // The menu is built before the template exists, so it shows no entries yet.
    EXPECT_TRUE(MenuItems(window).isEmpty()) << "a file written now is listed from the next start";
    EXPECT_EQ(window.lblLeft->text(), QStringLiteral("Source Channellist"));
}

TEST_F(LanguageWindowTest, StoredLanguageIsAppliedAndChecked)
{
    // The file has an upper-case key, an empty hint, no acOpen key, and text 7 for the pane label.
    // The single non-ASCII byte must come back as the letter the check further down expects.
    writeLanguage("Deutsch.lng",
                  "[frmMain]\r\nACNEW.CAPTION=&Neu\r\nlblLeft.Caption=Quelle\r\n"
                  "acDelete.Hint=\r\n\r\n[Strings]\r\n8=Falsche Kanaldatei\r\n"
                  "7=Quellliste\r\nSelectFile=%s w\xE4hlen\r\n");
    // A second file, so the menu lists more than the chosen language.
    writeLanguage("Other.lng", "[frmMain]\r\n");
    storeLanguage("Deutsch");
    TfrmMain &window = Window();
    EXPECT_EQ(window.acNew->text(), QStringLiteral("&Neu")) << "keys compare without case";
    EXPECT_EQ(window.acDelete->statusTip(), QString()) << "an empty value makes the text empty";
    EXPECT_EQ(window.acOpen->text(), QStringLiteral("&Open Sourcelist")) << "a missing key leaves the text";
    // The label from the file is replaced when the window is first shown, because text 7 wins.
    EXPECT_EQ(window.lblLeft->text(), QStringLiteral("Quellliste"))
        << "the first show puts text 7 in after the file was applied";
    EXPECT_EQ(ProgramText(TProgramText::WrongChannelfile), QStringLiteral("Falsche Kanaldatei"));
    EXPECT_EQ(ProgramText(TProgramText::SelectFile), QStringLiteral("%s w\u00E4hlen")) << "read in the code page";
    QStringList items = MenuItems(window);
    items.sort();
    // Sorted, because the menu's order is not part of the check.
    EXPECT_EQ(items, (QStringList{QStringLiteral("Deutsch *"), QStringLiteral("Other")}));

    openAnswers = {files.write("bad.dat", "no list")};
    Trigger(window.acOpen);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Falsche Kanaldatei")});
    // The dialog title comes from SelectFile, with %s replaced by text 7.
    EXPECT_EQ(openTitles, QStringList{QStringLiteral("Quellliste w\u00E4hlen")});
}

TEST_F(LanguageWindowTest, StoredLanguageWithoutAFileGetsATemplate)
{
    storeLanguage("Deutsch");
    Window();
    // A stored language whose file is missing gets a template under its lower-cased name.
    EXPECT_EQ(TTempFolder::read(languageFile("deutsch.lng")).toStdString(), kTemplate);
}

TEST_F(LanguageWindowTest, StoredNameLeavingTheFolderFallsBackToEnglish)
{
    const struct {
        const char *stored;
    } cases[] = {{"../../escape"}, {".."}, {"sub/dir"}, {"a\\b"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        // Removed first, so its return proves that the fallback wrote it.
        QFile::remove(languageFile("english.lng"));
        storeLanguage(c.stored);
        Window();
        EXPECT_TRUE(QFile::exists(languageFile("english.lng")));
        // No language file may appear outside the language folder.
        EXPECT_FALSE(QFile::exists(files.path("escape.lng")) || QFile::exists(files.path("program/escape.lng")));
    }
}

TEST_F(LanguageWindowTest, AFileWithOnlyStringsGetsTheWindowSectionAndKeepsItsLines)
{
    // Key 1 appears twice, and the later line wins, as the checks below show.
    writeLanguage("Short.lng", "; a comment that stays\r\n[Strings]\r\n1=Wurzel\r\n1=Wurzel again\r\n");
    storeLanguage("Short");
    TfrmMain &window = Window();
    EXPECT_EQ(ProgramText(TProgramText::NewRoot), QStringLiteral("Wurzel again"));
    // The destination's first root takes string 1, so New ran after the file was applied.
    EXPECT_EQ(window.destinationTree().topLevel(0)->data.Name, QStringLiteral("Wurzel again")) << "New ran afterwards";
    const QByteArray written = TTempFolder::read(languageFile("Short.lng"));
    // The missing frmMain section is appended after the file's own lines, which stay byte for
    // byte.
    EXPECT_TRUE(written.startsWith("; a comment that stays\r\n[Strings]\r\n1=Wurzel\r\n1=Wurzel again\r\n"
                                   "[frmMain]\r\nCaption=Quillane\r\n"))
        << written.toStdString();
}

TEST_F(LanguageWindowTest, SwitchingFromTheMenuKeepsWhatTheNewFileLacks)
{
    // A sets three form texts and string 5, while B sets only acNew.
    writeLanguage("A.lng",
                  "[frmMain]\r\nacNew.Caption=A-New\r\nacOpen.Caption=A-Open\r\n"
                  "MenuEntry.Caption=A-Entry\r\n\r\n[Strings]\r\n5=A-Delete\r\n");
    writeLanguage("B.lng", "[frmMain]\r\nacNew.Caption=B-New\r\n\r\n[Strings]\r\n");
    TfrmMain &window = Window();
    auto item = [&](const char *name) {
        for (QAction *action : window.mnuLanguage->actions()) {
            if (action->text() == QLatin1String(name))
                return action;
        }
        return static_cast<QAction *>(nullptr);
    };
    ASSERT_NE(item("A"), nullptr);
    // Switching to A first, then to B, shows what B does not override.
    item("A")->trigger();
    item("B")->trigger();
    EXPECT_EQ(window.acNew->text(), QStringLiteral("B-New"));
    // B lacks acOpen, so A's text stays and is not reset to English.
    EXPECT_EQ(window.acOpen->text(), QStringLiteral("A-Open"));
    EXPECT_EQ(window.MenuEntry->title(), QStringLiteral("A-Entry"));
    // The menu bar's entry for the menu follows the menu's title.
    EXPECT_EQ(window.MenuEntry->menuAction()->text(), QStringLiteral("A-Entry")) << "the menu bar shows it";
    EXPECT_EQ(ProgramText(TProgramText::DeleteCaption), QStringLiteral("A-Delete"));
    EXPECT_TRUE(item("B")->isChecked() && !item("A")->isChecked());
    // The choice is written to the settings at once.
    EXPECT_TRUE(TTempFolder::read(settingsFile()).contains("Language=B\r\n"));

    // The file is removed after the menu was built, so the item still exists.
    QFile::remove(languageFile("B.lng")); // gone since the menu was built
    item("B")->trigger();
    // Choosing an item whose file is gone writes a new file with the form section only.
    EXPECT_TRUE(TTempFolder::read(languageFile("B.lng")).startsWith("[frmMain]\r\nCaption=Quillane\r\n"));
    EXPECT_FALSE(TTempFolder::read(languageFile("B.lng")).contains("[Strings]")) << "the form section alone";
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(LanguageWindowTest, SwitchingFromTheMenuNamesThePanesAnew)
{
    // Texts 6 and 7 name the two panes.
    writeLanguage("Deutsch.lng", "[frmMain]\r\n\r\n[Strings]\r\n6=Zielliste\r\n7=Quellliste\r\n");
    TfrmMain &window = Window();
    const QString list = files.write("list.dat", BinaryListBytes({SatChannel("A", "B", "C")}));
    openAnswers = {list};
    Trigger(window.acOpen);
    // The label is the pane's name, a colon, a space and the path.
    ASSERT_EQ(Text(window.lblLeft), "Source Channellist: " + list.toStdString());
    for (QAction *item : window.mnuLanguage->actions()) {
        if (item->text() == QLatin1String("Deutsch"))
            item->trigger();
    }
    EXPECT_EQ(Text(window.lblLeft), "Quellliste: " + list.toStdString()) << "the list's name stays";
    EXPECT_EQ(Text(window.lblRight), "Zielliste");
}

TEST_F(LanguageWindowTest, TheMenuAndTheStartFindAFileInAnyLetterCase)
{
    // The extension is in upper case.
    writeLanguage("Deutsch.LNG", "[frmMain]\r\nacNew.Caption=&Neu\r\n\r\n[Strings]\r\n1=Neue Wurzel\r\n");
    // Two names that differ in case only: each item applies its own file.
    writeLanguage("Kurz.lng", "[frmMain]\r\nacNew.Caption=Kurz\r\n\r\n[Strings]\r\n");
    writeLanguage("kurz.LNG", "[frmMain]\r\nacNew.Caption=kurz\r\n\r\n[Strings]\r\n");
    // The folder's file names, sorted for comparison.
    const auto folder = [this] {
        QStringList names = QDir(languageFile("")).entryList(QDir::Files);
        names.sort();
        return names;
    };
    // The expected folder afterwards: the files written here plus english.lng from the start.
    QStringList written = folder() << QStringLiteral("english.lng"); // the start's template
    written.sort();
    TfrmMain &window = Window();
    const auto click = [&window](const char *name) {
        for (QAction *item : window.mnuLanguage->actions()) {
            if (item->text() == QLatin1String(name))
                item->trigger();
        }
    };
    click("Deutsch");
    EXPECT_EQ(window.acNew->text(), QStringLiteral("&Neu"));
    EXPECT_EQ(ProgramText(TProgramText::NewRoot), QStringLiteral("Neue Wurzel"));
    EXPECT_TRUE(TTempFolder::read(settingsFile()).contains("Language=Deutsch\r\n"));
    // The names alternate, so each click must load a different file. Each item's text matches its
    // file's base name exactly.
    for (const char *name : {"kurz", "Kurz", "kurz"}) {
        click(name);
        EXPECT_EQ(window.acNew->text(), QLatin1String(name));
    }
    EXPECT_TRUE(errors.isEmpty());

    // The stored name in upper case still finds Deutsch.LNG and checks its item.
    storeLanguage("DEUTSCH");
    TfrmMain &restarted = Window();
    EXPECT_EQ(restarted.acNew->text(), QStringLiteral("&Neu"));
    EXPECT_TRUE(MenuItems(restarted).contains(QStringLiteral("Deutsch *")));
    // Finding a file in another letter case writes no new file under the stored spelling.
    EXPECT_EQ(folder(), written) << "no file written beside the ones found";
}

// ProgramTextKey must give the Strings keys in enum order, from 0 to kProgramTextCount - 1: the
// numbers 1 to 13, then the named keys.
TEST(LanguageFiles, ProgramTextKeysComeInTableOrder)
{
    QStringList keys;
    for (int i = 0; i < kProgramTextCount; ++i)
        keys << ProgramTextKey(TProgramText(i));
    EXPECT_EQ(keys.join(QLatin1Char(' ')),
              QStringLiteral(
                  "1 2 3 4 5 6 7 8 9 10 11 12 13 SelectFile SaveChanges Untitled RestoreCopy Restore Later "
                  "RecentListMissing StatusCounts Encrypted FreeToAir ChangedNames ChangedNamesEntry ChangedNamesName "
                  "ChangedNamesSavedAs SaveAnyway DuplicateCount DuplicatePosition NoDuplicates"));
    // Only the letters A to Z are lowered, so the non-ASCII capital stays as it is.
    EXPECT_EQ(LowerAsciiLetters(QStringLiteral("DEUTSCH \u00C4")), QStringLiteral("deutsch \u00C4"));
}

} // namespace

namespace {

// The shipped translations: every text of the English file, none empty, with
// an accelerator exactly where English has one; English is the template.
TEST(ShippedLanguages, AreCompleteTranslationsOfTheTemplate)
{
    // The macro names the folder of the shipped files. The literals join at compile time.
    const QString folder = QStringLiteral(QUILLANE_SHIPPED_LANGUAGES "/");
    // The shipped English file must equal the template byte for byte.
    EXPECT_EQ(TTempFolder::read(folder + QStringLiteral("English.lng")).toStdString(), kTemplate);
    const TIniFile english(folder + QStringLiteral("English.lng"));
    std::vector<std::pair<QString, QString>> keys; // section, key
    QString inSection;
    // Collects the section and key of each key line of the template in order. A bracketed line
    // sets the section, and blank lines are skipped.
    for (const QString &line : QString::fromLatin1(kTemplate).split(QStringLiteral("\r\n"))) {
        if (line.startsWith(QLatin1Char('[')))
            inSection = line.mid(1, line.size() - 2);
        else if (line.contains(QLatin1Char('=')))
            keys.emplace_back(inSection, line.section(QLatin1Char('='), 0, 0));
    }
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.lng")}, QDir::Files);
    // Both named translations must be among the shipped files. English.lng is in the list too and
    // meets the checks against itself.
    ASSERT_TRUE(files.contains(QStringLiteral("Deutsch.lng")) && files.contains(QStringLiteral("Fran\u00E7ais.lng")));
    for (const QString &file : files) {
        const TIniFile translation(folder + file);
        // For every template key in every file, the text must be non-empty, with as many '&' and
        // as many "%s" as in English.
        for (const auto &[section, key] : keys) {
            const QString text = translation.value(section, key, QString());
            const QString original = english.value(section, key, QString());
            SCOPED_TRACE((file + QLatin1Char(' ') + key).toStdString());
            EXPECT_FALSE(text.isEmpty());
            EXPECT_EQ(text.count(QLatin1Char('&')), original.count(QLatin1Char('&')));
            EXPECT_EQ(text.count(QStringLiteral("%s")), original.count(QStringLiteral("%s")));
        }
    }
}

TEST_F(LanguageWindowTest, WhatAnotherUserPlantsInTheSharedFolderNeitherStopsTheStartNorTakesTheChoice)
{
    // For all users, the settings file lies in a folder everyone may write to.
    const QByteArray savedDirs = qgetenv("XDG_DATA_DIRS");
    // The shared data folder is moved into the temporary folder and restored at the end.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(files.path("shared")));
    QDir().mkpath(files.path("shared/Orvanta"));
    QFile userMode(files.path("program/UserMode.ini"));
    ASSERT_TRUE(userMode.open(QIODevice::WriteOnly));
    // The mode file is written in the program folder, and ReadUserModeFor reads it from there
    // before the window starts.
    userMode.write("[Mode]\r\nUserMode=2\r\nRoot=Orvanta\r\n");
    userMode.close();
    ReadUserModeFor(files.path("program"));
    // The path where a settings file would lie in the shared folder: the same file name under its
    // root.
    const QString planted = files.path("shared/Orvanta/") + QFileInfo(settingsFile()).fileName();
    const QString notes = files.path("notes.txt");
    QFile victim(notes);
    ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
    victim.write("my notes");
    victim.close();
    writeLanguage("Deutsch.lng", "[frmMain]\r\nacNew.Caption=&Neu\r\n\r\n[Strings]\r\n");

    // Each kind of object is planted at that path in turn, and a start follows each one.
    for (const char *kind : {"pipe", "link to /dev/zero", "link to the victim's notes"}) {
        SCOPED_TRACE(kind);
        // Clears the previous round's object.
        QFile::remove(planted);
        const QByteArray name = QFile::encodeName(planted);
        const std::string plant = kind;
        if (plant == "pipe")
            ASSERT_EQ(::mkfifo(name.constData(), 0666), 0);
        else
            ASSERT_EQ(::symlink(plant == "link to /dev/zero" ? "/dev/zero" : QFile::encodeName(notes).constData(),
                                name.constData()),
                      0);
        // This case needs a link owned by someone else, and changing the owner needs root.
        if (plant == "link to the victim's notes") {
            // Planted by another user: only root can give the link away.
            if (::geteuid() != 0) {
                std::cout << "skipped as not root: a link of another user\n";
                continue;
            }
            // lchown changes the owner of the link itself, not of the file it points to.
            ASSERT_EQ(::lchown(name.constData(), 65534, 65534), 0);
        }
        // The start must complete, neither blocking on the pipe nor reading endlessly through the
        // link.
        TfrmMain &window = Window(); // starts at all
        // The window must pick a settings path other than the planted one.
        EXPECT_NE(window.settingsFilePath(), planted);
        for (QAction *item : window.mnuLanguage->actions()) {
            if (item->text() == QLatin1String("Deutsch"))
                item->trigger();
        }
        EXPECT_EQ(window.acNew->text(), QStringLiteral("&Neu"));
        // The choice is still stored, in the path the window did pick.
        EXPECT_TRUE(TTempFolder::read(window.settingsFilePath()).contains("Language=Deutsch"));
        // The notes must remain untouched.
        EXPECT_EQ(TTempFolder::read(notes), "my notes");
        // The planted object must not have been replaced by a regular file.
        EXPECT_FALSE(QFileInfo(planted).isFile() && !QFileInfo(planted).isSymLink()) << "still what was planted";
    }
    qputenv("XDG_DATA_DIRS", savedDirs);
}

} // namespace

namespace {

// The folders of an installed copy may not be written; the tests may run as
// root, who may write anywhere.
QByteArrayList g_readOnlyFolders;

// Replaces access() for the window, refusing any write check on a path that begins with a listed
// folder and passing every other call on.
int AccessButReadOnlyFolders(const char *path, int mode)
{
    for (const QByteArray &folder : g_readOnlyFolders) {
        if ((mode & W_OK) && QByteArray(path).startsWith(folder))
            return -1;
    }
    return ::access(path, mode);
}

TEST_F(LanguageWindowTest, TheMenuListsEveryLanguageFolderAndTheUsersFileHidesAShippedOne)
{
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    // Both the user's data and configuration folders are moved into the temporary folder and
    // restored at the end.
    qputenv("XDG_DATA_HOME", QFile::encodeName(files.path("data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(files.path("config")));
    // The installed folder under share keeps the program's subfolder, while the user's folder
    // holds the files directly under Language.
    const QString installed = files.path("share/quillane/Language/Quillane/");
    const QString own = files.path("data/Quillane/Language/");
    for (const QString &folder : {installed, own})
        QDir().mkpath(folder);
    const auto write = [](const QString &path, const QByteArray &text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    // Deutsch lies in three places with distinct captions, Français only in the installed folder,
    // and Klingon only in the user's folder.
    writeLanguage("Deutsch.lng", "[frmMain]\r\nacNew.Caption=Neu (Programm)\r\n\r\n[Strings]\r\n");
    write(installed + QStringLiteral("Deutsch.lng"), "[frmMain]\r\nacNew.Caption=Neu (installiert)\r\n");
    write(installed + QStringLiteral("Fran\u00E7ais.lng"), "[frmMain]\r\nacNew.Caption=Nouveau\r\n");
    write(own + QStringLiteral("Deutsch.lng"), "[frmMain]\r\nacNew.Caption=Neu (eigene)\r\n");
    write(own + QStringLiteral("Klingon.lng"), "[frmMain]\r\nacNew.Caption=chu'\r\n");
    // An installed copy: neither the program folder nor the data folder may
    // be written, so the template of a fresh start goes to the user's folder.
    AccessCall() = AccessButReadOnlyFolders;
    g_readOnlyFolders = {QFile::encodeName(files.path("program")), QFile::encodeName(files.path("share"))};
    // Without an English file, the start must write a template.
    QFile::remove(languageFile("English.lng"));

    TfrmMain &window = Window();
    QStringList items = MenuItems(window);
    items.sort();
    // Each name appears once, wherever it was found. The english.lng written during this start is
    // not listed.
    EXPECT_EQ(items,
              (QStringList{QStringLiteral("Deutsch"), QStringLiteral("Fran\u00E7ais"), QStringLiteral("Klingon")}));
    // Neither the program folder nor share may be written, so the template goes to the user's
    // folder.
    EXPECT_TRUE(QFileInfo::exists(own + QStringLiteral("english.lng")));
    EXPECT_FALSE(QFileInfo::exists(languageFile("english.lng")));
    for (QAction *item : window.mnuLanguage->actions()) {
        if (item->text() == QLatin1String("Deutsch"))
            item->trigger();
    }
    // The user's own file wins over the program's and the installed copy.
    EXPECT_EQ(window.acNew->text(), QStringLiteral("Neu (eigene)"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(TTempFolder::read(files.path("config/Quillane/") + QFileInfo(settingsFile()).fileName())
                    .contains("Language=Deutsch"))
        << "the choice is kept in the user's own configuration folder";

    // Restores the real access() and the environment for later tests.
    g_readOnlyFolders.clear();
    AccessCall() = ::access;
    qputenv("XDG_DATA_HOME", savedData);
    qputenv("XDG_CONFIG_HOME", savedConfig);
}

} // namespace
