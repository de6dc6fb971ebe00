#pragma once
// A shell window for the app tests that keeps what the shell asked of it:
// the menu's check marks and enabled commands, the animation bar, the
// display modes it rebuilt at, the addresses it opened.

#include "app/editor_shell.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessarine::app {

class RecordingShellWindow final : public ShellWindow {
public:
    void setChecked(int command, bool checked) override { checks[command] = checked; }
    void setEnabled(int command, bool enabled) override { enabled_[command] = enabled; }
    void setCaption(std::string_view text) override { caption = text; }
    void setAnimationButtons(bool recording, bool animateCamera) override
    {
        buttons = {recording, animateCamera};
    }
    void setBarsShown(bool shown) override { barsShown.push_back(shown); }
    void toggleToolbar() override { ++toolbarToggles; }
    bool acceptsDisplayMode(int width, int, int) override { return width <= largest; }
    bool rebuildDevice(const DisplayState& display) override
    {
        rebuilds.push_back(display.displayWidth);
        return true;
    }
    void openAddress(const std::string& address) override { addresses.push_back(address); }
    void showAbout() override { ++abouts; }
    void endLoop() override { ++loopEnds; }

    std::map<int, bool> checks;
    std::map<int, bool> enabled_;
    std::string caption;
    std::pair<bool, bool> buttons;
    std::vector<bool> barsShown;
    int toolbarToggles = 0;
    int largest = 4096;
    std::vector<int> rebuilds;
    std::vector<std::string> addresses;
    int abouts = 0;
    int loopEnds = 0;
};

} // namespace tessarine::app
