/*
 * Decides for every storage operation whether it goes ahead, fails or dies half done. Tests set
 * faults through the Storage functions, and StorageGate::Before counts each operation and checks
 * it against them; both sides share one struct under one mutex.
 */
#include "StorageFaults.h"

#include <mutex>
#include <set>

namespace fs = std::filesystem;

namespace {

struct Faults {
    int count = 0;
    // failAt and stopAt are absolute counts. The count is raised before it is compared, so 0
    // matches no operation and means off.
    int failAt = 0;
    int stopAt = 0;
    bool stopped = false;
    bool shortWrites = false;
    std::set<StorageOp> failKinds;
    std::set<fs::path> failReads;
    std::set<fs::path> failRenames;
    std::function<void(StorageOp)> observer;
} faults;

// Saves write on a worker thread while the game reads, so the count and the faults are shared between threads.
std::mutex faultsMutex;

}  // namespace

namespace StorageGate {

Gate Before(StorageOp op, const fs::path* path) {
    // The observer is copied under the lock and called after it is released, so it may itself call
    // the functions here without a deadlock.
    std::function<void(StorageOp)> observer;
    Gate gate = Gate::Go;
    {
        std::lock_guard lock(faultsMutex);
        observer = faults.observer;
        // Checked first, so operations after the stop fail without being counted.
        if (faults.stopped) {
            gate = Gate::Fail;
        } else if (++faults.count == faults.stopAt) {
            faults.stopped = true;
            gate = Gate::Die;
        } else if (faults.count == faults.failAt || faults.failKinds.contains(op) ||
                   (path && (op == StorageOp::Read ? faults.failReads : faults.failRenames).contains(*path))) {
            gate = Gate::Fail;
        }
    }
    if (observer) observer(op);
    return gate;
}

bool HalfWrites() {
    std::lock_guard lock(faultsMutex);
    return faults.shortWrites;
}

bool Stopped() {
    std::lock_guard lock(faultsMutex);
    return faults.stopped;
}

}  // namespace StorageGate

namespace Storage {

void FailAt(int operation) {
    std::lock_guard lock(faultsMutex);
    // After 5 operations, FailAt(1) stores 6, which the next one reaches.
    faults.failAt = faults.count + operation;
}

void FailEvery(StorageOp kind) {
    std::lock_guard lock(faultsMutex);
    faults.failKinds.insert(kind);
}

void FailReadsOf(const fs::path& path) {
    std::lock_guard lock(faultsMutex);
    faults.failReads.insert(path);
}

void FailRenamesOf(const fs::path& path) {
    std::lock_guard lock(faultsMutex);
    faults.failRenames.insert(path);
}

void ShortWrites(bool enabled) {
    std::lock_guard lock(faultsMutex);
    faults.shortWrites = enabled;
}

void StopDeadAt(int operation) {
    std::lock_guard lock(faultsMutex);
    faults.stopAt = faults.count + operation;
}

bool Stopped() { return StorageGate::Stopped(); }

int OperationCount() {
    std::lock_guard lock(faultsMutex);
    return faults.count;
}

void Observe(std::function<void(StorageOp)> observer) {
    std::lock_guard lock(faultsMutex);
    faults.observer = std::move(observer);
}

void ResetFaults() {
    std::lock_guard lock(faultsMutex);
    faults = Faults{};
}

}  // namespace Storage
