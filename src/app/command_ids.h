#pragma once
// The command numbers of the editor's menus, accelerators and toolbar
// buttons. They are the numbers the program always used, so the tables that
// name them (menu, accelerators, toolbar bands) read like the old resources.

namespace tessarine::app {

// File menu
inline constexpr int commandNewScene = 40057;
inline constexpr int commandLoadScene = 40003;
inline constexpr int commandSaveScene = 40004;
inline constexpr int commandLoadObject = 40045;
inline constexpr int commandLoadObjectToo = 2; // an old second number for Load Object
inline constexpr int commandSaveObject = 40005;
inline constexpr int commandImport3ds = 40043;
inline constexpr int commandSceneManager = 40128;
inline constexpr int commandUsedFiles = 40112;
inline constexpr int commandRecordVideo = 40201;
inline constexpr int commandExit = 5;

// Edit menu
inline constexpr int commandUndo = 40080;
inline constexpr int commandClone = 101;
inline constexpr int commandDelete = 103;
inline constexpr int commandAddTransformation = 40060;
inline constexpr int commandProceduralTextures = 40148;
inline constexpr int commandProperties = 40021;
inline constexpr int commandGenerateNormals = 40124;
inline constexpr int commandFixToCamera = 40139;
inline constexpr int commandLookAtCamera = 40146;
inline constexpr int commandSetRotation = 40022;
inline constexpr int commandAlignToScene = 40111;
inline constexpr int commandSaveSceneAsObject = 40023; // no menu item

// View menu
inline constexpr int commandToolbar = 40143;
inline constexpr int commandFindNextLight = 40106;
inline constexpr int commandFindNextObject = 40107;
inline constexpr int commandMainCamera = 40085;
inline constexpr int commandFrontView = 40088;
inline constexpr int commandTopView = 40089;
inline constexpr int commandRightView = 40090;
inline constexpr int commandLeftView = 40086;
inline constexpr int commandGrid = 40074;
inline constexpr int commandGridSettings = 40075;
inline constexpr int commandBoundingBoxes = 105;
inline constexpr int commandFullScreen = 40069;
inline constexpr int commandSceneSetup = 40019;
inline constexpr int command640x480 = 40035;
inline constexpr int command800x600 = 40036;
inline constexpr int command1024x768 = 40037;
inline constexpr int command1280x1024 = 40144;
inline constexpr int command1600x1200 = 40145;
inline constexpr int command32BitColor = 40064;
inline constexpr int command16BitColor = 40065;

// Movie menu
inline constexpr int commandAddNewKey = 40009;
inline constexpr int commandRecordAnimation = 40042;
inline constexpr int commandAnimateCamera = 40109;
inline constexpr int commandCopyKey = 1097;
inline constexpr int commandDeleteKey = 40010;
inline constexpr int commandDeleteAllKeys = 40062;
inline constexpr int commandDeleteObjectAnimation = 40078;
inline constexpr int commandDeleteCameraAnimation = 40108;
inline constexpr int commandLastKey = 40013;
inline constexpr int commandNextKey = 40011;
inline constexpr int commandPreviousKey = 40012;
inline constexpr int commandFirstKey = 40014;
inline constexpr int commandPlayOnce = 40068;
inline constexpr int commandPlayLooping = 40066;
inline constexpr int commandPlayPingPong = 40067;
inline constexpr int commandPause = 40016;
inline constexpr int commandFogInterpolation = 40136;
inline constexpr int commandMovieProperties = 40063;

// Lights menu
inline constexpr int commandDirectionalLight = 301;
inline constexpr int commandParallelPointLight = 302;
inline constexpr int commandPointLight = 303;
inline constexpr int commandSpotLight = 304;
inline constexpr int commandHideLightBoxes = 40001;

// Help menu
inline constexpr int commandHelp = 1099;
inline constexpr int commandHomepage = 40114;
inline constexpr int commandMailContact = 40126;
inline constexpr int commandAbout = 1;

// Accelerators that never had a command behind them.
inline constexpr int commandUnusedShiftL = 40055;
inline constexpr int commandUnusedShiftInsert = 102;
inline constexpr int commandUnusedAltZ = 40081;

} // namespace tessarine::app
