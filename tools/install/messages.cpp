#include "messages.h"

#include "base/child_process.h"

#include <unistd.h> // Required for: isatty()

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace tessarine::install {
namespace {

bool displayPresent()
{
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        if (const char* value = std::getenv(variable); value != nullptr && value[0] != '\0')
            return true;
    }
    return false;
}

void showDialog(Tone tone, const std::string& text)
{
    const bool refusal = tone == Tone::Refusal;
    // zenity reads its text as markup unless told not to; a show name is
    // someone else's text.
    if (const std::string zenity = base::findOnPath("zenity"); !zenity.empty()) {
        base::runAndWait(zenity, {refusal ? "--error" : "--info", "--no-markup", "--title=Tessarine", "--text=" + text});
        return;
    }
    if (const std::string kdialog = base::findOnPath("kdialog"); !kdialog.empty())
        base::runAndWait(kdialog, {"--title", "Tessarine", refusal ? "--error" : "--msgbox", text});
}

} // namespace

void tell(Tone tone, std::string_view text)
{
    std::FILE* out = tone == Tone::Refusal ? stderr : stdout;
    std::fprintf(out, "%.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(out);
    if (displayPresent() && ::isatty(STDERR_FILENO) == 0)
        showDialog(tone, std::string(text));
}

} // namespace tessarine::install
