#pragma once
// Runs a program as a user would: its own file and an argument list (no
// shell), with nothing on its input, and collects what it printed.

#include <string>
#include <vector>

namespace tessarine::support {

struct ProcessOutput {
    int status = -1; // the exit status, or -1 when it did not exit normally
    std::string out;
    std::string err;
};

// With the test's own environment.
ProcessOutput runProcess(const std::vector<std::string>& argv);

// With only `environment` ("NAME=value" strings), so the user's own data
// folder and display never leak into a test.
ProcessOutput runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment);

// The program stopped because the machine has no OpenGL to render with: a
// test that draws is skipped there rather than failed.
bool saysNoOpenGl(const ProcessOutput& run);

} // namespace tessarine::support
