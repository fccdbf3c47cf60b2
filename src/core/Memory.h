#pragma once
// Giving back to the system what a long piece of work (a recording, an export) freed.
//
// The C library keeps freed memory for later allocations: in every thread's pool, and for large
// blocks too once such a block has been freed (it then serves them from its pools instead of
// mapping each one). After a run that allocated hundreds of megabytes across many threads,
// that memory stays counted against the process until something asks for it back.

namespace zavoro::core::memory {

// Hands every free page of every pool back to the system. Takes a few milliseconds over a large
// heap (each pool is locked in turn): call it off the GUI thread, once a run is over.
void returnFreedMemory();

// Keeps large blocks (a picture, an encoder's frame) mapped on their own, so that each goes back
// to the system when it is freed, whatever was freed before. Called once at start-up.
void mapLargeBlocksOnTheirOwn();

} // namespace zavoro::core::memory
