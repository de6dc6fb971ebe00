#include "storage/bounded_inflater.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace tessarine::storage {

BoundedInflater::BoundedInflater(std::size_t limit, Source source, CheckSum checkSum)
    : m_source(std::move(source)), m_limit(limit)
{
    if (inflateInit(&m_stream) != Z_OK)
        stop(InflateEnd::Broken, "zlib could not start inflating");
    else if (checkSum == CheckSum::Unchecked)
        inflateValidate(&m_stream, 0);
}

BoundedInflater::~BoundedInflater()
{
    inflateEnd(&m_stream);
}

void BoundedInflater::stop(InflateEnd end, std::string reason)
{
    m_end = end;
    m_reason = std::move(reason);
}

std::size_t BoundedInflater::read(base::MutableByteView out)
{
    constexpr std::size_t maxChunk = std::numeric_limits<uInt>::max();
    std::size_t done = 0;
    while (done < out.size() && m_end == InflateEnd::Running) {
        if (m_produced >= m_limit) {
            stop(InflateEnd::OutputFull);
            break;
        }
        if (m_stream.avail_in == 0) {
            if (m_pending.empty() && !m_sourceEnded) {
                m_pending = m_source();
                m_sourceEnded = m_pending.empty();
            }
            const std::size_t chunk = std::min(maxChunk, m_pending.size());
            // zlib's input pointer is not const-qualified; it only reads through it.
            m_stream.next_in = const_cast<Bytef*>(m_pending.data());
            m_stream.avail_in = static_cast<uInt>(chunk);
            m_pending = m_pending.subspan(chunk);
        }
        const std::size_t room = std::min({out.size() - done, m_limit - m_produced, maxChunk});
        m_stream.next_out = out.data() + done;
        m_stream.avail_out = static_cast<uInt>(room);
        const int code = inflate(&m_stream, Z_NO_FLUSH);
        const std::size_t got = room - m_stream.avail_out;
        done += got;
        m_produced += got;
        if (code == Z_STREAM_END)
            stop(InflateEnd::Complete);
        else if (code == Z_BUF_ERROR && m_stream.avail_in == 0 && m_pending.empty() && m_sourceEnded)
            stop(InflateEnd::InputEnded);
        else if (code != Z_OK && code != Z_BUF_ERROR)
            stop(InflateEnd::Broken, m_stream.msg != nullptr ? m_stream.msg : "zlib error " + std::to_string(code));
    }
    return done;
}

} // namespace tessarine::storage
