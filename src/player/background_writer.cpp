#include "player/background_writer.h"

#include "base/files.h"

#include <unistd.h> // Required for: close()

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace tessarine::player {
namespace {

constexpr std::size_t ringSize = std::size_t{4} << 20;
// Bytes of one file are handed on at least this often, so the thread has
// work while a large file inflates and each write is a large one.
constexpr std::size_t handOver = std::size_t{1} << 20;

base::Error systemError(const char* what, int error)
{
    return base::fail(std::string(what) + ": " + std::strerror(error != 0 ? error : EIO));
}

} // namespace

BackgroundWriter::BackgroundWriter() : m_ring(ringSize)
{
    m_thread = std::thread([this] { run(); });
}

BackgroundWriter::~BackgroundWriter()
{
    (void)wait();
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_work.notify_one();
    m_thread.join();
}

void BackgroundWriter::queue(Task task)
{
    bool idle = false;
    {
        const std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
        idle = m_idle;
    }
    // A thread at work takes the task on its next look at the queue.
    if (idle)
        m_work.notify_one();
}

void BackgroundWriter::queueMade()
{
    if (m_made == m_queued)
        return;
    const std::size_t size = static_cast<std::size_t>(m_made - m_queued);
    m_queued = m_made;
    queue({Step::Write, size, {}});
}

void BackgroundWriter::open(Create create)
{
    queue({Step::Open, 0, std::move(create)});
}

base::MutableByteView BackgroundWriter::space()
{
    // What the thread has freed is looked at only when the room runs low;
    // a whole ring made waits for the thread, which has at least all but
    // the last hand-over of it queued.
    if (m_made - m_freedSeen > ringSize - handOver) {
        std::unique_lock lock(m_mutex);
        m_waiting = true;
        m_changed.wait(lock, [this] { return m_made - m_freed < ringSize; });
        m_waiting = false;
        m_freedSeen = m_freed;
    }
    const std::size_t at = static_cast<std::size_t>(m_made % ringSize);
    const std::size_t free = ringSize - static_cast<std::size_t>(m_made - m_freedSeen);
    return base::MutableByteView(m_ring).subspan(at, std::min(free, ringSize - at));
}

void BackgroundWriter::commit(std::size_t made)
{
    m_made += made;
    // A write never runs past the end of the ring.
    if (m_made - m_queued >= handOver || m_made % ringSize == 0)
        queueMade();
}

void BackgroundWriter::close()
{
    queueMade();
    queue({Step::Close, 0, {}});
}

bool BackgroundWriter::failed()
{
    const std::lock_guard lock(m_mutex);
    return m_failure.has_value();
}

base::Status BackgroundWriter::wait()
{
    queueMade();
    std::unique_lock lock(m_mutex);
    m_waiting = true;
    m_changed.wait(lock, [this] { return m_tasks.empty() && !m_busy; });
    m_waiting = false;
    m_freedSeen = m_freed;
    return m_failure ? base::Status(*m_failure) : base::Status();
}

base::Status BackgroundWriter::perform(Task& task, bool failed)
{
    switch (task.step) {
    case Step::Open: {
        if (failed)
            return {};
        base::Result<int> fd = task.create();
        if (!fd)
            return fd.error();
        m_fd = *fd;
        return {};
    }
    case Step::Write: {
        const base::ByteView bytes =
            base::ByteView(m_ring).subspan(static_cast<std::size_t>(m_written % ringSize), task.size);
        m_written += task.size;
        if (failed || m_fd < 0 || base::writeAll(m_fd, bytes))
            return {};
        return systemError("cannot write", errno);
    }
    case Step::Close:
        if (m_fd < 0 || ::close(std::exchange(m_fd, -1)) == 0 || failed)
            return {};
        return systemError("cannot write", errno);
    }
    return {};
}

void BackgroundWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_idle = true;
        m_work.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
        m_idle = false;
        if (m_tasks.empty())
            return;
        Task task = std::move(m_tasks.front());
        m_tasks.pop_front();
        m_busy = true;
        const bool failed = m_failure.has_value();
        lock.unlock();
        base::Status status = perform(task, failed);
        lock.lock();
        if (!status && !m_failure)
            m_failure = base::fail(status.message());
        m_freed = m_written;
        m_busy = false;
        if (m_waiting)
            m_changed.notify_one();
    }
}

} // namespace tessarine::player
