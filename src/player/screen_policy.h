#pragma once
// How a show uses several monitors, chosen on the command line (--screens)
// or kept per show beside its settings file. The .sfg record has no free
// byte for it and other programs read that record as it is, so the choice
// lives in a key file of its own, "<show name>.screens", holding the word.

#include "base/result.h"

#include <optional>
#include <string>
#include <string_view>

namespace tessarine::player {

enum class ScreenPolicy {
    single, // the screen the show starts on
    span,   // one view over the whole desktop
    mirror, // the same picture on every screen
    each,   // every screen its own view of the one scene, at its own aspect
};

// "single", "span", "mirror", "each"; none for any other word.
std::optional<ScreenPolicy> parseScreenPolicy(std::string_view word);
std::string_view screenPolicyWord(ScreenPolicy policy);

// The safe show name (player_settings.h) and ".screens".
std::string screenPolicyFileName(std::string_view showName);

// `folder` ends in '/'. A missing or unreadable file, or one whose word is
// none of the four, gives single: the show as it played before there was a
// choice. Saving makes the folder when missing.
ScreenPolicy loadScreenPolicy(const std::string& folder, std::string_view showName);
base::Status saveScreenPolicy(const std::string& folder, std::string_view showName, ScreenPolicy policy);
// The same in the user's config folder.
ScreenPolicy loadScreenPolicy(std::string_view showName);
base::Status saveScreenPolicy(std::string_view showName, ScreenPolicy policy);

} // namespace tessarine::player
