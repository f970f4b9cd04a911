/*
 * Builds, copies, prints and compacts expression trees whose nodes hold their children by value. A
 * tree comes either from dve_parse, working through a parser bound to the node being filled, or
 * from the stack constructor, which moves finished operands into a new parent. Nodes keep gids
 * instead of names, so printing first needs the symbol table of the parent system. Move
 * construction, move assignment and swap go through swap_contents, and the destructor relies on
 * those moves, while assign copies node by node.
 */
#include "its/divine/legacy/system/dve_expression.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <sstream>

#include "ddd/Check.h"
#include "its/divine/legacy/parser/dve_parse.h"
#include "its/divine/legacy/parser/dve_parser.h"
#include "its/divine/legacy/parser/dve_token.h"
#include "its/divine/legacy/system/dve_symbol_table.h"
#include "its/divine/legacy/system/system.h"

namespace divine {

// For a - b with a pushed first, b is popped first and becomes child 0, then a becomes child 1,
// which is the order left() and right() expect.
dve_expression_t::dve_expression_t(int32_t op_code, stack_t& stack, int16_t arity, system_t* system)
    : expression_t(system) {
  // T_RESERVED as operator code signals missing operands; the stack is left untouched on this
  // path.
  if (op_code == T_RESERVED) {
    op_ = T_RESERVED;
    global_error_vector << "Not enough parameters for subexpression.";
    global_error_vector.raise_fatal(err_code_default);
    return;
  }
  op_ = op_code;
  // A negative arity counts as zero; cast directly, -1 would become a huge unsigned number.
  const std::size_t n = arity < 0 ? 0 : static_cast<std::size_t>(arity);
  QV_CHECK(stack.size() >= n);
  children_.reserve(n);
  for (std::size_t k = 0; k < n; ++k) {
    // The contents move into the child list, and pop_back then frees only the emptied node. Stack
    // entries must not be null.
    children_.push_back(std::move(*stack.back()));
    stack.pop_back();
    // One more than the deepest operand: operands of depth 1 and 3 raise the initial 1 to 2 and
    // then to 4.
    levels_ = std::max(levels_, children_.back().levels_ + 1);
  }
}

dve_expression_t::dve_expression_t(const std::string& text, system_t* system, int64_t process_gid)
    : expression_t(system) {
  // Zero means success; any other result becomes a fatal error, since a constructor has no return
  // code.
  if (read_string(text, process_gid) != 0) {
    global_error_vector << "Error while creating expression"
                        << "from string: syntax error";
    global_error_vector.raise_fatal(err_code_default);
  }
}

dve_expression_t::dve_expression_t(const dve_expression_t& other)
    : expression_t(other.parent_system_), dve_source_position_t(other) {
  // block_ is still empty in a new node, so assign leaves it empty, and the same holds for the
  // children it creates.
  assign(other);
}

// The source is left as a default node: no children, no parent system. Being noexcept lets
// std::vector move nodes instead of deep-copying them when it grows.
dve_expression_t::dve_expression_t(dve_expression_t&& other) noexcept : expression_t(nullptr) { swap_contents(other); }

dve_expression_t& dve_expression_t::operator=(dve_expression_t&& other) noexcept {
  if (this != &other) {
    // Taking the contents out first makes it possible to assign a node from its own subtree: the
    // child is lifted out before the old tree, now held by the temporary, is destroyed.
    dve_expression_t emptied(std::move(other));
    swap_contents(emptied);
  }
  return *this;
}

dve_expression_t::~dve_expression_t() {
  // Deep trees (a long chain of one operator) are taken apart with a work
  // list, so that destroying them never recurses.
  if (children_.empty()) return;
  std::vector<dve_expression_t> work;
  work.swap(children_);
  while (!work.empty()) {
    // The node is moved to a local because the push_back calls below may reallocate work.
    dve_expression_t node(std::move(work.back()));
    work.pop_back();
    for (dve_expression_t& child : node.children_) work.push_back(std::move(child));
    // Only moved-from children without subtrees remain, so clearing them is shallow, and node
    // itself then takes the early return in its destructor.
    node.children_.clear();
  }
}

// A new data member must be added here as well, or moves would silently drop it. Children carry
// their own parent pointer, which stays as it is.
void dve_expression_t::swap_contents(dve_expression_t& other) noexcept {
  std::swap(parent_system_, other.parent_system_);
  // The casts restrict this swap to the source position part of the two objects.
  std::swap(static_cast<dve_source_position_t&>(*this), static_cast<dve_source_position_t&>(other));
  std::swap(op_, other.op_);
  std::swap(value_, other.value_);
  std::swap(symbol_gid_, other.symbol_gid_);
  children_.swap(other.children_);
  block_.swap(other.block_);
  std::swap(levels_, other.levels_);
}

void dve_expression_t::swap(expression_t& other) {
  auto* dve = dynamic_cast<dve_expression_t*>(&other);
  QV_CHECK(dve != nullptr);
  swap_contents(*dve);
}

void dve_expression_t::assign(const expression_t& other) {
  const auto* source = dynamic_cast<const dve_expression_t*>(&other);
  QV_CHECK(source != nullptr);
  // Past this point the source must not be a node inside this tree, because resize and the nested
  // assigns alter children_ while the source is still being read.
  if (source == this) return;
  parent_system_ = source->parent_system_;
  copy_source_pos(*source);
  op_ = source->op_;
  value_ = source->value_;
  symbol_gid_ = source->symbol_gid_;
  levels_ = source->levels_;
  // Existing children are kept and overwritten, so each one applies the block rule below for
  // itself.
  children_.resize(source->children_.size());
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i].assign(source->children_[i]);
  // The block is a cache of the tree: a node that has one follows the other
  // node (a copy of its block, or none).
  if (!block_.empty()) block_ = source->block_;
}

