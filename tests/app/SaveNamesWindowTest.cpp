// The names a save would change: the window lists them before any save and
// writes only when the user chooses "Save anyway".

#include "WindowTestSupport.h"

#include "../support/Records.h"
#include "../tree/TreeTestSupport.h"

namespace {

class SaveNamesWindowTest : public MainWindowTest {
protected:
    // Forty-three characters, more than a stored name keeps: the save cuts it to its first 25, "A
    // channel name of forty-t", as kListed and the checks on the written bytes expect.
    static inline const QString kLongName = QStringLiteral("A channel name of forty-three characters...");
    // Every character of this name falls outside the code page, so each one is listed and written
    // as a question mark.
    static inline const QString kCyrillic = QStringLiteral("\u041F\u0435\u0440\u0432\u044B\u0439");
    // What the question lists for them, the system's code page being 1252.
    static inline const QString kListed = QStringLiteral("Astra / Video / News / ") + kLongName
        + QStringLiteral(" -> A channel name of forty-t\n") + QStringLiteral("Astra / Video / News / ") + kCyrillic
        + QStringLiteral(" -> ??????");

    // The destination list opened from `d.dat`, its two channels renamed as
    // an edit: one too long, one in letters the code page lacks.
    TfrmMain &RenamedDestination()
    {
        TfrmMain &window = Window();
        openAnswers = {files.write(
            "d.dat", BinaryListBytes({SatChannel("Astra", "News", "ZDF", 1), SatChannel("Astra", "News", "ARD", 2)}))};
        Trigger(window.acOpenDest);
        ChannelTree &dest = window.destinationTree();
        // Recording the renames through the history makes them an edit, so the destination counts
        // as modified and a cancelled save can be checked to leave it so.
        window.history().record(QStringLiteral("Rename"), [&] {
            dest.setName(Find(dest, "ZDF"), kLongName);
            dest.setName(Find(dest, "ARD"), kCyrillic);
        });
        // Refreshes the actions' state after the edit, before a test triggers any save.
        window.runUpdateHandlers();
        return window;
    }
};

TEST_F(SaveNamesWindowTest, EverySaveListsTheNamesAndWritesOnlyWhenToldTo)
{
    // The bytes d.dat holds before any save; a cancelled plain Save must leave them untouched.
    const QByteArray original =
        BinaryListBytes({SatChannel("Astra", "News", "ZDF", 1), SatChannel("Astra", "News", "ARD", 2)});
    const struct {
        const char *what;
        QAction *TfrmMain::*command;
        const char *saveAs; // the name the save dialog answers, if it asks
        TSaveType type;
        bool saveAnyway;
    } cases[] = {
        {"Save, cancelled", &TfrmMain::acSaveDest, nullptr, TSaveType::Binary, false},
        {"Save, saved anyway", &TfrmMain::acSaveDest, nullptr, TSaveType::Binary, true},
        {"Save As, cancelled", &TfrmMain::acSaveAs, "other.dat", TSaveType::Binary, false},
        {"Save As, saved anyway", &TfrmMain::acSaveAs, "other.dat", TSaveType::Binary, true},
        {"Save Selected, cancelled", &TfrmMain::acSaveSelected, "selection.ini", TSaveType::Ini, false},
        {"Save Selected, saved anyway", &TfrmMain::acSaveSelected, "selection.ini", TSaveType::Ini, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TfrmMain &window = RenamedDestination();
        ChannelTree &dest = window.destinationTree();
        // Save Selected writes only the selection, so both renamed channels are selected to make
        // the question list the same two names as the other saves.
        if (c.command == &TfrmMain::acSaveSelected) {
            dest.clearSelection();
            dest.setSelected(Find(dest, kLongName.toUtf8().constData()), true);
            dest.setSelected(Find(dest, kCyrillic.toUtf8().constData()), true);
        }
        // Plain Save writes back to d.dat; the Save As and Save Selected cases name their own
        // file, given through saveAnswers when the save dialog asks.
        const QString target = c.saveAs ? files.path(c.saveAs) : files.path("d.dat");
        if (c.saveAs)
            saveAnswers = {TSaveFileRequest{QString(), QString(), target, c.type}};
        changedNamesQuestions.clear();
        // One answer per run: true stands for "Save anyway", false for cancelling the save.
        changedNamesAnswers = {c.saveAnyway};
        Trigger(window.*c.command);
        EXPECT_EQ(changedNamesQuestions.join(QLatin1Char('|')).toStdString(), kListed.toStdString());

        const QByteArray written = TTempFolder::read(target);
        if (!c.saveAnyway) {
            // A cancelled Save As or Save Selected never creates its file, so reading it gives
            // empty bytes; a cancelled Save leaves the original bytes of d.dat.
            EXPECT_EQ(written, c.saveAs ? QByteArray() : original) << "nothing written";
            EXPECT_TRUE(window.isDestinationModified());
            EXPECT_EQ(window.destinationFileName(), files.path("d.dat"));
            continue;
        }
        EXPECT_TRUE(written.contains("A channel name of forty-t")) << written.toStdString();
        // The name is cut at exactly 25 bytes: one more character would show up in the file.
        EXPECT_FALSE(written.contains("A channel name of forty-th"));
        EXPECT_TRUE(written.contains("??????"));
        // Save Selected is not expected to change the list's modified flag or file name, so only
        // the other saves check them.
        if (c.command != &TfrmMain::acSaveSelected) {
            EXPECT_FALSE(window.isDestinationModified());
            EXPECT_EQ(window.destinationFileName(), target);
        }
    }
}

TEST_F(SaveNamesWindowTest, SavingBeforeNewAsksToo)
{
    TfrmMain &window = RenamedDestination();
    // Answering Save to the unsaved-changes question leads into the save, whose name question is
    // then cancelled, and that must also abandon New.
    saveChangesAnswers = {TSaveChanges::Save};
    changedNamesAnswers = {false};
    Trigger(window.acNew);
    EXPECT_EQ(changedNamesQuestions.join(QLatin1Char('|')).toStdString(), kListed.toStdString());
    EXPECT_TRUE(Find(window.destinationTree(), "Astra")) << "the list stays as it is, unwritten";
    EXPECT_TRUE(window.isDestinationModified());
}

TEST_F(SaveNamesWindowTest, NamesTheFileHoldsAreNotAskedAbout)
{
    TfrmMain &window = Window();
    openAnswers = {files.write("d.dat", BinaryListBytes({SatChannel("Astra", "News", "ZDF", 1)}))};
    Trigger(window.acOpenDest);
    ChannelTree &dest = window.destinationTree();
    window.history().record(QStringLiteral("Rename"),
                            [&] { dest.setName(Find(dest, "ZDF"), QStringLiteral("Caf\u00E9 of 25 bytes, exactly")); });
    window.runUpdateHandlers();
    Trigger(window.acSaveDest);
    EXPECT_TRUE(changedNamesQuestions.isEmpty());
    // The name is exactly 25 bytes in code page 1252, where the accented letter is the single byte
    // 0xE9, so nothing is cut or replaced and no question comes up.
    EXPECT_TRUE(TTempFolder::read(files.path("d.dat")).contains("Caf\xE9 of 25 bytes, exactly"));
}

} // namespace
