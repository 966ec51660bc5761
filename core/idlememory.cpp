#include "core/idlememory.h"

#include "core/cppsqlite3db.h"
#include "core/globals.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

bool releaseIdleMemory()
{
    const bool released = gDatabase.releaseMemory();
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    return released;
}

void mergeFreedMemoryAtOnce()
{
#if defined(__GLIBC__)
    // No fast bins: small blocks still go to the per-thread caches first, the rest is merged on free.
    mallopt(M_MXFAST, 0);
#endif
}

void returnFreedHeap()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
