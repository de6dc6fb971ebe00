#pragma once
// The first frame of a scene as the player would show it, drawn into a
// headless target: for thumbnails of scene files and of modules.

#include "base/result.h"
#include "headless_render.h"

#include <string>

namespace tessarine::cli {

struct SnapshotOptions {
    float animationTime = 0.0f; // in keys: 2.5 lies halfway from key 2 to key 3
    // A thumbnail of a scene without objects says less than the icon; a
    // render draws what there is.
    bool emptyIsFailure = true;
};

// `scenePath` is a scene file (".TSS" in either form, or an older ".SCN");
// what it names is looked for as the player looks for it, the program
// folder (`programFolder`, ends in '/') included.
base::Status renderSceneSnapshot(HeadlessTarget& target, const std::string& scenePath,
                                 const std::string& programFolder, const SnapshotOptions& options = {});

// The first scene of the package in `packagePath` (a module or a packaged
// show), unpacked into a private temporary folder removed afterwards. Fails
// when the file holds no package.
base::Status renderPackageSnapshot(HeadlessTarget& target, const std::string& packagePath,
                                   const std::string& programFolder);

} // namespace tessarine::cli
