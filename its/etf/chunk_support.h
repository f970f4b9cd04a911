#pragma once
// The byte string of one ETF value and its two text forms: a double-quoted
// form for printable bytes (32 to 126), with the double quote and the
// backslash escaped by a backslash, and a hex form "#...#" for the others.
// Every failure ends the process with exit code 1 (runtime.h).

#include <cstdint>

struct chunk_t {
  // As an output buffer: its capacity on entry, the length written on return.
  std::uint32_t len;
  char* data;
};

// 0 to 15 for a hex digit of either case; otherwise "%c is not a hex digit".
int chunk_hex_value(char c);

// Writes the text form of the chunk and a terminator into text (size bytes):
// the quoted form when every byte is printable (the empty chunk gives two
// double quotes), the hex form otherwise, which needs 2 * length + 3 bytes.
// "chunk overflow" when it does not fit.
void chunk_to_text(chunk_t chunk, int size, char* text);

// Decodes a text form into the chunk: "#" hex digit pairs "#" (an odd last
// digit is dropped), a double-quoted form, or otherwise the printable,
// blank-free text itself.
void chunk_from_text(const char* text, chunk_t* chunk);

// Copies with every non-printable byte written as the escape character and
// two upper-case hex digits, and the escape character doubled; terminated
// when there is room.
void chunk_escape_copy(chunk_t* destination, chunk_t source, char escape);
// The inverse; stops at a zero byte or the end of the source.
void chunk_unescape_copy(chunk_t* destination, chunk_t source, char escape);
