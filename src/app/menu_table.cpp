#include "app/menu_table.h"

#include "app/command_ids.h"

#include <array>

namespace tessarine::app {
namespace {

constexpr MenuItem separator{};

constexpr MenuItem item(int command, std::string_view text)
{
    return MenuItem{command, text, false, false, false, {}};
}

constexpr MenuItem check(int command, std::string_view text, bool checked, std::string_view keyHint = {})
{
    return MenuItem{command, text, true, checked, false, keyHint};
}

constexpr std::array fileMenu{
    item(commandNewScene, "New Scene"),
    item(commandLoadScene, "Load Scene"),
    item(commandSaveScene, "Save Scene"),
    separator,
    item(commandLoadObject, "Load Object"),
    item(commandSaveObject, "Save Object"),
    item(commandImport3ds, "Import 3DS"),
    separator,
    item(commandSceneManager, "Scene Manager"),
    item(commandUsedFiles, "View list of used files by scene"),
    item(commandRecordVideo, "Record Video..."),
    separator,
    item(commandExit, "E&xit"),
};

constexpr std::array editMenu{
    item(commandUndo, "Undo"),
    separator,
    item(commandClone, "Clone"),
    item(commandDelete, "&Delete"),
    item(commandAddTransformation, "Add Transformation"),
    separator,
    MenuItem{commandProceduralTextures, "Setup Procedural Textures", false, false, true, {}},
    item(commandProperties, "Object Properties / Light Properties"),
    item(commandGenerateNormals, "Generate Mesh Normals"),
    separator,
    check(commandFixToCamera, "Fix Object To Camera", false),
    check(commandLookAtCamera, "Look At Camera", false),
    item(commandSetRotation, "Set Rotation"),
    item(commandAlignToScene, "Align To Scene"),
};

constexpr std::array viewMenu{
    item(commandToolbar, "Toolbar"),
    item(commandFullScreen, "Full Screen"),
    separator,
    item(commandFindNextLight, "Find next light"),
    item(commandFindNextObject, "Find next object"),
    separator,
    check(commandMainCamera, "Main Camera", true, "F9"),
    check(commandFrontView, "Front", false, "F5"),
    check(commandTopView, "Top", false, "F6"),
    check(commandRightView, "Right", false, "F7"),
    check(commandLeftView, "Left", false, "F8"),
    separator,
    check(commandGrid, "Grid On/Off", true),
    item(commandGridSettings, "Grid Settings"),
    check(commandBoundingBoxes, "&Bounding Boxes", false),
    separator,
    item(commandSceneSetup, "Scene Setup"),
    separator,
    check(command640x480, "640x480", false),
    check(command800x600, "800x600", true),
    check(command1024x768, "1024x768", false),
    check(command1280x1024, "1280x1024", false),
    check(command1600x1200, "1600x1200", false),
    separator,
    check(command16BitColor, "16-Bit Color", true),
    check(command32BitColor, "32-Bit Color", false),
};

constexpr std::array movieMenu{
    item(commandAddNewKey, "Add New Key"),
    check(commandRecordAnimation, "Record Animation", false),
    check(commandAnimateCamera, "Animate Camera", true),
    separator,
    item(commandCopyKey, "Copy Current Key To ..."),
    item(commandDeleteKey, "Delete Current Key"),
    item(commandDeleteAllKeys, "Delete All Keys"),
    item(commandDeleteObjectAnimation, "Delete Selected Object Anim"),
    item(commandDeleteCameraAnimation, "Delete Camera Animation"),
    separator,
    item(commandFirstKey, "First"),
    item(commandPreviousKey, "Previous"),
    item(commandNextKey, "Next"),
    item(commandLastKey, "Last"),
    separator,
    item(commandPlayOnce, "Play Once"),
    item(commandPlayLooping, "Play Looping"),
    item(commandPlayPingPong, "Play PingPong"),
    item(commandPause, "Pause / Continue"),
    separator,
    item(commandFogInterpolation, "Fog Interpolation"),
    item(commandMovieProperties, "Properties"),
};

constexpr std::array lightsMenu{
    item(commandDirectionalLight, "Directional"),
    item(commandParallelPointLight, "&Parallel Point"),
    item(commandPointLight, "P&oint"),
    item(commandSpotLight, "&Spot"),
    separator,
    item(commandProperties, "Light Properties"),
    check(commandHideLightBoxes, "Hide Light Boxs", false),
    item(commandSceneSetup, "Ambiental"),
};

constexpr std::array helpMenu{
    item(commandHelp, "Help"),
    item(commandHomepage, "Homepage of Tessarine"),
    item(commandMailContact, contactAddress),
    separator,
    item(commandAbout, "&About TSRN"),
};

constexpr std::array menus{
    Menu{"&File", fileMenu},   Menu{"&Edit", editMenu},     Menu{"&View", viewMenu},
    Menu{"&Movie", movieMenu}, Menu{"&Lights", lightsMenu}, Menu{"Help", helpMenu},
};

constexpr std::array firstBand{
    ToolbarButton{commandNewScene, "New Scene", "new_scene"},
    ToolbarButton{commandLoadObject, "Load Object", "load_object"},
    ToolbarButton{commandSaveObject, "Save Object", "save_object"},
    ToolbarButton{commandLoadScene, "Load Scene", "load_scene"},
    ToolbarButton{commandSaveScene, "Save Scene", "save_scene"},
    ToolbarButton{commandAddTransformation, "Add Transformation", "add_transformation"},
    ToolbarButton{commandClone, "Clone", "clone"},
    ToolbarButton{commandDelete, "Delete", "delete"},
    ToolbarButton{commandSetRotation, "Set Rotation", "set_rotation"},
    ToolbarButton{commandAlignToScene, "Align To Scene", "align_to_scene"},
    ToolbarButton{commandProperties, "Object Properties", "object_properties"},
    ToolbarButton{commandSpotLight, "Spot light", "spot_light"},
    ToolbarButton{commandDirectionalLight, "Directional light", "directional_light"},
    ToolbarButton{commandPointLight, "Point light", "point_light"},
    ToolbarButton{commandParallelPointLight, "Parallel Point light", "parallel_point_light"},
    ToolbarButton{commandSceneSetup, "Scene Setup", "scene_setup"},
    ToolbarButton{commandFullScreen, "Full Screen", "full_screen"},
};

constexpr std::array secondBand{
    ToolbarButton{commandFirstKey, "First", "first_key"},
    ToolbarButton{commandPreviousKey, "Previous", "previous_key"},
    ToolbarButton{commandPlayOnce, "Play Once", "play_once"},
    ToolbarButton{commandPause, "Pause / Continue", "pause"},
    ToolbarButton{commandNextKey, "Next", "next_key"},
    ToolbarButton{commandLastKey, "Last", "last_key"},
    ToolbarButton{commandAddNewKey, "Add New Key", "add_new_key"},
};

} // namespace

std::span<const Menu> menuBar()
{
    return menus;
}

int menuItemCount(int command)
{
    int count = 0;
    for (const Menu& menu : menus)
        for (const MenuItem& entry : menu.items)
            count += entry.command == command ? 1 : 0;
    return count;
}

std::span<const ToolbarButton> toolbarBand(int band)
{
    if (band == 0)
        return firstBand;
    return secondBand;
}

} // namespace tessarine::app
