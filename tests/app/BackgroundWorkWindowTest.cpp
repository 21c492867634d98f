// Loads and saves run on a worker thread while the window goes on with its
// events: a test holds the worker, and a timer of the test, which only the
// window's event loop can run, looks at the window meanwhile and lets the
// worker go.

#include "ListsWindowTest.h"

#include "app/BackgroundWork.h"
#include "channels/FileError.h"
#include "tree/WorkProgress.h"

#include <QElapsedTimer>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <functional>
#include <semaphore>

namespace {

// Holds work on its worker thread until the test lets it go. A test that
// never does fails after a minute instead of hanging.
class TWorkHold {
public:
    // What the worker runs where it is to wait.
    void hold()
    {
        m_thread = QThread::currentThread();
        m_entered = true;
        if (!m_release.try_acquire_for(std::chrono::minutes(1)))
            m_timedOut = true;
    }
    bool entered() const { return m_entered; }
    void release() { m_release.release(); }
    QThread *thread() const { return m_thread; }
    bool timedOut() const { return m_timedOut; }

private:
    std::atomic<bool> m_entered{false};
    std::atomic<bool> m_timedOut{false};
    std::atomic<QThread *> m_thread{nullptr};
    std::binary_semaphore m_release{0};
};

// Runs `step` from the event loop every few milliseconds until it returns
// true. Gives up after half a minute, failing the test and calling
// `giveUp`, which must let the work go.
class TWhileWaiting {
public:
    TWhileWaiting(std::function<bool()> step, std::function<void()> giveUp)
        : m_step(std::move(step)), m_giveUp(std::move(giveUp))
    {
        m_clock.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start(5);
    }
    bool done() const { return m_done; }

private:
    void tick()
    {
        if (m_done)
            return;
        m_done = m_step();
        if (!m_done && m_clock.hasExpired(30000)) {
            ADD_FAILURE() << "the awaited state never came";
            m_giveUp();
            m_done = true;
        }
    }

    std::function<bool()> m_step;
    std::function<void()> m_giveUp;
    QElapsedTimer m_clock;
    QTimer m_timer;
    bool m_done = false;
};

QProgressDialog *ShownProgress(const QWidget &window)
{
    auto *dialog = window.findChild<QProgressDialog *>();
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

class BackgroundWorkWindowTest : public ListsWindowTest {
protected:
    // The source holds Old (o1); the destination R/C with a and b, b focused
    // and selected, as the user left them.
    TfrmMain &Lists()
    {
        TfrmMain &window =
            Open({SatChannel("Old", "C", "o1", 1)}, {SatChannel("R", "C", "a", 1), SatChannel("R", "C", "b", 2)});
        ExpandTree(window.destinationTree());
        QCoreApplication::processEvents();
        ChannelTree &dest = window.destinationTree();
        window.treeDest->focusNode(Find(dest, "b"));
        Select(dest, {"b"});
        dropped = files.write("dropped.dat", BinaryListBytes({SatChannel("Dropped", "C", "d")}));
        return window;
    }

    // Input that changes the lists when it reaches the window: Shift+Up
    // moves the destination's focused channel, a Ctrl+click on the source's
    // first row selects or deselects it.
    static void KeyAndClick(TfrmMain &window)
    {
        QTest::keyClick(window.treeDest, Qt::Key_Up, Qt::ShiftModifier);
        ChannelTreeView *source = window.treeSource;
        QTest::mouseClick(source->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          source->visualRect(source->model()->index(0, 0)).center());
    }

    // A file dropped on the window, which loads it into the source.
    void Drop(TfrmMain &window) const
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(dropped)});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &drop);
    }

    // All of it while work runs, the drop last: were it to start a load
    // within the load, what the others did shows first.
    void Poke(TfrmMain &window, const std::string &expected) const
    {
        KeyAndClick(window);
        EXPECT_EQ(State(window), expected) << "keys and clicks";
        Drop(window);
        EXPECT_EQ(State(window), expected) << "a drop";
    }

    // What the pokes change.
    static std::string State(TfrmMain &window)
    {
        std::string state = Outline(window.sourceTree()) + "selected:";
        for (const TNode *node : window.sourceTree().selectedNodes())
            state += ' ' + node->data.Name.toStdString();
        return state + '\n' + Outline(window.destinationTree());
    }

    QString dropped;
};

