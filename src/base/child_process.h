#pragma once
// A program started beside ours with an argument list (never through a
// shell, so no name or path it is given can become a command), its input
// from /dev/null, its output and errors ours. The caller polls it, so a
// window stays painted while it runs.

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace tessarine::base {

// The program's file in an absolute folder of PATH (the C library's default
// folders without one), or empty. Empty and relative entries are passed
// over, so what runs never depends on the current folder.
std::string findOnPath(std::string_view name);

// Runs `program` with `arguments` and waits for it, its output and errors
// discarded; false when it could not start or did not exit with 0. For the
// desktop's own small tools, where nothing is painted while they run.
bool runAndWait(const std::string& program, const std::vector<std::string>& arguments);

class ChildProcess {
public:
    // The errno value of a start that failed (ENOENT: no such program).
    struct StartError {
        int code = 0;
    };

    ChildProcess() = default;
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // A child still running is waited for: it is never left behind unreaped.
    ~ChildProcess();

    // `arguments` are argv[1...]; argv[0] is the program's path.
    bool start(const std::string& program, const std::vector<std::string>& arguments, StartError& error);

    // True once the child has ended (reaped here); never blocks.
    bool finished();
    // Its exit status once finished, or -1 when a signal ended it.
    int exitStatus() const { return m_exitStatus; }

private:
    void wait();

    pid_t m_pid = -1;
    int m_exitStatus = -1;
};

} // namespace tessarine::base
