#include "ddd/HomSequence.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "ddd/HomCompose.h"
#include "ddd/HomTouched.h"

namespace {

// What decides whether two homomorphisms commute: a step that may raise an
// error never commutes with a later one that may drop a path, which would
// hide the error in the orders where it goes first, be both selectors; else
// two selectors always do; otherwise both must touch known variables, and no
// variable in common.
struct Support {
  bool selector = true;
  bool any = false;  // touches any variable; vars then means nothing
  bool drop = false;
  std::vector<int> vars;  // increasing
  // The step this is the support of, asked whether it may raise only where
  // something later may drop: most steps never are. Only the support of one
  // step is asked; that of several (add) only answers drop.
  GHom step = GHom::id;

  // Makes this the support of h, in the room it already has.
  void assign(const GHom& h) {
    selector = h.is_selector();
    drop = h.drops();
    step = h;
    touched_variables_into(h, vars);
    any = vars.empty();
  }

  void add(const Support& other) {
    selector = selector && other.selector;
    drop = drop || other.drop;
    any = any || other.any;
    if (any) {
      vars.clear();
      return;
    }
    std::vector<int> united;
    united.reserve(vars.size() + other.vars.size());
    std::set_union(vars.begin(), vars.end(), other.vars.begin(), other.vars.end(), std::back_inserter(united));
    vars = std::move(united);
  }

  // Whether this support, applied after the step of `earlier`, commutes
  // with it.
  bool commutes_after(const Support& earlier) const {
    const bool hides = drop && earlier.step.raises();
    if (selector && earlier.selector) return !hides;
    if (any || earlier.any || hides) return false;
    return std::none_of(earlier.vars.begin(), earlier.vars.end(),
                        [this](int v) { return std::binary_search(vars.begin(), vars.end(), v); });
  }
};

// One factor of the conjunction built so far: `left` alone, or `left`
// applied after the conjunction of `right` (a composition whose right side
// later factors may still join while they commute with it).
struct Factor {
  GHom left;
  std::vector<GHom> right;
  Support right_support;
  bool selector = true;
  bool any = false;
  bool drop = false;

  // With the steps as written when it is the whole sequence and they are kept.
  GHom materialize(std::vector<GHom> written = {}) const {
    if (right.empty()) return left;
    const GHom first = right.size() == 1 ? right.front() : GHom(And(right));
    // Two steps composed as written keep nothing more.
    if (written.empty() || (written.size() == 2 && written[0] == first && written[1] == left)) {
      return GHom(Compose(left, first));
    }
    return GHom(Written<Compose>(std::move(written), left, first));
  }
};

// Pairwise commuting factors whose conjunction is the composition of every
// homomorphism pushed so far. A homomorphism pushed keeps the factors it
// commutes with and becomes, with those it does not, one new factor. An index
// from each variable to the factors that touch it lets a homomorphism meet
// only the factors it may fail to commute with. Factors are numbered in
// creation order, the order of the conjunction's terms; a factor merged into
// a newer one points to it.
class Factorisation {
  using Entries = std::vector<std::pair<int, int>>;

 public:
  // Empties the factorisation, keeping the room its lists took, the lists
  // of its factors included.
  void clear() {
    used_ = 0;
    parent_.clear();
    alive_.clear();
    by_var_.clear();
    any_.clear();
    droppers_.clear();
  }

  // h, applied before every homomorphism pushed so far. A sequence that
  // kept its steps is pushed as written: its factors no longer tell which of
  // them came first, and a step that may raise commutes with a step that may
  // drop only when the dropping one came first.
  void push(const GHom& h) {
    if (const std::vector<GHom>* written = written_steps(h)) {
      for (auto it = written->rbegin(); it != written->rend(); ++it) push(*it);
    } else if (const auto* conj = node_as<And>(h)) {
      for (const GHom& t : conj->terms) push(t);
    } else if (const auto* comp = node_as<Compose>(h)) {
      push(comp->left);
      push(comp->right);
    } else {
      leaf_.assign(h);
      push_leaf(h, leaf_);
    }
  }

