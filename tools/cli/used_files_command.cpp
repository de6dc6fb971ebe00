// tessarine-cli used-files: the file list of a scene file, the three lists
// the package builder packs, looked up as the editor looks them up.

#include "command.h"

#include "base/terminal_user_interface.h"
#include "info/info_tree.h"
#include "program_files.h"
#include "storage/used_files.h"

#include <array>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

namespace tessarine::cli {
namespace {

struct ListName {
    storage::UsedFileList list;
    const char* title; // as the file list dialog heads it
    const char* key;   // in the JSON
};

constexpr std::array listNames{
    ListName{storage::UsedFileList::Objects, "Objects", "objects"},
    ListName{storage::UsedFileList::Textures, "Textures", "textures"},
    ListName{storage::UsedFileList::MeshTextures, "Textures used by objects", "textures used by objects"},
};

int usage()
{
    std::fputs("usage: tessarine-cli used-files SCENE.TSS [--json] [--program-folder DIR]\n", stderr);
    return 2;
}

} // namespace

int runUsedFiles(std::span<char* const> args)
{
    std::string scenePath;
    bool json = false;
    std::string programFolder = programFolderOf(defaultPlayerProgram());
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--json")
            json = true;
        else if (arg == "--program-folder" && i + 1 < args.size())
            programFolder = args[++i];
        else if (scenePath.empty() && !arg.starts_with("--"))
            scenePath = arg;
        else
            return usage();
    }
    if (scenePath.empty())
        return usage();
    if (!programFolder.ends_with('/'))
        programFolder += '/';

    base::TerminalUserInterface ui; // "Can`t find object :%s" lines go to stderr
    const base::Result<storage::UsedFiles> files =
        storage::scanUsedFiles(scenePath, storage::UsedFileFolders{programFolder, {}, {}}, ui);
    if (!files) {
        std::fprintf(stderr, "%s: %s\n", scenePath.c_str(), files.error().message.c_str());
        return 1;
    }

    if (json) {
        InfoNode root{"used files"};
        for (const ListName& name : listNames) {
            InfoNode& list = root.addList(name.key);
            for (const std::string& path : files->list(name.list))
                list.addText("path", path);
        }
        printJson(std::cout, root);
        return 0;
    }
    for (const ListName& name : listNames) {
        std::cout << name.title << '\n';
        for (const std::string& path : files->list(name.list))
            std::cout << "  " << path << '\n';
    }
    return 0;
}

} // namespace tessarine::cli
