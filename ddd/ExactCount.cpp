#include "ddd/ExactCount.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include <sparsehash/dense_hash_map>

#include "ddd/Check.h"
#include "ddd/DDD.h"
#include "ddd/Hash.h"
#include "ddd/IntDataSet.h"
#include "ddd/SDD.h"

namespace {

// The numbers given to SDD nodes, by address: open addressing, as each arc
// of a diagram of a million nodes looks its son up.
class AddressIndex {
 public:
  AddressIndex() { numbers_.set_empty_key(nullptr); }
  // The number of s, given `number` first when it has none; whether it was.
  std::pair<std::uint32_t, bool> insert(const GSDD& s, std::uint32_t number) {
    const auto [at, fresh] = numbers_.insert({s.node(), number});
    return {at->second, fresh};
  }

 private:
  struct address_hash {
    std::size_t operator()(const void* p) const { return pointer_hash(p); }
  };
  google::dense_hash_map<const void*, std::uint32_t, address_hash> numbers_;
};

// The numbers given to DDD nodes, by id. Ids are dense: pages of numbers
// find one in two reads, with no hashing nor rehashing, and exist only for
// the ranges of ids the diagram uses.
class IdIndex {
 public:
  std::pair<std::uint32_t, bool> insert(const GDDD& d, std::uint32_t number) {
    const std::size_t page = d.node_id() >> page_bits;
    if (page >= pages_.size()) pages_.resize(page + 1);
    if (!pages_[page]) {
      pages_[page] = std::make_unique_for_overwrite<std::uint32_t[]>(page_size);
      std::fill_n(pages_[page].get(), page_size, absent);
    }
    std::uint32_t& slot = pages_[page][d.node_id() & (page_size - 1)];
    if (slot != absent) return {slot, false};
    slot = number;
    return {number, true};
  }

 private:
  static constexpr unsigned page_bits = 12;
  static constexpr std::size_t page_size = std::size_t{1} << page_bits;
  static constexpr std::uint32_t absent = static_cast<std::uint32_t>(-1);
  std::vector<std::unique_ptr<std::uint32_t[]>> pages_;
};

bool is_terminal(const GDDD& d) { return d.is_terminal(); }
bool is_terminal(const GSDD& s) { return s == GSDD::one || s == GSDD::null || s == GSDD::top; }

// A list that grows in blocks of 2^bits elements: it never copies what it
// holds and asks for one block at a time, which reuses what the diagram's
// operations freed (a count is often the last thing a run does, after its
// largest tables are gone), and an element is found by a shift and a mask.
template <typename T, unsigned bits>
class BlockList {
 public:
  T& operator[](std::size_t i) { return blocks_[i >> bits][i & mask]; }
  std::size_t size() const { return size_; }
  T& back() { return (*this)[size_ - 1]; }
  void push_back(T value) {
    if ((size_ & mask) == 0) blocks_.push_back(std::make_unique<T[]>(mask + 1));
    (*this)[size_++] = std::move(value);
  }

 private:
  static constexpr std::size_t mask = (std::size_t{1} << bits) - 1;
  std::vector<std::unique_ptr<T[]>> blocks_;
  std::size_t size_ = 0;
};

// Counts of diagrams with a hundred thousand levels run to thousands of digits,
// so a node's count is dropped once every arc that leads to it has been
// summed. A first walk, with its own stack rather than a recursion per level,
// numbers the nodes, lists them sons first and records the number of each
// arc's son; the count then runs over that list without looking nodes up.
// The nodes are counted in machine words for as long as their counts fit
// (all of them, in most diagrams) and as big integers from the first that
// does not. Most nodes of large diagrams have one arc: such a node shares its
// son's big count instead of copying it, so that big-integer additions
// happen only where paths meet.
template <typename Diagram>
class PathCounter {
 public:
  using arc_t = typename Diagram::edge_t;

  // smallWeight(arc): the number of values the arc stands for, nothing when
  // it does not fit a word; weight(arc): the same as a big integer, or
  // nothing when that number is one.
  template <typename SmallWeight, typename Weight>
  mpz_class count(const Diagram& root, SmallWeight smallWeight, Weight weight) {
    if (is_terminal(root)) return root == Diagram::one ? 1 : 0;
    number(root);
    const std::size_t small = countSmall(smallWeight);
    if (small == sons_first_.size()) return mpz_class(static_cast<unsigned long>(nodes_[sons_first_.back()].small));
    const count_t one = std::make_shared<const mpz_class>(1);
    for (std::size_t i = small; i < sons_first_.size(); ++i) {
      Node& node = nodes_[sons_first_[i]];
      Sum sum;
      std::uint32_t son = node.sons;
      for (const arc_t *a = node.node.arcs_begin(), *end = node.node.arcs_end(); a != end; ++a) {
        if (is_terminal(a->second)) {
          if (a->second == Diagram::one) sum.add(one, weight(*a));
          continue;
        }
        Node& counted = nodes_[sons_[son++]];
        if (!counted.count)
          counted.count = std::make_shared<const mpz_class>(static_cast<unsigned long>(counted.small));
        sum.add(counted.count, weight(*a));
        if (--counted.arcsLeft == 0) counted.count.reset();
      }
      node.count = sum.result();
    }
    return *nodes_[sons_first_.back()].count;
  }

 private:
  using count_t = std::shared_ptr<const mpz_class>;

