/*
 * Writes a piece's frame range as a line of text and reads it back by taking words and numbers off
 * the front in turn.
 */
#include "recording/piece_note.h"

#include <charconv>

namespace tessarine::recording {

namespace {

// A number at the front of `text`, taken off it.
std::optional<long> takeNumber(std::string_view& text)
{
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts a minus sign, so negatives are refused here; digits too large for a long
    // come back as an error.
    if (error != std::errc() || value < 0)
        return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return value;
}

bool takeWord(std::string_view& text, std::string_view word)
{
    if (!text.starts_with(word))
        return false;
    text.remove_prefix(word.size());
    return true;
}

} // namespace

std::string pieceNote(FrameRange frames, long showFrames)
{
    return "frames " + std::to_string(frames.first) + "-" + std::to_string(frames.end) + " of " +
           std::to_string(showFrames);
}

std::optional<PiecePlace> readPieceNote(std::string_view note)
{
    PiecePlace place;
    if (!takeWord(note, "frames "))
        return std::nullopt;
    const auto first = takeNumber(note);
    if (!first || !takeWord(note, "-"))
        return std::nullopt;
    const auto end = takeNumber(note);
    if (!end || !takeWord(note, " of "))
        return std::nullopt;
    const auto show = takeNumber(note);
    // Nothing may be left over, and the range must hold a frame and lie inside the show: "60-60 of
    // 240" and "60-250 of 240" both give none.
    if (!show || !note.empty() || *first >= *end || *end > *show)
        return std::nullopt;
    place.frames = {*first, *end};
    place.showFrames = *show;
    return place;
}

} // namespace tessarine::recording
