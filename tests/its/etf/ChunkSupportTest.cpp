/*
 * Checks the conversion of byte chunks to printable text and back, the escaped copies of chunks,
 * and the errors that end the process. Two helpers wrap the C calls: they provide the buffers and
 * turn the results into strings, so that a table row can be checked in both directions. In a chunk
 * passed for output, the length holds the capacity before the call and the number of bytes written
 * after it. Fatal cases run in a child process, where the exit code and the exact message can be
 * compared.
 */
#include "its/etf/chunk_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/its/etf/ChildProcess.h"

namespace {

using etftest::expectExit;

// The buffer fits the longest form: two characters for each byte, two framing characters and the
// terminator. The three bytes of "a\tb" become "#610962#", which takes 8 + 1 = 9 = 2 * 3 + 3.
std::string toText(const std::string& bytes) {
  std::vector<char> text(2 * bytes.size() + 3);
  chunk_to_text({static_cast<std::uint32_t>(bytes.size()), const_cast<char*>(bytes.data())},
                static_cast<int>(text.size()), text.data());
  return text.data();
}

// A small capacity lets a caller provoke the overflow error. The result is built from chunk.len,
// so decoded zero bytes are kept.
std::string fromText(const std::string& text, std::uint32_t capacity = 64) {
  std::vector<char> bytes(capacity);
  chunk_t chunk{capacity, bytes.data()};
  chunk_from_text(text.c_str(), &chunk);
  return std::string(chunk.data, chunk.len);
}

// One byte that cannot be printed puts the whole chunk in hex, as "a\tb" shows, while quotes and
// backslashes are just escaped inside the quoted form.
TEST(ChunkSupport, TextForms) {
  const struct {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"busy", "\"busy\""},           {"a\"b", "\"a\\\"b\""}, {"a\\b", "\"a\\\\b\""}, {"", "\"\""},
      {std::string(1, '\0'), "#00#"}, {"a\tb", "#610962#"},   {"\xff\x7f", "#FF7F#"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(toText(c.bytes), c.text);
    EXPECT_EQ(fromText(c.text), c.bytes);
  }
  // Decoding also takes lower-case hex, drops an odd last digit, and reads an
  // unframed text as itself.
  EXPECT_EQ(fromText("#ff7#"), "\xff");
  EXPECT_EQ(fromText("##"), "");
  EXPECT_EQ(fromText("plain"), "plain");
  // Inside quotes a # is an ordinary character and does not start a hex text.
  EXPECT_EQ(fromText("\"#\""), "#");
}

TEST(ChunkSupport, EscapedCopiesRoundTrip) {
  const std::string source("a%b\x01\xfe", 5);
  char out[32];
  chunk_t escaped{sizeof out, out};
  chunk_escape_copy(&escaped, {5, const_cast<char*>(source.data())}, '%');
  // The escape character is doubled and unprintable bytes become % and two upper-case hex digits,
  // so 5 bytes grow to 1 + 2 + 1 + 3 + 3 = 10.
  EXPECT_EQ(std::string(out, escaped.len), "a%%b%01%FE");
  // The copy is terminated, but the terminator is not counted in the length.
  EXPECT_EQ(out[escaped.len], '\0');
  char back[32];
  chunk_t unescaped{sizeof back, back};
  chunk_unescape_copy(&unescaped, escaped, '%');
  EXPECT_EQ(std::string(back, unescaped.len), source);
}

TEST(ChunkSupport, DecodingErrorsAreFatal) {
  const struct {
    std::string text;
    std::uint32_t capacity;
    const char* err;
  } cases[] = {
      {"\"a\\nb\"", 8, "unknown escape sequence\n"},
      {"\"ab\\\"", 8, "bad escape sequence\n"},
      {"\"a\"b\"", 8, "unquoted \" in string\n"},
      {"\"a\tb\"", 8, "non-printable character in source\n"},
      {"a\tb", 8, "non-printable character in source\n"},
      {"a b", 8, "white space in source\n"},
      {"#0g#", 8, "g is not a hex digit\n"},
      {"\"abcd\"", 3, "chunk overflow\n"},
      {"#00112233#", 3, "chunk overflow\n"},
      {"abcd", 3, "chunk overflow\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Decoding ends the process on these inputs, so each row needs its own child; the expected
    // exit code is 1.
    expectExit([&c] { fromText(c.text, c.capacity); }, 1, c.err);
  }
  // The quoted form of "ab" needs 4 characters and a terminator, one more than the buffer has.
  expectExit(
      [] {
        char text[4];
        chunk_to_text({2, const_cast<char*>("ab")}, sizeof text, text);
      },
      1, "chunk overflow\n");
}

}  // namespace
