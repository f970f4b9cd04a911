/*
 * Exercises growable arrays managed as a group, the allocation helpers, the code table lookup and
 * the calls that end the process. The array tests run in the test process and release what they
 * allocate. Fatal calls are handed over as function bodies whose exit code and stderr are compared
 * afterwards. Their messages differ by form, and the expected strings keep those differences.
 */
#include "its/etf/runtime.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "ddd/AddressSanitizer.h"
#include "tests/its/etf/ChildProcess.h"

// Allocation failures must reach our fatal path, so under AddressSanitizer an
// impossible allocation answers null instead of stopping in the sanitizer.
#if QV_ADDRESS_SANITIZER
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
#endif

namespace {

using etftest::expectExit;

TEST(ArrayManager, GrowsEveryRegisteredArrayTogetherWithZeroedElements) {
  array_manager_t* manager = array_manager_create(8);
  // The manager is given the address of each pointer, because growing may move an array and the
  // caller's pointer must follow. The two element sizes differ, so each array has to be scaled by
  // its own.
  int* small = nullptr;
  long long* wide = nullptr;
  array_manager_add(manager, &small);
  array_manager_add(manager, &wide);
  EXPECT_EQ(array_manager_size(manager), 8);
  small[7] = 7;
  wide[7] = 70;

  // The argument is an index that must become valid, not a size: with 8 elements index 8 is one
  // too far, so another block of 8 is added.
  array_manager_ensure(manager, 8);
  EXPECT_EQ(array_manager_size(manager), 16);
  // Beyond ten blocks the block size doubles: 16 * ((100 + 16) / 16).
  array_manager_ensure(manager, 100);
  EXPECT_EQ(array_manager_size(manager), 112);
  // A smaller request never shrinks the arrays.
  array_manager_ensure(manager, 50);
  EXPECT_EQ(array_manager_size(manager), 112);

  EXPECT_EQ(small[7], 7);
  EXPECT_EQ(wide[7], 70);
  for (int i = 8; i < 112; ++i) {
    ASSERT_EQ(small[i], 0) << i;
    ASSERT_EQ(wide[i], 0) << i;
  }
  // Destroying the manager clears its pointer but leaves the arrays to the caller, who still reads
  // and releases them.
  array_manager_destroy(&manager);
  EXPECT_EQ(manager, nullptr);
  rt_release(small);
  rt_release(wide);
}

TEST(ArrayManager, RegistersMoreThanSixteenArrays) {
  array_manager_t* manager = array_manager_create(4);
  int* arrays[17] = {};
  for (int*& a : arrays) array_manager_add(manager, &a);
  array_manager_ensure(manager, 9);
  for (int* a : arrays) EXPECT_EQ(a[9], 0);
  // Capacity counts registration slots, not elements; the seventeenth array pushes it to 32.
  EXPECT_EQ(manager->capacity, 32);
  // The arrays go before the manager here and after it in the previous test, so destroying the
  // manager must not touch them.
  for (int* a : arrays) rt_release(a);
  array_manager_destroy(&manager);
}

TEST(Runtime, AllocationAndCodeTables) {
  EXPECT_EQ(rt_alloc(0), nullptr);
  EXPECT_EQ(rt_strdup(nullptr), nullptr);
  char* copy = rt_strdup("etf");
  EXPECT_STREQ(copy, "etf");
  rt_release(copy);
  auto* zeros = static_cast<unsigned char*>(rt_alloc_zeroed(64));
  for (int i = 0; i < 64; ++i) EXPECT_EQ(zeros[i], 0);
  rt_release(zeros);

  // The entry with the null name ends the table. "none" occurs twice and the first match wins,
  // giving 0 rather than 2; an unlisted name gives -1.
  const rt_code_t codes[] = {{"none", 0}, {"diff32", 1}, {"none", 2}, {nullptr, 0}};
  EXPECT_EQ(rt_lookup_code(codes, "diff32"), 1);
  EXPECT_EQ(rt_lookup_code(codes, "none"), 0);
  EXPECT_EQ(rt_lookup_code(codes, "gzip"), -1);
}

TEST(Runtime, FatalFormsEndWithExitCodeOne) {
  // rt_fail adds the exit notice straight after the message, rt_abort adds just a newline, and
  // rt_exit prints nothing and passes on its own code.
  expectExit([] { rt_fail("broken"); }, 1, "brokenexit with FAILURE instead of 0\n");
  expectExit([] { rt_abort("broken"); }, 1, "broken\n");
  expectExit([] { rt_exit(3); }, 3, "");
  // The abort hook runs before the process ends and learns the form.
  expectExit(
      [] {
        // The hook is set inside the body that dies, so it does not stay installed for other
        // tests.
        runtime_abort_hook = [](const char*, int, int zero, int form) {
          std::fprintf(stderr, "hook %d %d|", zero, form);
        };
        rt_abort("stop");
      },
      1, "hook 0 1|stop\n");
}

// AddressSanitizer may note the failed allocation first: the message must end
// the output.
TEST(Runtime, AllocationFailuresAreFatal) {
  const struct {
    std::function<void()> body;
    std::string err;
  } cases[] = {
      {[] { rt_alloc(SIZE_MAX); }, "out of memory trying to get 18446744073709551615exit with FAILURE instead of 0\n"},
      {[] { rt_resize(nullptr, SIZE_MAX); },
       "out of memory trying to resize to 18446744073709551615exit with FAILURE instead of 0\n"},
      {[] {
         // The product of the two factors is far beyond the range of int, so the message reports
         // the factors themselves.
         void* array = nullptr;
         array_resize(&array, 0, INT_MAX, INT_MAX);
       },
       "realloc from 0 to 2147483647 * 2147483647 failedexit with FAILURE instead of 0\n"},
  };
  for (const auto& c : cases) {
    // Uses runInChild directly so that the message can be matched as a suffix.
    const etftest::ChildResult result = etftest::runInChild(c.body);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.err, ::testing::EndsWith(c.err));
  }
}

}  // namespace
