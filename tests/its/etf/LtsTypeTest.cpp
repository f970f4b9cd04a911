/*
 * Checks the signature object by building it through setters, writing it to a file and reading it
 * back. One temporary file carries both directions: serialise leaves its bytes there and returns
 * them, and deserialise overwrites the file before parsing. The first test pins the exact byte
 * layout and a round trip, the second feeds damaged input that must end the process, and the third
 * covers type numbering, validation messages and permutation. Progress and validation messages go
 * to stderr, so they are captured where their text matters.
 */
#include "its/etf/lts-type.h"

#include <gtest/gtest.h>

#include <string>

#include "its/etf/stream.h"
#include "tests/its/etf/ChildProcess.h"

namespace {

using etftest::expectExit;

class LtsTypeTest : public ::testing::Test {
 protected:
  // Closes the stream before reading the file, so the returned string holds the complete output.
  std::string serialise(const lts_type_t* t) {
    stream_t* s = stream_open_output(path.c_str());
    lts_type_serialize(t, s);
    stream_close(&s);
    return etftest::readWhole(path);
  }

  lts_type_t* deserialise(const std::string& bytes) {
    etftest::writeWhole(path, bytes);
    stream_t* s = stream_open_input(path.c_str());
    lts_type_t* t = lts_type_deserialize(s);
    stream_close(&s);
    return t;
  }

  const std::filesystem::path path = etftest::tempPath("signature.bin");
};

// Builds the string byte by byte because a string literal passed as a C string would stop at the
// first zero, and these layouts are full of zeros.
std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s += static_cast<char>(b);
  return s;
}

TEST_F(LtsTypeTest, SerialisedFormAndBack) {
  lts_type_t* t = lts_type_create();
  lts_type_set_state_length(t, 1);
  lts_type_set_state_name(t, 0, "x");
  EXPECT_EQ(lts_type_set_state_type(t, 0, "int"), 0);
  ::testing::internal::CaptureStderr();
  const std::string serialised = serialise(t);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "state length is 1\n0 state labels\n0 edge labels\n1 types\n");
  // Strings carry a two-byte big-endian length, numbers take four bytes. After the name "x" come
  // type number 0, no state labels, no edge labels, one type, and then the type's name with length
  // 3.
  const std::string expected = bytes({0, 17}) + "lts signature 1.0" + bytes({0, 0, 0, 1, 0, 1}) + "x" +
                               bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 3}) + "int";
  EXPECT_EQ(serialised, expected);

  // A richer signature survives the round trip, unnamed parts included.
  lts_type_set_state_label_count(t, 1);
  lts_type_set_state_label_name(t, 0, "shape");
  lts_type_set_state_label_type(t, 0, "shape");
  // Only label 1 is filled in. Label 0 stays unset, so it must come back with a null name and type
  // number -1 rather than an empty string or type 0.
  lts_type_set_edge_label_count(t, 2);
  lts_type_set_edge_label_name(t, 1, "action");
  lts_type_set_edge_label_typeno(t, 1, 0);
  ::testing::internal::CaptureStderr();
  lts_type_t* back = deserialise(serialise(t));
  ::testing::internal::GetCapturedStderr();
  EXPECT_STREQ(lts_type_get_state_name(back, 0), "x");
  EXPECT_STREQ(lts_type_get_state_type(back, 0), "int");
  EXPECT_STREQ(lts_type_get_state_label_type(back, 0), "shape");
  EXPECT_EQ(lts_type_get_edge_label_count(back), 2);
  EXPECT_EQ(lts_type_get_edge_label_name(back, 0), nullptr);
  EXPECT_EQ(lts_type_get_edge_label_typeno(back, 0), -1);
  EXPECT_STREQ(lts_type_get_edge_label_name(back, 1), "action");
  EXPECT_STREQ(lts_type_get_edge_label_type(back, 1), "int");
  // "int" was type 0, and setting the state label's type to "shape" by name added the second. Edge
  // label 1 refers to type 0 by number and adds none.
  EXPECT_EQ(lts_type_get_type_count(back), 2);
}

TEST_F(LtsTypeTest, WrongHeaderIsFatal) {
  // One header is a character too long and the other a character too short. The length prefix fits
  // each, so reading succeeds and it is the comparison that fails.
  for (const std::string header : {"lts signature 1.0x", "lts signature 1."}) {
    const std::string stream = bytes({0, static_cast<int>(header.size())}) + header;
    expectExit([&] { deserialise(stream); }, 1, "cannot deserialize " + header + "\n");
  }
  // A count larger than the stream holds ends at the end of the stream.
  expectExit(
      [&] {
        // The state length reads as 2147483647. The two zero bytes then form an empty name for
        // state 0, and reading its type number runs out of input.
        deserialise(bytes({0, 17}) + "lts signature 1.0" + bytes({0x7f, 0xff, 0xff, 0xff, 0, 0}));
      },
      1, "short readexit with FAILURE instead of 0\n");
}

TEST_F(LtsTypeTest, TypesValidationAndPermutation) {
  lts_type_t* t = lts_type_create();
  int is_new = -1;
  // Adding a known name returns its existing number and sets the flag to 0. The flag pointer may
  // be null.
  EXPECT_EQ(lts_type_add_type(t, "int", &is_new), 0);
  EXPECT_EQ(is_new, 1);
  EXPECT_EQ(lts_type_add_type(t, "bool", nullptr), 1);
  EXPECT_EQ(lts_type_add_type(t, "int", &is_new), 0);
  EXPECT_EQ(is_new, 0);
  EXPECT_EQ(lts_type_get_type_count(t), 2);
  EXPECT_EQ(lts_type_get_type(t, 2), nullptr);

  lts_type_set_state_length(t, 2);
  lts_type_set_state_name(t, 0, "a");
  lts_type_set_state_typeno(t, 0, 1);
  EXPECT_EQ(lts_type_get_state_type(t, 1), nullptr);
  ::testing::internal::CaptureStderr();
  lts_type_validate(t);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "name of state variable 1 undefined\ntype of state variable 1 undefined\n"
            "type -1 used for state variable 1, but undefined\n");

  lts_type_set_state_name(t, 1, "b");
  lts_type_set_state_typeno(t, 1, 0);
  // State 0 of the result is "b" with "int" and state 1 is "a" with "bool", so name and type must
  // move together.
  const int positions[] = {1, 0};
  lts_type_t* p = lts_type_permute(t, positions);
  EXPECT_STREQ(lts_type_get_state_name(p, 0), "b");
  EXPECT_STREQ(lts_type_get_state_type(p, 0), "int");
  EXPECT_STREQ(lts_type_get_state_name(p, 1), "a");
  EXPECT_STREQ(lts_type_get_state_type(p, 1), "bool");
  ::testing::internal::CaptureStderr();
  // A complete signature validates silently, so the captured text comes solely from the second
  // call, after the length is set to 0.
  lts_type_validate(p);
  lts_type_set_state_length(p, 0);
  lts_type_validate(p);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "unsupported state vector of size 0\n");
}

}  // namespace
