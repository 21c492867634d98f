// The main of the benchmarks that drive windows: the offscreen platform, so
// that they run without a display.

#include "OffscreenBench.h"

#include "app/UConfigDir.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

namespace {

std::vector<std::function<void()>> &CleanUps()
{
    static std::vector<std::function<void()>> cleanUps;
    return cleanUps;
}

} // namespace

void AtBenchEnd(std::function<void()> cleanUp)
{
    CleanUps().push_back(std::move(cleanUp));
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The windows' recovery copies go to a folder of the run's, not the user's.
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    QApplication app(argc, argv);
    ReadUserMode();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto &cleanUp : CleanUps())
        cleanUp();
    return 0;
}
