#include "platform/allocator.h"

#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace sw::platform {

void prepareAllocator() {
#if defined(__GLIBC__)
    // glibc hands a block of 128 KiB or more straight back to the system when it
    // is freed, but raises that size to the largest block freed so far, up to
    // 32 MiB. Once the shared strings' big buffers have moved once, the blocks of
    // tables that grow by moving stay behind as holes in the heap: about 10 MiB
    // on a sheet of 300,000 rows. A fixed 1 MiB keeps that from happening; below
    // it, the blocks a comparison takes and frees by the thousand (64 KiB of
    // texts a window) stay in the heap and cost no system calls.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
}

}  // namespace sw::platform