const dve_expression_t& dve_expression_t::subexpr(std::size_t i) const {
  // This also catches left() and right() on a leaf: with no children, arity() - 1 wraps to the
  // largest size_t and fails the test.
  QV_CHECK(i < children_.size());
  return children_[i];
}

dve_expression_t& dve_expression_t::subexpr(std::size_t i) {
  QV_CHECK(i < children_.size());
  return children_[i];
}

dve_symbol_table_t* dve_expression_t::get_symbol_table() const {
  return parent_system_ ? parent_system_->get_symbol_table() : nullptr;
}

// Reading

int dve_expression_t::read_stream(std::istream& in, int64_t process_gid) {
  // An ERR_throw_t raised while parsing is turned into its id, so callers get it as a return code.
  try {
    dve_parser_t parser(global_error_vector, this);
    parser.set_current_process(process_gid);
    return dve_parse(dve_grammar_t::expression, parser, global_error_vector, in);
  } catch (const ERR_throw_t& error) {
    return error.id;
  }
}

int dve_expression_t::read_string(const std::string& text, int64_t process_gid) {
  std::istringstream in(text);
  return read_stream(in, process_gid);
}

// Writing

namespace {

// Null means "not a binary operator", and both functions below use it as that test. Word operators
// carry blanks so that they don't run into the names beside them.
const char* binary_operator_text(int32_t op) {
  switch (op) {
    case T_ASSIGNMENT: return " = ";
    case T_IMPLY: return " imply ";
    case T_BOOL_OR: return " or ";
    case T_BOOL_AND: return " and ";
    case T_OR: return "|";
    case T_AND: return "&";
    case T_XOR: return "^";
    case T_EQ: return "==";
    case T_NEQ: return "!=";
    case T_LT: return "<";
    case T_LEQ: return "<=";
    case T_GEQ: return ">=";
    case T_GT: return ">";
    case T_LSHIFT: return "<<";
    case T_RSHIFT: return ">>";
    case T_MINUS: return "-";
    case T_PLUS: return "+";
    case T_MULT: return "*";
    case T_DIV: return "/";
    case T_MOD: return "%";
    default: return nullptr;
  }
}

// The written text of the node begins with "-".
bool starts_with_minus(const dve_expression_t& e) {
  // Follows the left operands, because the leftmost one is written first: for -1+x the walk goes
  // from T_PLUS to the constant -1 and returns true. A parenthesis ends it with false.
  const dve_expression_t* node = &e;
  while (true) {
    const int32_t op = node->get_operator();
    if (op == T_UNARY_MINUS) return true;
    if (op == T_NAT) return node->get_value() < 0;
    if (node->arity() != 2 || !binary_operator_text(op)) return false;
    node = &node->left();
  }
}

}  // namespace

