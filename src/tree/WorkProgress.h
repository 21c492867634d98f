#pragma once
// How far a long load or save has come. The thread that does the work sets
// it as it goes; the window's thread reads it to show it.

#include <QtGlobal>

#include <atomic>

class TWorkProgress {
public:
    // The steps the work takes in all; 0 while unknown.
    void setTotal(qint64 total) { m_total.store(total, std::memory_order_relaxed); }
    // The steps done so far.
    void setDone(qint64 done) { m_done.store(done, std::memory_order_relaxed); }

    qint64 total() const { return m_total.load(std::memory_order_relaxed); }
    qint64 done() const { return m_done.load(std::memory_order_relaxed); }

private:
    // Only figures to show: nothing else is handed over through them.
    std::atomic<qint64> m_total{0};
    std::atomic<qint64> m_done{0};
};
