// Saves' disk work off the frame. A save is made ready on the game's thread (its bytes serialised, its paths
// chosen) and its writes, each a safe write through Storage with its syncs, run on one worker thread, one save at a
// time in the order they came; what follows a write (counting a failure, logging, updating what is on disk) runs
// back on the game's thread at the next Collect.
// Rules: a write touches only the copies it was given, never the scene or its caller's state; Finish waits for every
// write and collects, and runs at destruction, so an orderly exit drops nothing. Without a queue a save runs at once
// (RunOrSubmit), the same code in the same order.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Storage/Storage.h"

// A save made ready: the disk work, and what follows it on the game's thread (may be empty).
struct PreparedWrite {
    std::function<IoStatus()> write;
    std::function<void(const IoStatus&)> written;
};

class WriteQueue {
public:
    WriteQueue();
    ~WriteQueue();
    WriteQueue(const WriteQueue&) = delete;
    WriteQueue& operator=(const WriteQueue&) = delete;

    // Queues the write behind those already given; its follow-up runs at a later Collect.
    void Submit(PreparedWrite prepared);
    // Runs the follow-ups of the writes that are done, in their order; on the game's thread.
    void Collect();
    // Waits until every queued write is done, then collects.
    void Finish();

private:
    struct Done {
        std::function<void(const IoStatus&)> written;
        IoStatus status;
    };

    void Work(std::stop_token stop);

    std::mutex mutex;
    std::condition_variable_any wake;
    std::condition_variable idle;
    std::deque<PreparedWrite> queued;
    std::vector<Done> done;
    int running = 0;  // writes taken by the worker and not yet done
    std::jthread worker;
};

// How a kind of save has fared as its writes came back, on the game's thread: the failures since the last write
// that succeeded, and the error of the latest.
struct SaveStreak {
    int failuresInARow = 0;
    std::string lastFailure;

    // Counts a failed write; a successful one clears the count and the error.
    void Note(const IoStatus& status);
};

// Submits the write to the queue, or without one runs it and its follow-up now.
void RunOrSubmit(WriteQueue* queue, PreparedWrite prepared);
