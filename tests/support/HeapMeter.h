#pragma once
// What a piece of work takes of the heap, for tests that bound it, and a run
// of such work in a child process that stops as soon as it takes more.
//
// The heap is counted where the allocator tells of every allocation and
// release: in builds with AddressSanitizer. AddressSanitizer reserves far too
// much address space for RLIMIT_AS; other builds bound the child with it.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define QUILLANE_HEAP_METER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLANE_HEAP_METER 1
#endif
#endif

#ifdef QUILLANE_HEAP_METER
// From AddressSanitizer's runtime (sanitizer/allocator_interface.h, which
// not every compiler ships).
extern "C" {
// NOLINTBEGIN(bugprone-reserved-identifier)
std::size_t __sanitizer_get_allocated_size(const volatile void *pointer);
int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void *, std::size_t),
                                              void (*freeHook)(const volatile void *));
// NOLINTEND(bugprone-reserved-identifier)
}
#endif

namespace HeapMeter {

// Whether this build counts the heap.
#ifdef QUILLANE_HEAP_METER
inline constexpr bool kCounts = true;
#else
inline constexpr bool kCounts = false;
#endif

struct TUse {
    std::int64_t peak = 0;      // the most held at once beyond what was held at the start
    std::int64_t allocated = 0; // every allocation added up
};

// When the work takes more than this, the process ends at once with exit
// status kOverCeiling: a blow-up stops before it hurts the machine.
struct TCeiling {
    std::int64_t peak = INT64_MAX;
    std::int64_t allocated = INT64_MAX;
};
inline constexpr int kOverCeiling = 99;

// What a reader may take of the heap for each byte it reads and each node it
// makes, beyond a small allowance: held at once, a few times its input
// beside the nodes (a channel node with its name takes about 250 bytes);
// allocated in all, a few times that, so that no reader copies anything
// again and again, which would make its time grow faster than its input.
struct TBudget {
    std::int64_t perInputByte;
    std::int64_t perNode;
};
inline constexpr TBudget kHeldByReading{16, 512};
inline constexpr TBudget kAllocatedByReading{64, 1024};
inline constexpr std::int64_t kReadingAllowance = std::int64_t(1) << 20;

inline TCeiling ReadingCeiling(std::int64_t inputSize, std::int64_t nodes)
{
    auto bound = [&](TBudget budget) {
        return budget.perInputByte * inputSize + budget.perNode * nodes + kReadingAllowance;
    };
    return {bound(kHeldByReading), bound(kAllocatedByReading)};
}

namespace Detail {
inline std::atomic<std::int64_t> held{0};
inline std::atomic<std::int64_t> start{0};
inline std::atomic<std::int64_t> peak{0};
inline std::atomic<std::int64_t> allocated{0};
inline TCeiling ceiling;

inline void Stop()
{
    static constexpr char kMessage[] = "the work took more of the heap than it may\n";
    [[maybe_unused]] const auto written = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
    _exit(kOverCeiling);
}

#ifdef QUILLANE_HEAP_METER
inline void OnAllocate(const volatile void *, std::size_t size)
{
    const auto bytes = static_cast<std::int64_t>(size);
    const std::int64_t now = held += bytes;
    std::int64_t most = peak.load(std::memory_order_relaxed);
    while (now > most && !peak.compare_exchange_weak(most, now, std::memory_order_relaxed)) {}
    if ((allocated += bytes) > ceiling.allocated || now - start > ceiling.peak)
        Stop();
}

inline void OnRelease(const volatile void *pointer)
{
    held -= static_cast<std::int64_t>(__sanitizer_get_allocated_size(pointer));
}
#endif
} // namespace Detail

// Counts from here on.
inline void Start(TCeiling ceiling = {})
{
#ifdef QUILLANE_HEAP_METER
    [[maybe_unused]] static const int installed =
        __sanitizer_install_malloc_and_free_hooks(Detail::OnAllocate, Detail::OnRelease);
#endif
    Detail::ceiling = ceiling;
    Detail::start = Detail::held.load();
    Detail::peak = Detail::start.load();
    Detail::allocated = 0;
}

// What was taken since Start(); zero where the build does not count.
inline TUse Use()
{
    return {Detail::peak - Detail::start, Detail::allocated};
}

// Runs `work` in a child process, which ends as soon as its heap grows by
// more than the ceiling's peak or, where the heap is counted, its
// allocations add up to more than the ceiling's sum. True when the work ran
// to its end within both and returned true.
inline bool RunsWithin(TCeiling ceiling, const std::function<bool()> &work)
{
    const pid_t child = fork();
    if (child == 0) {
        if (kCounts) {
            Start(ceiling);
        } else {
            // The address space the child has, and the peak on top.
            long pages = 0;
            if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
                if (std::fscanf(statm, "%ld", &pages) != 1)
                    pages = 0;
                std::fclose(statm);
            }
            const auto limit = static_cast<rlim_t>(pages * sysconf(_SC_PAGESIZE) + ceiling.peak);
            const rlimit addressSpace{limit, limit};
            setrlimit(RLIMIT_AS, &addressSpace);
        }
        bool done = false;
        try {
            done = work();
        } catch (...) {
            done = false;
        }
        _exit(done ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace HeapMeter
