#pragma once
// The curve animations and interpolators share: values keyed at times,
// sampled at any time. The spline is Catmull-Rom with tangents from the
// neighbouring keys over their time spacing, so it passes through every key
// exactly and keys need not be evenly spaced. Open tracks hold the end keys
// outside their span; closed tracks repeat with a period from the first key
// to the span end, a key standing at the span end being only the marker of
// that period (the repeat of the first).

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace tessarine::engine {

enum class KeyBlend { nearest, linear, spline };

template <typename Value>
struct Key {
    float time = 0.0f;
    Value value{};
};

struct KeyShape {
    KeyBlend blend = KeyBlend::spline;
    bool closed = false;
    float spanEnd = 0.0f; // closed only; at or before the first key: open
};

namespace detail {

// Key i of the endless closed track: the keys before the span end repeated
// every period, forwards and backwards.
template <typename Value>
Key<Value> cyclicKey(const std::vector<Key<Value>>& keys, std::size_t count, float period, std::ptrdiff_t i)
{
    const auto n = static_cast<std::ptrdiff_t>(count);
    std::ptrdiff_t lap = i / n;
    std::ptrdiff_t index = i % n;
    if (index < 0) {
        index += n;
        lap -= 1;
    }
    const Key<Value>& key = keys[static_cast<std::size_t>(index)];
    return {key.time + static_cast<float>(lap) * period, key.value};
}

template <typename Value>
Value hermite(const Key<Value>& before, const Key<Value>& from, const Key<Value>& to,
    const Key<Value>& after, float time, KeyBlend blend)
{
    const float span = to.time - from.time;
    const float s = (time - from.time) / span;
    if (blend == KeyBlend::nearest)
        return s < 0.5f ? from.value : to.value;
    if (blend == KeyBlend::linear)
        return from.value + (to.value - from.value) * s;
    // Tangents in value per unit time, scaled to the segment's length.
    const Value tangentFrom = (to.value - before.value) * (span / (to.time - before.time));
    const Value tangentTo = (after.value - from.value) * (span / (after.time - from.time));
    const float s2 = s * s;
    const float s3 = s2 * s;
    return from.value * (2.0f * s3 - 3.0f * s2 + 1.0f) + tangentFrom * (s3 - 2.0f * s2 + s)
        + to.value * (-2.0f * s3 + 3.0f * s2) + tangentTo * (s3 - s2);
}

} // namespace detail

// `keys` sorted by time, times distinct, not empty.
template <typename Value>
Value sampleKeys(const std::vector<Key<Value>>& keys, float time, const KeyShape& shape)
{
    const Key<Value>& first = keys.front();
    // A time that is no number (a scene file's speed can make one) holds the
    // first key; no comparison would place it, and no segment would hold it.
    if (std::isnan(time))
        return first.value;
    std::size_t count = keys.size();
    const bool closed = shape.closed && shape.spanEnd > first.time;
    if (closed) {
        // Keys at or beyond the span end are left out: the end marks the
        // period, and the first key stands there again.
        while (count > 0 && keys[count - 1].time >= shape.spanEnd)
            --count;
        const float period = shape.spanEnd - first.time;
        if (count == 1)
            return first.value;
        float local = std::fmod(time - first.time, period);
        if (local < 0.0f)
            local += period;
        const float wrapped = first.time + local;
        std::size_t segment = 0;
        while (segment + 1 < count && keys[segment + 1].time <= wrapped)
            ++segment;
        if (keys[segment].time == wrapped)
            return keys[segment].value;
        const auto i = static_cast<std::ptrdiff_t>(segment);
        return detail::hermite(detail::cyclicKey(keys, count, period, i - 1),
            detail::cyclicKey(keys, count, period, i), detail::cyclicKey(keys, count, period, i + 1),
            detail::cyclicKey(keys, count, period, i + 2), wrapped, shape.blend);
    }

    const Key<Value>& last = keys.back();
    if (time <= first.time)
        return first.value;
    if (time >= last.time)
        return last.value;
    const auto upper = std::upper_bound(keys.begin(), keys.end(), time,
        [](float t, const Key<Value>& key) { return t < key.time; });
    const auto segment = static_cast<std::size_t>(upper - keys.begin()) - 1;
    const Key<Value>& from = keys[segment];
    const Key<Value>& to = keys[segment + 1];
    if (from.time == time)
        return from.value;
    // Past the ends the curve continues straight: a mirrored neighbour gives
    // the end key the tangent of its one segment.
    const Key<Value> before = segment > 0 ? keys[segment - 1]
                                          : Key<Value>{2.0f * from.time - to.time, from.value * 2.0f - to.value};
    const Key<Value> after = segment + 2 < count
        ? keys[segment + 2]
        : Key<Value>{2.0f * to.time - from.time, to.value * 2.0f - from.value};
    return detail::hermite(before, from, to, after, time, shape.blend);
}

} // namespace tessarine::engine
