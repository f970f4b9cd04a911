#pragma once
// Runs work on a thread whose stack is large enough for the engine's
// recursive operations on deep diagrams. Every operation on a DDD recurses
// once per level (a node's sons first), and the parsers and expression walks
// recurse once per nesting level; the 8 MB of a usual main thread end at a
// few ten thousand levels, while real models have hundreds of thousands.
//
// The thread only stands in for the caller, which waits for it: the engine
// still runs on one thread at a time.

#include <cstddef>
#include <functional>

// The stack reserved for the work. Pages are only committed as the recursion
// reaches them; about 1 KB per diagram level in a release build, a few KB
// under the sanitizers.
inline constexpr std::size_t large_stack_size = std::size_t{1} << 30;

// The diagram levels that stack has room for, at about 1 KB a level, rounded
// down: a reader refuses a model that would have more, which a short text
// can ask for (`byte x[2000000000];` in DVE) and which would take hours and
// all the memory to build.
inline constexpr std::size_t large_stack_levels = 1000000;

// Runs work on a thread with a stack of stack_size bytes and returns when it
// has finished. An exception that work throws is thrown again here. When no
// such thread can be made (the system refuses the reservation), work runs on
// the calling thread instead.
void run_on_large_stack(const std::function<void()>& work, std::size_t stack_size = large_stack_size);
