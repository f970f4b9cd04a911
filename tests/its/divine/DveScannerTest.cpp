/*
 * Runs short pieces of DVE text through the scanner and checks the codes, values and spans of the
 * tokens, the messages printed and the id of the error thrown. Most tests go through scan(), which
 * pulls tokens straight from a parse context with no grammar on top and turns them into strings
 * that compare easily. The keyword table and the printing of locations are called directly. The
 * last test goes through a whole expression read, because it is about what one parse leaves behind
 * for the next.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "its/divine/legacy/parser/dve_lexer.h"
#include "its/divine/legacy/parser/dve_parse_context.h"
#include "its/divine/legacy/system/dve_expression.h"
#include "tests/its/divine/DveTestUtil.h"

using namespace divine;

namespace {

// Stands for a grammar's semantic value.
struct TokenValue {
  std::string name;
  int32_t number = 0;
  // The branch is chosen at compile time, so the result can refer to either member. Since number
  // is returned as T&, a T other than std::string has to be int32_t.
  template <typename T, typename... U>
  T& emplace(U&&... u) {
    if constexpr (std::is_same_v<T, std::string>) {
      name = std::string(std::forward<U>(u)...);
      return name;
    } else {
      number = T(std::forward<U>(u)...);
      return number;
    }
  }
};

struct Scan {
  std::vector<std::string> tokens;  // "code value @first_line:first_col-last_line:last_col"
  std::string err;
  // Stays 0 when the text is scanned to its end.
  int thrown_id = 0;
};

// Tokens read before an error stay in the result, next to the error's id and messages. The capture
// is set up before the context, so it holds whatever the scan prints.
Scan scan(const std::string& text) {
  Scan result;
  dvetest::StderrCapture capture;
  std::istringstream in(text);
  dve_parser_t actions(global_error_vector, static_cast<dve_system_t*>(nullptr));
  dve_parse_context_t context(actions, global_error_vector, in);
  try {
    while (true) {
      // A new value for each token keeps a name or number from carrying over into the next one.
      TokenValue value;
      dve_location_t at;
      const int code = context.next_token(value, at, 0);
      if (code == 0) break;
      std::string token = std::to_string(code);
      // Only identifiers and numbers have a value to show; for other tokens the code and span are
      // enough.
      if (code == T_ID) token += " " + value.name;
      if (code == T_NAT) token += " " + std::to_string(value.number);
      token += " @" + std::to_string(at.first_line) + ":" + std::to_string(at.first_col) + "-" +
               std::to_string(at.last_line) + ":" + std::to_string(at.last_col);
      result.tokens.push_back(token);
    }
  } catch (const ERR_throw_t& e) {
    result.thrown_id = e.id;
  }
  result.err = capture.str();
  return result;
}

TEST(DveScanner, TokensAndSpans) {
  struct Case {
    const char* text;
    std::vector<std::string> tokens;
  };
  // Lines and columns count from 1 and the last column is one past the token, so "a" alone is
  // 1:1-1:2. The longest operator wins from the left: "-->" is "--" at 1:1-1:3, then ">". A
  // leading zero does not mean octal (012 is 12), and a backslash with only blanks after it joins
  // two lines.
  const Case cases[] = {
      {"a /* x */ b", {"284 a @1:1-1:2", "284 b @1:11-1:12"}},
      // A comment right before a token belongs to the token's span.
      {"a /* x */b", {"284 a @1:1-1:2", "284 b @1:3-1:11"}},
      {"/* a */ b", {"284 b @1:9-1:10"}},
      {"x \\  \ny", {"284 x @1:1-1:2", "284 y @2:1-2:2"}},
      {"x // y\n\n z", {"284 x @1:1-1:2", "284 z @3:2-3:3"}},
      {"and or not ! imply", {"292 @1:1-1:4", "291 @1:5-1:7", "310 @1:8-1:11", "261 @1:12-1:13", "290 @1:14-1:19"}},
      {"&& ||", {"292 @1:1-1:3", "291 @1:4-1:6"}},
      {"12 012 x1", {"287 12 @1:1-1:3", "287 12 @1:4-1:7", "284 x1 @1:8-1:10"}},
      {"2147483647", {"287 2147483647 @1:1-1:11"}},
      {"-->", {"313 @1:1-1:3", "301 @1:3-1:4"}},
      {"==>", {"296 @1:1-1:3", "301 @1:3-1:4"}},
      {"!==", {"297 @1:1-1:3", "289 @1:3-1:4"}},
      {"1abc", {"287 1 @1:1-1:2", "284 abc @1:2-1:5"}},
      {"x#1$ a->b", {"284 x#1$ @1:1-1:5", "284 a @1:6-1:7", "318 @1:7-1:9", "284 b @1:9-1:10"}},
      {"True INT int", {"284 True @1:1-1:5", "284 INT @1:6-1:9", "285 @1:10-1:13"}},
      {"( ) , . : ; ? [ ] { } => ~ << >>",
       {"40 @1:1-1:2", "41 @1:3-1:4", "44 @1:5-1:6", "46 @1:7-1:8", "58 @1:9-1:10", "59 @1:11-1:12", "63 @1:13-1:14",
        "91 @1:15-1:16", "93 @1:17-1:18", "123 @1:19-1:20", "125 @1:21-1:22", "288 @1:23-1:25", "309 @1:26-1:27",
        "302 @1:28-1:30", "303 @1:31-1:33"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Scan s = scan(c.text);
    EXPECT_EQ(s.tokens, c.tokens);
    EXPECT_EQ(s.err, "");
  }
}

