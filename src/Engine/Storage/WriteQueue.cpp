/*
 * Moves disk writes to one worker and brings their results back to the thread that calls Collect.
 * One mutex guards the pending queue, the finished list and the running count. The condition wake
 * tells the worker of new work or a stop, and idle tells Finish that nothing is pending or in
 * progress.
 */
#include "Engine/Storage/WriteQueue.h"

#include <exception>

namespace {

// Runs a write; one that throws counts as failed with its message, so the worker never ends on it.
IoStatus RunWrite(const PreparedWrite& prepared) {
    if (!prepared.write) return {};
    try {
        return prepared.write();
    } catch (const std::exception& error) {
        return {error.what()};
    }
}

}  // namespace

// The worker is the last member, so it starts once the mutex, queues and count exist, and its
// destructor joins the thread before they go.
WriteQueue::WriteQueue() : worker([this](std::stop_token stop) { Work(stop); }) {}

WriteQueue::~WriteQueue() {
    Finish();
    worker.request_stop();
    wake.notify_all();
}

void WriteQueue::Submit(PreparedWrite prepared) {
    {
        std::lock_guard lock(mutex);
        queued.push_back(std::move(prepared));
    }
    wake.notify_all();
}

void WriteQueue::Collect() {
    std::vector<Done> ready;
    {
        std::lock_guard lock(mutex);
        ready.swap(done);
    }
    // A follow-up may submit again; it runs outside the lock.
    for (Done& each : ready)
        if (each.written) each.written(each.status);
}

void WriteQueue::Finish() {
    {
        std::unique_lock lock(mutex);
        idle.wait(lock, [this] { return queued.empty() && running == 0; });
    }
    Collect();
}

void WriteQueue::Work(std::stop_token stop) {
    std::unique_lock lock(mutex);
    while (true) {
        wake.wait(lock, stop, [this] { return !queued.empty(); });
        if (queued.empty()) return;  // stopped with nothing left
        PreparedWrite next = std::move(queued.front());
        queued.pop_front();
        // Counted before the lock is released: with the queue now empty, Finish would otherwise
        // return while this write is still running.
        ++running;
        lock.unlock();
        IoStatus status = RunWrite(next);
        lock.lock();
        // Stored under the same lock that lowers the count, so a woken Finish finds this
        // follow-up.
        done.push_back({std::move(next.written), std::move(status)});
        --running;
        if (queued.empty() && running == 0) idle.notify_all();
    }
}

void SaveStreak::Note(const IoStatus& status) {
    if (status) {
        failuresInARow = 0;
        lastFailure.clear();
        return;
    }
    ++failuresInARow;
    lastFailure = status.error;
}

void RunOrSubmit(WriteQueue* queue, PreparedWrite prepared) {
    if (queue) {
        queue->Submit(std::move(prepared));
        return;
    }
    IoStatus status = RunWrite(prepared);
    if (prepared.written) prepared.written(status);
}
