#include "engine/face_corners.h"

#include <algorithm>

namespace tessarine::engine {

void FaceCorners::reserve(std::size_t count)
{
    if (count > inPlace)
        m_heap.reserve(count);
}

void FaceCorners::push_back(const FaceCorner& corner)
{
    if (m_size < inPlace) {
        m_inPlace[m_size++] = corner;
        return;
    }
    if (m_size == inPlace)
        m_heap.assign(m_inPlace.begin(), m_inPlace.end());
    m_heap.push_back(corner);
    ++m_size;
}

void FaceCorners::clear()
{
    m_size = 0;
    m_heap.clear();
}

void FaceCorners::assign(const FaceCorner* first, const FaceCorner* last)
{
    clear();
    for (const FaceCorner* corner = first; corner != last; ++corner)
        push_back(*corner);
}

bool FaceCorners::operator==(const FaceCorners& other) const
{
    return std::equal(begin(), end(), other.begin(), other.end());
}

} // namespace tessarine::engine