TEST_F(BackgroundWorkWindowTest, OpenReadsOnAWorkerWhileTheWindowGoesOnWithoutInput)
{
    TfrmMain &window = Lists();
    const QString list =
        files.write("new.dat", BinaryListBytes({SatChannel("New", "C", "n1", 1), SatChannel("New", "C", "n2", 2)}));
    openAnswers = {list};
    TWorkHold hold;
    window.setWorkerGate([&hold] { hold.hold(); });
    const std::string before = State(window);
    const std::string destination = Outline(window.destinationTree());

    bool poked = false;
    bool dialogSeen = false;
    const TWhileWaiting probe(
        [&] {
            if (!hold.entered())
                return false;
            EXPECT_EQ(State(window), before) << "the lists stay as they were while the file is read";
            if (!poked) { // before the dialog shows
                Poke(window, before);
                poked = true;
                return false;
            }
            QProgressDialog *dialog = ShownProgress(window);
            if (!dialog)
                return false;
            dialogSeen = true;
            EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
            EXPECT_EQ(dialog->labelText(), QStringLiteral("Source Channellist: ") + list);
            Poke(window, before);
            hold.release();
            return true;
        },
        [&hold] { hold.release(); });
    Trigger(window.acOpen);
    window.setWorkerGate({});

    EXPECT_TRUE(probe.done());
    EXPECT_TRUE(dialogSeen) << "work that lasts shows its progress";
    EXPECT_FALSE(hold.timedOut());
    EXPECT_NE(hold.thread(), QThread::currentThread());
    EXPECT_EQ(window.findChild<QProgressDialog *>(), nullptr) << "the dialog goes with the work";
    // Opened as ever; none of the input had any effect, then or later.
    ChannelTree &source = window.sourceTree();
    EXPECT_EQ(Outline(source), "0 New\n  1 Video\n    3 C\n      5 n1\n      5 n2\n  2 Audio\n");
    EXPECT_EQ(source.selectedNodes(), std::vector<TNode *>{source.topLevel(0)});
    EXPECT_EQ(source.focusedNode(), source.topLevel(0));
    EXPECT_EQ(window.lblLeft->text(), QStringLiteral("Source Channellist: ") + list);
    EXPECT_EQ(Outline(window.destinationTree()), destination);
    EXPECT_TRUE(messages.isEmpty() && errors.isEmpty());

    // The same input, now that no work runs, reaches the lists.
    KeyAndClick(window);
    EXPECT_NE(Outline(window.destinationTree()), destination);
    EXPECT_EQ(source.selectedCount(), 0);
    Drop(window);
    EXPECT_EQ(source.topLevel(0)->data.Name, QStringLiteral("Dropped"));
}

TEST_F(BackgroundWorkWindowTest, SaveWritesTheWholeListWithoutSelectingIt)
{
    TfrmMain &window = Lists();
    ChannelTree &dest = window.destinationTree();
    Find(dest, "b")->data.Name = QStringLiteral("b changed");
    const QString path = window.destinationFileName();
    TWorkHold hold;
    window.setWorkerGate([&hold] { hold.hold(); });
    const std::string before = State(window);

    const TWhileWaiting probe(
        [&] {
            if (!hold.entered())
                return false;
            EXPECT_EQ(dest.selectedNodes(), std::vector<TNode *>{Find(dest, "b changed")})
                << "nothing is selected to save";
            Poke(window, before);
            hold.release();
            return true;
        },
        [&hold] { hold.release(); });
    Trigger(window.acSaveDest);
    window.setWorkerGate({});

    EXPECT_TRUE(probe.done());
    EXPECT_FALSE(hold.timedOut());
    EXPECT_EQ(dest.selectedCount(), 0) << "after Save none is selected";
    EXPECT_EQ(State(window), before);
    ChannelTree saved;
    ASSERT_EQ(LoadChannelList(path, saved), TLoadOutcome::Loaded);
    EXPECT_EQ(Image(saved), Image(dest));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(BackgroundWorkWindowTest, AnOpenThatFailsOnTheWorkerIsReportedOnTheWindow)
{
    TfrmMain &window = Lists();
    const QString title = window.lblLeft->text();
    const QString unreadable = QStringLiteral("/proc/self/mem"); // opens, but cannot be read
    openAnswers = {unreadable};
    Trigger(window.acOpen);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().startsWith(unreadable + QStringLiteral(": "))) << errors.front().toStdString();
    EXPECT_TRUE(window.sourceTree().isEmpty()) << "emptied, as a failed load leaves it";
    EXPECT_EQ(window.lblLeft->text(), title);
    EXPECT_TRUE(messages.isEmpty());
}

// The dialog shows how far the work has come, and only the end of the work
// closes it, a full bar included; what the work throws comes back to the
// window's thread.
TEST_F(BackgroundWorkWindowTest, TheDialogFollowsTheWorkToItsEnd)
{
    TfrmMain &window = Window();
    TWorkProgress progress;
    TWorkHold part;
    TWorkHold full;
    const auto work = [&] {
        progress.setTotal(10);
        progress.setDone(4);
        part.hold();
        progress.setDone(10);
        full.hold();
        throw TFileError(QStringLiteral("list.dat: No space left on device"));
    };
    const TWhileWaiting probe(
        [&] {
            QProgressDialog *dialog = ShownProgress(window);
            if (!full.entered()) {
                if (dialog && part.entered() && dialog->value() == 400) {
                    EXPECT_EQ(dialog->maximum(), 1000);
                    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
                    EXPECT_EQ(dialog->labelText(), QStringLiteral("Saving"));
                    EXPECT_EQ(dialog->windowTitle(), window.windowTitle());
                    EXPECT_EQ(dialog->findChild<QPushButton *>(), nullptr) << "no cancel";
                    part.release();
                }
                return false;
            }
            EXPECT_TRUE(dialog) << "closed before the work ended";
            if (dialog && dialog->value() != 1000)
                return false;
            full.release();
            return true;
        },
        [&] {
            part.release();
            full.release();
        });
    try {
        RunInBackground(&window, QStringLiteral("Saving"), work, &progress);
        ADD_FAILURE() << "the work's error was lost";
    } catch (const TFileError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("list.dat: No space left on device"));
    }
    EXPECT_TRUE(probe.done());
    EXPECT_FALSE(part.timedOut() || full.timedOut());
    EXPECT_NE(part.thread(), QThread::currentThread());
}

} // namespace
