#pragma once
// The corners of one face, each naming a vertex and a normal. Up to four
// (triangles and quads, nearly every face of a mesh) are held in place and
// more go to the heap, so that copying a mesh of thousands of faces, as
// every object shown from a cached file does, allocates nothing per face.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace tessarine::engine {

// A corner without a normal of its own is lit with its face's normal.
inline constexpr std::uint32_t noNormal = 0xFFFFFFFFu;

struct FaceCorner {
    std::uint32_t vertex = 0;
    std::uint32_t normal = noNormal;
    bool operator==(const FaceCorner&) const = default;
};

class FaceCorners {
public:
    static constexpr std::size_t inPlace = 4;

    FaceCorners() = default;
    FaceCorners(std::initializer_list<FaceCorner> corners) { assign(corners.begin(), corners.end()); }
    FaceCorners(const std::vector<FaceCorner>& corners) { assign(corners.data(), corners.data() + corners.size()); }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    void reserve(std::size_t count);
    void push_back(const FaceCorner& corner);
    void emplace_back(const FaceCorner& corner) { push_back(corner); }
    void clear();

    FaceCorner* data() { return m_size > inPlace ? m_heap.data() : m_inPlace.data(); }
    const FaceCorner* data() const { return m_size > inPlace ? m_heap.data() : m_inPlace.data(); }
    FaceCorner& operator[](std::size_t index) { return data()[index]; }
    const FaceCorner& operator[](std::size_t index) const { return data()[index]; }
    FaceCorner* begin() { return data(); }
    FaceCorner* end() { return data() + m_size; }
    const FaceCorner* begin() const { return data(); }
    const FaceCorner* end() const { return data() + m_size; }

    bool operator==(const FaceCorners& other) const;

private:
    void assign(const FaceCorner* first, const FaceCorner* last);

    std::size_t m_size = 0;
    std::array<FaceCorner, inPlace> m_inPlace{};
    std::vector<FaceCorner> m_heap; // all of them, once there are more than inPlace
};

} // namespace tessarine::engine
