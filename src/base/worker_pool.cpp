#include "base/worker_pool.h"

#include <sched.h> // Required for: sched_getaffinity(), CPU_COUNT()

#include <algorithm>

namespace tessarine::base {

WorkerPool::WorkerPool(unsigned threads)
{
    m_threads.reserve(threads);
    for (unsigned t = 0; t < threads; ++t)
        m_threads.emplace_back([this] { serve(); });
}

WorkerPool::~WorkerPool()
{
    finish();
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void WorkerPool::start(std::size_t count, Work work)
{
    finish();
    if (count > m_capacity) {
        m_capacity = std::max(count, 2 * m_capacity);
        m_done = std::make_unique<std::atomic<std::uint32_t>[]>(m_capacity);
    }
    // A job's number marks its items done, so none is ever reset; 0 stands for none.
    std::uint32_t job = 0;
    {
        const std::lock_guard lock(m_mutex);
        job = ++m_job == 0 ? ++m_job : m_job;
        m_work = work;
        m_count = count;
        m_next.store(0, std::memory_order_relaxed);
        m_running.store(job, std::memory_order_release);
    }
    if (count > 1)
        m_wake.notify_all();
}

bool WorkerPool::workOnNext()
{
    const std::size_t item = m_next.fetch_add(1, std::memory_order_relaxed);
    if (item >= m_count)
        return false;
    m_work.call(m_work.context, item);
    std::atomic<std::uint32_t>& done = m_done[item];
    done.store(m_running.load(std::memory_order_relaxed), std::memory_order_release);
    done.notify_all();
    return true;
}

void WorkerPool::waitFor(std::size_t item)
{
    const std::uint32_t job = m_running.load(std::memory_order_relaxed);
    if (job == 0 || item >= m_count)
        return;
    std::atomic<std::uint32_t>& done = m_done[item];
    for (std::uint32_t seen = done.load(std::memory_order_acquire); seen != job;
         seen = done.load(std::memory_order_acquire)) {
        // Taken by another thread: wait for it; else take items until it is ours.
        if (!workOnNext())
            done.wait(seen, std::memory_order_acquire);
    }
}

void WorkerPool::finish()
{
    if (m_running.load(std::memory_order_relaxed) == 0)
        return;
    for (std::size_t item = 0; item < m_count; ++item)
        waitFor(item);
    // Every item is done, but a thread may not yet have left the job: the
    // job ends once none is in it, under the lock a thread takes to join one.
    for (;;) {
        {
            const std::lock_guard lock(m_mutex);
            if (m_busy.load(std::memory_order_acquire) == 0) {
                m_running.store(0, std::memory_order_relaxed);
                return;
            }
        }
        std::this_thread::yield();
    }
}

void WorkerPool::serve()
{
    std::uint32_t served = 0;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stopping || (m_job != served && m_running.load() == m_job); });
            if (m_stopping)
                return;
            served = m_job;
            m_busy.fetch_add(1, std::memory_order_acquire);
        }
        while (workOnNext()) {
        }
        m_busy.fetch_sub(1, std::memory_order_release);
    }
}

unsigned sparedCores(unsigned most)
{
    // The cores this process may run on (taskset, a container's cpuset),
    // which the machine's count overstates.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const int count = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 0;
    const unsigned cores = count > 0 ? static_cast<unsigned>(count) : std::thread::hardware_concurrency();
    return std::min(most, cores > 1 ? cores - 1 : 0u);
}

} // namespace tessarine::base
