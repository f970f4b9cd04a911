#pragma once
// The two encodings of a Petri-net state, as seen by the code that builds
// relations once for both:
//   - GHom: the whole marking is one DDD (DDD variable i holds the variable of
//     index i) carried by SDD variable 0;
//   - GShom: SDD variable i holds the variable of index i as a one-variable DDD
//     over DDD variable 0.
// In both, index 0 lies at the bottom.

#include <set>

#include "ddd/DDD.h"
#include "ddd/Hom.h"
#include "ddd/SDD.h"
#include "ddd/SHom.h"

namespace its {

template <typename H>
struct Encoding;

template <>
struct Encoding<GHom> {
  // The per-variable homomorphism make(v) for the variable of index `index`.
  template <typename Make>
  static GHom at(int index, Make make) {
    return make(index);
  }
  static GHom id() { return GHom::id; }
  static GHom none() { return GHom(GDDD::null); }
  static GHom sum(const std::set<GHom>& terms) { return GHom::add(terms); }
  // The relation on states.
  static GShom relation(const GHom& h) { return localApply(h, 0); }
};

template <>
struct Encoding<GShom> {
  template <typename Make>
  static GShom at(int index, Make make) {
    return localApply(make(0), index);
  }
  static GShom id() { return GShom::id; }
  static GShom none() { return GShom(GSDD::null); }
  static GShom sum(const std::set<GShom>& terms) { return GShom::add(terms); }
  static GShom relation(const GShom& h) { return h; }
};

}  // namespace its
