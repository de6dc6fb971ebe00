/*
 * Puts recorded pieces together into one video without encoding anything again. joinPieces opens
 * each file, sorts and checks them as a set, then has a single Remux copy their packets into a
 * temporary file, which takes the chosen name once the trailer is written. The checks come before
 * the output is made, since its streams are set up from the first piece alone. Remux carries the
 * end of the music from piece to piece, so copy must be called in the order orderPieces left.
 */
#include "recording/piece_join.h"

#include "recording/av_error.h"
#include "recording/partial_file.h"
#include "recording/piece_note.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

namespace tessarine::recording {

namespace {

struct InputCloser {
    void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};
using Input = std::unique_ptr<AVFormatContext, InputCloser>;

// Closes the file before freeing the context that points to it. pb is null where the file was
// never opened, and again once joinPieces has closed it.
struct OutputCloser {
    void operator()(AVFormatContext* format) const
    {
        if (format->pb)
            avio_closep(&format->pb);
        avformat_free_context(format);
    }
};
using Output = std::unique_ptr<AVFormatContext, OutputCloser>;

struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

struct Piece {
    std::string path;
    Input format;
    PiecePlace place;
    // Indexes into the piece's own streams. av_find_best_stream gives a negative error code for a
    // missing stream, not always -1, so they are tested by sign.
    int video = -1;
    int audio = -1;
};

// A piece without a note is taken as the whole show when it comes alone
// (record --segment 0/1 records the whole show, as a plain recording).
base::Result<Piece> openPiece(const std::string& path, bool alone)
{
    Piece piece;
    piece.path = path;
    AVFormatContext* opened = nullptr;
    int code = avformat_open_input(&opened, path.c_str(), nullptr, nullptr);
    if (code < 0)
        return base::fail(path + ": " + averror(code));
    piece.format.reset(opened);
    if ((code = avformat_find_stream_info(opened, nullptr)) < 0)
        return base::fail(path + ": " + averror(code));
    const AVDictionaryEntry* note = av_dict_get(opened->metadata, "comment", nullptr, 0);
    piece.video = av_find_best_stream(opened, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    piece.audio = av_find_best_stream(opened, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (piece.video < 0)
        return base::fail(path + ": no video in it");
    const auto place = note ? readPieceNote(note->value) : std::nullopt;
    const long frames = static_cast<long>(opened->streams[piece.video]->nb_frames);
    // A note that is there but can't be read is refused even for a lone file, which is then not
    // taken for a whole show.
    if (place)
        piece.place = *place;
    else if (alone && !note && frames > 0)
        piece.place = {{0, frames}, frames};
    else
        return base::fail(path + ": not a piece of a recording (record --segment makes them)");
    return piece;
}

// Whether packets of b can follow those of a under one stream header. The extradata must match
// byte for byte, as the output keeps just the first piece's codec setup; with none on either side
// memcmp is skipped, since the pointers may be null.
bool sameStream(const AVCodecParameters& a, const AVCodecParameters& b)
{
    return a.codec_type == b.codec_type && a.codec_id == b.codec_id && a.width == b.width && a.height == b.height &&
           a.format == b.format && a.sample_rate == b.sample_rate &&
           a.ch_layout.nb_channels == b.ch_layout.nb_channels && a.extradata_size == b.extradata_size &&
           (a.extradata_size == 0 || std::memcmp(a.extradata, b.extradata, static_cast<std::size_t>(a.extradata_size)) == 0);
}

// The pieces in the show's order, checked to make the whole show.
base::Status orderPieces(std::vector<Piece>& pieces)
{
    std::ranges::sort(pieces, {}, [](const Piece& p) { return p.place.frames.first; });
    const Piece& first = pieces.front();
    // The first show frame not covered yet. Pieces 0-100 and 100-250 of 250 take it from 0 to 100
    // to 250 and pass; 0-100 and 120-250 fail with frames 100-120 missing, and the same piece
    // given twice fails as an overlap.
    long next = 0;
    for (const Piece& piece : pieces) {
        const FrameRange frames = piece.place.frames;
        if (piece.place.showFrames != first.place.showFrames)
            return base::fail(piece.path + ": a piece of another recording (" + std::to_string(piece.place.showFrames) +
                              " frames, not " + std::to_string(first.place.showFrames) + ")");
        if (frames.first < next)
            return base::fail(piece.path + ": its frames " + std::to_string(frames.first) + "-" +
                              std::to_string(frames.end) + " overlap another piece's");
        if (frames.first > next)
            return base::fail("no piece holds frames " + std::to_string(next) + "-" + std::to_string(frames.first));
        const AVFormatContext& format = *piece.format;
        const AVFormatContext& model = *first.format;
        if ((piece.audio >= 0) != (first.audio >= 0) ||
            !sameStream(*format.streams[piece.video]->codecpar, *model.streams[first.video]->codecpar) ||
            (piece.audio >= 0 &&
             !sameStream(*format.streams[piece.audio]->codecpar, *model.streams[first.audio]->codecpar)))
            return base::fail(piece.path + ": not encoded as " + first.path + " is");
        next = frames.end;
    }
    // The loop finds gaps before a piece; one after the last piece shows only here.
    if (next != first.place.showFrames)
        return base::fail("no piece holds frames " + std::to_string(next) + "-" +
                          std::to_string(first.place.showFrames));
    return {};
}

// Copies the packets of the pieces, each stream following on exactly.
class Remux {
public:
    Remux(AVFormatContext& out, const Piece& model) : m_out(out), m_packet(av_packet_alloc())
    {
        m_frameRate = av_guess_frame_rate(model.format.get(), model.format->streams[model.video], nullptr);
    }

    // False when the packet couldn't be allocated or no frame rate was found: copy inverts the
    // rate, and 0/1 would give a zero denominator.
    bool ready() const { return m_packet && m_frameRate.num > 0; }

    // The pieces' own stamps of where they start in the show come through
    // their container's edits, which keep only milliseconds: each packet is
    // stamped again from the show's clocks, and the piece is taken where it
    // starts within half a frame of where the one before ended.
    base::Status copy(const Piece& piece, const JoinGoingOn& goingOn)
    {
        AVFormatContext& in = *piece.format;
        const AVRational frameClock = av_inv_q(m_frameRate);
        long videoPackets = 0;
        bool audioStarted = false;
        int code = 0;
        while ((code = av_read_frame(&in, m_packet.get())) >= 0) {
            if (goingOn && !goingOn())
                return base::fail("interrupted; nothing was written");
            const int index = m_packet->stream_index;
            const bool video = index == piece.video;
            if (!video && index != piece.audio) {
                av_packet_unref(m_packet.get());
                continue;
            }
            const AVRational from = in.streams[index]->time_base;
            // Streams stand in the order joinPieces made them, video then music. Their time_base
            // is read here, after the header, because avformat_write_header may change it.
            AVStream& to = *m_out.streams[video ? 0 : 1];
            if (video) {
                const std::int64_t frame = piece.place.frames.first + videoPackets;
                // Rounding takes up the lost fraction: at 30 frames a second frame 100 starts at
                // 3.3333 s, and a stored 3.333 s is 99.99 frames, which rounds to 100. Without a
                // keyframe here the piece would lean on pictures that aren't in it.
                if (videoPackets == 0 &&
                    (av_rescale_q_rnd(m_packet->pts, from, frameClock, AV_ROUND_NEAR_INF) != frame ||
                     (m_packet->flags & AV_PKT_FLAG_KEY) == 0))
                    return base::fail(piece.path + ": does not start with a keyframe at frame " + std::to_string(frame));
                ++videoPackets;
                // One time serves as both pts and dts, so packets must come in display order. With
                // a time base of 1/15360 and 30 frames a second, frame 100 gets 51200 and lasts
                // 512.
                m_packet->pts = m_packet->dts = av_rescale_q(frame, frameClock, to.time_base);
                m_packet->duration = av_rescale_q(1, frameClock, to.time_base);
            } else {
                const AVCodecParameters& sound = *in.streams[index]->codecpar;
                const AVRational samples{1, sound.sample_rate};
                const std::int64_t at = av_rescale_q(m_packet->pts, from, samples);
                const std::int64_t frameSamples =
                    sound.frame_size > 0 ? sound.frame_size : av_rescale_q(m_packet->duration, from, samples);
                if (!audioStarted) {
                    audioStarted = true;
                    // Only the first music of the join sets the clock. Later pieces must start
                    // near m_audioEnd: with 1024-sample frames and music that ended at 440320, a
                    // start read as 440339 is 19 off, within the 512 allowed, and is stamped
                    // 440320 below.
                    if (!m_audioFollows)
                        m_audioEnd = at;
                    else if (std::abs(at - m_audioEnd) > frameSamples / 2)
                        return base::fail(piece.path + ": its music does not follow on from the piece before");
                    m_audioFollows = true;
                }
                m_packet->pts = m_packet->dts = av_rescale_q(m_audioEnd, samples, to.time_base);
                m_packet->duration = av_rescale_q(frameSamples, samples, to.time_base);
                // Counted on by whole frames instead of read from each packet, so rounding in the
                // stamps doesn't add up.
                m_audioEnd += frameSamples;
            }
            // What the demuxer marks for the decoder to drop (the encoder's
            // lead-in) is the container's edit, which the writer makes again.
            m_packet->flags &= ~AV_PKT_FLAG_DISCARD;
            m_packet->stream_index = to.index;
            m_packet->pos = -1;
            // Takes over the packet's data and leaves it blank for the next read, so this path
            // needs no unref.
            if ((code = av_interleaved_write_frame(&m_out, m_packet.get())) < 0)
                return base::fail("writing video: " + averror(code));
        }
        if (code != AVERROR_EOF)
            return base::fail(piece.path + ": " + averror(code));
        // The next piece's frames are numbered from its own place, so a miscount here would leave
        // a hole or repeated times in the output.
        if (videoPackets != piece.place.frames.count())
            return base::fail(piece.path + ": holds " + std::to_string(videoPackets) + " frames, not " +
                              std::to_string(piece.place.frames.count()));
        return {};
    }

private:
    AVFormatContext& m_out;
    std::unique_ptr<AVPacket, PacketFree> m_packet;
    AVRational m_frameRate{0, 1};
    std::int64_t m_audioEnd = 0; // where the music so far ends, once there is some
    bool m_audioFollows = false;
};

} // namespace

base::Result<JoinSummary> joinPieces(const std::string& out, const std::vector<std::string>& paths,
                                     const JoinGoingOn& goingOn)
{
    if (paths.empty())
        return base::fail("no pieces to join");
    av_log_set_level(AV_LOG_ERROR);
    std::vector<Piece> pieces;
    for (const std::string& path : paths) {
        auto piece = openPiece(path, paths.size() == 1);
        if (!piece)
            return piece.error();
        pieces.push_back(std::move(*piece));
    }
    const base::Status ordered = orderPieces(pieces);
    if (!ordered)
        return base::fail(ordered.message());

    const std::filesystem::path final(out);
    // Declared before output, so on an early return the output is closed first and the temporary
    // file removed after.
    PartialFile partial(final);
    if (partial.path().empty())
        return base::fail(out + ": no temporary file beside it");
    // Chosen by the final name, since the temporary one ends in random letters; an ending FFmpeg
    // doesn't know gives mp4.
    const AVOutputFormat* container = av_guess_format(nullptr, final.filename().string().c_str(), nullptr);
    if (!container)
        container = av_guess_format("mp4", nullptr, nullptr);
    AVFormatContext* made = nullptr;
    int code = avformat_alloc_output_context2(&made, container, nullptr, partial.path().c_str());
    if (code < 0)
        return base::fail("no video container: " + averror(code));
    Output output(made);
    const Piece& model = pieces.front();
    for (const int index : {model.video, model.audio}) {
        if (index < 0)
            continue;
        AVStream* stream = avformat_new_stream(made, nullptr);
        if (!stream)
            return base::fail("out of memory for the video");
        const AVStream& source = *model.format->streams[index];
        if ((code = avcodec_parameters_copy(stream->codecpar, source.codecpar)) < 0)
            return base::fail("video stream: " + averror(code));
        // The tag belongs to the input's container; 0 lets the muxer pick its own.
        stream->codecpar->codec_tag = 0;
        stream->time_base = source.time_base;
        stream->avg_frame_rate = source.avg_frame_rate;
    }
    if ((code = avio_open(&made->pb, partial.path().c_str(), AVIO_FLAG_WRITE)) < 0)
        return base::fail(partial.path() + ": " + averror(code));
    if ((code = avformat_write_header(made, nullptr)) < 0)
        return base::fail(out + ": " + averror(code));
    Remux remux(*made, model);
    if (!remux.ready())
        return base::fail(model.path + ": no frame rate");
    for (const Piece& piece : pieces) {
        const base::Status copied = remux.copy(piece, goingOn);
        if (!copied)
            return base::fail(copied.message());
    }
    if ((code = av_write_trailer(made)) < 0)
        return base::fail("writing video: " + averror(code));
    // Closed before the rename, so nothing is left to write when the file gets its name. This also
    // nulls pb, which keeps OutputCloser from closing it again.
    avio_closep(&made->pb);
    const base::Status moved = partial.moveTo(final);
    if (!moved)
        return base::fail(moved.message());
    return JoinSummary{model.place.showFrames, model.audio >= 0};
}

} // namespace tessarine::recording
