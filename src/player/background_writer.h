#pragma once
// Creates, writes and closes files on a thread of its own, so that the
// inflation of a package goes on while the kernel makes each file and
// copies the bytes into it: unpacking then costs little more than
// inflating. The files are made one after another, their bytes in one ring
// made once, so a run of small files shares it instead of each holding a
// buffer; a producer that gets a whole ring ahead waits for room.

#include "base/little_endian.h"
#include "base/result.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace tessarine::player {

class BackgroundWriter {
public:
    // Makes the next file, on the writer's thread: its descriptor, which
    // the writer closes.
    using Create = std::function<base::Result<int>()>;

    BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;
    // Waits for what is queued.
    ~BackgroundWriter();

    // Starts the next file; the one before must have been closed.
    void open(Create create);
    // Room for the next bytes of the file opened last, for a producer that
    // makes them in place; commit says how many it made.
    base::MutableByteView space();
    void commit(std::size_t made);
    // Closes the file opened last once its bytes are written.
    void close();

    // A creation or a write has failed: nothing after it is made.
    bool failed();
    // Waits until everything queued is done: why the first creation, write
    // or close failed, if one did (later files are neither made nor written).
    base::Status wait();

private:
    enum class Step { Open, Write, Close };
    struct Task {
        Step step;
        std::size_t size; // of a write: the ring's next bytes
        Create create;    // of an open
    };

    void queue(Task task);
    void queueMade();
    void run();
    base::Status perform(Task& task, bool failed);

    base::Bytes m_ring;
    // Bytes counted from the start: made and committed by the producer,
    // handed to the thread, and written (their room free again).
    std::uint64_t m_made = 0;
    std::uint64_t m_queued = 0;
    std::uint64_t m_freed = 0;
    std::uint64_t m_freedSeen = 0; // the producer's last look at m_freed

    std::mutex m_mutex;
    std::condition_variable m_work;    // for the thread
    std::condition_variable m_changed; // for the producer: room, or the queue done
    std::deque<Task> m_tasks;
    bool m_idle = false;    // the thread waits for work
    bool m_waiting = false; // the producer waits for the thread
    bool m_busy = false;    // the thread is on a task taken off the queue
    bool m_stopping = false;
    std::optional<base::Error> m_failure;

    // The thread's own.
    int m_fd = -1;
    std::uint64_t m_written = 0;

    std::thread m_thread;
};

} // namespace tessarine::player