  // The count of a node while its arcs are summed: the first unweighted
  // term is shared, and a sum is made only when a second one comes.
  class Sum {
   public:
    void add(const count_t& n, const std::optional<mpz_class>& weight) {
      if (!total_) {
        if (!weight && !shared_) {
          shared_ = n;
          return;
        }
        total_.emplace();
        if (shared_ && !weight) {
          mpz_add(total_->get_mpz_t(), shared_->get_mpz_t(), n->get_mpz_t());
          shared_.reset();
          return;
        }
        if (shared_) *total_ = *std::exchange(shared_, nullptr);
      }
      if (weight) {
        mpz_addmul(total_->get_mpz_t(), weight->get_mpz_t(), n->get_mpz_t());
      } else {
        *total_ += *n;
      }
    }
    count_t result() {
      if (total_) return std::make_shared<const mpz_class>(std::move(*total_));
      if (shared_) return std::move(shared_);
      return std::make_shared<const mpz_class>(0);
    }

   private:
    count_t shared_;
    std::optional<mpz_class> total_;
  };
  static constexpr std::uint32_t unlisted = static_cast<std::uint32_t>(-1);
  // A node of the diagram: where its sons' numbers start in sons_, the arcs
  // that lead to it and are not summed yet, and its count once counted: in
  // small while it fits a word, else in count (made from small for the
  // fathers counted as big integers).
  struct Node {
    Node() = default;
    explicit Node(const Diagram& d) : node(d) {}
    Diagram node;
    std::uint32_t sons = unlisted;
    std::uint32_t arcsLeft = 0;
    std::uint64_t small = 0;
    count_t count;
  };

  // Counts the nodes of sons_first_ in words, in order, up to the first whose
  // count does not fit; returns its position (the list's size when all fit).
  template <typename SmallWeight>
  std::size_t countSmall(SmallWeight smallWeight) {
    for (std::size_t i = 0; i < sons_first_.size(); ++i) {
      Node& node = nodes_[sons_first_[i]];
      std::uint64_t sum = 0;
      bool fits = true;
      std::uint32_t son = node.sons;
      for (const arc_t *a = node.node.arcs_begin(), *end = node.node.arcs_end(); fits && a != end; ++a) {
        if (a->second == Diagram::null || a->second == Diagram::top) continue;
        const std::optional<std::uint64_t> w = smallWeight(*a);
        std::uint64_t paths = 0;
        fits = w.has_value() &&
               !__builtin_mul_overflow(*w, is_terminal(a->second) ? 1 : nodes_[sons_[son++]].small, &paths) &&
               !__builtin_add_overflow(sum, paths, &sum);
      }
      if (!fits) return i;
      node.small = sum;
      // The arcs summed here are not left for the big-integer count.
      for (std::uint32_t s = node.sons; s != son; ++s) --nodes_[sons_[s]].arcsLeft;
    }
    return sons_first_.size();
  }
  // A node whose sons are listed, and the next of them to visit.
  struct Visit {
    std::uint32_t node;
    std::uint32_t next;
    std::uint32_t end;
  };

  // Numbers root and the nodes below it in the order they are met, and lists
  // them in sons_first_ with every node after its sons.
  void number(const Diagram& root) {
    nodes_.push_back(Node(root));
    std::vector<Visit> stack{listSons(0)};
    while (!stack.empty()) {
      Visit& top = stack.back();
      if (top.next == top.end) {
        sons_first_.push_back(top.node);
        stack.pop_back();
        continue;
      }
      const std::uint32_t son = sons_[top.next++];
      if (nodes_[son].sons == unlisted) stack.push_back(listSons(son));
    }
  }

  // Lists the numbers of the sons of node n, numbering those met first.
  Visit listSons(std::uint32_t n) {
    const auto begin = static_cast<std::uint32_t>(sons_.size());
    nodes_[n].sons = begin;
    const Diagram d = nodes_[n].node;
    for (const arc_t *a = d.arcs_begin(), *end = d.arcs_end(); a != end; ++a) {
      if (is_terminal(a->second)) continue;
      const auto [number, fresh] = index_.insert(a->second, static_cast<std::uint32_t>(nodes_.size()));
      if (fresh) nodes_.push_back(Node(a->second));
      ++nodes_[number].arcsLeft;
      sons_.push_back(number);
    }
    return {n, begin, static_cast<std::uint32_t>(sons_.size())};
  }

  std::conditional_t<std::is_same_v<Diagram, GDDD>, IdIndex, AddressIndex> index_;
  BlockList<Node, 8> nodes_;
  BlockList<std::uint32_t, 10> sons_;
  BlockList<std::uint32_t, 10> sons_first_;
};

// The number of values an SDD arc stands for.
mpz_class arc_weight(const GSDD::edge_t& arc) {
  const DataSet& values = *arc.first;
  if (const auto* d = dynamic_cast<const DDD*>(&values)) return exact_state_count(*d);
  if (const auto* nested = dynamic_cast<const GSDD*>(&values)) return exact_state_count(*nested);
  // Integer sets are small enough for the long double count to be exact.
  QV_CHECK(dynamic_cast<const IntDataSet*>(&values) != nullptr);
  return mpz_class(static_cast<unsigned long>(values.cardinality()));
}

}  // namespace

mpz_class exact_state_count(const GDDD& d) {
  return PathCounter<GDDD>().count(
      d, [](const GDDD::edge_t&) { return std::optional<std::uint64_t>(1); },
      [](const GDDD::edge_t&) { return std::optional<mpz_class>(); });
}

mpz_class exact_state_count(const GSDD& s) {
  return PathCounter<GSDD>().count(
      s,
      [](const GSDD::edge_t& arc) {
        const mpz_class weight = arc_weight(arc);
        return weight.fits_ulong_p() ? std::optional<std::uint64_t>(weight.get_ui()) : std::nullopt;
      },
      [](const GSDD::edge_t& arc) {
        mpz_class weight = arc_weight(arc);
        return weight == 1 ? std::nullopt : std::optional<mpz_class>(std::move(weight));
      });
}