  // The conjunction of the factors, keeping `written` at its root.
  GHom result(std::vector<GHom> written) const {
    const auto count = static_cast<std::size_t>(std::count(alive_.begin(), alive_.end(), true));
    if (count == 0) return GHom::id;
    if (count == 1) {
      const auto id = static_cast<std::size_t>(std::find(alive_.begin(), alive_.end(), true) - alive_.begin());
      return factors_[id].materialize(std::move(written));
    }
    std::vector<GHom> terms;
    terms.reserve(count);
    for (std::size_t id = 0; id < used_; ++id)
      if (alive_[id]) terms.push_back(factors_[id].materialize());
    if (written.empty()) return GHom(And(std::move(terms)));
    return GHom(Written<And>(std::move(written), std::move(terms)));
  }

 private:
  void push_leaf(const GHom& h, const Support& s) {
    blocking_factors(s);
    const std::vector<int>& blocking = blocking_;
    Factor& f = new_factor();
    bool joins_right = false;
    if (blocking.empty()) {
      f.left = h;
    } else if (blocking.size() == 1 && !factors_[blocking.front()].right.empty() &&
               factors_[blocking.front()].right_support.commutes_after(s)) {
      // h joins the right side of the blocking composition, which is dead
      // from now on: it takes the new factor's empty lists.
      std::swap(f, factors_[blocking.front()]);
      f.right.push_back(h);
      joins_right = true;
    } else {
      std::vector<GHom>& blocked = blocked_;
      blocked.clear();
      for (const int id : blocking) {
        blocked.push_back(factors_[id].materialize());
        f.selector = f.selector && factors_[id].selector;
        f.any = f.any || factors_[id].any;
        f.drop = f.drop || factors_[id].drop;
      }
      f.left = blocked.size() == 1 ? blocked.front() : GHom(And(blocked));
      f.right.push_back(h);
    }
    f.selector = f.selector && s.selector;
    f.any = f.any || s.any;
    f.drop = f.drop || s.drop;
    index_factor(f, blocking, s);
    if (joins_right) {
      f.right_support.add(s);
    } else if (!f.right.empty()) {
      f.right_support = s;
    }
    ++used_;
  }

  // The factor after the last one, empty, in the room of a factor of an
  // earlier sequence when there is one; counted once it is built.
  Factor& new_factor() {
    if (used_ == factors_.size()) return factors_.emplace_back();
    Factor& f = factors_[used_];
    f.left = GHom::id;
    f.right.clear();
    f.right_support.selector = true;
    f.right_support.any = false;
    f.right_support.drop = false;
    f.right_support.vars.clear();
    f.selector = true;
    f.any = false;
    f.drop = false;
    return f;
  }

  // Sets blocking_ to the live factors that do not commute with a
  // homomorphism of support s, in increasing order.
  void blocking_factors(const Support& s) {
    std::vector<int>& blocking = blocking_;
    blocking.clear();
    const auto consider = [&](int id) {
      const int r = find(id);
      if (!(s.selector && factors_[r].selector)) blocking.push_back(r);
    };
    // A later step that may drop blocks one that may raise, selector or not.
    if (!droppers_.empty() && s.step.raises()) blocking.insert(blocking.end(), droppers_.begin(), droppers_.end());
    if (s.any) {
      for (std::size_t id = 0; id < used_; ++id)
        if (alive_[id]) consider(static_cast<int>(id));
      std::sort(blocking.begin(), blocking.end());
      blocking.erase(std::unique(blocking.begin(), blocking.end()), blocking.end());
      return;
    }
    for (const int id : any_) consider(id);
    for (const int v : s.vars) {
      const auto [first, last] = on_variable(v);
      for (auto it = first; it != last; ++it) consider(it->second);
    }
    std::sort(blocking.begin(), blocking.end());
    blocking.erase(std::unique(blocking.begin(), blocking.end()), blocking.end());
  }

  // Numbers the factor f about to be added after those merged into it and
  // indexes it by the variables of s; f itself is counted after.
  void index_factor(const Factor& f, const std::vector<int>& merged, const Support& s) {
    const int id = static_cast<int>(used_);
    if (f.any) any_.push_back(id);
    if (f.drop) droppers_.push_back(id);
    parent_.push_back(id);
    alive_.push_back(true);
    for (const int old : merged) {
      parent_[old] = id;
      alive_[old] = false;
    }
    for (const int v : s.vars) {
      auto [first, last] = on_variable(v);
      if (s.selector) {
        // Selectors on v that commute with this one stay, under their
        // current numbers.
        for (auto it = first; it != last; ++it) it->second = find(it->second);
        std::sort(first, last);
        auto kept = std::unique(first, last);
        kept = std::remove_if(first, kept, [id](const std::pair<int, int>& entry) { return entry.second == id; });
        last = by_var_.erase(kept, last);
      } else {
        // Every factor on v blocked a non-selector: they are all in the new one.
        last = by_var_.erase(first, last);
      }
      // The new factor has the highest number: the entries of v stay sorted.
      by_var_.insert(last, {v, id});
    }
    std::erase_if(any_, [this](int i) { return !alive_[i]; });
    std::erase_if(droppers_, [this](int i) { return !alive_[i]; });
  }

