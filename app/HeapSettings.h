#pragma once
// How a one-shot run has the C library manage its heap.
//
// The run works on a thread of its own (ddd/LargeStack.h) while the caller
// waits. By default that thread gets a heap of its own, grown one system call
// per few pages as it fills, and every heap gives the freed memory at its top
// back to the system, so that the next allocations fault the same pages in
// again. On this kind of run a page fault costs as much as a few thousand
// instructions, and a model of a few milliseconds takes hundreds of them: one
// heap for all threads, grown by a larger step, that keeps what it has, and
// that serves large blocks from itself rather than from mappings of their
// own, saves most of them. Memory is given back at the end of the process.

// Applies those settings; call it before any thread starts.
void keepHeapForTheRun();
