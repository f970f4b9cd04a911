#pragma once
// Byte streams: a record of operations with interchangeable implementations
// (files here, a buffering layer in stream_buffer.h, a difference filter in
// stream_diff32.h), typed reading and writing in a selectable byte order (the
// DS operations), and code chains that stack filters on a stream.
//
// Numbers travel big-endian on a new stream; the code "native" switches a
// stream to the machine's own (little-endian) order. Every failure ends the
// process with exit code 1 (runtime.h).

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct stream_t {
  // Reads up to n bytes; fewer only at the end of input.
  std::size_t (*read_max)(stream_t* stream, void* buffer, std::size_t n);
  // Reads exactly n bytes or ends the process.
  void (*read)(stream_t* stream, void* buffer, std::size_t n);
  // 1 at the end of input, else 0.
  int (*empty)(stream_t* stream);
  void (*write)(stream_t* stream, const void* buffer, std::size_t n);
  void (*flush)(stream_t* stream);
  // Releases the stream and clears the pointer.
  void (*close)(stream_t** stream);
  // Bit 0: numbers read are big-endian; bit 1: numbers written are.
  int flags;
};

// Every operation refuses ("illegal ... on stream", form A); flags 3.
void stream_init(stream_t* stream);

std::size_t stream_read_max(stream_t* stream, void* buffer, std::size_t n);
void stream_read(stream_t* stream, void* buffer, std::size_t n);
std::size_t stream_read_all(stream_t* stream, void* buffer, std::size_t n);
// A read_max that must deliver n bytes ("short read").
void stream_read_max_strict(stream_t* stream, void* buffer, std::size_t n);
int stream_empty(stream_t* stream);
void stream_write(stream_t* stream, const void* buffer, std::size_t n);
void stream_flush(stream_t* stream);
void stream_close(stream_t** stream);
bool stream_readable(const stream_t* stream);
bool stream_writable(const stream_t* stream);
void stream_set_flags(stream_t* stream, int flags);
int stream_get_flags(const stream_t* stream);

// Streams over an open C file, which they own and close. Output files are
// unbuffered: every write reaches the file or ends the process.
stream_t* stream_from_input_file(std::FILE* file);
stream_t* stream_from_output_file(std::FILE* file);
// Open a path: failures are "failed to open %s for reading/writing" (form A)
// for these two, "could not open %s for reading/writing" (form B) for the
// stream_file_ pair.
stream_t* stream_open_input(const char* path);
stream_t* stream_open_output(const char* path);
stream_t* stream_file_input(const char* path);
stream_t* stream_file_output(const char* path);

// Applies a chain of codes separated by "|", the last first: "none" (only as
// the last part or alone), "diff32" (wraps the stream in a difference filter)
// and "native" (numbers in the machine's order). Answers the resulting stream.
stream_t* stream_setup(stream_t* stream, const char* code);
// With "auto" the code is read from the stream; otherwise a writable stream
// records it first. Then stream_setup, then a 4096-byte buffering layer.
stream_t* stream_setup_auto(stream_t* stream, const char* code);

// Typed operations; numbers are swapped as the flags say.
std::uint8_t DSreadU8(stream_t* stream);
std::int8_t DSreadS8(stream_t* stream);
std::uint16_t DSreadU16(stream_t* stream);
std::int16_t DSreadS16(stream_t* stream);
std::uint32_t DSreadU32(stream_t* stream);
std::int32_t DSreadS32(stream_t* stream);
std::uint64_t DSreadU64(stream_t* stream);
std::int64_t DSreadS64(stream_t* stream);
float DSreadF(stream_t* stream);
double DSreadD(stream_t* stream);
void DSwriteU8(stream_t* stream, std::uint8_t value);
void DSwriteS8(stream_t* stream, std::int8_t value);
void DSwriteU16(stream_t* stream, std::uint16_t value);
void DSwriteS16(stream_t* stream, std::int16_t value);
void DSwriteU32(stream_t* stream, std::uint32_t value);
void DSwriteS32(stream_t* stream, std::int32_t value);
void DSwriteU64(stream_t* stream, std::uint64_t value);
void DSwriteS64(stream_t* stream, std::int64_t value);
void DSwriteF(stream_t* stream, float value);
void DSwriteD(stream_t* stream, double value);

// A 16-bit length, then the bytes without terminator.
void DSwriteS(stream_t* stream, const char* text);
void DSwriteC(stream_t* stream, std::uint16_t length, const char* bytes);
// Reads a DSwriteS string and terminates it; a length not below size ends the
// process ("string overflow (%d>=%d)").
void DSreadS(stream_t* stream, char* buffer, int size);
// The same into a new allocation (rt_release it).
char* DSreadSnew(stream_t* stream);
// Unsigned numbers in 7-bit groups, least significant first; every byte but
// the last has bit 7 set. Reading shifts in 32 bits.
void DSwriteVL(stream_t* stream, std::uint64_t number);
std::uint64_t DSreadVL(stream_t* stream);
// One line without its newline, in a new allocation; at most 4095 bytes.
char* DSreadLN(stream_t* stream);
// Writes the 16-bit value 258 least significant byte first (writable
// streams) and reads it back (readable streams) to choose the read order.
void DSautoDetect(stream_t* stream);
