// The copy of unsaved changes of the destination list: written while they
// are unsaved, removed once they are saved or dropped, and offered at the
// next start when the editor that wrote it ended without either.

#include "ListsWindowTest.h"

#include "tree/ChannelListFile.h"

#include <QDir>
#include <QSignalSpy>

#include <chrono>

namespace {

using namespace std::chrono_literals;

class RecoveryWindowTest : public ListsWindowTest {
protected:
    // Each test has a data folder of its own, and so its own recovery copies.
    RecoveryWindowTest() : m_dataHome(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(files.path("data")));
    }
    ~RecoveryWindowTest() override { qputenv("XDG_DATA_HOME", m_dataHome); }

    static QStringList Copies()
    {
        return QDir(TRecoveryCopy::DefaultFolder()).entryList({QStringLiteral("copy-*.dat")}, QDir::Files);
    }

    // The window with its lists, and K1 moved into Movies: an unsaved change
    // of the destination list, whose copy is written at once.
    TfrmMain &ChangedLists()
    {
        TfrmMain &window = Lists();
        window.recoveryCopy().setDelay(0ms);
        window.SetActivePane(TfrmMain::TPane::Source);
        Select(window.sourceTree(), {"K1"});
        Select(window.destinationTree(), {"Movies"});
        Trigger(window.acMove);
        window.runUpdateHandlers();
        EXPECT_TRUE(WaitForCopy(window.recoveryCopy()));
        return window;
    }

    static std::string LoadedOutline(const QString &file)
    {
        ChannelTree tree;
        LoadChannelList(file, tree);
        return Outline(tree);
    }

    static bool WaitForCopy(TRecoveryCopy &copy)
    {
        QSignalSpy written(&copy, &TRecoveryCopy::written);
        return written.wait(10000);
    }

private:
    QByteArray m_dataHome;
};

TEST_F(RecoveryWindowTest, ACopyLeftByACrashIsOfferedAtTheNextStart)
{
    const TRestoreCopy answers[] = {TRestoreCopy::Restore, TRestoreCopy::Discard, TRestoreCopy::Later};
    for (const TRestoreCopy answer : answers) {
        SCOPED_TRACE(int(answer));
        TfrmMain &changed = ChangedLists();
        const std::string edited = Outline(changed.destinationTree());
        const QString listName = changed.destinationFileName();
        EndWithoutClosing();
        ASSERT_EQ(Copies().size(), 1);

        restoreAnswers = {answer};
        restoreQuestions.clear();
        TfrmMain &window = Window();
        window.offerRecoveryCopies();
        ASSERT_EQ(restoreQuestions.size(), 1);
        EXPECT_TRUE(restoreQuestions[0].startsWith(QStringLiteral("Quillane ended before the changes to the "
                                                                  "destination list ")
                                                   + listName + QStringLiteral(" were saved.")))
            << restoreQuestions[0].toStdString();
        window.runUpdateHandlers();
        switch (answer) {
        case TRestoreCopy::Restore:
            EXPECT_EQ(Outline(window.destinationTree()), edited);
            EXPECT_EQ(window.destinationFileName(), listName);
            EXPECT_TRUE(window.isDestinationModified());
            EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("dest.dat[*]")))
                << window.windowTitle().toStdString();
            EXPECT_EQ(Copies().size(), 1) << "kept until the list is saved";
            Trigger(window.acSaveDest);
            window.runUpdateHandlers();
            window.recoveryCopy().waitForWriter();
            EXPECT_TRUE(Copies().isEmpty());
            EXPECT_EQ(LoadedOutline(listName), edited);
            break;
        case TRestoreCopy::Discard:
            EXPECT_NE(Outline(window.destinationTree()), edited);
            EXPECT_FALSE(window.isDestinationModified());
            EXPECT_TRUE(Copies().isEmpty());
            break;
        case TRestoreCopy::Later:
            EXPECT_FALSE(window.isDestinationModified());
            EXPECT_EQ(Copies().size(), 1);
            EndWithoutClosing();
            restoreAnswers = {TRestoreCopy::Discard};
            Window().offerRecoveryCopies();
            EXPECT_EQ(restoreQuestions.size(), 2) << "asked again at the next start";
            EXPECT_TRUE(Copies().isEmpty());
            break;
        }
        EXPECT_TRUE(restoreAnswers.empty());
    }
}

