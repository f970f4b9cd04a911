/*
 * Reads small DVE processes from text and checks what the reader stores, what it writes back and
 * which errors it reports with their positions. Most tests wrap a process body with source_of,
 * read it into a dve_system_t, and then query the process, its transitions and the symbol table.
 * The later tests read a process or transition again in place, which must replace the old content
 * and keep the system's own transition list and channel counts in step. Objects without a parent
 * system must refuse to read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "its/divine/legacy/system/dve_system.h"
#include "tests/its/divine/DveTestUtil.h"

using namespace divine;
using dvetest::readInto;
using dvetest::readValid;

namespace {

// The text before the body is 13 characters long, so without globals the body starts at column 14;
// globals move it right by their length. The columns in the expected errors depend on this: in
// "state a, a;" the second a is at 14 + 9 = 23.
std::string source_of(const std::string& process_body, const std::string& globals = "") {
  return globals + " process P { " + process_body + " } system async;";
}

// The names of the states of P whose flag is set.
std::vector<std::string> states_where(const dve_system_t& system, bool (*flag)(const dve_process_t&, std::size_t)) {
  // Flags are asked for by the state's number within the process, while the symbol table wants the
  // global id, hence the step through get_state_gid. Names come out in the order of the local
  // numbers.
  const dve_process_t& p = *system.get_process(0);
  std::vector<std::string> names;
  for (std::size_t lid = 0; lid < p.get_state_count(); ++lid)
    if (flag(p, lid)) names.push_back(system.get_symbol_table()->get_state(p.get_state_gid(lid)).name);
  return names;
}

TEST(DveProcess, AcceptanceConditions) {
  struct Case {
    const char* clause;
    int32_t type;
    // Both need one entry per set or pair, since the loop indexes them with the same g. Kinds
    // without a second member still list empty sets there: {{}} is one empty set, not an empty
    // list.
    std::vector<std::vector<std::string>> first, second;  // per set or pair
    const char* written;
  };
  // A plain "accept" means a Buchi condition and is written back with the word buchi. In a rabin
  // or streett pair the semicolon separates the members, so "(; a, b)" has an empty first member
  // and a, b in the second.
  const Case cases[] = {
      {"accept a, c;", ACCEPT_BUCHI, {{"a", "c"}}, {{}}, "accept buchi a, c;\n"},
      {"accept genbuchi (a, b), (c);",
       ACCEPT_GENBUCHI,
       {{"a", "b"}, {"c"}},
       {{}, {}},
       "accept genbuchi (a,b)\n, (c)\n;"},
      {"accept muller (), (a);", ACCEPT_MULLER, {{}, {"a"}}, {{}, {}}, "accept muller ()\n, (a)\n;"},
      {"accept rabin (a; b), (c; );", ACCEPT_RABIN, {{"a"}, {"c"}}, {{"b"}, {}}, "accept rabin (a;b)\n, (c;)\n;"},
      {"accept streett (; a, b);", ACCEPT_STREETT, {{}}, {{"a", "b"}}, "accept streett (;a,b)\n;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clause);
    dve_system_t system;
    readValid(system, source_of(std::string("state a, b, c; init a; ") + c.clause));
    const dve_process_t& p = *system.get_process(0);
    ASSERT_EQ(p.get_accepting_type(), c.type);
    // A Buchi condition counts as a single group. ASSERT guards the loop below, which asks for
    // groups by index.
    ASSERT_EQ(p.get_accepting_group_count(), c.first.size());
    for (std::size_t g = 0; g < c.first.size(); ++g)
      for (int member : {1, 2}) {
        std::vector<std::string> names;
        for (std::size_t lid = 0; lid < p.get_state_count(); ++lid)
          if (p.get_acceptance(lid, g, member))
            names.push_back(system.get_symbol_table()->get_state(p.get_state_gid(lid)).name);
        EXPECT_EQ(names, member == 1 ? c.first[g] : c.second[g]) << "set " << g << " member " << member;
      }
    const std::string text = p.to_string();
    // The search text starts with the init line, so the clause has to follow it directly.
    EXPECT_NE(text.find(std::string("init a;\n") + c.written), std::string::npos) << text;
  }
}

TEST(DveProcess, WrittenText) {
  dve_system_t system;
  readValid(system,
            source_of("byte x = 1; const int c[2] = {1, 2}; int y[3]; state a, b; init a; accept buchi a; commit b; "
                      "assert a: x > 0; trans a -> b { effect x = 2; };"));
  // The expected text has no line for the assertion, so the assertion is checked through its count
  // afterwards.
  EXPECT_EQ(system.get_process(0)->to_string(),
            "process P {\nbyte x = 1;\nconst int c[2] = {1, 2};\nint y[3];\nstate a, b;\ninit a;\naccept buchi a;\n"
            "commit b;\ntrans\na -> b { effect x = 2; };\n}\n");
  EXPECT_EQ(system.get_process(0)->get_assertion_count(0), 1u);
}

TEST(DveProcess, StatesAndTransitions) {
  dve_system_t system;
  readValid(system, source_of("state a, b, c; init b; commit c, a; trans a -> b {}, -> c {}, c -> a {}, -> b {};"));
  const dve_process_t& p = *system.get_process(0);
  EXPECT_EQ(p.get_initial_state(), 1u);
  // The clause lists c before a, but the walk follows the local numbers, so a comes first.
  EXPECT_EQ(states_where(system, [](const dve_process_t& p, std::size_t s) { return p.get_commited(s); }),
            (std::vector<std::string>{"a", "c"}));
  // An omitted source state is that of the transition before.
  const char* const sources[] = {"a", "a", "c", "c"};
  const char* const targets[] = {"b", "c", "a", "b"};
  ASSERT_EQ(p.get_trans_count(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_STREQ(p.get_transition(i)->get_state1_name(), sources[i]);
    EXPECT_STREQ(p.get_transition(i)->get_state2_name(), targets[i]);
    // The system and the process hand out the same transition object, not copies. The indices
    // agree because P is the only process.
    EXPECT_EQ(system.get_transition(i), p.get_transition(i));
    EXPECT_EQ(p.get_transition(i)->get_gid(), i);
  }
}

TEST(DveProcess, RedeclaredStateWarnsAndIsKeptOnce) {
  dve_system_t system;
  const dvetest::ReadResult r = readInto(system, source_of("state a, a; init a;"));
  // The repeated name is just a warning: reading still returns 0, and the "Error in a syntax" line
  // is absent.
  EXPECT_EQ(r.id, 0);
  EXPECT_EQ(r.err, "1:23-1:24  Redeclaration of symbol a\n");
  EXPECT_EQ(system.get_process(0)->get_state_count(), 1u);
}

// Names of states resolve among the process's states only, never to one of
// its variables.
TEST(DveProcess, StateNamesAreNeverVariables) {
  const std::string syntax = "Error in a syntax of DVE source\n";
  struct Case {
    const char* body;
    std::string err;
  };
  // v exists in each case, but as a variable, so a lookup across all symbols would find it and
  // miss the error. For "init v" the name is at column 36, 22 characters after the body's start at
  // 14.
  const Case cases[] = {
      {"byte v; state a; init v;", "1:36-1:37 Initial state v is not any of declared states\n"},
      {"byte v; state a; init a; commit v;", "1:46-1:47 Commited state v is not any of declared states\n"},
      {"byte v; state a; init a; accept v;", "1:46-1:47 Accepting state v is not any of declared states\n"},
      {"byte v; state a; init a; assert v: 1;", "1:46-1:48 State v not declared\n"},
      {"byte v; state a; init a; trans v -> a {};", "1:45-1:54 First state not declared\n"},
      {"byte v; state a; init a; trans a -> v {};", "1:45-1:54 Second state not declared\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    dve_system_t system;
    const dvetest::ReadResult r = readInto(system, source_of(c.body));
    EXPECT_EQ(r.id, 1);
    EXPECT_EQ(r.err, c.err + syntax);
  }
}

TEST(DveProcess, EffectsAndSynchronisations) {
  const std::string syntax = "Error in a syntax of DVE source\n";
  struct Case {
    const char* globals;
    const char* transition;
    std::string err;  // empty: accepted
  };
  // Globals shift the positions: "effect k = 1" is reported at column 79 without globals, and the
  // same place with the 17 characters of "const byte g = 1;" in front is column 96. The first case
  // shows that one effect list may write both a global and a local variable.
  const Case cases[] = {
      {"byte g;", "s -> s { effect g = 1, l = 2; }", ""},
      {"const byte g = 1;", "s -> s { effect g = 1; }", "1:96-1:101 g is a constant\n"},
      // Constants have no place in the state, local ones neither.
      {"", "s -> s { effect k = 1; }", "1:79-1:84 k is a constant\n"},
      {"", "s -> s { effect 3 = l; }",
       "1:79-1:84 Argument on the left side is not a l-value. Only form <id> = <expr> is allowed\n"},
      {"channel c;", "s -> s { sync c?3; }", "1:87-1:90 3 is not an l-value\n"},
      {"channel c;", "s -> s { sync c?k; }", "1:87-1:90 k is not an l-value\n"},
      {"channel {byte, int} c[0];", "s -> s { sync c!1; }",
       "1:102-1:105 Channel c requires exactly 2 values to transmit simultaneously (only 1 values given).\n"},
      {"", "s -> s { sync c!1; }", "1:77-1:80 You have not declared channel c\n"},
      {"byte c;", "s -> s { sync c!1; }", "1:84-1:87 c is not a channel\n"},
      {"", "s => { a: 1 }", "1:63-1:76 Probabilistic transition in system, which is not probalistic\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.transition);
    dve_system_t system;
    const dvetest::ReadResult r = readInto(
        system,
        source_of(std::string("byte l; const byte k = 1; state s; init s; trans ") + c.transition + ";", c.globals));
    // A refused transition makes the whole reading fail, so the closing syntax line follows its
    // error.
    EXPECT_EQ(r.err, c.err.empty() ? "" : c.err + syntax);
    EXPECT_EQ(r.id, c.err.empty() ? 0 : 1);
  }
}

TEST(DveProcess, SynchronisationKindsAndGlobalWriteMasks) {
  dve_system_t system;
  readValid(system,
            "byte g, h; channel {byte} b[2]; channel {byte} d[0]; channel u;\n"
            "process P { byte l; state s; init s; trans\n"
            "  s -> s { sync b!1; effect h = 1, l = 2; }, s -> s { sync b?l; },\n"
            "  s -> s { sync d!g; }, s -> s { sync d?g; effect g = 2; }, s -> s { sync u!; }, s -> s {}; }\n"
            "system async;");
  const dve_process_t& p = *system.get_process(0);
  // The size of the channel's buffer decides the kind: b has 2 slots and gives the buffer kinds,
  // while d with size 0 and the untyped u give the plain ones.
  const int32_t kinds[] = {SYNC_EXCLAIM_BUFFER, SYNC_ASK_BUFFER, SYNC_EXCLAIM, SYNC_ASK, SYNC_EXCLAIM, SYNC_NO_SYNC};
  // Bit 0 stands for g and bit 1 for h. Writing h sets {false, true}; the local l has no bit, and
  // sending g over d merely reads it, so nothing is set there.
  const std::vector<bool> masks[] = {{false, true}, {false, false}, {false, false},
                                     {true, false}, {false, false}, {false, false}};
  // The fifth transition gets 1 because it is the second SYNC_EXCLAIM of the process, even though
  // it uses u and the third uses d. The buffered send on b is not counted with them.
  const std::size_t partial_ids[] = {0, 0, 0, 0, 1, 0};
  for (std::size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const dve_transition_t& t = *p.get_transition(i);
    EXPECT_EQ(t.get_sync_mode(), kinds[i]);
    EXPECT_EQ(t.get_partial_id(), partial_ids[i]);
    // Two globals give two bits; the three channels add none. ASSERT keeps the bit reads below
    // within the mask.
    ASSERT_EQ(t.get_glob_mask().get_bits(), 2u);
    EXPECT_EQ((std::vector<bool>{t.get_glob_mask().get_bit(0), t.get_glob_mask().get_bit(1)}), masks[i]);
  }
  // Channel 1 is d, with one sender and one receiver. Channel 0 is b, whose buffered send does not
  // enter the send count, so it stays 0.
  EXPECT_EQ(system.get_send_count(1), 1u);
  EXPECT_EQ(system.get_receive_count(1), 1u);
  EXPECT_EQ(system.get_send_count(0), 0u);
  // An untyped channel carries as many values as its first use.
  EXPECT_EQ(system.get_symbol_table()->get_channel(2).channel_item_count, 0);

  dve_system_t no_globals;
  readValid(no_globals, source_of("byte l; state s; init s; trans s -> s { effect l = 1; };"));
  // An effect on a local variable does not make the mask grow: with no globals it has zero bits.
  EXPECT_EQ(no_globals.get_transition(0)->get_glob_mask().get_bits(), 0u);
}

TEST(DveProcess, TransitionText) {
  struct Case {
    const char* transition;
    const char* written;
  };
  // Guards and expressions are written without spaces around their operators, but an effect keeps
  // them around its "=". The last case is long enough for the second effect to go on a new line,
  // indented by five spaces.
  const Case cases[] = {
      {"s -> t {}", "s -> t { }"},
      {"s -> t { guard x > 1; sync c!; }", "s -> t { guard x>1; sync c!; }"},
      {"s -> t { sync e?{x, y}; effect x = 1; }", "s -> t { sync e?{x, y}; effect x = 1; }"},
      {"s -> t { effect x = 100000 + 200000 + 300000 + 400000, y = 100000 + 200000 + 300000 + 400000; }",
       "s -> t { effect x = 100000+200000+300000+400000, \n     y = 100000+200000+300000+400000; }"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.transition);
    dve_system_t system;
    readValid(system, source_of(std::string("int x, y; state s, t; init s; trans ") + c.transition + ";",
                                "channel c; channel {int, int} e[0];"));
    EXPECT_EQ(system.get_transition(0)->to_string(), c.written);
  }
}

// Re-reading a transition replaces everything it held.
TEST(DveProcess, RereadTransitionReplacesGuardSynchronisationMaskAndEffects) {
  dve_system_t system;
  readValid(system, source_of("byte q; state s, t; init s; trans s -> t { guard g > 0; sync c!g; effect g = 1; };",
                              "byte g; channel c;"));
  // The reference stays in use across the reading below, which changes this same object in place.
  // The mask is checked first so that its cleared bit afterwards means something.
  dve_transition_t& t = *system.get_transition(0);
  ASSERT_EQ(t.get_glob_mask().get_bits(), 1u);
  EXPECT_EQ(t.read_string("t -> s { effect q = 2; }", 0), 0);
  EXPECT_EQ(t.get_guard(), nullptr);
  EXPECT_EQ(t.get_sync_mode(), SYNC_NO_SYNC);
  EXPECT_EQ(t.get_sync_expr_list_size(), 0u);
  EXPECT_EQ(t.get_effect_count(), 1u);
  // q is local, so the bit that the old effect on g had set must be gone.
  EXPECT_FALSE(t.get_glob_mask().get_bit(0));
  EXPECT_EQ(t.to_string(), "t -> s { effect q = 2; }");
  // A transition read alone is not added to its process.
  EXPECT_EQ(system.get_process(0)->get_trans_count(), 1u);
}

TEST(DveProcess, RereadProcessReplacesItsContent) {
  dve_system_t system;
  readValid(system, source_of("byte x; state s, t; init t; commit s; trans s -> t {};"));
  dve_process_t& p = *system.get_process(0);
  {
    dvetest::StderrCapture capture;
    // The name is refused even though p itself holds it, which is why the successful reading below
    // uses the new name R. The block ends this capture before another one is started.
    EXPECT_EQ(p.read_string("process P { state s; init s; }"), 1);
    EXPECT_EQ(capture.str(), "1:1-1:10 Process of name P is already declared\n");
  }
  EXPECT_EQ(p.read_string("process R { byte y; state u; init u; accept u; }"), 0);
  // The commit clause and the transitions of the old text are gone, and with no transitions the
  // "trans" line is left out as well.
  EXPECT_EQ(p.to_string(), "process R {\nbyte y;\nstate u;\ninit u;\naccept buchi u;\n}\n");
  EXPECT_EQ(p.get_trans_count(), 0u);
  dvetest::StderrCapture capture;
  // One call reads one process: the error is placed at column 32, where the second "process"
  // begins.
  EXPECT_EQ(p.read_string("process S { state u; init u; } process T { state v; init v; }"), 1);
  EXPECT_EQ(capture.str(), "1:32-1:39  syntax error\nParsing interrupted.\n");
}

}  // namespace

namespace {

// The system's list of transitions follows a process read again.
TEST(DveProcess, RereadProcessUpdatesTheSystemTransitions) {
  dve_system_t system;
  readValid(system,
            "channel c; process P { state s; init s; trans s -> s { sync c!; }, s -> s {}; }\n"
            "process Q { state u; init u; trans u -> u {}; } system async;");
  ASSERT_EQ(system.get_trans_count(), 3u);
  ASSERT_EQ(system.get_process(0)->read_string("process R { state v; init v; trans v -> v { sync c?; }; }"), 0);
  // The old process held two transitions and the new one holds one, so with Q's the total drops
  // from 3 to 2.
  ASSERT_EQ(system.get_trans_count(), 2u);
  EXPECT_EQ(system.get_transition(0), system.get_process(0)->get_transition(0));
  // Q was not read again, yet its transition moves from index 2 to 1 and its gid has to follow.
  EXPECT_EQ(system.get_transition(1)->get_gid(), 1u);
  // The old text sent on c and the new one receives on it, so the old send must be taken out of
  // the count and the receive added.
  EXPECT_EQ(system.get_send_count(0), 0u);
  EXPECT_EQ(system.get_receive_count(0), 1u);
}

TEST(DveProcess, ReadingWithoutASystemIsRefused) {
  // Default-constructed objects have no parent system. Both calls must return 1 with one message
  // each, and the shared capture checks their order too.
  dve_process_t process;
  dve_transition_t transition;
  dvetest::StderrCapture capture;
  EXPECT_EQ(process.read_string("process P { state s; init s; }"), 1);
  EXPECT_EQ(transition.read_string("s -> s {}", 0), 1);
  EXPECT_EQ(capture.str(),
            "Unexpected error: reading a process needs a parent DVE system\n"
            "Unexpected error: reading a transition needs a parent DVE system\n");
}

}  // namespace
