// How a show is shared out into pieces, and how a piece notes its place.

#include "recording/piece_note.h"
#include "recording/segment_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessarine::recording {
namespace {

struct Sharing {
    const char* name;
    long frames;
    long framesPerSecond;
    int pieces;
    // In order of piece index; a range's end is the first frame of the next piece, so it is not
    // part of the range.
    std::vector<FrameRange> expected;
};

class SegmentFrames : public ::testing::TestWithParam<Sharing> {};

// Pieces start on a span (a second of frames), cover the show once and
// differ by a span at most; the last one takes a short last span.
TEST_P(SegmentFrames, SharesOutWholeSpans)
{
    const Sharing& sharing = GetParam();
    std::vector<FrameRange> pieces;
    for (int i = 0; i < sharing.pieces; ++i) {
        const auto range = segmentFrames(sharing.frames, sharing.framesPerSecond, {i, sharing.pieces});
        // Stops before a refused range is dereferenced on the next line.
        ASSERT_TRUE(range) << range.error().message;
        pieces.push_back(*range);
    }
    EXPECT_EQ(pieces, sharing.expected);
}

// The cuts match i * spans / pieces rounded down. Six spans in four pieces cut at spans 0, 1, 3, 4
// and 6, so the pieces hold 1, 2, 1 and 2 spans. 95 frames at 30 make three full spans and one of
// 5 frames; two spans each give 60 and 35 frames.
INSTANTIATE_TEST_SUITE_P(Shows, SegmentFrames, ::testing::Values(
    Sharing{"OnePieceIsTheWholeShow", 95, 30, 1, {{0, 95}}},
    Sharing{"SixSpansInFour", 60, 10, 4, {{0, 10}, {10, 30}, {30, 40}, {40, 60}}},
    Sharing{"AShortLastSpanGoesToTheLastPiece", 95, 30, 2, {{0, 60}, {60, 95}}},
    Sharing{"AsManyPiecesAsSpans", 40, 10, 4, {{0, 10}, {10, 20}, {20, 30}, {30, 40}}},
    Sharing{"AnHourAtThirtyInFour", 108000, 30, 4, {{0, 27000}, {27000, 54000}, {54000, 81000}, {81000, 108000}}}),
    [](const auto& row) { return std::string(row.param.name); });

struct Refusal {
    const char* name;
    long frames;
    Segment segment;
};

class SegmentRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(SegmentRefusal, RefusesWhatCannotBeCut)
{
    EXPECT_FALSE(segmentFrames(GetParam().frames, 10, GetParam().segment));
}

// At 10 frames a second, 35 frames make four spans, too few for five pieces. Indexes count from 0,
// so the last of four pieces is 3.
INSTANTIATE_TEST_SUITE_P(Cuts, SegmentRefusal, ::testing::Values(
    Refusal{"MorePiecesThanSpans", 35, {0, 5}},
    Refusal{"IndexPastTheLast", 60, {4, 4}},
    Refusal{"NegativeIndex", 60, {-1, 4}},
    Refusal{"NoPieces", 60, {0, 0}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(PieceNote, ReadsBackWhatItWrites)
{
    const std::string note = pieceNote({60, 120}, 240);
    // The exact text matters, because readPieceNote takes it apart again.
    EXPECT_EQ(note, "frames 60-120 of 240");
    const auto place = readPieceNote(note);
    ASSERT_TRUE(place);
    EXPECT_EQ(place->frames, (FrameRange{60, 120}));
    EXPECT_EQ(place->showFrames, 240);
}

class PieceNoteRefusal : public ::testing::TestWithParam<const char*> {};

TEST_P(PieceNoteRefusal, RefusesAnotherText)
{
    EXPECT_FALSE(readPieceNote(GetParam())) << GetParam();
}

// The reader takes the whole text or nothing: a missing total or a trailing space is refused. So
// are ranges no piece can have: reversed, empty (60-60), starting below 0, or ending past the show
// (300 of 240).
INSTANTIATE_TEST_SUITE_P(Texts, PieceNoteRefusal, ::testing::Values(
    "", "frames 60-120 of", "frames 60-120 of 240 ", "frames 120-60 of 240", "frames 60-300 of 240",
    "frames -5-10 of 20", "a comment of the user's", "frames 60-60 of 240"));

} // namespace
} // namespace tessarine::recording
