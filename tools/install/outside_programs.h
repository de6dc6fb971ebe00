#pragma once
// The desktop's own programs the installer may use: a dialog tool when it
// was started without a terminal, the desktop-entry cache, and tessarine
// itself for a module's launcher. Always an argument list, never a shell,
// so a show name in a message is only ever text.

#include <string>
#include <vector>

namespace tessarine::install {

// Runs `program` with `arguments` and waits for it, its output discarded;
// false when it could not start or did not exit with 0.
bool runAndWait(const std::string& program, const std::vector<std::string>& arguments);

} // namespace tessarine::install
