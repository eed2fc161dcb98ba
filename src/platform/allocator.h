#pragma once
// How the C library's allocator is set up for this program's pattern of memory
// use: a few large tables that grow by moving, beside buffers that come and go.

namespace sw::platform {

// Called once at the start of main, before any thread starts.
void prepareAllocator();

}  // namespace sw::platform
