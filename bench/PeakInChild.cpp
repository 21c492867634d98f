#include "PeakInChild.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A line of /proc/self/status, such as VmRSS or VmHWM, in bytes.
std::int64_t StatusBytes(const char *field)
{
    std::int64_t kilobytes = 0;
    if (FILE *status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const size_t length = std::strlen(field);
        while (std::fgets(line, sizeof line, status)) {
            if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
                kilobytes = std::strtoll(line + length + 1, nullptr, 10);
                break;
            }
        }
        std::fclose(status);
    }
    return kilobytes * 1024;
}

} // namespace

TChildRun RunInChild(const std::function<std::int64_t()> &work)
{
    int channel[2];
    if (pipe(channel) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        // The child's peak starts at what it has from its parent, without
        // the memory the parent freed but kept, which the work could reuse
        // unseen.
        malloc_trim(0);
        const std::int64_t before = StatusBytes("VmRSS");
        const auto start = std::chrono::steady_clock::now();
        TChildRun run;
        run.result = work();
        run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        run.peakBytes = StatusBytes("VmHWM") - before;
        run.finished = true;
        [[maybe_unused]] const auto written = write(channel[1], &run, sizeof run);
        _exit(0);
    }
    close(channel[1]);
    TChildRun run;
    if (child < 0 || read(channel[0], &run, sizeof run) != sizeof run)
        run = {};
    close(channel[0]);
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    return run;
}
