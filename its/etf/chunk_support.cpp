/*
 * Turns the byte string of an ETF value into text and back, and copies byte strings with
 * non-printable bytes escaped or restored. chunk_from_text picks one of three decoders by the
 * first and last character of the text. An output chunk holds its capacity in len on entry and the
 * number of bytes written on return, so a caller that reuses one must set len again. The writers
 * take the capacity aside and count up from zero through put, while the decoders compare it with
 * the length they may need before they write.
 */
#include "its/etf/chunk_support.h"

#include <cstring>

#include "its/etf/runtime.h"

namespace {

constexpr const char* hex_digits = "0123456789ABCDEF";

bool printable(unsigned char c) { return c >= 32 && c <= 126; }

// Appends one byte to an output chunk whose capacity is `capacity`.
void put(chunk_t* out, std::uint32_t capacity, char c) {
  if (out->len >= capacity) rt_abort("chunk overflow");
  out->data[out->len++] = c;
}

void decode_hex(const char* text, std::size_t length, chunk_t* chunk) {
  // The caller passes a length of at least 2, without which the subtraction would wrap. "#4A#"
  // gives 4 / 2 - 1 = 1 byte; "#4A5#" gives 5 / 2 - 1 = 1 as well, which drops the 5.
  const std::size_t decoded = length / 2 - 1;
  if (chunk->len < decoded) rt_abort("chunk overflow");
  for (std::size_t i = 0; i < decoded; ++i) {
    chunk->data[i] = static_cast<char>(chunk_hex_value(text[1 + 2 * i]) * 16 + chunk_hex_value(text[2 + 2 * i]));
  }
  chunk->len = static_cast<std::uint32_t>(decoded);
}

void decode_quoted(const char* text, std::size_t length, chunk_t* chunk) {
  // Escapes only shorten the result, so the length between the quotes is an upper bound. A text
  // with escapes therefore needs more room here than it fills.
  if (chunk->len < length - 2) rt_abort("chunk overflow");
  std::uint32_t out = 0;
  for (std::size_t i = 1; i + 1 < length; ++i) {
    char c = text[i];
    if (c == '\\') {
      // A backslash right before the closing quote has nothing to escape; reading on would take
      // the quote itself as the escaped character.
      if (i + 2 == length) rt_abort("bad escape sequence");
      c = text[++i];
      if (c != '"' && c != '\\') rt_abort("unknown escape sequence");
    } else if (c == '"') {
      rt_abort("unquoted \" in string");
    } else if (!printable(static_cast<unsigned char>(c))) {
      rt_abort("non-printable character in source");
    }
    chunk->data[out++] = c;
  }
  chunk->len = out;
}

void decode_plain(const char* text, std::size_t length, chunk_t* chunk) {
  for (std::size_t i = 0; i < length; ++i) {
    if (!printable(static_cast<unsigned char>(text[i]))) rt_abort("non-printable character in source");
    if (text[i] == ' ') rt_abort("white space in source");
  }
  if (chunk->len < length) rt_abort("chunk overflow");
  std::memcpy(chunk->data, text, length);
  chunk->len = static_cast<std::uint32_t>(length);
}

}  // namespace

int chunk_hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  rt_abort(rt_format("%c is not a hex digit", c));
}

void chunk_to_text(chunk_t chunk, int size, char* text) {
  bool all_printable = true;
  for (std::uint32_t i = 0; i < chunk.len; ++i) all_printable = all_printable && printable(chunk.data[i]);
  chunk_t out{0, text};
  // A size of zero or less becomes capacity 0, so the first put ends the process; a negative size
  // converted directly would become a huge capacity.
  const std::uint32_t capacity = size > 0 ? static_cast<std::uint32_t>(size) : 0;
  if (all_printable) {
    put(&out, capacity, '"');
    for (std::uint32_t i = 0; i < chunk.len; ++i) {
      // The three bytes a"b become "a\"b", six characters, and need a size of 7 with the
      // terminator.
      if (chunk.data[i] == '"' || chunk.data[i] == '\\') put(&out, capacity, '\\');
      put(&out, capacity, chunk.data[i]);
    }
    put(&out, capacity, '"');
  } else {
    put(&out, capacity, '#');
    for (std::uint32_t i = 0; i < chunk.len; ++i) {
      const unsigned char byte = static_cast<unsigned char>(chunk.data[i]);
      put(&out, capacity, hex_digits[byte >> 4]);
      put(&out, capacity, hex_digits[byte & 15]);
    }
    put(&out, capacity, '#');
  }
  put(&out, capacity, '\0');
}

void chunk_from_text(const char* text, chunk_t* chunk) {
  const std::size_t length = std::strlen(text);
  const bool framed = length >= 2 && text[0] == text[length - 1];
  if (framed && text[0] == '#') {
    decode_hex(text, length, chunk);
  } else if (framed && text[0] == '"') {
    decode_quoted(text, length, chunk);
  } else {
    decode_plain(text, length, chunk);
  }
}

void chunk_escape_copy(chunk_t* destination, chunk_t source, char escape) {
  const std::uint32_t capacity = destination->len;
  destination->len = 0;
  for (std::uint32_t i = 0; i < source.len; ++i) {
    const unsigned char byte = static_cast<unsigned char>(source.data[i]);
    // Tested before printable, so that an escape character that is itself non-printable is still
    // doubled and not written in hex.
    if (source.data[i] == escape) {
      put(destination, capacity, escape);
      put(destination, capacity, escape);
    } else if (!printable(byte)) {
      put(destination, capacity, escape);
      put(destination, capacity, hex_digits[byte >> 4]);
      put(destination, capacity, hex_digits[byte & 15]);
    } else {
      put(destination, capacity, source.data[i]);
    }
  }
  // The terminator is not counted in len, and it is left out when the bytes fill the buffer
  // exactly.
  if (destination->len < capacity) destination->data[destination->len] = '\0';
}

void chunk_unescape_copy(chunk_t* destination, chunk_t source, char escape) {
  const std::uint32_t capacity = destination->len;
  destination->len = 0;
  // A missing character after the escape reads as the terminator, which is
  // no hex digit.
  auto at = [&source](std::uint32_t i) { return i < source.len ? source.data[i] : '\0'; };
  for (std::uint32_t i = 0; i < source.len && source.data[i] != '\0'; ++i) {
    if (source.data[i] != escape) {
      put(destination, capacity, source.data[i]);
    } else if (at(i + 1) == escape) {
      put(destination, capacity, escape);
      ++i;
    } else {
      // With '%' as the escape, "%0A" gives 0 * 16 + 10 = 10. The step below passes the two digits
      // and the loop's own step the escape.
      put(destination, capacity, static_cast<char>(chunk_hex_value(at(i + 1)) * 16 + chunk_hex_value(at(i + 2))));
      i += 2;
    }
  }
  if (destination->len < capacity) destination->data[destination->len] = '\0';
}
