/*
 * Sends lists of diagrams through their text form and back, and feeds the loader damaged text. The
 * text starts with the number of nodes, then defines each node under an index, sons before the
 * nodes that use them, and closes with one index per saved diagram. The length of the list passed
 * to the loader tells how many of those indices it reads. A failed load throws std::runtime_error
 * and leaves the list as it was.
 */
#include "ddd/DDDSave.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ddd/DDD.h"

namespace {

std::string saved(const std::vector<DDD>& list) {
  std::ostringstream os;
  save_ddd_list(os, list);
  return os.str();
}

std::vector<DDD> loaded(const std::string& text, std::size_t count) {
  std::vector<DDD> list(count);
  std::istringstream is(text);
  load_ddd_list(is, list);
  return list;
}

TEST(DDDSaveTest, SavedTextForms) {
  // The text 1[ 5 1 0 ] is node 1 on variable 5, with value 1 leading to node 0; the 1 after Saved
  // names it as the diagram.
  EXPECT_EQ(saved({DDD(GDDD(5, 1, GDDD::one))}), "2\n0 one\n1[ 5 1 0 ]\n\nSaved: 1\n");
  EXPECT_EQ(saved({}), "0\n\nSaved:\n");
  const DDD d(GDDD(2, {{-3, GDDD(1, 0, 1, GDDD::one)}, {4, GDDD::top}}));
  // The diagram d is listed twice, but its node 3 is written once and its index repeated. Null is
  // written as a node too, here 4.
  EXPECT_EQ(saved({d, DDD(GDDD::null), d}),
            "5\n0 one\n1[ 1 0 0 1 0 ]\n2 top\n3[ 2 -3 1 4 2 ]\n4 null\n\nSaved: 3 4 3\n");
}

TEST(DDDSaveTest, LoadRoundTripRestoresEqualDDDs) {
  const DDD shared(GDDD(1, -32768, GDDD::one));
  const std::vector<DDD> list{DDD(GDDD(3, {{0, GDDD(2, 32767, shared)}, {1, shared}})),
                              DDD(GDDD::one),
                              shared,
                              DDD(GDDD::top),
                              DDD(GDDD::null),
                              shared};
  const std::string text = saved(list);
  const std::vector<DDD> back = loaded(text, list.size());
  for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(back[i], list[i]) << i;
  // Equal lists are saved under the same numbering, so a second save reproduces the text.
  EXPECT_EQ(saved(back), text);
}

TEST(DDDSaveTest, LoadRoundTripOfRandomDDDs) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> value(-3, 3);
  std::vector<DDD> list;
  for (int n = 0; n < 20; ++n) {
    GDDD d = GDDD::null;
    // Runs n % 7 + 1 times, so each diagram is built from 1 to 7 paths, before duplicates merge,
    // and none is empty.
    for (int paths = n % 7; paths >= 0; --paths) {
      GDDD path = GDDD::one;
      for (int var = 0; var < 4; ++var) path = GDDD(var, static_cast<DDD::val_t>(value(rng)), path);
      d = d + path;
    }
    list.emplace_back(d);
  }
  const std::vector<DDD> back = loaded(saved(list), list.size());
  for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(back[i], list[i]) << i;
}

TEST(DDDSaveTest, LoadingFewerDDDsThanSavedReadsTheFirstOnes) {
  // The list has room for one diagram, so index 2 is read and index 1 is ignored.
  EXPECT_EQ(loaded("3\n0 one\n1[ 5 1 0 ]\n2 top\n\nSaved: 2 1\n", 1)[0], GDDD::top);
}

TEST(DDDSaveTest, MalformedTextIsRejectedAndLeavesTheListUnchanged) {
  struct Case {
    const char* what;
    std::string text;
  };
  // Every value of the value type: one arc more than a node holds.
  std::string fullNode = "2\n0 one\n1[ 5";
  for (int v = -32768; v <= 32767; ++v) fullNode += " " + std::to_string(v) + " 0";
  // make_node answers 65536 arcs with std::length_error, which is not a std::runtime_error, so the
  // loader has to turn this case into its own kind of error.
  fullNode += " ]\n\nSaved: 1\n";
  const Case cases[] = {
      {"empty text", ""},
      {"negative count", "-1\n\nSaved: 0\n"},
      {"count not a number", "two\n0 one\n\nSaved: 0\n"},
      {"fewer node lines than the count", "2\n0 one\n\nSaved: 0\n"},
      {"node index at the count", "2\n0 one\n2[ 5 1 0 ]\n\nSaved: 1\n"},
      {"node index far beyond the count", "2\n0 one\n4294967298[ 5 1 0 ]\n\nSaved: 1\n"},
      {"node defined twice", "2\n0 one\n0 top\n\nSaved: 0\n"},
      {"unknown node word", "1\n0 zero\n\nSaved: 0\n"},
      {"son not yet defined", "2\n1[ 5 1 0 ]\n0 one\n\nSaved: 1\n"},
      {"son index at the count", "2\n0 one\n1[ 5 1 2 ]\n\nSaved: 1\n"},
      {"negative son index", "2\n0 one\n1[ 5 1 -1 ]\n\nSaved: 1\n"},
      {"arc to the empty set", "2\n0 null\n1[ 5 1 0 ]\n\nSaved: 1\n"},
      {"values not increasing", "2\n0 one\n1[ 5 2 0 1 0 ]\n\nSaved: 1\n"},
      {"repeated value", "2\n0 one\n1[ 5 1 0 1 0 ]\n\nSaved: 1\n"},
      {"value above the value type", "2\n0 one\n1[ 5 32768 0 ]\n\nSaved: 1\n"},
      {"value below the value type", "2\n0 one\n1[ 5 -32769 0 ]\n\nSaved: 1\n"},
      {"value not a number", "2\n0 one\n1[ 5 1x 0 ]\n\nSaved: 1\n"},
      {"variable not a number", "2\n0 one\n1[ v 1 0 ]\n\nSaved: 1\n"},
      {"missing closing bracket", "2\n0 one\n1[ 5 1 0\n\nSaved: 1\n"},
      {"missing son index", "2\n0 one\n1[ 5 1 ]\n\nSaved: 1\n"},
      {"missing Saved label", "1\n0 one\n\n0\n"},
      {"saved index at the count", "1\n0 one\n\nSaved: 1\n"},
      {"fewer saved indices than elements", "1\n0 one\n\nSaved:\n"},
      {"saved index not a number", "1\n0 one\n\nSaved: x\n"},
      {"65536 arcs", fullNode},
  };
  const DDD original(GDDD(9, 4, GDDD::one));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The text has to be read and checked as a whole before the list is written; writing along the
    // way would lose the original when a late index fails.
    std::vector<DDD> list{original};
    std::istringstream is(c.text);
    EXPECT_THROW(load_ddd_list(is, list), std::runtime_error);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], original);
  }
}

}  // namespace
