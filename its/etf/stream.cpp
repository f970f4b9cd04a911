/*
 * Implements byte streams as records of function pointers, with C files as the implementation
 * given here. A new record refuses every operation until a constructor installs the ones it
 * supports. Typed numbers pass through two templates that reverse bytes as the flags ask and then
 * use the plain read and write calls, so they work over any filter. Code chains wrap or adjust a
 * stream before a buffering layer goes on top.
 */
#include "its/etf/stream.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "its/etf/runtime.h"
#include "its/etf/stream_buffer.h"
#include "its/etf/stream_diff32.h"

// Reversing a number's memory bytes yields big-endian only if the machine itself is little-endian.
static_assert(std::endian::native == std::endian::little, "stream byte orders assume a little-endian machine");

namespace {

std::size_t illegal_read_max(stream_t*, void*, std::size_t) { rt_fail("illegal read max on stream"); }
void illegal_read(stream_t*, void*, std::size_t) { rt_fail("illegal read on stream"); }
int illegal_empty(stream_t*) { rt_fail("illegal empty on stream"); }
void illegal_write(stream_t*, const void*, std::size_t) { rt_fail("illegal write on stream"); }
void illegal_flush(stream_t*) { rt_fail("illegal flush on stream"); }
void illegal_close(stream_t**) { rt_fail("illegal close on stream"); }

struct file_stream_t {
  // This must remain the first member, because file_of casts a stream_t pointer back to the whole
  // record. That cast holds only for streams made by file_stream.
  stream_t base;
  std::FILE* file;
};

std::FILE* file_of(stream_t* stream) { return reinterpret_cast<file_stream_t*>(stream)->file; }

std::size_t file_read_max(stream_t* stream, void* buffer, std::size_t n) {
  return std::fread(buffer, 1, n, file_of(stream));
}

void file_read(stream_t* stream, void* buffer, std::size_t n) {
  if (std::fread(buffer, 1, n, file_of(stream)) != n) rt_fail("short read");
}

// C reports the end of a file only after a read has hit it, so one byte is read and pushed back
// for the next read to find.
int file_empty(stream_t* stream) {
  std::FILE* file = file_of(stream);
  const int c = std::fgetc(file);
  if (c == EOF) return 1;
  if (std::ungetc(c, file) == EOF) rt_fail("unexpected failure");
  return 0;
}

void file_write(stream_t* stream, const void* buffer, std::size_t n) {
  if (std::fwrite(buffer, 1, n, file_of(stream)) != n) rt_fail("short write");
}

void file_flush(stream_t* stream) { std::fflush(file_of(stream)); }

void file_close(stream_t** stream) {
  // The file handle is stored in the record, so it is closed before the record is released.
  std::fclose(file_of(*stream));
  rt_release(*stream);
  *stream = nullptr;
}

stream_t* file_stream(std::FILE* file) {
  auto* s = static_cast<file_stream_t*>(rt_alloc_zeroed(sizeof(file_stream_t)));
  // This fills all the slots, so it has to come before any real operation is installed.
  stream_init(&s->base);
  s->file = file;
  s->base.close = file_close;
  return &s->base;
}

// The message must hold exactly one %s, for the path. A caller never gets null, since both failure
// forms end the process.
std::FILE* open_or_stop(const char* path, const char* mode, const char* message, bool form_a) {
  std::FILE* file = std::fopen(path, mode);
  if (file == nullptr) {
    const std::string text = rt_format(message, path);
    if (form_a) rt_fail(text);
    rt_abort(text);
  }
  return file;
}

// Numbers are stored as their machine (little-endian) bytes, reversed when
// the stream's flag asks for big-endian.
template <typename T>
void write_number(stream_t* stream, T value) {
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  // The value 258 is 0x0102 and lies in memory as 02 01; with bit 1 set it goes out as 01 02.
  if (stream->flags & 2) std::reverse(bytes, bytes + sizeof(T));
  stream_write(stream, bytes, sizeof(T));
}

template <typename T>
T read_number(stream_t* stream) {
  unsigned char bytes[sizeof(T)];
  stream_read(stream, bytes, sizeof(T));
  if (stream->flags & 1) std::reverse(bytes, bytes + sizeof(T));
  T value;
  // Copying the bytes avoids the alignment and aliasing trouble of reading the array through a T
  // pointer.
  std::memcpy(&value, bytes, sizeof(T));
  return value;
}

}  // namespace

void stream_init(stream_t* stream) {
  stream->read_max = illegal_read_max;
  stream->read = illegal_read;
  stream->empty = illegal_empty;
  stream->write = illegal_write;
  stream->flush = illegal_flush;
  stream->close = illegal_close;
  stream->flags = 3;
}

