#include "app/BackgroundWork.h"

#include "tree/WorkProgress.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QProgressDialog>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <exception>

namespace {

// Work that has not ended after this long shows its progress.
constexpr int kDialogDelayMs = 500;
// How often the dialog shows the progress anew.
constexpr int kProgressIntervalMs = 100;
constexpr int kProgressSteps = 1000;

bool IsUserInput(const QEvent &event)
{
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::Gesture:
    case QEvent::NativeGesture:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: return true;
    // The user closing a window or the dialog; the program's own closing is no input.
    case QEvent::Close: return event.spontaneous();
    default: return false;
    }
}

// Drops every user input event of the application while it lives. Drops
// from other programs come in even while the event loop holds input back.
class TInputBlock : public QObject {
public:
    TInputBlock() { QCoreApplication::instance()->installEventFilter(this); }
    ~TInputBlock() override { QCoreApplication::instance()->removeEventFilter(this); }
    TInputBlock(const TInputBlock &) = delete;
    TInputBlock &operator=(const TInputBlock &) = delete;

protected:
    bool eventFilter(QObject *, QEvent *event) override { return IsUserInput(*event); }
};

// The window-modal dialog of work that lasts: busy until the work tells how
// far it has come. Only the end of the work closes it.
class TProgressShown {
public:
    TProgressShown(QWidget *window, const QString &label, const TWorkProgress *progress)
        : m_dialog(label, QString(), 0, 0, window), m_progress(progress)
    {
        if (window)
            m_dialog.setWindowTitle(window->windowTitle());
        m_dialog.setWindowModality(Qt::WindowModal);
        // Reaching the end of the bar must not close it while the work ends.
        m_dialog.setAutoReset(false);
        m_dialog.setAutoClose(false);
        m_dialog.setMinimumDuration(0);
        m_dialog.show();
        if (m_progress) {
            QObject::connect(&m_timer, &QTimer::timeout, &m_dialog, [this] { showProgress(); });
            m_timer.start(kProgressIntervalMs);
            showProgress();
        }
    }

private:
    void showProgress()
    {
        const qint64 total = m_progress->total();
        if (total <= 0)
            return; // busy
        m_dialog.setMaximum(kProgressSteps);
        const qint64 done = std::clamp<qint64>(m_progress->done(), 0, total);
        m_dialog.setValue(static_cast<int>(done * kProgressSteps / total));
    }

    QProgressDialog m_dialog;
    const TWorkProgress *m_progress;
    QTimer m_timer;
};

} // namespace

void RunInBackground(QWidget *window, const QString &label, const std::function<void()> &work,
                     const TWorkProgress *progress)
{
    static bool running = false;
    Q_ASSERT_X(!running, "RunInBackground", "no work may start while other work runs");
    running = true;
    struct TEnd {
        ~TEnd() { running = false; }
    } end;

    TInputBlock block;
    QEventLoop loop;
    bool finished = false;
    bool late = false;
    QFutureWatcher<void> watcher;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer delay;
    delay.setSingleShot(true);
    QObject::connect(&delay, &QTimer::timeout, &loop, [&] {
        late = true;
        loop.quit();
    });

    std::exception_ptr error;
    watcher.setFuture(QtConcurrent::run([&work, &error] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
    }));
    delay.start(kDialogDelayMs);
    // Input the platform holds waits for the modal dialog, which keeps it
    // from the window; a short wait hands it on afterwards.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished && late) {
        const TProgressShown shown(window, label, progress);
        if (!finished) // the dialog may have seen it end
            loop.exec();
    }
    // Also when the application quits meanwhile, nothing goes on before the
    // work has ended: its results live on this thread's stack.
    watcher.waitForFinished();
    if (error)
        std::rethrow_exception(error);
}
