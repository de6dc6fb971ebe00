// tessarine-cli music: plays one music file the way the player does, for
// trying a track from a terminal.

#include "command.h"

#include "base/terminal_user_interface.h"
#include "music/music_player.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

namespace tessarine::cli {

namespace {

int usage()
{
    std::fputs("usage: tessarine-cli music FILE [--seconds N] [--stereo]\n", stderr);
    return 2;
}

bool parseSeconds(const char* text, double& seconds)
{
    char* end = nullptr;
    seconds = std::strtod(text, &end);
    return end != text && *end == '\0' && std::isfinite(seconds) && seconds >= 0.0;
}

} // namespace

int runMusic(std::span<char* const> args)
{
    const char* file = nullptr;
    double seconds = -1.0; // until the music ends
    bool stereo = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--stereo")
            stereo = true;
        else if (arg == "--seconds" && i + 1 < args.size()) {
            if (!parseSeconds(args[++i], seconds))
                return usage();
        } else if (!arg.starts_with("--") && !file)
            file = args[i];
        else
            return usage();
    }
    if (!file)
        return usage();

    base::TerminalUserInterface ui;
    music::MusicPlayer player(ui, music::MusicContext{[] { return std::string(); }, [] { return true; }});
    player.setStereoOutput(stereo);
    std::string path = file;
    if (!player.playMusic(path)) {
        std::fprintf(stderr, "tessarine-cli: %s: %s\n", file, player.lastFailure().c_str());
        return 1;
    }

    // The program's 100 ms module timer, as a loop.
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    constexpr auto tick = std::chrono::milliseconds(100);
    while (player.trackRunning()) {
        auto wait = Clock::duration(tick);
        if (seconds >= 0.0) {
            const auto left = end - Clock::now();
            if (left <= Clock::duration::zero())
                break;
            wait = std::min(wait, left);
        }
        std::this_thread::sleep_for(wait);
        player.update();
    }
    player.stopMusic();
    return 0;
}

} // namespace tessarine::cli