std::size_t stream_read_max(stream_t* stream, void* buffer, std::size_t n) {
  return stream->read_max(stream, buffer, n);
}
void stream_read(stream_t* stream, void* buffer, std::size_t n) { stream->read(stream, buffer, n); }
std::size_t stream_read_all(stream_t* stream, void* buffer, std::size_t n) {
  // A short read ends the process inside this call, so the count returned is simply n.
  stream->read(stream, buffer, n);
  return n;
}
void stream_read_max_strict(stream_t* stream, void* buffer, std::size_t n) {
  if (stream->read_max(stream, buffer, n) != n) rt_abort("short read");
}
int stream_empty(stream_t* stream) { return stream->empty(stream); }
void stream_write(stream_t* stream, const void* buffer, std::size_t n) { stream->write(stream, buffer, n); }
void stream_flush(stream_t* stream) { stream->flush(stream); }
// The implementation gets the address of the caller's pointer so that it can clear it.
void stream_close(stream_t** stream) { (*stream)->close(stream); }
bool stream_readable(const stream_t* stream) { return stream->read_max != illegal_read_max; }
bool stream_writable(const stream_t* stream) { return stream->write != illegal_write; }
void stream_set_flags(stream_t* stream, int flags) { stream->flags = flags; }
int stream_get_flags(const stream_t* stream) { return stream->flags; }

stream_t* stream_from_input_file(std::FILE* file) {
  stream_t* s = file_stream(file);
  s->read_max = file_read_max;
  s->read = file_read;
  s->empty = file_empty;
  return s;
}

stream_t* stream_from_output_file(std::FILE* file) {
  // Unbuffered, so that a failing write is reported by the write itself.
  std::setvbuf(file, nullptr, _IONBF, 0);
  stream_t* s = file_stream(file);
  s->write = file_write;
  s->flush = file_flush;
  return s;
}

stream_t* stream_open_input(const char* path) {
  return stream_from_input_file(open_or_stop(path, "r", "failed to open %s for reading", true));
}
stream_t* stream_open_output(const char* path) {
  return stream_from_output_file(open_or_stop(path, "w", "failed to open %s for writing", true));
}
stream_t* stream_file_input(const char* path) {
  return stream_from_input_file(open_or_stop(path, "r", "could not open %s for reading", false));
}
stream_t* stream_file_output(const char* path) {
  return stream_from_output_file(open_or_stop(path, "w", "could not open %s for writing", false));
}

// Works from the right: the part after the first bar is applied by recursion, and its result is
// what this part acts on. For "diff32|native", the stream is first switched to native order and
// then wrapped in the difference filter.
stream_t* stream_setup(stream_t* stream, const char* code) {
  const char* bar = std::strchr(code, '|');
  if (bar != nullptr) stream = stream_setup(stream, bar + 1);
  // This compares all the remaining text, so "none|native" does not match and ends as an unknown
  // code. The names below are compared by their first 6 characters, which lets them match with a
  // tail still attached.
  if (code[0] == '\0' || std::strcmp(code, "none") == 0) return stream;
  if (std::strncmp(code, "diff32", 6) == 0) return stream_diff32(stream);
  if (std::strncmp(code, "native", 6) == 0) {
    stream->flags = 0;
    return stream;
  }
  rt_abort(rt_format("unknown code prefix %s", code));
}

stream_t* stream_setup_auto(stream_t* stream, const char* code) {
  char read_code[1024];
  // The code is read or recorded before any filter is applied, so it travels in the stream's
  // current byte order. With "auto", a stream that cannot be read ends the process here.
  if (std::strcmp(code, "auto") == 0) {
    DSreadS(stream, read_code, sizeof read_code);
    code = read_code;
  } else if (stream_writable(stream)) {
    DSwriteS(stream, code);
  }
  return stream_buffer(stream_setup(stream, code), 4096);
}

std::uint8_t DSreadU8(stream_t* stream) { return read_number<std::uint8_t>(stream); }
std::int8_t DSreadS8(stream_t* stream) { return read_number<std::int8_t>(stream); }
std::uint16_t DSreadU16(stream_t* stream) { return read_number<std::uint16_t>(stream); }
std::int16_t DSreadS16(stream_t* stream) { return read_number<std::int16_t>(stream); }
std::uint32_t DSreadU32(stream_t* stream) { return read_number<std::uint32_t>(stream); }
std::int32_t DSreadS32(stream_t* stream) { return read_number<std::int32_t>(stream); }
std::uint64_t DSreadU64(stream_t* stream) { return read_number<std::uint64_t>(stream); }
std::int64_t DSreadS64(stream_t* stream) { return read_number<std::int64_t>(stream); }
// The bytes are put in order as an integer first, so no float ever holds a reversed pattern. The
// double version and both writers do likewise.
float DSreadF(stream_t* stream) { return std::bit_cast<float>(read_number<std::uint32_t>(stream)); }
double DSreadD(stream_t* stream) { return std::bit_cast<double>(read_number<std::uint64_t>(stream)); }
void DSwriteU8(stream_t* stream, std::uint8_t value) { write_number(stream, value); }
void DSwriteS8(stream_t* stream, std::int8_t value) { write_number(stream, value); }
void DSwriteU16(stream_t* stream, std::uint16_t value) { write_number(stream, value); }
void DSwriteS16(stream_t* stream, std::int16_t value) { write_number(stream, value); }
void DSwriteU32(stream_t* stream, std::uint32_t value) { write_number(stream, value); }
void DSwriteS32(stream_t* stream, std::int32_t value) { write_number(stream, value); }
void DSwriteU64(stream_t* stream, std::uint64_t value) { write_number(stream, value); }
void DSwriteS64(stream_t* stream, std::int64_t value) { write_number(stream, value); }
void DSwriteF(stream_t* stream, float value) { write_number(stream, std::bit_cast<std::uint32_t>(value)); }
void DSwriteD(stream_t* stream, double value) { write_number(stream, std::bit_cast<std::uint64_t>(value)); }

