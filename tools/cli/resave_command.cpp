// tessarine-cli resave: a scene loaded as the editor loads it and saved as
// the editor saves it, which turns a file of the older "D@_" form or an
// imported ".SCN" scene into the plain form. An object whose mesh cannot be
// found is left out by the load, as in the editor, and so is not saved.

#include "command.h"
#include "program_files.h"

#include "base/paths.h"
#include "base/terminal_user_interface.h"
#include "runtime/scene_runtime.h"
#include "storage/scene_io/legacy_import.h"
#include "storage/scene_io/scene_loader.h"
#include "storage/scene_io/scene_writer.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace tessarine::cli {
namespace {

// The plug-ins are not loaded here: the procedural block goes back into the
// file as it came.
class KeptProceduralTextures final : public storage::ProceduralTextureStore {
public:
    base::Bytes writeBlock() override { return m_block; }
    base::Status readBlock(base::ByteView block) override
    {
        m_block.assign(block.begin(), block.end());
        return {};
    }

private:
    base::Bytes m_block;
};

} // namespace

int runResave(std::span<char* const> args)
{
    if (args.size() != 2 || std::string_view(args[0]).starts_with("--") || std::string_view(args[1]).starts_with("--")) {
        std::fputs("usage: tessarine-cli resave IN OUT.TSS\n", stderr);
        return 2;
    }
    const std::string input = args[0];
    const std::string output = args[1];

    base::TerminalUserInterface ui; // what the editor would show goes to stderr
    // As the editor sees the file: messages about what is missing included.
    runtime::RuntimeSetup setup{programFolderOf(defaultPlayerProgram()), {}, false, 800, 600, {}};
    runtime::SceneRuntime show(ui, std::move(setup));
    scene::SceneContext& context = show.scene();

    KeptProceduralTextures procedural;
    if (base::hasExtension(input, ".scn")) {
        // The import has told what it refused.
        if (!storage::importLegacyScene(context, input))
            return 1;
    } else if (!storage::loadScene(context, input, procedural)) {
        std::fprintf(stderr, "%s: the scene could not be loaded\n", input.c_str());
        return 1;
    }
    if (!storage::saveScene(context, output, procedural)) {
        std::fprintf(stderr, "%s: the scene could not be saved\n", output.c_str());
        return 1;
    }
    return 0;
}

} // namespace tessarine::cli
