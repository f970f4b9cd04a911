/*
 * Reads turn differences back into words with a running sum, and writes subtract the previous word
 * before passing the data on. The sum and the previous word live in the stream record and carry
 * over between calls, so splitting the same words over several calls gives the same result.
 * Nothing is buffered here, so the empty test and flush go directly to the inner stream.
 */
#include "its/etf/stream_diff32.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "its/etf/runtime.h"
#include "its/etf/stream.h"

namespace {

struct diff32_stream_t {
  stream_t base;
  stream_t* inner;
  // This and write_previous start at zero through the zeroed allocation, so the first word travels
  // unchanged in either direction.
  std::uint32_t read_sum;
  std::uint32_t write_previous;
};

diff32_stream_t* diff32_of(stream_t* stream) { return reinterpret_cast<diff32_stream_t*>(stream); }

// The word stored at p, byte-swapped when `swap` is set.
std::uint32_t load(const char* p, bool swap) {
  std::uint32_t word;
  // Copying with memcpy allows p to have any alignment.
  std::memcpy(&word, p, 4);
  return swap ? __builtin_bswap32(word) : word;
}

void store(char* p, std::uint32_t word, bool swap) {
  if (swap) word = __builtin_bswap32(word);
  std::memcpy(p, &word, 4);
}

std::size_t diff32_read_max(stream_t* stream, void* buffer, std::size_t n) {
  diff32_stream_t* s = diff32_of(stream);
  const std::size_t got = stream_read_max(s->inner, buffer, n);
  // The count actually received is checked, because a partial word cannot be added to the sum.
  if (got % 4 != 0) rt_abort("misaligned read");
  char* bytes = static_cast<char*>(buffer);
  for (std::size_t i = 0; i < got; i += 4) {
    // The inner stream's flag decides the swap on load, this stream's own flag the swap on store.
    // Differences 5, 2, 0xFFFFFFFD become 5, 7, 4, as the sum wraps.
    s->read_sum += load(bytes + i, s->inner->flags & 1);
    store(bytes + i, s->read_sum, s->base.flags & 1);
  }
  return got;
}

void diff32_read(stream_t* stream, void* buffer, std::size_t n) {
  if (diff32_read_max(stream, buffer, n) != n) rt_fail("short read");
}

int diff32_empty(stream_t* stream) { return stream_empty(diff32_of(stream)->inner); }

void diff32_write(stream_t* stream, const void* buffer, std::size_t n) {
  diff32_stream_t* s = diff32_of(stream);
  if (n % 4 != 0) rt_abort("misaligned write");
  // The differences are built in a copy because the caller's buffer is const.
  std::vector<char> out(static_cast<const char*>(buffer), static_cast<const char*>(buffer) + n);
  for (std::size_t i = 0; i < n; i += 4) {
    const std::uint32_t word = load(out.data() + i, s->base.flags & 2);
    store(out.data() + i, word - s->write_previous, s->inner->flags & 2);
    // Keeps the plain word, not the difference: 5, 7, 4 goes out as 5, 2, 0xFFFFFFFD.
    s->write_previous = word;
  }
  stream_write(s->inner, out.data(), n);
}

void diff32_flush(stream_t* stream) { stream_flush(diff32_of(stream)->inner); }

void diff32_close(stream_t** stream) {
  diff32_stream_t* s = diff32_of(*stream);
  stream_close(&s->inner);
  rt_release(s);
  *stream = nullptr;
}

}  // namespace

stream_t* stream_diff32(stream_t* inner) {
  auto* s = static_cast<diff32_stream_t*>(rt_alloc_zeroed(sizeof(diff32_stream_t)));
  stream_init(&s->base);
  // Both sides start with the same flags, and so the same byte order.
  s->base.flags = inner->flags;
  s->inner = inner;
  if (stream_readable(inner)) {
    s->base.read_max = diff32_read_max;
    s->base.read = diff32_read;
    s->base.empty = diff32_empty;
  }
  if (stream_writable(inner)) {
    s->base.write = diff32_write;
    s->base.flush = diff32_flush;
  }
  s->base.close = diff32_close;
  return &s->base;
}
