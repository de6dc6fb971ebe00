#include "player/background_writer.h"

#include "base/files.h"

#include <unistd.h> // Required for: close()

#include <algorithm>
#include <cerrno>

namespace tessarine::player {
namespace {

constexpr std::size_t pieceSize = std::size_t{1} << 20;
constexpr std::size_t pieceCount = 4;

} // namespace

BackgroundWriter::BackgroundWriter() : m_pieces(pieceCount, base::Bytes(pieceSize)), m_sizes(pieceCount, 0)
{
    for (std::size_t i = 0; i < pieceCount; ++i)
        m_free.push_back(i);
    m_thread = std::thread([this] { run(); });
}

BackgroundWriter::~BackgroundWriter()
{
    (void)wait();
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void BackgroundWriter::queue(Task task)
{
    {
        const std::lock_guard lock(m_mutex);
        m_tasks.push_back(task);
    }
    m_changed.notify_all();
}

base::MutableByteView BackgroundWriter::space(int fd)
{
    if (m_current != noPiece && m_currentFd != fd) {
        queue({m_currentFd, m_current});
        m_current = noPiece;
    }
    if (m_current == noPiece) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_free.empty(); });
        m_current = m_free.front();
        m_free.pop_front();
        m_currentFd = fd;
        m_sizes[m_current] = 0;
    }
    return base::MutableByteView(m_pieces[m_current]).subspan(m_sizes[m_current]);
}

void BackgroundWriter::commit(int fd, std::size_t made)
{
    m_sizes[m_current] += made;
    if (m_sizes[m_current] == m_pieces[m_current].size()) {
        queue({fd, m_current});
        m_current = noPiece;
    }
}

void BackgroundWriter::close(int fd)
{
    if (m_current != noPiece && m_currentFd == fd) {
        queue({fd, m_current});
        m_current = noPiece;
    }
    queue({fd, noPiece});
}

int BackgroundWriter::wait()
{
    if (m_current != noPiece) {
        queue({m_currentFd, m_current});
        m_current = noPiece;
    }
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_tasks.empty() && !m_busy; });
    return std::exchange(m_error, 0);
}

void BackgroundWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
        if (m_tasks.empty())
            return;
        const Task task = m_tasks.front();
        m_tasks.pop_front();
        m_busy = true;
        const bool failed = m_error != 0;
        lock.unlock();
        bool done = true;
        if (task.piece == noPiece)
            done = ::close(task.fd) == 0 || failed;
        else if (!failed)
            done = base::writeAll(task.fd, base::ByteView(m_pieces[task.piece]).first(m_sizes[task.piece]));
        const int error = done ? 0 : (errno != 0 ? errno : EIO);
        lock.lock();
        if (!done && m_error == 0)
            m_error = error;
        if (task.piece != noPiece)
            m_free.push_back(task.piece);
        m_busy = false;
        m_changed.notify_all();
    }
}

} // namespace tessarine::player
