/*
 * Exercises the containers behind an ETF model, then the model's types and values, and last the
 * derivation of transitions from maps of signs. Groups, maps and sets share one pattern of use:
 * add entries, reset the cursor, then call next until it returns 0. Models are built by hand
 * through the signature, the type tables and the map arrays, without reading a file. The derived
 * model is compared as a whole through the text dump, and messages are compared by capturing
 * standard error.
 */
#include "its/etf/etf-model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "its/etf/lts-type.h"
#include "its/etf/runtime.h"
#include "its/etf/stringindex.h"
#include "tests/its/etf/EtfDump.h"

namespace {

using Vector = std::vector<int>;

// Adding returns the transition's index, and adding an equal one again returns the index it
// already has. The walk then gives the three distinct transitions in the order of their first
// insertion.
TEST(EtfModel, GroupsKeepDistinctTransitionsInInsertionOrder) {
  etf_relation_t* group = etf_relation_create(3, 2);
  const Vector a_src{1, 0, 2}, a_dst{2, 0, 2}, b_src{0, 3, 1}, b_dst{0, 1, 1}, labels{4, 5}, other{4, 6};
  EXPECT_EQ(etf_relation_add(group, a_src.data(), a_dst.data(), labels.data()), 0);
  EXPECT_EQ(etf_relation_add(group, b_src.data(), b_dst.data(), labels.data()), 1);
  // The same source, target and labels as the first call, hence index 0 again and a count that
  // stays at 3 in the end.
  EXPECT_EQ(etf_relation_add(group, a_src.data(), a_dst.data(), labels.data()), 0);
  // Transitions that differ only in their labels are distinct.
  EXPECT_EQ(etf_relation_add(group, a_src.data(), a_dst.data(), other.data()), 2);
  EXPECT_EQ(etf_relation_count(group), 3);
  Vector src(3), dst(3), lab(2);
  etf_relation_reset(group);
  ASSERT_EQ(etf_relation_next(group, src.data(), dst.data(), lab.data()), 1);
  EXPECT_EQ(src, a_src);
  EXPECT_EQ(dst, a_dst);
  ASSERT_EQ(etf_relation_next(group, src.data(), dst.data(), lab.data()), 1);
  EXPECT_EQ(src, b_src);
  EXPECT_EQ(lab, labels);
  ASSERT_EQ(etf_relation_next(group, src.data(), dst.data(), lab.data()), 1);
  EXPECT_EQ(lab, other);
  // At the end of the walk next returns 0 instead of starting over.
  EXPECT_EQ(etf_relation_next(group, src.data(), dst.data(), lab.data()), 0);
  // Width 2N + E = 8: seven internal nodes in the tree database.
  ::testing::internal::CaptureStderr();
  etf_relation_print_info(group);
  const std::string info = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(info.begin(), info.end(), '\n'), 7);
  // Destroying takes the address of the pointer and sets it to null.
  etf_relation_destroy(&group);
  EXPECT_EQ(group, nullptr);
}

// Adding a pattern again replaces its value but keeps its place: p is first with 10, is set to 12
// after q was added, and still comes out first.
TEST(EtfModel, MapsKeepTheLastValueOfAPattern) {
  for (int width : {1, 3}) {
    etf_map_t* map = etf_map_create(width);
    // The all-zero pattern is a key of its own here. It matches no other entry, so the count is 2.
    const Vector p(width, 2), q(width, 0);
    etf_map_add(map, p.data(), 10);
    etf_map_add(map, q.data(), 11);
    etf_map_add(map, p.data(), 12);
    EXPECT_EQ(etf_map_count(map), 2);
    Vector pattern(width);
    int value = 0;
    etf_map_reset(map);
    ASSERT_EQ(etf_map_next(map, pattern.data(), &value), 1);
    EXPECT_EQ(pattern, p);
    EXPECT_EQ(value, 12);
    ASSERT_EQ(etf_map_next(map, pattern.data(), &value), 1);
    EXPECT_EQ(value, 11);
    EXPECT_EQ(etf_map_next(map, pattern.data(), &value), 0);
    etf_map_destroy(&map);
    EXPECT_EQ(map, nullptr);
  }
  // Sets number their vectors as groups do: a repeated vector returns its old index and is not
  // counted twice.
  etf_set_t* set = etf_set_create(2);
  const Vector a{1, 2}, b{2, 1};
  EXPECT_EQ(etf_set_add(set, a.data()), 0);
  EXPECT_EQ(etf_set_add(set, b.data()), 1);
  EXPECT_EQ(etf_set_add(set, a.data()), 0);
  Vector v(2);
  etf_set_reset(set);
  EXPECT_EQ(etf_set_next(set, v.data()), 1);
  EXPECT_EQ(etf_set_next(set, v.data()), 1);
  // The second call to next has overwritten v, so this checks the second vector.
  EXPECT_EQ(v, b);
  EXPECT_EQ(etf_set_next(set, v.data()), 0);
  EXPECT_EQ(etf_set_count(set), 2);
  etf_set_destroy(&set);
  EXPECT_EQ(set, nullptr);
}

