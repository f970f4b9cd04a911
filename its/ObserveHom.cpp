/*
 * Rewrites a DDD level by level in step with a potential. An arc of an observed variable is kept,
 * and another is widened to the potential's values at that level; either way the level below gets
 * the remaining list and the potential's son. Once the list is empty, what is left of the
 * potential replaces the rest of the path.
 */
#include "its/ObserveHom.h"

#include <cstdint>
#include <ostream>

#include "ddd/Check.h"
#include "ddd/Hash.h"
#include "ddd/StrongHom.h"

namespace its {
namespace {

class _ObserveVars : public StrongHom {
 public:
  _ObserveVars(const std::vector<int>& vars, const GDDD& potential) : vars_(vars), potential_(potential) {}

  // Every level has to be visited: potential_ moves down one son per level, and a skipped level
  // would put the two out of step.
  bool skip_variable(int) const override { return false; }
  bool is_selector() const override { return false; }

  size_t hash() const override {
    std::uint64_t h = 31;
    for (int v : vars_) {
      // v * 17 wraps in 32 bits, then is sign-extended.
      const auto times17 = static_cast<std::int32_t>(static_cast<std::uint32_t>(v) * 17u);
      h = h * 73 + static_cast<std::uint64_t>(static_cast<std::int64_t>(times17));
    }
    return static_cast<size_t>(h ^ wang32_hash(potential_.node_id()));
  }

  _GHom* clone() const override { return new _ObserveVars(*this); }

  void mark() const override { potential_.mark(); }

  void print(std::ostream& os) const override {
    os << "[ Observe: ";
    for (int v : vars_) {
      os << v << " ";
    }
    os << "]";
  }

  GDDD on_one() const override { return GDDD::one; }

  GHom on_arc(int var, int value) const override {
    if (vars_.empty()) {
      // potential_ still starts at var's own level, so it supplies this level too, not just those
      // below.
      return GHom(potential_);
    }
    // Paths reaching below the potential's levels break the precondition.
    QV_CHECK(potential_.arc_count() > 0);
    const GDDD next = potential_.arcs_begin()->second;
    // Only the front is compared, so an index that never comes up also blocks those listed after
    // it.
    if (var == vars_.front()) {
      return GHom(var, value, observeVars(std::vector<int>(vars_.begin() + 1, vars_.end()), next));
    }
    std::vector<DDD::edge_t> all;
    for (const DDD::edge_t* arc = potential_.arcs_begin(); arc != potential_.arcs_end(); ++arc) {
      all.emplace_back(arc->first, GDDD::one);
    }
    return GDDD(var, all) ^ observeVars(vars_, next);
  }

  bool equals(const StrongHom& other) const override {
    const auto& o = static_cast<const _ObserveVars&>(other);
    return potential_ == o.potential_ && vars_ == o.vars_;
  }

 private:
  std::vector<int> vars_;
  GDDD potential_;
};

}  // namespace

GHom observeVars(const std::vector<int>& vars, const GDDD& potential) { return GHom(_ObserveVars(vars, potential)); }

}  // namespace its
