#pragma once
// Base of every named element of the model descriptions (models, instances,
// transitions, places...): the name is fixed at construction.

#include <string>

class NamedElement {
 public:
  explicit NamedElement(const std::string& name) : name(name) {}
  virtual ~NamedElement() = default;
  // Declared because the virtual destructor would otherwise leave moves to
  // the copy: containers of elements then copy them whole when they grow.
  NamedElement(const NamedElement&) = default;
  NamedElement(NamedElement&&) noexcept = default;
  NamedElement& operator=(const NamedElement&) = default;
  NamedElement& operator=(NamedElement&&) noexcept = default;

  const std::string& getName() const { return name; }

  std::string name;
};
