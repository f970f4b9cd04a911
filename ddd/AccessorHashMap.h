#pragma once
// Hash map whose entries are found or created through an accessor, so a caller
// can look a key up, compute the value on a miss and write it into the entry
// without a second search of its own. Entries are never erased one by one:
// owners empty a whole map at once with clear().

#include <cstddef>
#include <functional>

#include <sparsehash/sparse_hash_map>

template <typename Key, typename Value, typename Hash = std::hash<Key>, typename Equal = std::equal_to<Key>>
class AccessorHashMap {
 public:
  using map_t = google::sparse_hash_map<Key, Value, Hash, Equal>;
  using iterator = typename map_t::iterator;
  using const_iterator = typename map_t::const_iterator;
  using value_type = typename map_t::value_type;

  // Designates one entry after a successful find or insert. The position is
  // only valid until the map next changes: use it at once.
  struct accessor {
    bool valid = false;
    iterator position;

    value_type& operator*() const { return *position; }
    value_type* operator->() const { return &*position; }
  };

  // Positions a on the entry of k. An empty map answers false without hashing.
  bool find(accessor& a, const Key& k) {
    if (map.empty()) {
      a.position = map.end();
      a.valid = false;
      return false;
    }
    a.position = map.find(k);
    a.valid = a.position != map.end();
    return a.valid;
  }

  // Stores k with a default value unless present; true when k was absent. In
  // both cases a designates the entry of k afterwards.
  bool insert(accessor& a, const Key& k) {
    auto result = map.insert(value_type(k, Value()));
    a.position = result.first;
    a.valid = true;
    return result.second;
  }

  std::size_t size() const { return map.size(); }
  bool empty() const { return map.empty(); }
  // Drops every entry and keeps the bucket count.
  void clear() { map.clear(); }
  iterator begin() { return map.begin(); }
  iterator end() { return map.end(); }
  const_iterator begin() const { return map.begin(); }
  const_iterator end() const { return map.end(); }

  map_t map;
};
