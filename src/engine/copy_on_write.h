#pragma once
// A value that copies share until one of them changes it: copying costs a
// reference count, and the first change through write() makes a copy of its
// own while anyone else still holds the value. Builders cloned from one
// parsed file share its vertices and faces this way, so a scene of hundreds
// of objects showing a few meshes holds a few meshes.
//
// Like the builders that hold them, one value is used by one thread at a time.

#include <memory>

namespace tessarine::engine {

template <typename T>
class CopyOnWrite {
public:
    CopyOnWrite() : m_value(none()) {}

    const T& operator*() const { return *m_value; }
    const T* operator->() const { return m_value.get(); }

    T& write()
    {
        if (m_value.use_count() > 1)
            m_value = std::make_shared<T>(*m_value);
        return *m_value;
    }
    void assign(T value) { m_value = std::make_shared<T>(std::move(value)); }
    // Back to the empty value, letting go of this holder's share.
    void clear() { m_value = none(); }

private:
    // Every empty value is this one, so a new builder allocates nothing for
    // what it does not hold yet; its holders always number more than one.
    static const std::shared_ptr<T>& none()
    {
        static const std::shared_ptr<T> empty = std::make_shared<T>();
        return empty;
    }

    std::shared_ptr<T> m_value;
};

} // namespace tessarine::engine