// Adds no parentheses of its own. Grouping survives only through T_PARENTHESIS nodes, so a product
// built directly over a sum a+b would print as a+b*c.
void dve_expression_t::write_to(std::string& out, const dve_symbol_table_t& table) const {
  switch (op_) {
    case T_NAT: out += int_to_string(value_); return;
    case T_ID: out += table.get_variable(symbol_gid_).name; return;
    case T_SQUARE_BRACKETS:
      out += table.get_variable(symbol_gid_).name;
      out += '[';
      right().write_to(out, table);
      out += ']';
      return;
    case T_FOREIGN_ID:
    case T_FOREIGN_SQUARE_BRACKETS: {
      // P->g where g is a global variable reads g itself: it is written so.
      const dve_symbol_t& var = table.get_variable(symbol_gid_);
      if (var.process_gid >= 0) {
        out += table.get_process(static_cast<std::size_t>(var.process_gid)).name;
        out += "->";
      }
      out += var.name;
      if (op_ == T_FOREIGN_SQUARE_BRACKETS) {
        out += '[';
        right().write_to(out, table);
        out += ']';
      }
      return;
    }
    case T_DOT: {
      const dve_symbol_t& state = table.get_state(symbol_gid_);
      if (state.process_gid >= 0) out += table.get_process(static_cast<std::size_t>(state.process_gid)).name;
      out += '.';
      out += state.name;
      return;
    }
    case T_PARENTHESIS:
      out += '(';
      right().write_to(out, table);
      out += ')';
      return;
    case T_UNARY_MINUS:
    case T_TILDE:
    case T_BOOL_NOT:
      out += op_ == T_UNARY_MINUS ? "-" : op_ == T_TILDE ? "~" : " not ";
      // "- -x" must not become the decrement token "--".
      if (op_ == T_UNARY_MINUS && starts_with_minus(right())) out += ' ';
      right().write_to(out, table);
      return;
    default: break;
  }
  if (const char* text = binary_operator_text(op_); text && children_.size() == 2) {
    left().write_to(out, table);
    out += text;
    // Same reason as for the unary minus: 3 minus the constant -2 is written "3- -2".
    if (op_ == T_MINUS && starts_with_minus(right())) out += ' ';
    right().write_to(out, table);
    return;
  }
  // Reached for unknown operators and for binary ones without exactly two children; nothing is
  // written for this node.
  global_error_vector << "Problem in expression - unknown operator number " << op_;
  global_error_vector.raise_warning(err_code_default);
}

std::string dve_expression_t::to_string() const {
  std::string out;
  const dve_symbol_table_t* table = get_symbol_table();
  if (!table) {
    global_error_vector << "Writing expression: Symbol table not set";
    global_error_vector.raise_fatal(err_code_default);
    return out;
  }
  write_to(out, *table);
  return out;
}

void dve_expression_t::write_stream(std::ostream& out) const { out << to_string(); }

// Compaction

void dve_expression_t::compact() {
  // A child that already has a block is not rebuilt. After changing a compacted child, compact
  // that child again before its parent, or the old block is used.
  for (dve_expression_t& child : children_)
    if (child.block_.empty()) child.compact();
  switch (op_) {
    case T_NAT: block_ = compact_leaf_int(T_NAT, value_); return;
    case T_ID:
    case T_FOREIGN_ID:
    case T_DOT: block_ = compact_leaf(op_, symbol_gid_); return;
    case T_SQUARE_BRACKETS:
    case T_FOREIGN_SQUARE_BRACKETS:
      // The array's gid goes in as a T_NAT leaf in first place, with the index block second.
      if (children_.size() == 1) block_ = compact_node(op_, compact_leaf(T_NAT, symbol_gid_), children_[0].block_);
      return;
    default: break;
  }
  // Operands are passed in source order, left first, the reverse of how children_ stores them.
  if (children_.size() == 1)
    block_ = compact_node(op_, children_[0].block_);
  else if (children_.size() == 2)
    block_ = compact_node(op_, left().block_, right().block_);
}

}  // namespace divine
