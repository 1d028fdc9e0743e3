// The bounded queue of jobs that the frame hashing, the PNG frames and the
// video encoder hand their work to: every job done once, the maker held
// back while the queue is full, the first failure (of a job or of making a
// worker) given back and the rest dropped, done jobs filled again.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "workers/worker_queue.hpp"

namespace vga {
namespace {

// A gate a worker waits at until the test opens it.
class Gate {
public:
    void open() { opened_.set_value(); }
    void wait() { ready_.wait(); }

private:
    std::promise<void> opened_;
    std::shared_future<void> ready_ = opened_.get_future().share();
};

TEST(WorkerQueue, EveryJobIsDoneOnceByWorkersMadeOncePerThread) {
    std::mutex mutex;
    std::vector<int> done;
    std::vector<unsigned> made;
    {
        WorkerQueue<int> queue(4, WorkerQueueLimits{.most_waiting = 3, .jobs_per_wake = 2}, [&](unsigned i) {
            {
                const std::lock_guard lock(mutex);
                made.push_back(i);
            }
            return [&](int& job) {
                const std::lock_guard lock(mutex);
                done.push_back(job);
            };
        });
        for (int job = 0; job < 1000; ++job) queue.push(job);
        queue.finish();
        std::vector<int> expected(1000);
        for (int job = 0; job < 1000; ++job) expected[static_cast<std::size_t>(job)] = job;
        std::sort(done.begin(), done.end());
        EXPECT_EQ(done, expected);
    }
    std::sort(made.begin(), made.end());
    EXPECT_EQ(made, (std::vector<unsigned>{0, 1, 2, 3}));
}

TEST(WorkerQueue, TheMakerWaitsWhileTheQueueIsFull) {
    Gate gate;
    std::atomic<int> done = 0;
    WorkerQueue<int> queue(1, WorkerQueueLimits{.most_waiting = 2}, [&](unsigned) {
        return [&](int&) {
            gate.wait();
            ++done;
        };
    });
    std::atomic<int> pushed = 0;
    std::thread maker([&] {
        for (int job = 0; job < 4; ++job) {
            queue.push(job);
            ++pushed;
        }
    });
    // One job held by the worker at the gate, two waiting: the fourth waits.
    while (pushed < 3) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(pushed, 3);
    EXPECT_EQ(done, 0);
    gate.open();
    maker.join();
    queue.finish();
    EXPECT_EQ(done, 4);
}

TEST(WorkerQueue, TheFirstFailureReachesTheMakerAndTheRestIsDropped) {
    Gate gate;
    std::vector<int> done;  // the one worker's
    std::promise<void> failed;
    WorkerQueue<int> queue(1, WorkerQueueLimits{.most_waiting = 8}, [&](unsigned) {
        return [&](int& job) {
            gate.wait();
            done.push_back(job);
            if (job == 2) {
                failed.set_value();
                throw std::runtime_error("job two failed");
            }
        };
    });
    for (int job = 1; job <= 5; ++job) queue.push(job);
    gate.open();
    failed.get_future().wait();
    const auto message_of = [](auto&& action) {
        try {
            action();
        } catch (const std::runtime_error& error) {
            return std::string(error.what());
        }
        return std::string("(nothing thrown)");
    };
    // The failure is kept once the worker has put it down: a push fails
    // from then on, and so does the end.
    std::string pushing;
    do pushing = message_of([&] { queue.push(6); });
    while (pushing == "(nothing thrown)");
    EXPECT_EQ(pushing, "job two failed");
    EXPECT_EQ(message_of([&] { queue.finish(); }), "job two failed");
    // Jobs 3 to 5, and any 6 that came before the failure was kept, waited
    // behind it and were dropped.
    EXPECT_EQ(done, (std::vector<int>{1, 2}));
}

TEST(WorkerQueue, AWorkerThatCannotBeMadeFailsTheWork) {
    WorkerQueue<int> queue(2, WorkerQueueLimits{.most_waiting = 2}, [](unsigned i) {
        if (i == 1) throw std::runtime_error("no room for worker 1");
        return [](int&) {};
    });
    std::string message = "(nothing thrown)";
    try {
        // Once the queue is full, a push waits for room or the failure.
        for (int job = 0; job < 1'000'000; ++job) queue.push(job);
    } catch (const std::runtime_error& error) {
        message = error.what();
    }
    EXPECT_EQ(message, "no room for worker 1");
    EXPECT_THROW(queue.finish(), std::runtime_error);
}

TEST(WorkerQueue, DoneJobsAreFilledAgainOnlyWhenAsked) {
    for (const bool reuse : {true, false}) {
        SCOPED_TRACE(reuse ? "reusing jobs" : "new jobs");
        std::atomic<int> made = 0;
        std::atomic<int> sum = 0;
        {
            WorkerQueue<std::unique_ptr<int>> queue(2, WorkerQueueLimits{.most_waiting = 2, .reuse_jobs = reuse},
                                                    [&](unsigned) { return [&](std::unique_ptr<int>& job) { sum += *job; }; });
            for (int value = 1; value <= 100; ++value) {
                queue.push_with([&](std::unique_ptr<int>& job) {
                    if (!job) {
                        job = std::make_unique<int>();
                        ++made;
                    }
                    *job = value;
                });
            }
            queue.finish();
        }
        EXPECT_EQ(sum, 5050);
        // At most: two waiting, one being filled, one at each worker.
        if (reuse) {
            EXPECT_LE(made, 5);
        } else {
            EXPECT_EQ(made, 100);
        }
    }
}

}  // namespace
}  // namespace vga
