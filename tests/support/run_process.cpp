#include "run_process.h"

#include <fcntl.h>    // Required for: O_RDONLY
#include <spawn.h>    // Required for: posix_spawn()
#include <sys/wait.h> // Required for: waitpid()
#include <unistd.h>   // Required for: close(), environ

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace tessarine::support {
namespace {

std::vector<char*> pointersTo(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A program that waits on something that never comes (a message box on a
// display nobody answers, a file that is not there) is ended, so that the
// test fails in its own time with the command named, not at CTest's limit.
// Sized for the longest honest run: GNU parallel with four sanitized
// recordings on a two-core machine takes over two minutes.
constexpr auto processLimit = std::chrono::seconds(300);

int waitBounded(pid_t child, const std::vector<std::string>& argv, std::string& err)
{
    const auto end = std::chrono::steady_clock::now() + processLimit;
    int status = 0;
    for (;;) {
        const pid_t waited = ::waitpid(child, &status, WNOHANG);
        if (waited == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (waited < 0 && errno != EINTR)
            return -1;
        if (std::chrono::steady_clock::now() > end) {
            ::kill(child, SIGKILL);
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            err += "\n[test support: " + argv.front() + " was still running after " +
                   std::to_string(processLimit.count()) + " s and was ended]\n";
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// `environment` is a null-ended list of "NAME=value" strings.
ProcessOutput spawn(const std::vector<std::string>& argv, char* const* environment)
{
    std::string outTemplate = ::testing::TempDir() + "tessarine-test-out-XXXXXX";
    std::string errTemplate = ::testing::TempDir() + "tessarine-test-err-XXXXXX";
    const int outFd = ::mkstemp(outTemplate.data());
    const int errFd = ::mkstemp(errTemplate.data());
    ProcessOutput result;
    posix_spawn_file_actions_t actions;
    if (!argv.empty() && outFd >= 0 && errFd >= 0 && posix_spawn_file_actions_init(&actions) == 0) {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, outFd, 1);
        posix_spawn_file_actions_adddup2(&actions, errFd, 2);
        std::vector<std::string> args = argv;
        const std::vector<char*> argPointers = pointersTo(args);
        pid_t child = 0;
        if (posix_spawn(&child, args.front().c_str(), &actions, nullptr, argPointers.data(), environment) == 0)
            result.status = waitBounded(child, argv, result.err);
        posix_spawn_file_actions_destroy(&actions);
    }
    for (const int fd : {outFd, errFd}) {
        if (fd >= 0)
            ::close(fd);
    }
    if (outFd >= 0) {
        result.out = readAll(outTemplate);
        std::remove(outTemplate.c_str());
    }
    if (errFd >= 0) {
        result.err = readAll(errTemplate) + result.err;
        std::remove(errTemplate.c_str());
    }
    return result;
}

} // namespace

ProcessOutput runProcess(const std::vector<std::string>& argv)
{
    return spawn(argv, environ);
}

ProcessOutput runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment)
{
    std::vector<std::string> variables = environment;
    const std::vector<char*> variablePointers = pointersTo(variables);
    return spawn(argv, variablePointers.data());
}

bool saysNoOpenGl(const ProcessOutput& run)
{
    return run.status == 1 && run.err.find("no OpenGL to render with") != std::string::npos;
}

} // namespace tessarine::support
