#pragma once
// Pieces of one recording (record --segment) joined into the file a single
// run writes: their packets copied as they are, in the order of the show
// whatever the order they are named in. The pieces must make the whole show
// between them, each following on from the one before with a keyframe,
// else nothing is written. The file is written under a hidden temporary
// name and renamed into place once whole.

#include "base/result.h"

#include <functional>
#include <string>
#include <vector>

namespace tessarine::recording {

struct JoinSummary {
    long frames = 0;
    bool withMusic = false;
};

// Between packets; false stops the join with nothing written.
using JoinGoingOn = std::function<bool()>;

base::Result<JoinSummary> joinPieces(const std::string& out, const std::vector<std::string>& pieces,
                                     const JoinGoingOn& goingOn = {});

} // namespace tessarine::recording
