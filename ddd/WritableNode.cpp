#include "ddd/WritableNode.h"

#include <utility>

WritableNode::WritableNode(const GDDD& d, const GHom& below, const std::vector<LevelTerm>& terms)
    : var_(d.get_variable()), below_(below), terms_(terms), pending_(terms.size()) {
  for (const DDD::edge_t* e = d.arcs_begin(); e != d.arcs_end(); ++e) {
    const GDDD son = below_ == GHom::id ? e->second : below_(e->second);
    if (son != GDDD::null) merge(e->first, son);
  }
}

bool WritableNode::fire_round() {
  bool grew = false;
  for (std::size_t i = 0; i < terms_.size(); ++i) {
    const LevelTerm& term = terms_[i];
    const std::map<int, DDD> batch = std::exchange(pending_[i], {});
    for (const auto& [x, part] : batch) {
      const GDDD image = term.rest == GHom::id ? GDDD(part) : term.rest(part);
      if (image == GDDD::null) continue;
      const std::optional<int> v = term.value_after(x);
      if (!v) continue;
      const GDDD closed = below_ == GHom::id ? image : below_(image);
      if (closed != GDDD::null && merge(*v, closed)) grew = true;
    }
  }
  return grew;
}

bool WritableNode::merge(int v, const GDDD& s) {
  auto [at, fresh] = sons_.try_emplace(v, s);
  DDD added(s);
  if (!fresh) {
    added = s - at->second;
    if (added == GDDD::null) return false;
    at->second = at->second + added;
  }
  for (std::size_t i = 0; i < terms_.size(); ++i) {
    if (!terms_[i].accepts(v)) continue;
    auto [pending, first] = pending_[i].try_emplace(v, added);
    if (!first) pending->second = pending->second + added;
  }
  return true;
}

GDDD WritableNode::node() const {
  std::vector<DDD::edge_t> arcs;
  arcs.reserve(sons_.size());
  for (const auto& [v, son] : sons_) arcs.emplace_back(v, son);
  return GDDD(var_, arcs);
}
