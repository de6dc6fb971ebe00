#include "base/child_process.h"

#include <fcntl.h>     // Required for: O_RDONLY
#include <spawn.h>     // Required for: posix_spawn()
#include <sys/wait.h>  // Required for: waitpid()

#include <cerrno>
#include <utility>

extern char** environ;

namespace tessarine::base {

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
    strings.reserve(arguments.size() + 1);
    strings.push_back(program);
    strings.insert(strings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : strings)
        argv.push_back(text.data());
    argv.push_back(nullptr);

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
