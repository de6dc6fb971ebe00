#pragma once
// Where a piece lies in its show, noted in the piece's file so that joining
// can tell a whole set of pieces from one with a gap: "frames 60-120 of 240"
// (the first frame and one past the last, of the show's frames).

#include "recording/segment_plan.h"

#include <optional>
#include <string>
#include <string_view>

namespace tessarine::recording {

struct PiecePlace {
    FrameRange frames;
    long showFrames = 0;
};

std::string pieceNote(FrameRange frames, long showFrames);
std::optional<PiecePlace> readPieceNote(std::string_view note);

} // namespace tessarine::recording
