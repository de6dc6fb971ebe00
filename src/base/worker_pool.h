#pragma once
// A fixed set of threads that share out the items of one job at a time,
// taken in index order, so that the thread that started the job can use
// each item's result as soon as it is done (waitFor) while later ones are
// still being worked on. The starting thread works on items too while it
// waits, so a pool of no threads still finishes every job.
//
// Starting a job allocates only when it has more items than any before it:
// a frame loop that starts one a frame allocates nothing once warm.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tessarine::base {

class WorkerPool {
public:
    // The work of one item; called on any of the pool's threads, or the starter's.
    struct Work {
        void (*call)(void* context, std::size_t item);
        void* context;
    };

    explicit WorkerPool(unsigned threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    unsigned threads() const { return static_cast<unsigned>(m_threads.size()); }

    // Items 0 to count - 1 of `work`, the job before it finished first.
    void start(std::size_t count, Work work);
    // Returns once `item` of the running job is done; its results are then
    // seen by the caller.
    void waitFor(std::size_t item);
    // Returns once every item of the running job is done.
    void finish();

private:
    void serve();
    // Works on the next item not yet taken; false when none is left.
    bool workOnNext();

    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::uint32_t m_job = 0; // counts jobs started, under m_mutex for the threads' wake-up

    // The running job, fixed while its items are worked on.
    Work m_work{nullptr, nullptr};
    std::size_t m_count = 0;
    std::atomic<std::uint32_t> m_running{0}; // the job the fields above describe
    std::atomic<std::size_t> m_next{0};
    // Item i is done when m_done[i] holds the job's number.
    std::unique_ptr<std::atomic<std::uint32_t>[]> m_done;
    std::size_t m_capacity = 0;
    std::atomic<std::size_t> m_busy{0}; // threads inside the job's items
};

// The threads worth starting beside the caller's for work that divides
// evenly: one fewer than the cores the process may use, at most `most`.
unsigned sparedCores(unsigned most);

} // namespace tessarine::base
