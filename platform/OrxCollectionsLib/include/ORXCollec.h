#pragma once
// Shared definitions of the platform's collections.

namespace ORXCollec {
// What RemoveAll does with the storage of an emptied collection.
enum MemoryHandling {
  KeepAllocatedMemory = 0,  // keep the capacity for refilling
  FreeAllocatedMemory = 1   // give the storage back
};
}  // namespace ORXCollec
