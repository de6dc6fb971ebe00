#pragma once
// One subcommand of tessarine-cli. Each lives in its own file and is listed
// once in main.cpp's command table.

#include <span>
#include <string_view>

namespace tessarine::cli {

// Arguments after the command's name. Returns the process exit status:
// 0 success, 1 a failure reported on stderr, 2 a usage error.
using CommandFunction = int (*)(std::span<char* const> args);

struct Command {
    std::string_view name;
    std::string_view usage;   // the arguments, for the help text
    std::string_view summary; // one line
    CommandFunction run;
};

int runInfo(std::span<char* const> args);
int runMusic(std::span<char* const> args);
int runPack(std::span<char* const> args);
int runUnpack(std::span<char* const> args);
int runUsedFiles(std::span<char* const> args);
int runRender(std::span<char* const> args);
int runThumbnail(std::span<char* const> args);
int runBench(std::span<char* const> args);
int runRecord(std::span<char* const> args);
int runJoin(std::span<char* const> args);
int runConvert(std::span<char* const> args);
int runResave(std::span<char* const> args);

} // namespace tessarine::cli
