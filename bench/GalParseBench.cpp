// Reading GAL files whose expressions are long or deep: flat sums, products
// and conjunctions of n terms, n nested parentheses or array indexes, and a
// chain of n subtractions. Reading should take time linear in n (up to a
// logarithm); these figures show it. Then whole generated models (many short
// declarations and transitions), read as the reach program reads them.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ddd/FatalStop.h"
#include "ddd/LargeStack.h"
#include "its/gal/GAL.h"
#include "its/gal/parser/GALLoader.h"
#include "support/GalModels.h"
#include "support/KanbanGal.h"

namespace {

std::string repeat(const std::string& text, int n) {
  std::string out;
  out.reserve(text.size() * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

// n integer variables v0 .. v(n-1), all 0.
std::string variables(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += "int v" + std::to_string(i) + " = 0; ";
  return out;
}

// "v(n-1) op ... op v0": the terms come in the reverse of their variables'
// order, so each new term moves every position of the expression built so far.
std::string overVariables(int n, const std::string& op, const std::string& suffix) {
  std::string out;
  for (int i = n - 1; i >= 0; --i) {
    out += 'v';
    out += std::to_string(i);
    out += suffix;
    if (i != 0) out += op;
  }
  return out;
}

std::string model(const std::string& declarations, const std::string& guard, const std::string& body) {
  return "gal M {\n" + declarations + "\ntransition t [" + guard + "] {\n" + body + "\n}\n}\n";
}

using Generator = std::string (*)(int);

const struct Shape {
  const char* name;
  Generator text;
} shapes[] = {
    {"FlatSumOfConstants", [](int n) { return model("int x = 0;", "x == 0", "x = x" + repeat(" + 1", n) + ";"); }},
    {"FlatSumOfVariables",
     [](int n) { return model(variables(n), "true", "v0 = " + overVariables(n, " + ", "") + ";"); }},
    {"FlatProduct", [](int n) { return model("int x = 0;", "x == 0", "x = x" + repeat(" * 1", n) + ";"); }},
    {"Conjunction",
     [](int n) {
       std::string guard = "x != 0";
       for (int i = 1; i < n; ++i) guard += " && x != " + std::to_string(i);
       return model("int x = 0;", guard, "x = 1;");
     }},
    {"ConjunctionOfVariables", [](int n) { return model(variables(n), overVariables(n, " && ", " == 0"), "v0 = 1;"); }},
    {"NestedSums",
     [](int n) { return model("int x = 0;", "x == 0", "x = " + repeat("(", n) + "x" + repeat(") + 1", n) + ";"); }},
    // The same without the closing ";": a syntax error after every level is built.
    {"NestedSumsMalformed",
     [](int n) { return model("int x = 0;", "x == 0", "x = " + repeat("(", n) + "x" + repeat(") + 1", n)); }},
    {"NestedArrayIndexes",
     [](int n) {
       return model("array [2] a = (0, 0);", "true", "a[0] = " + repeat("a[", n) + "0" + repeat("]", n) + ";");
     }},
    {"SubtractionChain", [](int n) { return model("int x = 0;", "x == 0", "x = x" + repeat(" - 0", n) + ";"); }},
};

struct ReadingStopped {};

[[noreturn]] void throwStop(int, const std::vector<std::string>&) { throw ReadingStopped{}; }

void readGal(benchmark::State& state, Generator generate) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("quorvane_parse_bench_" + std::to_string(getpid()) + ".gal")).string();
  {
    std::ofstream out(path);
    out << generate(static_cast<int>(state.range(0)));
  }
  // A malformed text ends its read, not the benchmark.
  const fatal_stop_handler previous = set_fatal_stop_handler(throwStop);
  for (auto _ : state) {
    run_on_large_stack([&] {
      try {
        std::unique_ptr<its::GAL> gal(loadGalFile(path));
        benchmark::DoNotOptimize(gal.get());
      } catch (const ReadingStopped&) {
      }
    });
  }
  set_fatal_stop_handler(previous);
  std::filesystem::remove(path);
}

const struct GeneratedModel {
  const char* name;
  Generator text;
  int size;
} generatedModels[] = {
    {"Philosophers", philosophersGal, 10000},
    {"Kanban", kanbanGal, 200},
    {"SlottedRing", slottedRingGal, 100},
};

const bool registered = [] {
  for (const Shape& shape : shapes) {
    benchmark::RegisterBenchmark(shape.name, readGal, shape.text)
        ->Arg(1000)
        ->Arg(4000)
        ->Arg(9000)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseRealTime();
  }
  for (const GeneratedModel& generated : generatedModels) {
    benchmark::RegisterBenchmark(generated.name, readGal, generated.text)
        ->Arg(generated.size)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  return true;
}();

}  // namespace
BENCHMARK_MAIN();
