#pragma once
// A named instance of a declared type. The instance does not own the type; in
// a model the type is the TypeCacher that wraps the declared type. Copied by
// value inside composites and scalar sets.

#include <string>

#include "its/NamedElement.h"

namespace its {

class Type;

class Instance : public NamedElement {
 public:
  Instance(const std::string& name, const Type* type) : NamedElement(name), type(type) {}

  const Type* getType() const { return type; }

  const Type* type;
};

}  // namespace its
