#pragma once
// Long work, such as loading or saving a large list, on a worker thread while
// the window's thread waits in an event loop and keeps painting.

#include <QString>

#include <functional>

class QWidget;
class TWorkProgress;

// Runs `work` on a worker thread and returns once it has ended, throwing
// what it threw. Meanwhile the window's thread goes on with its events, but
// no user input reaches any widget: keys, clicks and drops are dropped, and
// input the platform still holds waits until the progress dialog shows.
// When the work takes longer than half a second, a window-modal dialog over
// `window` shows `label` and the progress, if the work tells it, until the
// work ends. It has no cancel button.
//
// Whatever `work` reads may be read on the window's thread meanwhile; what it
// writes, nothing on the window's thread may touch until the call returns.
void RunInBackground(QWidget *window, const QString &label, const std::function<void()> &work,
                     const TWorkProgress *progress = nullptr);
