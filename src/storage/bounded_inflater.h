#pragma once
// Inflation of an untrusted zlib stream into at most a given number of
// bytes, a piece at a time: the caller chooses where the output goes (a
// buffer that grows as output arrives, or a file), so neither a lying size
// in a header nor a large stream costs memory of its own.

#include "base/little_endian.h"

#include <zlib.h>

#include <cstddef>
#include <functional>
#include <string>

namespace tessarine::storage {

// Why inflation stopped; only the bytes it produced matter to the caller.
enum class InflateEnd { Running, Complete, OutputFull, InputEnded, Broken };

// Whether zlib sums what inflates and refuses a stream whose Adler-32
// trailer disagrees (Broken, "incorrect data check"); unchecked, such a
// stream is Complete. The sum costs about a fifth of inflation's time.
enum class CheckSum { Verified, Unchecked };

class BoundedInflater {
public:
    // The next piece of the stream; an empty view when it has no more.
    using Source = std::function<base::ByteView()>;

    BoundedInflater(std::size_t limit, Source source, CheckSum checkSum = CheckSum::Verified);
    BoundedInflater(const BoundedInflater&) = delete;
    BoundedInflater& operator=(const BoundedInflater&) = delete;
    ~BoundedInflater();

    // Fills as much of `out` as the stream gives and answers how much;
    // less than asked only once end() says why.
    std::size_t read(base::MutableByteView out);

    InflateEnd end() const { return m_end; }
    const std::string& reason() const { return m_reason; }
    std::size_t produced() const { return m_produced; }

private:
    void stop(InflateEnd end, std::string reason = {});

    z_stream m_stream{};
    Source m_source;
    base::ByteView m_pending; // what the source gave that zlib has not taken yet
    bool m_sourceEnded = false;
    std::size_t m_limit;
    std::size_t m_produced = 0;
    InflateEnd m_end = InflateEnd::Running;
    std::string m_reason;
};

} // namespace tessarine::storage
