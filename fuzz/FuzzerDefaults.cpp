// Options of every libFuzzer target that its command line may override. The
// memory limit is a few times what the readers need for the largest seed,
// well below libFuzzer's own 2 GB: a reader whose memory grows faster than
// its input ends the run before it takes the machine.

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static char rssLimit[] = "-rss_limit_mb=1024";
    static std::vector<char *> arguments;
    arguments.assign(*argv, *argv + *argc);
    bool given = false;
    for (const char *argument : arguments)
        given = given || std::strncmp(argument, "-rss_limit_mb=", std::strlen("-rss_limit_mb=")) == 0;
    if (!given)
        arguments.push_back(rssLimit);
    *argc = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    *argv = arguments.data();
    return 0;
}
