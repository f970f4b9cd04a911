#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ddd/FatalStop.h"
#include "its/etf/etf-model.h"
#include "its/etf/etf-parser.h"
#include "its/etf/lts-type.h"
#include "its/etf/ltsmin-grammar.h"
#include "its/etf/ltsmin-syntax.h"
#include "its/etf/stream.h"
#include "tests/its/etf/ChildProcess.h"
#include "tests/its/etf/EtfDump.h"

namespace {

using etftest::expectExit;

const char* const dataFiles[] = {"automatalib-DFA-testEmptyLanguage", "automatalib-DFA-testWrite",
                                 "automatalib-IO-testWrite", "ltsmin-doc-example"};

// Reads ETF text through a file, as the reader always does.
etf_model_t* parseText(const std::string& text) {
  const etftest::TempFile file("model.etf", text);
  return etf_parse_file(file.path().c_str());
}

// Reads ETF text in a child process.
etftest::ChildResult readInChild(const std::string& text) {
  const etftest::TempFile file("model.etf", text);
  return etftest::runInChild([&file] { etf_parse_file(file.path().c_str()); });
}

const std::string hints =
    "ETF syntax has changed. Possible causes for syntax errors are:\n"
    " - keywords must be escaped when used as identifiers e.g. \\state\n"
    " - every variable name and type must be defined (don't use \"_\")\n"
    " - you can escape illegal identifier characters with '\\'\n";

// Three slots, one edge label, the sections to follow.
const std::string header = "begin state\nx:int y:int z:int\nend state\nbegin edge\nact:act\nend edge\n";

TEST(EtfReader, DataFilesMatchTheirGoldenDumps) {
  for (const char* name : dataFiles) {
    SCOPED_TRACE(name);
    etf_model_t* model = etf_parse_file((std::string(ETF_DATA_DIR) + "/" + name + ".etf").c_str());
    EXPECT_EQ(etftest::dumpModel(model), etftest::readWhole(std::string(ETF_GOLDEN_DIR) + "/" + name + ".txt"));
  }
}

TEST(EtfReader, SectionsFillTheModel) {
  // Escaped names, comments, blank lines, sorts before and after use, a map
  // entry given twice (the last value stays), an empty trans section (no
  // group) and the largest number accepted.
  etf_model_t* model = parseText(
      "% a comment\n"
      "begin state\n\\state:pc   a'_1:int  _u:int  \\end\\.x:int\nend state\n"
      "begin edge\nend edge\n"
      "begin sort pc\n\"idle\" \"busy\"\n#0A#\n##\nend sort\n"
      "begin init\n1 2147483646 0 3\nend init\n"
      "begin trans\n\n0/1 * * *  % comment keeps the line\n\nend trans\n"
      "begin trans\n\nend trans\n"
      "begin map ready:bool\n0 * * * \"yes\"\n* 1 * * 0\n0 * * * \"no\"\nend map\n");
  EXPECT_EQ(etftest::dumpModel(model),
            "state length 4\n"
            "  slot 0 state : pc\n"
            "  slot 1 a'_1 : int\n"
            "  slot 2 _u : int\n"
            "  slot 3 end.x : int\n"
            "edge labels 0\n"
            "state labels 1\n"
            "  label 0 ready : bool\n"
            "init 1 2147483646 0 3\n"
            "group 0, 1 transitions\n"
            "  0/1 * * * |\n"
            "map 0 ready : bool, 2 entries\n"
            "  0 * * * -> 1\n"
            "  * 1 * * -> 0\n"
            "type 0 int:\n"
            "type 1 pc: \"idle\" \"busy\" #0A# \"\"\n"
            "type 2 bool: \"yes\" \"no\"\n");
}

TEST(EtfReader, ErrorsEndTheProcessWithTheirMessage) {
  const std::string init = "begin init\n0 0 0\nend init\n";
  const struct {
    const char* what;
    std::string text;
    std::string err;
  } cases[] = {
      {"empty state section", "begin state\nend state\n", "state vector length must be at least 1\n"},
      {"short init", header + "begin init\n0 0\nend init\n", "incorrect length of initial state: 2 instead of 3.\n"},
      {"two inits", header + init + init, "more than one init section\n"},
      {"short trans line", header + "begin trans\n0/1 *\nend trans\n", "bad length in trans entry: 2\n"},
      {"repeated sort value", header + "begin sort act\n\"a\" \"b\" \"a\"\nend sort\n", "non-sequential index\n"},
      {"sort after use", header + "begin trans\n0/1 * * \"a\"\nend trans\nbegin sort act\n\"a\"\nend sort\n",
       "sort act not empty\n"},
      {"stars that differ", header + "begin trans\n0/1 * * 0\n* 0/1 * 0\nend trans\n", "inconsistent trans section\n"},
      {"star added", header + "begin trans\n0/1 1/1 * 0\n0/1 * * 0\nend trans\n", "inconsistent trans section\n"},
      {"number as slot", header + "begin trans\n0/1 1 * 0\nend trans\n", "bad slot 1 in trans entry\n"},
      {"value as slot", header + "begin trans\n\"v\" * * 0\nend trans\n", "bad slot 0 in trans entry\n"},
      {"pair as label", header + "begin trans\n0/1 * * 0/1\nend trans\n", "bad edge label 0 in trans entry\n"},
      {"star as label", header + "begin trans\n0/1 * * *\nend trans\n", "bad edge label 0 in trans entry\n"},
      {"short map entry", header + "begin map m:int\n0 * 1\nend map\n", "bad state length in map entry\n"},
      {"number too large", header + "begin init\n0 2147483647 0\nend init\n", "number 2147483647 is too large\n"},
      {"huge number", header + "begin init\n0 99999999999999999999 0\nend init\n",
       "number 99999999999999999999 is too large\n"},
      {"unknown operator", header + "begin trans\n0->1 * * 0\nend trans\n", "Unknown operator ->\n"},
      {"star slash", header + "begin trans\n*/ * * 0\nend trans\n", "Unknown operator */\n"},
      {"keyword as name", "begin state\nstate:int\nend state\n", "syntax error near line 2, pos 6\n" + hints},
      {"end and trans on two lines", header + "begin trans\n0/1 * * 0\nend\ntrans\n",
       "syntax error near line 10, pos 1\n" + hints},
      {"end and map on two lines", header + "begin map m:int\n* * * 0\nend\nmap\n",
       "syntax error near line 10, pos 1\n" + hints},
      {"unexpected character", "begin state\n$x:int\nend state\n",
       "Unexpected character $ (24) at line 2, pos 2\nsyntax error near line 2, pos 2\n" + hints},
      {"byte above 127", "begin state\nx:int\xff\nend state\n",
       "Unexpected character \xff (ffffffff) at line 2, pos 7\nsyntax error near line 2, pos 7\n" + hints},
      {"lone underscore", "begin state\nx:_\nend state\n",
       "Unexpected character _ (5f) at line 2, pos 4\nsyntax error near line 2, pos 4\n" + hints},
      {"odd hex digits", header + "begin sort act\n#0#\nend sort\n",
       "Unexpected character # (23) at line 8, pos 2\nsyntax error near line 8, pos 2\n" + hints},
      {"tab in a quoted value", header + "begin sort act\n\"a\tb\"\nend sort\n",
       "Unexpected character \" (22) at line 8, pos 2\nsyntax error near line 8, pos 2\n" + hints},
      {"empty file", "", "syntax error near line 1, pos 1\n"},
      {"end inside a section", header + "begin init\n0 0", "syntax error near line 8, pos 4\n"},
      {"no edge section", "begin state\nx:int\nend state\n", "syntax error near line 4, pos 1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const etftest::ChildResult result = readInChild(c.text);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, c.err);
  }
  expectExit([] { etf_parse_file("/nonexistent/model.etf"); }, 1, "Unable to open file ``/nonexistent/model.etf''\n");
}

int openFiles() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

struct ReadStopped {};
[[noreturn]] void throwStop(int, const std::vector<std::string>&) { throw ReadStopped{}; }

// A program that reads many files in one process makes fatal stops throw:
// a read that stops then closes its file (and frees what it built, which the
// sanitizer run checks), so that the next read still opens and works.
TEST(EtfReader, AReadStoppedByAThrowingHandlerReleasesItsFile) {
  const std::string good = header + "begin init\n0 0 0\nend init\nbegin trans\n0/1 * * 0\nend trans\n";
  const char* const stopping[] = {
      "begin state\nstate:int\nend state\n",  // syntax error, hints
      "",                                     // parse failure
      "begin state\nend state\n",             // semantic error
      "begin state\nx:int\nend state\nbegin edge\nend edge\nbegin trans\n0/1\n0/1\n1 2\nend trans\n",
      "begin state\nx:int\nend state\nbegin edge\nend edge\nbegin map m:int\n0 1\n* 2 3\nend map\n",
  };
  const fatal_stop_handler previous = set_fatal_stop_handler(throwStop);
  const int before = openFiles();
  for (const char* text : stopping) {
    SCOPED_TRACE(text);
    EXPECT_THROW(parseText(text), ReadStopped);
    EXPECT_EQ(openFiles(), before);
  }
  set_fatal_stop_handler(previous);
  etf_model_t* model = parseText(good);
  EXPECT_EQ(etf_model_group_count(model), 1);
  etf_model_destroy(&model);
  EXPECT_EQ(model, nullptr);
}

// Damaged copies of the data files (bytes changed, dropped or repeated, lines
// swapped) either read or stop with exit code 1: never a signal or a
// sanitizer report.
TEST(EtfReader, DamagedFilesNeverCrash) {
  std::mt19937 random(1024);
  for (int round = 0; round < 48; ++round) {
    std::string text = etftest::readWhole(std::string(ETF_DATA_DIR) + "/" + dataFiles[round % 4] + ".etf");
    for (int edit = 0; edit < 1 + round % 3; ++edit) {
      std::uniform_int_distribution<std::size_t> at(0, text.size() - 1);
      const std::size_t p = at(random);
      switch (random() % 4) {
        case 0: text[p] = " */:\"#0\n9%_a\xff\0"[random() % 14]; break;
        case 1: text.erase(p, 1 + random() % 8); break;
        case 2: text.insert(p, text.substr(p, 1 + random() % 12)); break;
        case 3: std::swap(text[p], text[at(random)]); break;
      }
      if (text.empty()) text = "begin";
    }
    SCOPED_TRACE(text);
    const etftest::ChildResult result = readInChild(text);
    EXPECT_TRUE(result.exitCode == 0 || result.exitCode == 1) << result.exitCode << "\n" << result.err;
    EXPECT_EQ(result.err.find("Sanitizer"), std::string::npos);
    EXPECT_EQ(result.err.find("runtime error"), std::string::npos);
  }
}

// The expression language, reached through its own start token, over the
// state variable x and the operators * (tightest), + and ||.
etf_parse_env_t* parseExpression(const etftest::TempFile& file) {
  etf_parse_env_t* env = etf_parse_env_create();
  etf_parse_env_add_state_var(env, "x");
  etf_parse_env_add_operator(env, "+", 2);
  etf_parse_env_add_operator(env, "*", 1);
  etf_parse_env_add_operator(env, "||", 3);
  etf_parse_stream(TOKEN_EXPR, env, stream_open_input(file.path().c_str()));
  return env;
}

TEST(EtfReader, ExpressionsBindByPriority) {
  const etftest::TempFile text("expr.txt", "x + 2 * y || 3 + x");
  etf_parse_env_t* env = parseExpression(text);
  // ((x + (2 * y)) || (3 + x))
  const etf_expr_t* e = env->expr;
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->kind, ETF_EXPR_BINARY);
  EXPECT_STREQ(etf_parse_env_get_operator(env, e->index), "||");
  const etf_expr_t* sum = e->arg1;
  EXPECT_STREQ(etf_parse_env_get_operator(env, sum->index), "+");
  EXPECT_EQ(sum->arg1->kind, ETF_EXPR_STATE_VAR);
  EXPECT_STREQ(etf_parse_env_get_state_var(env, sum->arg1->index), "x");
  EXPECT_STREQ(etf_parse_env_get_operator(env, sum->arg2->index), "*");
  EXPECT_EQ(sum->arg2->arg1->kind, ETF_EXPR_NUMBER);
  EXPECT_EQ(sum->arg2->arg1->index, 2);
  EXPECT_EQ(sum->arg2->arg2->kind, ETF_EXPR_IDENT);
  EXPECT_EQ(e->arg2->arg2->kind, ETF_EXPR_STATE_VAR);

  expectExit([env] { etf_parse_env_add_operator(env, "+", 1); }, 1, "operator + already exists\n");
  expectExit([env] { etf_parse_env_add_operator(env, "-", 4); }, 1, "priority 4 is not supported\n");
  // A syntax error drops what the parser holds, and expressions may not be
  // dropped; nesting deeper than the parser's stack ends the reading.
  const etftest::TempFile broken("broken.txt", "x )");
  expectExit([&broken] { parseExpression(broken); }, 1,
             "syntax error near line 1, pos 4\nExpressions are not supposed to be destroyed.\n");
  const etftest::TempFile deep("deep.txt", std::string(200, '(') + "x");
  expectExit([&deep] { parseExpression(deep); }, 1, "stack overflow\n");
}

TEST(EtfReader, IdentifiersArePrintedToReadBack) {
  const struct {
    const char* name;
    const char* printed;
  } cases[] = {
      {"state", "\\state"}, {"x", "x"},     {"a'_1", "a'_1"},     {"_u", "\\_u"},
      {"a.b", "a\\.b"},     {"1x", "\\1x"}, {"trans2", "trans2"}, {"a b", "a\\ b"},
  };
  for (const auto& c : cases) {
    const std::filesystem::path path = etftest::tempPath("ident.txt");
    std::FILE* file = std::fopen(path.c_str(), "w");
    etf_print_ident(file, c.name);
    std::fclose(file);
    EXPECT_EQ(etftest::readWhole(path), c.printed);
    // Read back as a slot name.
    const etf_model_t* model =
        parseText("begin state\n" + etftest::readWhole(path) + ":t\nend state\nbegin edge\nend edge\n");
    EXPECT_STREQ(lts_type_get_state_name(etf_model_get_signature(model), 0), c.name);
  }
}

}  // namespace
