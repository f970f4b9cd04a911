#pragma once
// The model type of a GAL translated from a DVE system. It keeps the system,
// so that users may go on speaking in DVE terms: a variable order may name a
// process instead of its state variable "P.state", and a predicate may test a
// process state by writing the process name, "." and the state name.

#include <memory>
#include <string>

#include "its/gal/GALType.h"

namespace divine {
class system_t;
}  // namespace divine

namespace its {

class GALDVEType : public GALType {
 public:
  // The type owns both: the GAL it explores and the DVE system it was
  // translated from (every process of which is a DVE process).
  GALDVEType(std::unique_ptr<const GAL> gal, std::unique_ptr<const divine::system_t> system);
  ~GALDVEType() override;

  // A process name stands for its state variable; the name of a process with
  // one state (which has no state variable) is dropped.
  bool setVarOrder(Labels order) override;
  BoolExpression parsePredicate(const std::string& text) const override;

  // Every "P.s" naming a state s of a process P becomes "(P.state == k)", k
  // being the index of s in P, or "(true)" when P has one state. Other
  // text is copied unchanged.
  std::string rewritePredicate(const std::string& text) const;

 private:
  std::unique_ptr<const GAL> gal_;
  std::unique_ptr<const divine::system_t> system_;
};

}  // namespace its
