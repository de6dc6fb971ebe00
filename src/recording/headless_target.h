#pragma once
// A back buffer without a window: an OpenGL device on a headless context,
// set up as the program sets up its own device. Recordings, benchmarks and
// the command line's pictures draw into one. The context is current on the
// thread that opened it, so a target lives and dies on that thread.

#include "base/result.h"
#include "engine/gl/device.h"
#include "engine/headless/headless_context.h"

#include <memory>

namespace tessarine::recording {

struct HeadlessTarget {
    int width = 0;
    int height = 0;
    std::unique_ptr<engine::headless::HeadlessContext> context;
    std::unique_ptr<engine::gl::Device> device;
};

// Fails with "no OpenGL to render with: ..." when there is no context.
base::Result<HeadlessTarget> openHeadlessTarget(int width, int height);

} // namespace tessarine::recording
