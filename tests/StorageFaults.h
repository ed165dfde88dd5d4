// Fault injection for the storage of the tests: the gate that this program links in place of the always-open one of
// the game, with the calls that set what it lets through. Operations are counted from the last ResetFaults.
// Rule: a test that sets a fault clears it again with ResetFaults before it ends.
#pragma once

#include <filesystem>
#include <functional>

#include "Engine/Storage/Storage.h"
#include "Engine/Storage/StorageGate.h"

namespace Storage {

// The nth counted operation from now (1 is the next) fails with an error.
void FailAt(int operation);
// Every operation of this kind fails until ResetFaults.
void FailEvery(StorageOp kind);
// Every read of this file fails until ResetFaults, as on a disk that cannot give back its bytes.
void FailReadsOf(const std::filesystem::path& path);
// Every rename of this file fails until ResetFaults, and so does every write of it (a write lands through a rename),
// as for a file the system will not let go of.
void FailRenamesOf(const std::filesystem::path& path);
// Writes report success but store only half of their data, as a stream on a full disk may.
void ShortWrites(bool enabled);
// At the nth counted operation from now the process "dies": that operation is left half done (a write stores half
// of its data) and nothing after it reaches the disk, as after a crash. Every later operation fails.
void StopDeadAt(int operation);
// Whether a StopDeadAt has been reached.
bool Stopped();
// Counted operations since the last ResetFaults, whether they succeeded or not.
int OperationCount();
// Calls the observer at every counted operation, on the thread that runs it, until ResetFaults; none stops it.
void Observe(std::function<void(StorageOp)> observer);
// Clears every fault, the observer and the count: the "restart" after a simulated crash.
void ResetFaults();

}  // namespace Storage
