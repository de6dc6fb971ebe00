#pragma once
// Ctrl+C and a job engine's SIGTERM for the commands that write a file
// under a temporary name: they stop between steps, so the partial file goes.

namespace tessarine::cli {

// From here SIGINT and SIGTERM only mark the process as interrupted.
void catchInterruptions();
bool interrupted();

} // namespace tessarine::cli
