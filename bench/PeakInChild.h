#pragma once
// Runs a piece of work in a child process, to tell its time and the most
// memory it held at once, whatever it allocated and freed meanwhile: the
// child's peak resident memory beyond what it had when it began.

#include <cstdint>
#include <functional>

struct TChildRun {
    double seconds = 0;
    std::int64_t peakBytes = 0;
    std::int64_t result = 0; // what the work returned
    bool finished = false;   // ended normally: no crash, no exception
};

TChildRun RunInChild(const std::function<std::int64_t()> &work);
