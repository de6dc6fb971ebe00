#pragma once
// The user-interface service of a headless program: every message goes to
// stderr as one line, and every question is answered No, so a command run
// from a script never waits for a person and never does what it would ask
// first.

#include "base/user_interface.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace tessarine::base {

class TerminalUserInterface final : public UserInterface {
public:
    void showMessage(std::string_view text) override
    {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    }
    bool askQuestion(std::string_view text) override
    {
        showMessage(text);
        return false;
    }
    std::optional<std::string> enterText(std::string_view, std::string_view) override { return std::nullopt; }
    std::optional<std::string> chooseFile(const FileChooserRequest&) override { return std::nullopt; }
    void beep(int, int) override {}
};

} // namespace tessarine::base
