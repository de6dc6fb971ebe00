#pragma once
// A show recorded to a video file. The show plays as the player plays it,
// but on a virtual clock: every frame moves it by the step of a steady
// frame rate, however long the frame took to draw, so the video runs at the
// show's real speed, with its music decoded into the same file. The file is
// written under a hidden temporary name beside the chosen one and renamed
// into place only once it is whole: a failed or cancelled recording leaves
// nothing under that name, and what stood there before stays.
//
// A recording may be one piece of the show (RecordOptions::segment): the
// show plays from its start all the same, passing over the frames before
// the piece's undrawn, and the file holds the piece's frames and music
// with the show's time stamps, for joinPieces (piece_join.h).

#include "base/result.h"
#include "base/user_interface.h"
#include "recording/segment_plan.h"
#include "recording/show_source.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tessarine::recording {

struct RecordOptions {
    int width = 1280; // even, as the encoders need
    int height = 720;
    long framesPerSecond = 30;
    double seconds = 0.0;      // 0: one pass of the show (60 s for endless orders)
    std::string out;           // the video; its extension chooses the container
    std::string programFolder; // where the player finds its helper files; ends in '/'
    // One of equal pieces of the show's frames, for recordings made apart
    // and joined after; the whole show by default.
    Segment segment;
    // What the random play orders draw with; by default one made from the
    // show, the size and the frame rate, so that every piece draws alike.
    std::optional<std::uint32_t> seed;
};

// The player's frame step for a steady `framesPerSecond`: the rate is
// frames per 10 ms, and the root moves by the step and 0.01 more.
float virtualMoveDelta(double framesPerSecond);

struct RecordSummary {
    long frames = 0; // written; fewer than planned when cancelled
    long plannedFrames = 0;
    FrameRange piece;    // the frames of the show this file holds
    long showFrames = 0; // of the whole show
    std::uint32_t seed = 0;
    std::string codec;
    bool withMusic = false;
    bool cancelled = false; // nothing was written
};

// After every frame, with the frames done and planned; false cancels. A
// piece passes over the show's frames before its own with none done.
using RecordProgress = std::function<bool(long done, long total)>;

// Records `show`. What the scenes, the runner and the music have to say
// (a scene that does not load, music that does not start) goes to `notes`;
// it is called on the recording's thread.
// The seed a recording of `show` draws with when none is given.
std::uint32_t showSeed(const ShowSource& show, const RecordOptions& options);

base::Result<RecordSummary> recordShow(const ShowSource& show, const RecordOptions& options,
                                       base::UserInterface& notes, const RecordProgress& progress);

} // namespace tessarine::recording
