#pragma once
// A guard for the Qt tests: a modal dialog that nothing answers would hold
// its exec() until CTest's limit, minutes later, and say nothing of why.

#include <chrono>

namespace tessarine::support {

// From now on, a modal dialog (other than a progress box, which work
// answers) that stays up for `limit` fails the test with what it says (a
// missing file's message names the file) and is closed, so that the test
// goes on to its own checks. Needs the QApplication; installed once.
void failOnUnansweredDialogs(std::chrono::seconds limit = std::chrono::seconds(15));

} // namespace tessarine::support
