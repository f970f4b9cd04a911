/*
 * Represents sets of integers as sorted vectors without duplicates, each stored once in a shared
 * table. Equal sets therefore share one vector, and equality and hashing need only its address. A
 * collection drops the vectors not marked since the previous one, so live sets must be marked
 * before it runs.
 */
#include "ddd/IntDataSet.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <ostream>

#include "ddd/Hash.h"
#include "ddd/UniqueTable.h"

struct int_vector_hash {
  std::size_t operator()(const std::vector<int>& v) const { return IntDataSet::vector_hash(v); }
};

struct int_vector_equal {
  bool operator()(const std::vector<int>& a, const std::vector<int>& b) const {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(int)) == 0);
  }
};

// In this order: the table, the canonical empty vector, the marked set.
IntDataSet::vector_table_t IntDataSet::unique_table;
// canonical inserts into unique_table, which must be constructed before this initialiser runs.
const std::vector<int>* IntDataSet::empty_values = IntDataSet::canonical({});
std::set<const std::vector<int>*> IntDataSet::marked_values;

std::size_t IntDataSet::vector_hash(const std::vector<int>& v) {
  std::uint64_t h = 2473;
  for (int x : v) h ^= h * shift_mix64(x);
  return static_cast<std::size_t>(h);
}

const std::vector<int>* IntDataSet::canonical(const std::vector<int>& v) { return unique_table.find_or_insert(v); }

const std::vector<int>* IntDataSet::empty_vector() {
  // A collection may have dropped the empty vector, in which case it is stored again here.
  if (empty_values == nullptr) empty_values = canonical({});
  return empty_values;
}

void IntDataSet::collect_garbage() {
  unique_table.sweep([](std::vector<int>* v) {
    if (marked_values.count(v) != 0) return true;
    // The shared pointer is reset as its vector goes, so that empty_vector never returns a
    // dangling one.
    if (v == empty_values) empty_values = nullptr;
    return false;
  });
  // Marks serve one collection only; the next needs fresh ones.
  marked_values.clear();
}

namespace {

const std::vector<int>& elements(const DataSet& s) { return static_cast<const IntDataSet&>(s).values(); }

}  // namespace

// Accepts values in any order, with repeats: 3, 1, 3 is stored as 1, 3.
IntDataSet::IntDataSet(const std::vector<int>& values) : data(nullptr) {
  std::vector<int> sorted(values);
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  data = sorted.empty() ? empty_vector() : canonical(sorted);
}

DataSet* IntDataSet::clone() const { return new IntDataSet(*this); }

// The standard set algorithms need both inputs sorted, and they give sorted output, so make can
// store the result without sorting again.
DataSet* IntDataSet::intersect(const DataSet& other) const {
  std::vector<int> result;
  const std::vector<int>& b = elements(other);
  std::set_intersection(data->begin(), data->end(), b.begin(), b.end(), std::back_inserter(result));
  return make(result);
}

DataSet* IntDataSet::unite(const DataSet& other) const {
  std::vector<int> result;
  const std::vector<int>& b = elements(other);
  std::set_union(data->begin(), data->end(), b.begin(), b.end(), std::back_inserter(result));
  return make(result);
}

DataSet* IntDataSet::subtract(const DataSet& other) const {
  std::vector<int> result;
  const std::vector<int>& b = elements(other);
  std::set_difference(data->begin(), data->end(), b.begin(), b.end(), std::back_inserter(result));
  return make(result);
}

DataSet* IntDataSet::make_empty() const { return make({}); }

// The argument must be sorted and free of duplicates, which is not checked: otherwise one set
// could have two vectors and equals would tell them apart.
DataSet* IntDataSet::make(const std::vector<int>& sorted) {
  return new IntDataSet(canonical_tag{}, sorted.empty() ? empty_vector() : canonical(sorted));
}

bool IntDataSet::equals(const DataSet& other) const { return data == static_cast<const IntDataSet&>(other).data; }

// Compares contents rather than addresses: {1} precedes {1,5}, which precedes {2}, and the empty
// set precedes every other.
bool IntDataSet::precedes(const DataSet& other) const {
  return std::lexicographical_compare(data->begin(), data->end(), elements(other).begin(), elements(other).end());
}

std::size_t IntDataSet::hash_value() const { return pointer_hash(data); }

void IntDataSet::print(std::ostream& os) const {
  os << "{";
  for (std::size_t i = 0; i < data->size(); ++i) {
    if (i != 0) os << ",";
    os << (*data)[i];
  }
  os << "}";
}

void IntDataSet::mark() const { marked_values.insert(data); }
