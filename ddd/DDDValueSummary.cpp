#include "ddd/DDDValueSummary.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <memory>
#include <vector>

#include "ddd/CollectedCache.h"
#include "ddd/DDDNode.h"
#include "ddd/DDDNodeTable.h"

namespace {

// Values from 0 to 62 are summarised; the last bit of a summary marks one
// that a walk left at the first path that answered yes, which holds some of
// the values taken only. A summary of that bit alone knows nothing.
constexpr int small_values = 63;
constexpr std::uint64_t partial = std::uint64_t{1} << small_values;

// The summaries of one node, for up to six variables, in one cache line; a
// node asked about more variables chains another record. Variables are known
// by a tag, 1 and up in the order they are first asked about; 0 marks a free
// place, and the places fill from the first.
struct alignas(64) node_record {
  static constexpr int places = 6;
  std::uint16_t tags[places];
  // The next record of the same node, plus one; 0 for none.
  std::uint32_t next;
  std::uint64_t summaries[places];
};

// By node id, the summaries of the variables asked about below the node. Ids
// are dense, so a node's first record is found through a flat array, without
// hashing; records come from a pool in the order nodes are first walked,
// which keeps the nodes of one walk together. Emptied before every
// collection: node ids are handed out again after one.
class summary_table {
 public:
  // The tag of var, 0 when the table cannot tell it apart (then nothing is
  // remembered about it, and walks answer all the same): tags are kept by
  // variable in a flat array, for the small variables that diagrams use.
  std::uint16_t tag(int var) {
    if (var < 0 || var >= max_tagged_variable) return 0;
    const auto v = static_cast<std::size_t>(var);
    if (v >= tags_.size()) tags_.resize(std::max(std::bit_ceil(v + 1), std::size_t{64}), 0);
    if (tags_[v] == 0 && tag_count_ < max_tags) tags_[v] = ++tag_count_;
    return tags_[v];
  }

  // The place of the node's summary for the tag, made (knowing nothing) when
  // there is none: a node asked about is walked and its summary kept. The
  // place stays where it is until the table is emptied.
  std::uint64_t& place(GDDD::id_t id, std::uint16_t tag) {
    if (id >= heads_.size()) heads_.resize(std::max(std::bit_ceil(std::size_t{id} + 1), std::size_t{4096}), 0);
    std::uint32_t* link = &heads_[id];
    if (*link == 0) headed_.push_back(id);
    while (*link != 0) {
      node_record& rec = record(*link - 1);
      for (int i = 0; i < node_record::places; ++i) {
        if (rec.tags[i] == tag) return rec.summaries[i];
        if (rec.tags[i] == 0) {
          rec.tags[i] = tag;
          rec.summaries[i] = partial;
          return rec.summaries[i];
        }
      }
      link = &rec.next;
    }
    *link = add_record() + 1;
    node_record& rec = record(*link - 1);
    rec.tags[0] = tag;
    rec.summaries[0] = partial;
    return rec.summaries[0];
  }

  // Past a million records the table starts again, between walks, so that it
  // stays within some tens of megabytes: it only saves walks.
  void keep_in_bounds() {
    if (used_ >= max_records) clear();
  }

  // Forgets every summary; the memory stays for the summaries to come.
  void clear() {
    for (const GDDD::id_t id : headed_) heads_[id] = 0;
    headed_.clear();
    used_ = 0;
  }

 private:
  static constexpr std::size_t chunk_bits = 10;
  static constexpr std::size_t chunk_records = std::size_t{1} << chunk_bits;
  static constexpr std::size_t max_records = std::size_t{1} << 20;
  static constexpr std::uint16_t max_tags = 0xffff;
  static constexpr int max_tagged_variable = 1 << 16;

  node_record& record(std::uint32_t r) const { return chunks_[r >> chunk_bits][r & (chunk_records - 1)]; }

  std::uint32_t add_record() {
    // Chunks are never moved: a place handed out stays valid while a walk
    // below it adds records.
    if (used_ == chunks_.size() * chunk_records)
      chunks_.push_back(std::make_unique_for_overwrite<node_record[]>(chunk_records));
    const auto r = static_cast<std::uint32_t>(used_++);
    node_record& rec = record(r);
    std::fill(std::begin(rec.tags), std::end(rec.tags), 0);
    rec.next = 0;
    return r;
  }

  std::vector<std::uint16_t> tags_;
  std::uint16_t tag_count_ = 0;
  std::vector<std::uint32_t> heads_;
  // The ids with a record, whose heads clear() resets.
  std::vector<GDDD::id_t> headed_;
  std::vector<std::unique_ptr<node_record[]>> chunks_;
  std::size_t used_ = 0;
};

// False with the small values var takes on d's paths in taken, when no path
// answers yes; true at the first that does.
bool walk(summary_table& table, const GDDD& d, int var, std::uint16_t tag, std::uint64_t values, std::uint64_t& taken) {
  taken = 0;
  if (d == GDDD::null) return false;
  if (d.is_terminal()) return true;
  // Nodes are read from the table directly: a walk reads a node per call.
  const _GDDD& node = DDDNodeTable::instance().node(d.node_id());
  if (node.variable() == var) {
    // The variable's own nodes are read from their arcs, not remembered.
    for (const GDDD::edge_t *e = node.arcs_begin(), *end = node.arcs_end(); e != end; ++e) {
      if (e->first < 0 || e->first >= small_values) return true;
      taken |= std::uint64_t{1} << e->first;
    }
    return (taken & values) != 0;
  }
  std::uint64_t scratch = partial;
  std::uint64_t* summary = &scratch;
  if (tag != 0) {
    summary = &table.place(d.node_id(), tag);
    const std::uint64_t known = *summary & ~partial;
    if ((known & values) != 0 || (*summary & partial) == 0) {
      taken = known;
      return (known & values) != 0;
    }
  }
  for (const GDDD::edge_t *e = node.arcs_begin(), *end = node.arcs_end(); e != end; ++e) {
    std::uint64_t below = 0;
    const bool yes = walk(table, e->second, var, tag, values, below);
    taken |= below;
    if (yes) {
      // What the walk saw up to here answers the next question that asks
      // for one of these values without walking again.
      *summary = taken | partial;
      return true;
    }
  }
  *summary = taken;
  return false;
}

}  // namespace

bool may_take(const GDDD& d, int var, std::uint64_t values) {
  summary_table& table = collected_cache<summary_table>();
  table.keep_in_bounds();
  std::uint64_t taken = 0;
  return walk(table, d, var, table.tag(var), values, taken);
}