  // The entries of variable v in by_var_.
  std::pair<Entries::iterator, Entries::iterator> on_variable(int v) {
    return std::equal_range(
        by_var_.begin(), by_var_.end(), std::pair<int, int>(v, 0),
        [](const std::pair<int, int>& x, const std::pair<int, int>& y) { return x.first < y.first; });
  }

  int find(int id) {
    while (parent_[id] != id) {
      parent_[id] = parent_[parent_[id]];
      id = parent_[id];
    }
    return id;
  }

  // The factors of the sequence are the first used_; those after keep the
  // lists of earlier sequences' factors for the next ones.
  std::vector<Factor> factors_;
  std::size_t used_ = 0;
  std::vector<int> parent_;
  std::vector<bool> alive_;
  // (variable, factor) pairs in increasing order: the factors that touch
  // each variable. A flat list rather than a map of lists: a sequence touches
  // few variables, and a node and a list for each cost more than the search.
  Entries by_var_;
  std::vector<int> any_;
  // The live factors that may drop a path, which a step that may raise an
  // error meets whatever it touches.
  std::vector<int> droppers_;
  // Scratch of push and push_leaf: most leaves become factors of their own,
  // and their supports are needed only while they are indexed.
  Support leaf_;
  std::vector<int> blocking_;
  std::vector<GHom> blocked_;
};

// A relation is built from many short sequences: each reuses the lists of a
// kept factorisation rather than growing new ones. A factorisation nested in
// another (through the operations of the homomorphisms pushed) takes a kept
// one of its own.
class KeptFactorisation {
 public:
  KeptFactorisation() {
    if (depth_ == kept_.size()) kept_.push_back(std::make_unique<Factorisation>());
    factors_ = kept_[depth_++].get();
  }
  ~KeptFactorisation() {
    factors_->clear();
    --depth_;
  }
  KeptFactorisation(const KeptFactorisation&) = delete;
  KeptFactorisation& operator=(const KeptFactorisation&) = delete;

  Factorisation& operator*() const { return *factors_; }

 private:
  static thread_local std::vector<std::unique_ptr<Factorisation>> kept_;
  static thread_local std::size_t depth_;
  Factorisation* factors_;
};

thread_local std::vector<std::unique_ptr<Factorisation>> KeptFactorisation::kept_;
thread_local std::size_t KeptFactorisation::depth_ = 0;

}  // namespace

GHom compose_sequence(const std::vector<GHom>& steps) {
  const GHom* single = nullptr;
  std::size_t count = 0;
  for (const GHom& step : steps) {
    if (step.is_null_constant()) return GHom(GDDD::null);
    if (step == GHom::id) continue;
    single = &step;
    ++count;
  }
  if (count == 0) return GHom::id;
  if (count == 1) return *single;
  const KeptFactorisation kept;
  Factorisation& factors = *kept;
  // Each step is applied before those that follow it, so they are pushed last first.
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
    if (*it != GHom::id) factors.push(*it);
  }
  // The factors may apply a step that may raise before one written earlier
  // that may drop the path, or before one written earlier that may raise
  // another error: the root keeps the steps. Whether a step may raise is
  // asked from the first one that may drop on, and of the others only when
  // none raises there (the identity does neither).
  const auto dropping = std::find_if(steps.begin(), steps.end(), [](const GHom& h) { return h.drops(); });
  std::vector<GHom> written;
  if (std::any_of(dropping, steps.end(), [](const GHom& h) { return h.raises(); }) ||
      std::count_if(steps.begin(), steps.end(), [](const GHom& h) { return h.raises(); }) >= 2) {
    written.reserve(count);
    std::copy_if(steps.begin(), steps.end(), std::back_inserter(written), [](const GHom& h) { return h != GHom::id; });
  }
  return factors.result(std::move(written));
}
