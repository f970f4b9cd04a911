#pragma once
// A buffering layer over another stream, which it owns: reads are served from
// a buffer of `size` bytes refilled in blocks, writes are gathered and passed
// on in blocks. Close writes what is pending and closes the inner stream.

#include <cstddef>

struct stream_t;

stream_t* stream_buffer(stream_t* inner, std::size_t size);