TEST(DveScanner, LongIdentifierIsCutWithAWarningNamingIt) {
  // 70 characters are 7 over the limit. The name is cut, but the span still covers the whole word,
  // up to column 71, and scanning goes on.
  const std::string name(70, 'q');
  const Scan s = scan(name);
  ASSERT_EQ(s.tokens.size(), 1u);
  EXPECT_EQ(s.tokens[0], "284 " + name.substr(0, 63) + " @1:1-1:71");
  EXPECT_EQ(s.err,
            "1:1-1:71 Identifier " + name + " is longer than 63 characters; it is cut to " + name.substr(0, 63) + "\n");
}

TEST(DveScanner, Failures) {
  struct Case {
    const char* text;
    std::string err;
  };
  // The numbers sit just past the limit: 2147483647 is accepted in TokensAndSpans, 2147483648
  // fails here. An unclosed comment is reported with the two characters that open it, 1:3-1:5 in
  // the last case, not with the end of the text.
  const Case cases[] = {
      {"x\r\n", "1:2-1:3  Unknown symbol '\r' (U+000D)\n"},
      {"\"a\"", "1:1-1:2  Unknown symbol '\"'\n"},
      {"@", "1:1-1:2  Unknown symbol '@'\n"},
      {"x 4294967296", "1:3-1:13 Number 4294967296 does not fit in 32 bits (the largest number is 2147483647)\n"},
      {"2147483648", "1:1-1:11 Number 2147483648 does not fit in 32 bits (the largest number is 2147483647)\n"},
      // "*/" after "//" inside a comment does not end it. An unclosed
      // comment is placed where it opens.
      {"/* a // b */ c", "1:1-1:3  Unclosed comment.\nParsing interrupted.\n"},
      {"a /* x\n y", "1:3-1:5  Unclosed comment.\nParsing interrupted.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Scan s = scan(c.text);
    EXPECT_EQ(s.err, c.err);
    EXPECT_EQ(s.thrown_id, 1);
  }
}

TEST(DveScanner, KeywordLookup) {
  const char* const keywords[] = {"accept", "and",   "assert",  "async", "buchi",    "byte",    "channel",
                                  "commit", "const", "effect",  "false", "genbuchi", "guard",   "imply",
                                  "init",   "int",   "muller",  "not",   "or",       "process", "property",
                                  "rabin",  "state", "streett", "sync",  "system",   "trans",   "true"};
  for (const char* k : keywords) {
    SCOPED_TRACE(k);
    const dve_keyword_t* found = dve_keyword_lookup(k, std::strlen(k));
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->word, k);
  }
  // Near misses: beginnings of keywords ("in", "stat"), keywords with something added ("acceptx",
  // "or_") and a different case ("Accept").
  for (const char* other : {"in", "sys", "Accept", "acceptx", "a", "genbuchii", "stat", "xx", "or_"})
    EXPECT_EQ(dve_keyword_lookup(other, std::strlen(other)), nullptr) << other;
}

TEST(DveScanner, PrintLocation) {
  struct Case {
    dve_location_t at;
    const char* text;
  };
  // The printed last column is the last one inside the span, one less than the stored one: columns
  // 3 to 7 print as 3-6. A single column prints no range, and the last line appears only when it
  // differs from the first.
  const Case cases[] = {{{1, 1, 1, 2}, "1.1"}, {{1, 3, 1, 7}, "1.3-6"}, {{2, 4, 5, 9}, "2.4-5.8"}};
  for (const Case& c : cases) {
    std::ostringstream out;
    dve_print_location(out, c.at);
    EXPECT_EQ(out.str(), c.text);
  }
}

// A parse that stops inside a comment must not leave the next parse there.
TEST(DveScanner, EveryParseStartsOutsideComments) {
  dve_expression_t e;
  {
    // This capture ends with its block, so the message about the unclosed comment is not mixed
    // into the text expected to be empty below.
    dvetest::StderrCapture capture;
    EXPECT_EQ(e.read_string("1 /* unclosed"), 1);
  }
  dvetest::StderrCapture capture;
  EXPECT_EQ(e.read_string("1+2"), 0);
  EXPECT_EQ(capture.str(), "");
}

}  // namespace
