#pragma once
// The main of the benchmarks that drive windows.

#include <functional>

// Runs `cleanUp` after the last benchmark, while the application still
// exists: windows a benchmark keeps between runs must go before it.
void AtBenchEnd(std::function<void()> cleanUp);
