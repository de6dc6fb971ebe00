#include "app/qt/file_commands.h"

#include "app/command_ids.h"
#include "app/qt/dialogs/convert_dialog.h"
#include "app/qt/dialogs/file_list_dialog.h"
#include "runtime/generator_store.h"
#include "storage/scene_io/scene_used_files.h"

#include <memory>

namespace tessarine::app {

namespace {

// A program without texture generators (a test's) has no procedural block
// to scan.
class NoProceduralTextures final : public storage::ProceduralTextureStore {
public:
    base::Bytes writeBlock() override { return {}; }
    base::Status readBlock(base::ByteView) override { return {}; }
};

} // namespace

void installFileCommands(EditorShell& shell, ProgramContext& program, scene::SceneContext& scene, QtUserInterface& ui,
                         QWidget* owner)
{
    CommandTable& table = shell.commands();
    auto rules = std::make_shared<dialogs::ConvertDialog>(ui, dialogs::defaultConverter(program.shell.programPath));
    table.setHandler(commandImport3ds, [rules, owner] {
        ConvertDialog dialog(owner, *rules);
        dialog.exec();
    });
    table.setHandler(commandUsedFiles, [&program, &scene, &ui, owner] {
        storage::UsedFiles files;
        if (program.textureGenerators) {
            runtime::GeneratorStore store(*program.textureGenerators);
            files = storage::scanCurrentScene(scene, store);
        } else {
            NoProceduralTextures store;
            files = storage::scanCurrentScene(scene, store);
        }
        FileListDialog dialog(owner, std::move(files), storage::editorUsedFileFolders(scene), ui);
        dialog.exec();
    });
}

} // namespace tessarine::app
