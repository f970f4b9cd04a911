/*
 * Tests binary streams through real files: a writer fills an output stream, and the resulting
 * bytes are compared or read back through a matching input stream. Wrappers for byte order,
 * differences and buffering replace the stream variable they are given, so later calls and the
 * final close go through the outermost layer. Plain streams do not record how they were written,
 * so reader and writer must apply the same code; the auto setup is the exception. The last test
 * collects the misuse and input errors that end the process.
 */
#include "its/etf/stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "its/etf/runtime.h"
#include "its/etf/stream_buffer.h"
#include "its/etf/stream_diff32.h"
#include "tests/its/etf/ChildProcess.h"

namespace {

using etftest::expectExit;

// `written` runs a writer on a fresh output stream (the writer may replace
// the stream by a wrapper of it), closes it and answers the file's bytes.
class StreamTest : public ::testing::Test {
 protected:
  // The writer receives the stream by reference, so when it installs a wrapper, the close below
  // acts on that wrapper. The close must come before the file is read, and it also nulls the
  // pointer.
  template <typename Write>
  std::string written(Write write) {
    stream_t* s = stream_open_output(path.c_str());
    write(s);
    stream_close(&s);
    EXPECT_EQ(s, nullptr);
    return etftest::readWhole(path);
  }

  // Each call overwrites the fixture's single file, so finish with one reader before asking for
  // the next. The caller closes the stream.
  stream_t* reader(const std::string& bytes) {
    etftest::writeWhole(path, bytes);
    return stream_open_input(path.c_str());
  }

  const std::filesystem::path path = etftest::tempPath("stream.bin");
};

// Keeps zero bytes and values above 127, which the expected layouts contain.
std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s += static_cast<char>(b);
  return s;
}

TEST_F(StreamTest, NumbersAreBigEndianUntilNative) {
  EXPECT_EQ(written([](stream_t*& s) { DSwriteS32(s, 1); }), bytes({0, 0, 0, 1}));
  // The expected bytes put the low byte first, so this case assumes a little-endian host.
  EXPECT_EQ(written([](stream_t*& s) {
              s = stream_setup(s, "native");
              DSwriteS32(s, 1);
            }),
            bytes({1, 0, 0, 0}));
  EXPECT_EQ(written([](stream_t*& s) { DSwriteS(s, ""); }), bytes({0, 0}));
  EXPECT_EQ(written([](stream_t*& s) { DSwriteS(s, "ab"); }), bytes({0, 2, 'a', 'b'}));
  // Seven bits go into each byte, lowest first, with the top bit meaning that more follow. 300 is
  // 2 * 128 + 44, so the bytes are 44 + 128 = 0xAC and then 2.
  EXPECT_EQ(written([](stream_t*& s) { DSwriteVL(s, 300); }), bytes({0xAC, 0x02}));
}

TEST_F(StreamTest, TypedValuesRoundTripInBothOrders) {
  for (const char* code : {"none", "native"}) {
    SCOPED_TRACE(code);
    written([code](stream_t*& s) {
      s = stream_setup(s, code);
      // The values sit where a wrong width or sign would show: 200, 65000 and 4000000000 exceed
      // the signed range of their width, and the 64-bit ones do not fit in 32 bits.
      DSwriteU8(s, 200);
      DSwriteS8(s, -3);
      DSwriteU16(s, 65000);
      DSwriteS16(s, -2);
      DSwriteU32(s, 4000000000u);
      DSwriteS32(s, -70000);
      DSwriteU64(s, 1ull << 60);
      DSwriteS64(s, -(1ll << 40));
      DSwriteF(s, 1.5f);
      DSwriteD(s, -0.25);
      DSwriteS(s, "text");
      // These values straddle the length steps: 127 is the last one-byte value, 128 needs two
      // bytes, 16384 three and 2147483647 five.
      for (std::uint64_t v : {0ull, 127ull, 128ull, 16384ull, 2147483647ull}) DSwriteVL(s, v);
    });
    // Values carry no type tags, so the reads must repeat the order of the writes exactly. The
    // emptiness check at the end shows that no byte was left over.
    stream_t* s = stream_setup(stream_open_input(path.c_str()), code);
    EXPECT_EQ(DSreadU8(s), 200);
    EXPECT_EQ(DSreadS8(s), -3);
    EXPECT_EQ(DSreadU16(s), 65000);
    EXPECT_EQ(DSreadS16(s), -2);
    EXPECT_EQ(DSreadU32(s), 4000000000u);
    EXPECT_EQ(DSreadS32(s), -70000);
    EXPECT_EQ(DSreadU64(s), 1ull << 60);
    EXPECT_EQ(DSreadS64(s), -(1ll << 40));
    EXPECT_EQ(DSreadF(s), 1.5f);
    EXPECT_EQ(DSreadD(s), -0.25);
    char text[8];
    DSreadS(s, text, sizeof text);
    EXPECT_STREQ(text, "text");
    for (std::uint64_t v : {0ull, 127ull, 128ull, 16384ull, 2147483647ull}) EXPECT_EQ(DSreadVL(s), v);
    EXPECT_EQ(stream_empty(s), 1);
    stream_close(&s);
  }
}

