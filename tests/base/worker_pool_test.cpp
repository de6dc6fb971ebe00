#include "base/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <vector>

namespace tessarine::base {
namespace {

// Each item writes its own slot, and counts how often it ran.
struct Squares {
    std::vector<std::size_t> values;
    std::vector<std::atomic<int>> runs;
    explicit Squares(std::size_t count) : values(count), runs(count) {}

    WorkerPool::Work work()
    {
        return {[](void* context, std::size_t item) {
                    auto& self = *static_cast<Squares*>(context);
                    self.values[item] = item * item;
                    self.runs[item].fetch_add(1);
                },
                this};
    }
};

class WorkerPoolOfThreads : public testing::TestWithParam<unsigned> {};

// Every item runs once and its result is there once waitFor returns, read
// in index order as a frame reads them, job after job of changing size.
TEST_P(WorkerPoolOfThreads, EveryItemOnceAndSeenWhenWaitedFor)
{
    WorkerPool pool(GetParam());
    for (const std::size_t count : {0u, 1u, 7u, 1000u, 3u, 5000u}) {
        Squares squares(count);
        pool.start(count, squares.work());
        for (std::size_t item = 0; item < count; ++item) {
            pool.waitFor(item);
            ASSERT_EQ(squares.values[item], item * item) << count << " items, item " << item;
        }
        pool.finish();
        for (std::size_t item = 0; item < count; ++item)
            ASSERT_EQ(squares.runs[item].load(), 1) << count << " items, item " << item;
    }
}

// A job left running is finished by the next start and by the pool's end.
TEST_P(WorkerPoolOfThreads, StartAndEndFinishTheRunningJob)
{
    Squares first(2000);
    Squares second(2000);
    {
        WorkerPool pool(GetParam());
        pool.start(first.values.size(), first.work());
        pool.start(second.values.size(), second.work());
        for (std::size_t item = 0; item < first.values.size(); ++item)
            ASSERT_EQ(first.runs[item].load(), 1) << "item " << item;
    }
    for (std::size_t item = 0; item < second.values.size(); ++item)
        ASSERT_EQ(second.runs[item].load(), 1) << "item " << item;
}

INSTANTIATE_TEST_SUITE_P(Threads, WorkerPoolOfThreads, testing::Values(0u, 1u, 4u));

} // namespace
} // namespace tessarine::base
