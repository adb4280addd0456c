/*
 * Runs posted jobs one at a time, in queue order, on a worker thread that the first post starts.
 * Lock guards the queue and flags, while Changed both wakes the worker and tells Wait that a job
 * has ended.
 */
#include "files/background_writer.h"

#include <utility>

TBackgroundWriter::~TBackgroundWriter() {
    {
        std::lock_guard<std::mutex> hold(Lock);
        Stopping = true;
    }
    Changed.notify_all();
    if (Worker.joinable()) Worker.join();
}

void TBackgroundWriter::Post(std::function<void()> job) {
    Add(0, std::move(job));
}

void TBackgroundWriter::PostLatest(int kind, std::function<void()> job) {
    Add(kind, std::move(job));
}

void TBackgroundWriter::Add(int kind, std::function<void()> job) {
    {
        std::lock_guard<std::mutex> hold(Lock);
        // Only the newest waiting job can be replaced, which keeps the order between kinds: with 1
        // and 2 queued, another 1 goes behind them. Kind 0 is never merged.
        if (kind != 0 && !Jobs.empty() && Jobs.back().Kind == kind)
            Jobs.back().Work = std::move(job);
        else
            Jobs.push_back({kind, std::move(job)});
        if (!Worker.joinable()) Worker = std::thread([this] { Run(); });
    }
    Changed.notify_all();
}

void TBackgroundWriter::Wait() {
    std::unique_lock<std::mutex> hold(Lock);
    Changed.wait(hold, [this] { return Jobs.empty() && !Busy; });
}

void TBackgroundWriter::Run() {
    std::unique_lock<std::mutex> hold(Lock);
    for (;;) {
        Changed.wait(hold, [this] { return Stopping || !Jobs.empty(); });
        if (Jobs.empty()) return; // stopping, with nothing left to do
        std::function<void()> work = std::move(Jobs.front().Work);
        Jobs.pop_front();
        Busy = true;
        // The lock is released while the job runs, so posting never waits for a slow job.
        hold.unlock();
        work();
        hold.lock();
        Busy = false;
        Changed.notify_all();
    }
}