// Types are numbered in order of creation, and adding a known name returns its number. Lookups
// outside the tables give an empty answer and not a failure.
TEST(EtfModel, TypesAndValues) {
  etf_model_t* model = etf_model_create();
  EXPECT_EQ(etf_model_add_type(model, "int"), 0);
  EXPECT_EQ(etf_model_add_type(model, "pc"), 1);
  EXPECT_EQ(etf_model_add_type(model, "int"), 0);
  EXPECT_EQ(lts_type_get_type_count(etf_model_get_signature(model)), 2);
  // Values go straight into the string index of the type, whose numbering starts at 0; the model's
  // count and lookup read the same table.
  si_put_chunk(model->type_values[1], "idle", 4);
  EXPECT_EQ(etf_model_value_count(model, 1), 1);
  const chunk_t idle = etf_model_get_value(model, 1, 0);
  EXPECT_EQ(std::string(idle.data, idle.len), "idle");
  // In turn: one past the single value of type 1, a negative type, and a type number that was not
  // handed out. Each gives a chunk with null data.
  for (const auto& [type, value] : {std::pair{1, 1}, std::pair{-1, 0}, std::pair{7, 0}}) {
    EXPECT_EQ(etf_model_get_value(model, type, value).data, nullptr);
  }
  EXPECT_EQ(etf_model_value_count(model, 7), 0);
  int init = 0;
  ::testing::internal::CaptureStderr();
  // Without an initial state the call returns 0 and reports it, but does not end the process.
  EXPECT_EQ(etf_model_get_initial_state(model, &init), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "model has no initial state\n");
}

// Two slots x (values 0..3) and y (values 0..1); the map of x gives the sign
// of its change for patterns over y.
TEST(EtfModel, SignMapsBecomeTransitionGroups) {
  etf_model_t* model = etf_model_create();
  lts_type_t* sig = etf_model_get_signature(model);
  lts_type_set_state_length(sig, 2);
  const char* names[] = {"x", "y"};
  const int counts[] = {4, 2};
  // Each slot gets a type of the same name, filled with the digits from 0 on, so a value's index
  // equals the number it spells. The length 1 passed for each text holds because the counts stay
  // below 10.
  for (int i = 0; i < 2; ++i) {
    lts_type_set_state_name(sig, i, names[i]);
    const int type = etf_model_add_type(model, names[i]);
    lts_type_set_state_typeno(sig, i, type);
    for (int v = 0; v < counts[i]; ++v) si_put_chunk(model->type_values[type], std::to_string(v).c_str(), 1);
  }
  const int sign = etf_model_add_type(model, "sign");
  // The order matters: the map entries below store the indexes 0 for "-", 1 for "0" and 2 for "+".
  for (const char* s : {"-", "0", "+"}) si_put_chunk(model->type_values[sign], s, 1);
  // x grows while y is 1 and shrinks while y is 0; y stays.
  etf_map_t* dx = etf_map_create(2);
  // Patterns are stored shifted by one with 0 for any value, so {0, 2} is "any x, y = 1" and {0,
  // 1} is "any x, y = 0".
  const Vector up{0, 2}, down{0, 1};
  etf_map_add(dx, up.data(), 2);
  etf_map_add(dx, down.data(), 0);
  etf_map_t* dy = etf_map_create(2);
  const Vector any{0, 0};
  etf_map_add(dy, any.data(), 1);
  const char* labels[] = {"dxdt", "dydt"};
  etf_map_t* maps[] = {dx, dy};
  for (int i = 0; i < 2; ++i) {
    // Makes room for index i in the model's map arrays, so it has to come before the writes to
    // them. The count is kept by hand, and the derivation expects one map for each slot.
    array_manager_ensure(model->map_manager, i);
    model->maps[i] = maps[i];
    model->label_names[i] = const_cast<char*>(labels[i]);
    model->map_count++;
  }
  ::testing::internal::CaptureStderr();
  // The six transitions come from two entries. "+" gives the steps 0/1 and 1/2 of x under both y =
  // 1 and y = 0, four in all; "-" gives 1/0 and 2/1 under y = 0. The edge label tells the
  // directions apart, 0 for "x+" and 1 for "x-".
  etf_model_load_sign_transitions(model);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "var 0 is x with 4 values\nvar 1 is y with 2 values\n");
  // One group, for x only: y has sign "0" everywhere. A pattern slot k stands
  // for the values P[k] and P[k] - 1, and x moves from the values 0 to count
  // - 2 (shifted by one as stored), so "+" at y = 1 also fires at y = 0 and
  // never from x = 2.
  EXPECT_EQ(etftest::dumpModel(model),
            "state length 2\n"
            "  slot 0 x : x\n"
            "  slot 1 y : y\n"
            "edge labels 1\n"
            "  label 0 <none> : action\n"
            "state labels 0\n"
            "no init\n"
            "group 0, 6 transitions\n"
            "  0/1 1/1 | 0\n"
            "  1/2 1/1 | 0\n"
            "  0/1 0/0 | 0\n"
            "  1/2 0/0 | 0\n"
            "  1/0 0/0 | 1\n"
            "  2/1 0/0 | 1\n"
            "map 0 dxdt : <none>, 2 entries\n"
            "  * 1 -> 2\n"
            "  * 0 -> 0\n"
            "map 1 dydt : <none>, 1 entries\n"
            "  * * -> 1\n"
            "type 0 x: \"0\" \"1\" \"2\" \"3\"\n"
            "type 1 y: \"0\" \"1\"\n"
            "type 2 sign: \"-\" \"0\" \"+\"\n"
            "type 3 action: \"x+\" \"x-\"\n");
}

// The single slot has no map, its type has no values and there is no type named sign. All three
// are reported in one run, so the first message does not stop the derivation, and no group is
// added.
TEST(EtfModel, SignDerivationReportsWhatItCannotUse) {
  etf_model_t* model = etf_model_create();
  lts_type_t* sig = etf_model_get_signature(model);
  lts_type_set_state_length(sig, 1);
  lts_type_set_state_name(sig, 0, "x");
  lts_type_set_state_typeno(sig, 0, etf_model_add_type(model, "int"));
  ::testing::internal::CaptureStderr();
  etf_model_load_sign_transitions(model);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "inconsistent map count\nvar 0 is x with 0 values\nmodel does not define sign type\n");
  EXPECT_EQ(etf_model_group_count(model), 0);
}

}  // namespace