TEST_F(StreamTest, DifferenceFilterCarriesDifferences) {
  // "diff32|native": native is applied first, then the filter copies its flags.
  const std::string raw = written([](stream_t*& s) {
    s = stream_setup(s, "diff32|native");
    EXPECT_EQ(stream_get_flags(s), 0);
    // The first word is stored as it is, then each word minus the one before: 5, 7 - 5 = 2 and 4 -
    // 7 = -3, which is 0xFFFFFFFD with its low byte first.
    const std::uint32_t words[] = {5, 7, 4};
    stream_write(s, words, sizeof words);
  });
  EXPECT_EQ(raw, bytes({5, 0, 0, 0, 2, 0, 0, 0, 0xFD, 0xFF, 0xFF, 0xFF}));
  stream_t* s = stream_setup(reader(raw), "diff32|native");
  std::uint32_t words[3];
  stream_read(s, words, sizeof words);
  EXPECT_EQ(words[0], 5u);
  EXPECT_EQ(words[1], 7u);
  EXPECT_EQ(words[2], 4u);
  stream_close(&s);
  // Big-endian on both sides: typed words come back as written.
  written([](stream_t*& s) {
    s = stream_diff32(s);
    for (std::int32_t w : {10, -3, 100000}) DSwriteS32(s, w);
  });
  s = stream_diff32(stream_open_input(path.c_str()));
  for (std::int32_t w : {10, -3, 100000}) EXPECT_EQ(DSreadS32(s), w);
  stream_close(&s);
}

TEST_F(StreamTest, BufferedReadsAndWrites) {
  // Six bytes through a four-byte buffer force a refill within one call. Asking for 10 is no error
  // here: the call returns the 6 it found.
  stream_t* s = stream_buffer(reader("abcdef"), 4);
  char buffer[10];
  EXPECT_EQ(stream_read_max(s, buffer, 10), 6u);
  EXPECT_EQ(std::string(buffer, 6), "abcdef");
  EXPECT_EQ(stream_empty(s), 1);
  stream_close(&s);

  std::string text;
  for (int i = 0; i < 1000; ++i) text += static_cast<char>('a' + i % 26);
  EXPECT_EQ(written([&text](stream_t*& s) {
              s = stream_buffer(s, 64);
              // The step changes as 1, 3, 7, 15, 31, 63, 30 and so on, later reaching 87, so
              // writes end at varying places in the 64-byte buffer and some exceed it. The
              // position advances by the old step before the new one is computed, and min trims
              // the last piece.
              for (std::size_t done = 0, step = 1; done < text.size(); done += step, step = step * 2 % 97 + 1) {
                stream_write(s, text.data() + done, std::min(step, text.size() - done));
              }
              stream_flush(s);
            }),
            text);
  s = stream_buffer(reader(text), 64);
  std::string back(1000, ' ');
  // Reads use a different step sequence, so their boundaries do not line up with those of the
  // writes.
  for (std::size_t done = 0, step = 3; done < back.size(); done += step, step = step * 3 % 101 + 1) {
    stream_read(s, back.data() + done, std::min(step, back.size() - done));
  }
  EXPECT_EQ(back, text);
  stream_close(&s);
}

