#pragma once
// A DVE expression: a tree of nodes labelled by the scanner's token codes
// (T_PLUS, T_ID, ...). Leaves refer to variables and process states by their
// gid in the system's symbol table, so the text writer needs the parent
// system to turn them back into names.
//
// Children are stored in reverse source order: for a two-operand node child 0
// is the right operand and child 1 the left one; a unary node, a parenthesis
// and an indexed variable have the operand or index as child 0. Use left()
// and right() rather than child indexes where the order matters.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "its/divine/legacy/system/dve_compact.h"
#include "its/divine/legacy/system/dve_source_position.h"
#include "its/divine/legacy/system/expression.h"

namespace divine {

class dve_symbol_table_t;

class dve_expression_t : public expression_t, public dve_source_position_t {
 public:
  using stack_t = std::vector<std::unique_ptr<dve_expression_t>>;

  explicit dve_expression_t(system_t* system = nullptr) : expression_t(system) {}
  // A node with operator op whose children are the `arity` expressions on top
  // of the stack, which loses them; the top becomes child 0.
  dve_expression_t(int32_t op, stack_t& stack, int16_t arity, system_t* system);
  // Parses the text; a failed parse raises "Error while creating expression
  // from string: syntax error" as a fatal error.
  dve_expression_t(const std::string& text, system_t* system, int64_t process_gid = -1);
  // A deep copy (compacted blocks are not copied).
  dve_expression_t(const dve_expression_t& other);
  dve_expression_t(dve_expression_t&& other) noexcept;
  dve_expression_t& operator=(dve_expression_t&& other) noexcept;
  dve_expression_t& operator=(const dve_expression_t&) = delete;
  ~dve_expression_t() override;

  void swap(expression_t& other) override;
  void assign(const expression_t& other) override;
  std::string to_string() const override;
  int read_string(const std::string& text, int64_t process_gid = -1) override;
  void write_stream(std::ostream& out) const override;
  int read_stream(std::istream& in, int64_t process_gid = -1) override;

  int32_t get_operator() const { return op_; }
  void set_operator(int32_t value) { op_ = value; }
  // The constant of a T_NAT node.
  int32_t get_value() const { return value_; }
  void set_value(int32_t v) { value_ = v; }
  // The variable (state for T_DOT) of a symbol node.
  std::size_t get_ident_gid() const { return symbol_gid_; }
  void set_ident_gid(std::size_t gid) { symbol_gid_ = gid; }

  std::size_t arity() const { return children_.size(); }
  const dve_expression_t& subexpr(std::size_t i) const;
  dve_expression_t& subexpr(std::size_t i);
  // Operands in source order: the last child and child 0.
  const dve_expression_t& left() const { return subexpr(arity() - 1); }
  const dve_expression_t& right() const { return subexpr(0); }
  // Number of node levels, 1 for a leaf.
  std::size_t depth() const { return levels_; }

  // The symbol table of the parent system, or none when the parent is not a
  // DVE system.
  dve_symbol_table_t* get_symbol_table() const;

  // Builds the compacted block of this node (children first, when they have
  // none). Nodes of other shapes keep their previous block.
  void compact();
  // The compacted block, or null.
  const uint8_t* get_compact() const { return block_.empty() ? nullptr : block_.data(); }

 private:
  void swap_contents(dve_expression_t& other) noexcept;
  void write_to(std::string& out, const dve_symbol_table_t& table) const;

  int32_t op_ = 0;
  int32_t value_ = 0;
  std::size_t symbol_gid_ = 0;
  std::vector<dve_expression_t> children_;
  compact_block_t block_;
  std::size_t levels_ = 1;
};

}  // namespace divine
