#pragma once
// For the tests that draw through the system's OpenGL on a display.

namespace tessarine::support {

// Mesa's driver is unloaded before the leak check at exit runs, which can
// then no longer tell the driver's own allocations from ours. Kept loaded,
// the suppressions can name it.
void keepGlDriverLoaded();

} // namespace tessarine::support