void DSwriteS(stream_t* stream, const char* text) {
  const std::size_t length = std::strlen(text);
  // 65535 is the largest length the 16-bit prefix can carry.
  if (length > 65535) rt_abort("string too long for DSwriteS");
  DSwriteC(stream, static_cast<std::uint16_t>(length), text);
}

void DSwriteC(stream_t* stream, std::uint16_t length, const char* bytes) {
  DSwriteU16(stream, length);
  stream_write(stream, bytes, length);
}

void DSreadS(stream_t* stream, char* buffer, int size) {
  const int length = DSreadU16(stream);
  // An equal length is refused too, because the terminator needs a byte: a buffer of 1024 takes at
  // most 1023. The test precedes the read, so nothing is written past the buffer.
  if (length >= size) rt_fail(rt_format("string overflow (%d>=%d)", length, size));
  stream_read(stream, buffer, static_cast<std::size_t>(length));
  buffer[length] = '\0';
}

char* DSreadSnew(stream_t* stream) {
  const int length = DSreadU16(stream);
  // The extra byte holds the terminator and also keeps the size above 0, for which rt_alloc would
  // return null.
  char* text = static_cast<char*>(rt_alloc(static_cast<std::size_t>(length) + 1));
  stream_read(stream, text, static_cast<std::size_t>(length));
  text[length] = '\0';
  return text;
}

// 300 is written as AC 02: its low seven bits are 44, sent as 0xAC with the continuation bit, and
// 300 >> 7 leaves 2. Zero still takes one byte.
void DSwriteVL(stream_t* stream, std::uint64_t number) {
  while (number >= 0x80) {
    DSwriteU8(stream, static_cast<std::uint8_t>((number & 0x7f) | 0x80));
    number >>= 7;
  }
  DSwriteU8(stream, static_cast<std::uint8_t>(number));
}

std::uint64_t DSreadVL(stream_t* stream) {
  std::uint32_t number = 0;
  unsigned shift = 0;
  for (;;) {
    const std::uint8_t byte = DSreadU8(stream);
    // Shifting a 32-bit value by 32 or more is undefined, so later groups are not merged. They are
    // still consumed, which leaves the stream just after the number. AC 02 gives 44 | (2 << 7) =
    // 300.
    if (shift < 32) number |= static_cast<std::uint32_t>(byte & 0x7f) << shift;
    if ((byte & 0x80) == 0) return number;
    shift += 7;
  }
}

// Reads one byte at a time so that nothing after the newline is taken from the stream. The end of
// input also ends a line, so an exhausted stream gives an empty string, just as an empty line
// does.
char* DSreadLN(stream_t* stream) {
  char line[4096];
  std::size_t length = 0;
  for (;;) {
    // The test comes before the read, so 4096 bytes without a newline fail even if the newline
    // would be next.
    if (length == sizeof line) rt_fail("assumption that line is shorter than 4096 failed");
    char c;
    if (stream_read_max(stream, &c, 1) == 0 || c == '\n') break;
    line[length++] = c;
  }
  char* copy = static_cast<char*>(rt_alloc(length + 1));
  std::memcpy(copy, line, length);
  copy[length] = '\0';
  return copy;
}

void DSautoDetect(stream_t* stream) {
  // Cleared flags make both transfers below use the machine's order, which is what gives the two
  // values their meaning.
  stream->flags = 0;
  if (stream_writable(stream)) DSwriteU16(stream, 258);
  if (stream_readable(stream)) {
    const std::uint16_t value = DSreadU16(stream);
    // 513 is 0x0201, which is 258 with its bytes swapped: the other side writes big-endian, so
    // reads are reversed from here on. Writes stay little-endian.
    if (value == 513) {
      stream->flags = 1;
    } else if (value != 258) {
      rt_abort("byte order detection value missing");
    }
  }
}