TEST_F(RecoveryWindowTest, SavingOrDroppingTheChangesRemovesTheCopy)
{
    enum class TEnd { Save, UndoToSaved, CloseDiscarding, NewDiscarding };
    for (const TEnd end : {TEnd::Save, TEnd::UndoToSaved, TEnd::CloseDiscarding, TEnd::NewDiscarding}) {
        SCOPED_TRACE(int(end));
        TfrmMain &window = ChangedLists();
        ASSERT_EQ(Copies().size(), 1);
        switch (end) {
        case TEnd::Save: Trigger(window.acSaveDest); break;
        case TEnd::UndoToSaved: Trigger(window.acUndo); break;
        case TEnd::CloseDiscarding:
            saveChangesAnswers = {TSaveChanges::Discard};
            window.close();
            break;
        case TEnd::NewDiscarding:
            saveChangesAnswers = {TSaveChanges::Discard};
            Trigger(window.acNew);
            break;
        }
        window.runUpdateHandlers();
        window.recoveryCopy().waitForWriter();
        EXPECT_TRUE(Copies().isEmpty());
        EndWithoutClosing();
        Window().offerRecoveryCopies(); // offers nothing: an offer would fail
    }
}

TEST_F(RecoveryWindowTest, TheCopyOfAnEditorStillRunningIsNotOffered)
{
    TfrmMain &running = ChangedLists();
    ChannelTree list;
    TRecoveryCopy other(list, TRecoveryCopy::DefaultFolder(), [] { return QString(); });
    EXPECT_TRUE(other.takeLeftOverCopies().empty());

    // A second editor with changes of its own keeps them in a slot of its own.
    other.setDelay(0ms);
    LoadChannelList(files.write("other.dat", BinaryListBytes({SatChannel("X", "Y", "Z", 5)})), list);
    other.setModified(true);
    ASSERT_TRUE(WaitForCopy(other));
    EXPECT_EQ(Copies().size(), 2);

    const std::string edited = Outline(running.destinationTree());
    EndWithoutClosing();
    const std::vector<TLeftOverCopy> left = other.takeLeftOverCopies();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(LoadedOutline(left[0].copyPath), edited);
    other.discard(left[0]);
    EXPECT_EQ(Copies().size(), 1) << "the other editor's own copy stays";
}

// A copy is taken a slice at a time; a change between two slices starts it
// anew, so that it never mixes two states of the list nor reads a node that
// has gone.
TEST_F(RecoveryWindowTest, AChangeDuringACopyStartsItAnew)
{
    std::vector<TChannelRecord> records;
    records.reserve(30000);
    for (int i = 0; i < 30000; ++i)
        records.push_back(SatChannel("Astra", i < 15000 ? "Kids" : "News", "C", quint16(i)));
    ChannelTree list;
    LoadChannelList(files.write("large.dat", BinaryListBytes(records)), list);
    TRecoveryCopy copy(list, TRecoveryCopy::DefaultFolder(), [] { return QString(); });
    copy.setDelay(0ms);
    QSignalSpy written(&copy, &TRecoveryCopy::written);
    copy.setModified(true);
    while (!copy.isCopying())
        QCoreApplication::processEvents();
    ASSERT_TRUE(written.isEmpty()) << "the list takes several slices";
    list.removeNodes({Find(list, "Kids")}); // where the copy stands, and what it copied
    ASSERT_TRUE(written.wait(10000));
    TSaveSummary summary;
    const QByteArray expected = EncodeChannelList(TSaveFormat::Binary, list, summary, TSaveNodes::All);
    const QStringList copies = Copies();
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(TTempFolder::read(TRecoveryCopy::DefaultFolder() + QLatin1Char('/') + copies[0]), expected);
}

} // namespace
