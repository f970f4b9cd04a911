/*
 * Wraps a stream in a record whose first member is the public stream, so the functions installed
 * by stream_buffer receive that base and cast it back to reach the buffers. Reads drain the read
 * buffer before touching the inner stream, and writes fill the write buffer until a whole block
 * can go out. The two directions keep separate buffers and positions. Written bytes reach the
 * inner stream when a block is complete, on flush or on close.
 */
#include "its/etf/stream_buffer.h"

#include <algorithm>
#include <cstring>

#include "its/etf/runtime.h"
#include "its/etf/stream.h"

namespace {

struct buffered_stream_t {
  // Must stay the first member: of() casts a stream_t pointer straight to this record.
  stream_t base;
  stream_t* inner;
  std::size_t read_size;
  // Bytes from read_position up to read_fill are unread; equal values mean the buffer is drained.
  std::size_t read_position;
  std::size_t read_fill;
  char* read_buffer;
  std::size_t write_size;
  std::size_t write_fill;
  char* write_buffer;
};

buffered_stream_t* of(stream_t* stream) { return reinterpret_cast<buffered_stream_t*>(stream); }

std::size_t take(buffered_stream_t* s, char* destination, std::size_t wanted) {
  const std::size_t n = std::min(wanted, s->read_fill - s->read_position);
  std::memcpy(destination, s->read_buffer + s->read_position, n);
  s->read_position += n;
  return n;
}

// Overwrites the buffer from its start, so callers must have drained it first or unread bytes
// would be lost.
void refill(buffered_stream_t* s) {
  s->read_position = 0;
  s->read_fill = stream_read_max(s->inner, s->read_buffer, s->read_size);
}

std::size_t buffered_read_max(stream_t* stream, void* buffer, std::size_t n) {
  buffered_stream_t* s = of(stream);
  char* destination = static_cast<char*>(buffer);
  // Buffered bytes come first to keep the stream order. With blocks of 8, 3 bytes buffered and n =
  // 21, this takes 3, reads two blocks directly, then refills and takes 2, leaving 6 buffered.
  std::size_t done = take(s, destination, n);
  if (done == n) return n;
  // Whole blocks go straight to the destination.
  while (n - done >= s->read_size) {
    const std::size_t got = stream_read_max(s->inner, destination + done, s->read_size);
    done += got;
    // A short block is taken as the end of the input, so no refill is tried.
    if (got < s->read_size) return done;
  }
  if (done < n) {
    refill(s);
    done += take(s, destination + done, n - done);
  }
  return done;
}

void buffered_read(stream_t* stream, void* buffer, std::size_t n) {
  const std::size_t got = buffered_read_max(stream, buffer, n);
  if (got != n) rt_fail(rt_format("short read %zu instead of %zu", got, n));
}

int buffered_empty(stream_t* stream) {
  buffered_stream_t* s = of(stream);
  if (s->read_position < s->read_fill) return 0;
  // With nothing buffered, only a read can tell whether input remains; what it fetches stays
  // buffered for the next read.
  refill(s);
  return s->read_fill == 0 ? 1 : 0;
}

void write_pending(buffered_stream_t* s) {
  if (s->write_fill > 0) stream_write(s->inner, s->write_buffer, s->write_fill);
  s->write_fill = 0;
}

void buffered_write(stream_t* stream, const void* buffer, std::size_t n) {
  buffered_stream_t* s = of(stream);
  const char* source = static_cast<const char*>(buffer);
  // The comparison is strict: a write that exactly fills the buffer goes out at once, so
  // write_fill stays below write_size between calls.
  if (s->write_fill + n < s->write_size) {
    std::memcpy(s->write_buffer + s->write_fill, source, n);
    s->write_fill += n;
    return;
  }
  const std::size_t completing = s->write_size - s->write_fill;
  std::memcpy(s->write_buffer + s->write_fill, source, completing);
  s->write_fill = s->write_size;
  write_pending(s);
  std::size_t done = completing;
  // With blocks of 8, 5 bytes pending and n = 14, 3 bytes complete the first block, 8 go out
  // directly and 3 are kept.
  for (; n - done >= s->write_size; done += s->write_size) stream_write(s->inner, source + done, s->write_size);
  std::memcpy(s->write_buffer, source + done, n - done);
  s->write_fill = n - done;
}

void buffered_flush(stream_t* stream) {
  buffered_stream_t* s = of(stream);
  if (stream_writable(s->inner)) write_pending(s);
  stream_flush(s->inner);
}

void buffered_close(stream_t** stream) {
  buffered_stream_t* s = of(*stream);
  // Pending bytes must go out before the inner stream is closed. The pointer is still null from
  // the zeroed allocation when the inner stream was not writable.
  if (s->write_buffer != nullptr) write_pending(s);
  rt_release(s->read_buffer);
  rt_release(s->write_buffer);
  stream_close(&s->inner);
  rt_release(s);
  *stream = nullptr;
}

}  // namespace

stream_t* stream_buffer(stream_t* inner, std::size_t size) {
  auto* s = static_cast<buffered_stream_t*>(rt_alloc_zeroed(sizeof(buffered_stream_t)));
  stream_init(&s->base);
  s->inner = inner;
  if (stream_readable(inner)) {
    s->read_size = size;
    s->read_buffer = static_cast<char*>(rt_alloc(size));
    s->base.read_max = buffered_read_max;
    s->base.read = buffered_read;
    s->base.empty = buffered_empty;
  }
  if (stream_writable(inner)) {
    s->write_size = size;
    s->write_buffer = static_cast<char*>(rt_alloc(size));
    s->base.write = buffered_write;
    s->base.flush = buffered_flush;
  }
  s->base.close = buffered_close;
  return &s->base;
}
