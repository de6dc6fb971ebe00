#pragma once
// A home of its own for a program that a test runs inside its process: a
// scratch folder holding the temporary folder tmp/ and a private runtime
// folder, with TMPDIR, HOME and the XDG folders pointing into it so that
// the program never touches the user's own. The variables are as they were
// again once it goes, so the next test's scratch folder is not made inside
// this one, removed by then.

#include "support/scratch_folder.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessarine::support {

class ScratchHome : public ScratchFolder {
public:
    ScratchHome();
    ~ScratchHome();

    // TMPDIR: where the program makes its temporary folder.
    std::filesystem::path temp() const { return path() / "tmp"; }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

} // namespace tessarine::support
