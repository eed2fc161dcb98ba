#include "platform/allocator.h"

namespace sw::platform {

// The Windows heap takes blocks from about 1 MiB (on 64-bit Windows) straight
// from the system and gives them back when they are freed, at a size that
// does not move; nothing to set.
void prepareAllocator() {}

}  // namespace sw::platform
