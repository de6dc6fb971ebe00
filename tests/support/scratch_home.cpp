#include "scratch_home.h"

#include <cstdlib>

namespace tessarine::support {

namespace fs = std::filesystem;

ScratchHome::ScratchHome()
{
    const fs::path runtime = path() / "runtime";
    fs::create_directories(temp());
    fs::create_directory(runtime);
    // Qt takes a runtime folder only as private as a session's own.
    fs::permissions(runtime, fs::perms::owner_all);
    const std::pair<const char*, fs::path> variables[] = {
        {"TMPDIR", temp()},
        {"HOME", path()},
        {"XDG_CONFIG_HOME", path() / "config"},
        {"XDG_DATA_HOME", path() / "data"},
        {"XDG_CACHE_HOME", path() / "cache"},
        {"XDG_RUNTIME_DIR", runtime},
    };
    for (const auto& [name, value] : variables) {
        const char* was = std::getenv(name);
        m_saved.emplace_back(name, was ? std::optional<std::string>(was) : std::nullopt);
        ::setenv(name, value.c_str(), 1);
    }
}

ScratchHome::~ScratchHome()
{
    for (const auto& [name, value] : m_saved) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
}

} // namespace tessarine::support
