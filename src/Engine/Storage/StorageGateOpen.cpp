// The gate of the programs: every operation goes ahead, and nothing ever stops.
#include "Engine/Storage/StorageGate.h"

namespace StorageGate {

Gate Before(StorageOp, const std::filesystem::path*) { return Gate::Go; }

bool HalfWrites() { return false; }

bool Stopped() { return false; }

}  // namespace StorageGate
