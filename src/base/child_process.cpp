#include "base/child_process.h"

#include <fcntl.h>     // Required for: O_RDONLY, O_WRONLY
#include <spawn.h>     // Required for: posix_spawn()
#include <sys/stat.h>  // Required for: stat()
#include <sys/wait.h>  // Required for: waitpid()
#include <unistd.h>    // Required for: access()

#include <cerrno>
#include <cstdlib>
#include <utility>

extern char** environ;

namespace tessarine::base {

namespace {

// posix_spawn's argv: the program's path, then `arguments`, pointing into
// `strings`, which must outlive it.
std::vector<char*> argumentVector(const std::string& program, const std::vector<std::string>& arguments,
                                  std::vector<std::string>& strings)
{
    strings.reserve(arguments.size() + 1);
    strings.push_back(program);
    strings.insert(strings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : strings)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    return argv;
}

} // namespace

std::string findOnPath(std::string_view name)
{
    const char* path = std::getenv("PATH");
    std::string_view folders = path != nullptr ? path : "/bin:/usr/bin";
    while (!folders.empty()) {
        const std::size_t colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
        if (folder.empty() || folder.front() != '/')
            continue;
        std::string candidate(folder);
        if (!candidate.ends_with('/'))
            candidate.push_back('/');
        candidate.append(name);
        struct stat info {};
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

bool runAndWait(const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<std::string> strings;
    std::vector<char*> argv = argumentVector(program, arguments, strings);
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return false;
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : m_pid(std::exchange(other.m_pid, -1)), m_exitStatus(other.m_exitStatus)
{
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept
{
    if (this != &other) {
        wait();
        m_pid = std::exchange(other.m_pid, -1);
        m_exitStatus = other.m_exitStatus;
    }
    return *this;
}

ChildProcess::~ChildProcess()
{
    wait();
}

bool ChildProcess::start(const std::string& program, const std::vector<std::string>& arguments, StartError& error)
{
    wait();
    m_exitStatus = -1;
    std::vector<std::string> strings;
    std::vector<char*> argv = argumentVector(program, arguments, strings);

    posix_spawn_file_actions_t actions;
    if (const int code = posix_spawn_file_actions_init(&actions); code != 0) {
        error.code = code;
        return false;
    }
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t child = -1;
    const int code = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (code != 0) {
        error.code = code;
        return false;
    }
    m_pid = child;
    return true;
}

bool ChildProcess::finished()
{
    if (m_pid < 0)
        return true;
    int status = 0;
    pid_t answer = 0;
    while ((answer = ::waitpid(m_pid, &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    if (answer == 0)
        return false;
    m_exitStatus = answer == m_pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    m_pid = -1;
    return true;
}

void ChildProcess::wait()
{
    if (m_pid < 0)
        return;
    int status = 0;
    pid_t answer = 0;
    while ((answer = ::waitpid(m_pid, &status, 0)) < 0 && errno == EINTR) {
    }
    m_exitStatus = answer == m_pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    m_pid = -1;
}

} // namespace tessarine::base
