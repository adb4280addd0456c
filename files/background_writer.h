// Work on files done on a thread of its own, one job after another in the order asked, so
// that the user-interface thread never waits for a disk.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class TBackgroundWriter {
public:
    TBackgroundWriter() = default;
    // Finishes every job asked for, then stops.
    ~TBackgroundWriter();
    TBackgroundWriter(const TBackgroundWriter&) = delete;
    TBackgroundWriter& operator=(const TBackgroundWriter&) = delete;

    // Runs job on the writer's thread after the jobs asked for before it. The thread starts
    // with the first job.
    void Post(std::function<void()> job);
    // The same, but a job of the same kind still waiting at the end of the queue is replaced,
    // so that of a run of them only the newest is done.
    void PostLatest(int kind, std::function<void()> job);
    // Returns once every job asked for so far is done.
    void Wait();

private:
    struct TJob {
        int Kind = 0; // 0: never replaced
        std::function<void()> Work;
    };

    void Add(int kind, std::function<void()> job);
    void Run();

    std::mutex Lock;
    std::condition_variable Changed;
    std::deque<TJob> Jobs;
    bool Busy = false;
    bool Stopping = false;
    std::thread Worker;
};
