#pragma once
// Memory that start-up needs only for a while: the database connection's cache, filled while the project was
// read, and the heap pages the allocator keeps after the start's temporary objects are gone.

// Gives both back to the system. Safe at any time: it opens no database and frees nothing still in use; what
// is needed again is read or allocated anew. True when the open connection released its cache.
bool releaseIdleMemory();

// Lets the allocator merge each freed block as it is freed. By default it keeps small freed blocks apart and merges
// them all at the next large allocation: after a hotel's page lets go of its thousands of device sessions, or the
// message intake of its temporaries, that one merge held the GUI thread for tens of milliseconds in a single pass of
// the event loop. Merging at each free does the same work spread evenly. Call it once, before the application object.
void mergeFreedMemoryAtOnce();

// Gives the heap pages no longer in use back to the system, without touching the database: for a page that has let go
// of a hotel's sessions, so that the process does not keep the high-water mark of every page entered.
void returnFreedHeap();

// How long after the main window is shown the station releases them: long enough for the first frame and the
// pictures it decodes.
constexpr int idleMemoryDelayMs = 1000;
