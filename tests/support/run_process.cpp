#include "run_process.h"

#include <fcntl.h>    // Required for: O_RDONLY
#include <spawn.h>    // Required for: posix_spawn()
#include <sys/wait.h> // Required for: waitpid()
#include <unistd.h>   // Required for: close(), environ

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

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

// `environment` is a null-ended list of "NAME=value" strings.
ProcessOutput spawn(const std::vector<std::string>& argv, char* const* environment)
{
    char outTemplate[] = "/tmp/tessarine-test-out-XXXXXX";
    char errTemplate[] = "/tmp/tessarine-test-err-XXXXXX";
    const int outFd = ::mkstemp(outTemplate);
    const int errFd = ::mkstemp(errTemplate);
    ProcessOutput result;
    posix_spawn_file_actions_t actions;
    if (!argv.empty() && outFd >= 0 && errFd >= 0 && posix_spawn_file_actions_init(&actions) == 0) {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, outFd, 1);
        posix_spawn_file_actions_adddup2(&actions, errFd, 2);
        std::vector<std::string> args = argv;
        const std::vector<char*> argPointers = pointersTo(args);
        pid_t child = 0;
        if (posix_spawn(&child, args.front().c_str(), &actions, nullptr, argPointers.data(), environment) == 0) {
            int status = 0;
            pid_t waited = 0;
            do
                waited = ::waitpid(child, &status, 0);
            while (waited < 0 && errno == EINTR);
            if (waited == child && WIFEXITED(status))
                result.status = WEXITSTATUS(status);
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    for (const int fd : {outFd, errFd}) {
        if (fd >= 0)
            ::close(fd);
    }
    if (outFd >= 0) {
        result.out = readAll(outTemplate);
        std::remove(outTemplate);
    }
    if (errFd >= 0) {
        result.err = readAll(errTemplate);
        std::remove(errTemplate);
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
