#include "app/HeapSettings.h"

#include <malloc.h>

void keepHeapForTheRun() {
  // Every setting here is a hint: a C library that refuses one works as
  // before.
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_TOP_PAD, 1 << 20);
  // No trimming below a gigabyte of free memory at the top of the heap.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  // The largest block the library lets the heap serve.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
}
