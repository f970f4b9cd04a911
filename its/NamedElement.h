#pragma once
// Base of every named element of the model descriptions (models, instances,
// transitions, places...): the name is fixed at construction.

#include <string>

class NamedElement {
 public:
  explicit NamedElement(const std::string& name) : name(name) {}
  virtual ~NamedElement() = default;

  const std::string& getName() const { return name; }

  std::string name;
};