TEST_F(StreamTest, AutoCodesAndLines) {
  written([](stream_t*& s) {
    s = stream_setup_auto(s, "diff32");
    DSwriteU32(s, 9);
    DSwriteU32(s, 12);
  });
  // The reader is told just "auto", so it has to learn from the stream itself that the difference
  // filter is needed.
  stream_t* s = stream_setup_auto(stream_open_input(path.c_str()), "auto");
  EXPECT_EQ(DSreadU32(s), 9u);
  EXPECT_EQ(DSreadU32(s), 12u);
  stream_close(&s);

  // An empty line comes back as an empty string, and the last line needs no newline. Each returned
  // line is allocated and must be released by the caller.
  s = reader("first\n\nlast");
  for (const char* line : {"first", "", "last"}) {
    char* read = DSreadLN(s);
    EXPECT_STREQ(read, line);
    rt_release(read);
  }
  stream_close(&s);

  // The two-byte mark is the number 0x0102. Stored low byte first it gives flags 0, and high byte
  // first gives 1, on a little-endian host.
  for (const auto& [input, flags] : {std::pair{bytes({2, 1}), 0}, std::pair{bytes({1, 2}), 1}}) {
    s = reader(input);
    DSautoDetect(s);
    EXPECT_EQ(stream_get_flags(s), flags);
    stream_close(&s);
  }
}

TEST_F(StreamTest, FailuresAreFatal) {
  struct Case {
    const char* what;
    std::function<void()> body;
    const char* err;
  };
  // The parent directory is absent too, so opening for writing fails as well as opening for
  // reading.
  const std::string missing = etftest::tempPath("missing/file").string();
  // "none" and "diff32" each work alone, but "none" cannot begin a chain, so the whole rest is
  // reported as unknown.
  const Case cases[] = {
      {"unknown code", [this] { stream_setup(reader(""), "none|diff32"); }, "unknown code prefix none|diff32\n"},
      {"short read", [this] { DSreadU32(reader("ab")); }, "short readexit with FAILURE instead of 0\n"},
      {"strict read max",
       [this] {
         // Unlike stream_read_max, which returns what it found, the strict form treats 2 bytes out
         // of 4 as fatal.
         char b[4];
         stream_read_max_strict(reader("ab"), b, 4);
       },
       "short read\n"},
      {"buffered short read", [this] { DSreadU32(stream_buffer(reader("ab"), 16)); },
       "short read 2 instead of 4exit with FAILURE instead of 0\n"},
      {"string overflow",
       [this] {
         // The size includes the terminator, so a length equal to it is already too long; here 5
         // characters meet a buffer of 3.
         char b[3];
         DSreadS(reader(bytes({0, 5, 'a', 'b', 'c', 'd', 'e'})), b, 3);
       },
       "string overflow (5>=3)exit with FAILURE instead of 0\n"},
      {"long line", [this] { DSreadLN(reader(std::string(5000, 'x'))); },
       "assumption that line is shorter than 4096 failedexit with FAILURE instead of 0\n"},
      {"byte order",
       [this] {
         // Two equal bytes read the same in either order, so they match neither form of the mark.
         DSautoDetect(reader(bytes({7, 7})));
       },
       "byte order detection value missing\n"},
      {"misaligned",
       [this] {
         // The filter works on whole 32-bit words, so a request for 3 bytes is refused.
         char b[3];
         stream_read_max(stream_diff32(reader("abc")), b, 3);
       },
       "misaligned read\n"},
      {"misaligned write", [this] { stream_write(stream_diff32(stream_open_output(path.c_str())), "abc", 3); },
       "misaligned write\n"},
      {"short write", [] { DSwriteU32(stream_open_output("/dev/full"), 1); },
       "short writeexit with FAILURE instead of 0\n"},
      {"write on input", [this] { DSwriteU8(reader(""), 1); },
       "illegal write on streamexit with FAILURE instead of 0\n"},
      {"too long", [this] { DSwriteS(stream_open_output(path.c_str()), std::string(70000, 'x').c_str()); },
       "string too long for DSwriteS\n"},
  };
  // The label in the trace tells which case failed, since they all share this one check. Among
  // them, /dev/full opens normally but fails on writing, and 70000 characters exceed the 65535
  // that a two-byte length can hold.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expectExit(c.body, 1, c.err);
  }
  expectExit([missing] { stream_open_input(missing.c_str()); }, 1,
             "failed to open " + missing + " for readingexit with FAILURE instead of 0\n");
  expectExit([missing] { stream_file_output(missing.c_str()); }, 1, "could not open " + missing + " for writing\n");
}

}  // namespace
