// A bounded queue of jobs for threads beside the one that makes them. The
// maker waits while the queue is full, so a run that makes jobs faster than
// they are done holds a bounded memory. The first job that fails ends the
// work: the jobs still waiting are dropped, and its exception reaches the
// maker at its next push or at the end.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace vga {

struct WorkerQueueLimits {
    // Jobs handed over and not yet taken by a worker.
    std::size_t most_waiting = 1;
    // Waking a sleeping worker is a system call, dearer than a small job: so
    // many jobs wait for one wake-up, and a worker once woken takes jobs
    // until none is left. wake() hands over the ones still waiting for it.
    std::size_t jobs_per_wake = 1;
    // A job done is kept for push_with to fill again instead of made anew
    // (a job that holds a whole picture); otherwise it is destroyed as soon
    // as it is done, before it counts as done.
    bool reuse_jobs = false;
};

template <class Job>
class WorkerQueue {
public:
    // Starts `workers` threads (at least one). Each calls `make_worker(i)`
    // once, on its own thread, with its number i, and does every job it
    // takes with what that gives: a callable taking `Job&`. A worker that
    // cannot be made fails as a job does. A thread that cannot be started
    // (a limit on threads or memory) throws std::system_error here, after
    // the threads already started have ended.
    template <class MakeWorker>
    WorkerQueue(unsigned workers, WorkerQueueLimits limits, MakeWorker make_worker) : limits_(limits) {
        if (limits_.most_waiting == 0) limits_.most_waiting = 1;
        if (limits_.jobs_per_wake == 0) limits_.jobs_per_wake = 1;
        if (workers == 0) workers = 1;
        try {
            start(workers, make_worker);
        } catch (...) {
            stop();
            throw;
        }
    }
    // Unwinding from an error: the jobs still waiting are not done.
    ~WorkerQueue() {
        {
            const std::lock_guard lock(mutex_);
            pending_ -= waiting_.size();
            waiting_.clear();
        }
        stop();
    }
    WorkerQueue(const WorkerQueue&) = delete;
    WorkerQueue& operator=(const WorkerQueue&) = delete;

    // Hands `job` over; waits while the queue is full. Throws the failure of
    // an earlier job.
    void push(Job job) {
        std::unique_lock lock(mutex_);
        wait_for_room(lock);
        enqueue(std::move(job), lock);
    }

    // The same with a job that `fill(Job&)` makes ready outside the lock: a
    // job done before, with reuse_jobs, or a new one.
    template <class Fill>
    void push_with(Fill fill) {
        std::unique_lock lock(mutex_);
        wait_for_room(lock);
        Job job{};
        if (!spares_.empty()) {
            job = std::move(spares_.back());
            spares_.pop_back();
        }
        ++filling_;
        lock.unlock();
        try {
            fill(job);
        } catch (...) {
            lock.lock();
            --filling_;
            room_.notify_one();
            throw;
        }
        lock.lock();
        --filling_;
        enqueue(std::move(job), lock);
    }

    // Wakes the workers for the jobs that wait for a wake-up: before the
    // maker waits for something that only a finished job gives back.
    void wake() { job_ready_.notify_all(); }

    // Waits until every job handed over is done and stops the workers.
    // Throws the failure of a job, if any failed.
    void finish() {
        stop();
        const std::lock_guard lock(mutex_);
        if (failure_) std::rethrow_exception(failure_);
    }

private:
    template <class MakeWorker>
    void start(unsigned workers, MakeWorker& make_worker) {
        threads_.reserve(workers);
        for (unsigned i = 0; i < workers; ++i) {
            threads_.emplace_back([this, make_worker, i] {
                std::exception_ptr failed;
                try {
                    auto worker = make_worker(i);
                    work(worker);
                    return;
                } catch (...) {
                    failed = std::current_exception();
                }
                const std::lock_guard lock(mutex_);
                keep_failure(failed);
            });
        }
    }

    void wait_for_room(std::unique_lock<std::mutex>& lock) {
        room_.wait(lock, [this] { return waiting_.size() + filling_ < limits_.most_waiting || failure_; });
        if (failure_) std::rethrow_exception(failure_);
    }

    void enqueue(Job job, std::unique_lock<std::mutex>& lock) {
        if (failure_) std::rethrow_exception(failure_);  // failed while it was filled
        waiting_.push_back(std::move(job));
        ++pending_;
        const bool wake_one = waiting_.size() >= limits_.jobs_per_wake;
        lock.unlock();
        if (wake_one) job_ready_.notify_one();
    }

    template <class Worker>
    void work(Worker& worker) {
        std::unique_lock lock(mutex_);
        for (;;) {
            job_ready_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
            if (waiting_.empty()) return;  // stopping, and every job is taken
            const bool was_full = waiting_.size() + filling_ >= limits_.most_waiting;
            Job job = std::move(waiting_.front());
            waiting_.pop_front();
            lock.unlock();
            if (was_full) room_.notify_one();
            std::exception_ptr failed;
            try {
                worker(job);
            } catch (...) {
                failed = std::current_exception();
            }
            if (!limits_.reuse_jobs) job = Job{};  // what it holds goes back before the job counts as done
            lock.lock();
            if (limits_.reuse_jobs) spares_.push_back(std::move(job));
            --pending_;
            if (failed) {
                keep_failure(failed);
            } else if (pending_ == 0) {
                all_done_.notify_all();
            }
        }
    }

    // The first failure ends the work: the jobs still waiting are dropped.
    void keep_failure(std::exception_ptr failed) {
        if (!failure_) failure_ = std::move(failed);
        pending_ -= waiting_.size();
        waiting_.clear();
        room_.notify_all();
        if (pending_ == 0) all_done_.notify_all();
    }

    void stop() {
        {
            std::unique_lock lock(mutex_);
            if (threads_.empty()) return;
            lock.unlock();
            job_ready_.notify_all();  // the jobs still waiting for a wake-up
            lock.lock();
            all_done_.wait(lock, [this] { return pending_ == 0; });
            stopping_ = true;
        }
        job_ready_.notify_all();
        for (std::thread& thread : threads_) thread.join();
        threads_.clear();
    }

    WorkerQueueLimits limits_;
    std::mutex mutex_;
    std::condition_variable job_ready_;  // for the workers
    std::condition_variable room_;       // for the makers
    std::condition_variable all_done_;
    std::deque<Job> waiting_;
    std::vector<Job> spares_;
    std::size_t filling_ = 0;  // jobs taken for push_with and not yet handed over
    std::size_t pending_ = 0;  // handed over and not yet done
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::vector<std::thread> threads_;
};

}  // namespace vga
