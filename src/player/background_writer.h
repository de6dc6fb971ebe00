#pragma once
// Writes and closes files on a thread of its own, so that the inflation of
// a package goes on while the kernel copies the last piece into its file:
// unpacking then costs little more than inflating. The bytes are made in
// a few buffers made once; a producer that gets ahead waits for a free one.

#include "base/little_endian.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace tessarine::player {

class BackgroundWriter {
public:
    BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;
    // Waits for what is queued.
    ~BackgroundWriter();

    // Room for the next bytes of the file `fd` (the writer's until closed)
    // in a buffer of the writer, for a producer that makes them in place;
    // commit says how many it made.
    base::MutableByteView space(int fd);
    void commit(int fd, std::size_t made);
    // Closes `fd` once its bytes are written.
    void close(int fd);
    // Waits until everything queued is done: 0, or the errno of the first
    // write or close that failed (what came after it is closed unwritten).
    int wait();

private:
    struct Task {
        int fd;
        std::size_t piece; // noPiece: close fd
    };
    static constexpr std::size_t noPiece = ~std::size_t{0};

    void queue(Task task);
    void run();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<base::Bytes> m_pieces;
    std::vector<std::size_t> m_sizes;
    std::deque<std::size_t> m_free;
    std::deque<Task> m_tasks;
    int m_currentFd = -1;
    std::size_t m_current = noPiece;
    bool m_busy = false; // the thread is on a task taken off the queue
    bool m_stopping = false;
    int m_error = 0;
    std::thread m_thread;
};

} // namespace tessarine::player
