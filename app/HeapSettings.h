#pragma once
// How a one-shot run has the C library manage its heap.
//
// The run works on a thread of its own (ddd/LargeStack.h) while the caller
// waits. By default that thread gets a heap of its own, grown one system call
// per few pages as it fills, and every heap gives the freed memory at its top
// back to the system, so that the next allocations fault the same pages in
// again. On this kind of run a page fault costs as much as tens of thousands
// of instructions (on a virtual machine, some ten microseconds for each
// 4 KB page), and a model of a few milliseconds takes hundreds of them: one
// heap for all threads that keeps what it has, serves large blocks from
// itself rather than from mappings of their own, and is backed by huge pages
// (one fault per 2 MB), saves nearly all of them. Memory is given back at the
// end of the process.

// Applies those settings; call it before any thread starts.
void keepHeapForTheRun();
