/*
 * Builds the flat blocks of compacted expressions from the leaves up and dumps them as text. Each
 * builder takes a zeroed block of the final size with its header filled in, then adds the value or
 * the operands. A node copies its operands' finished blocks, so these must be built first and can
 * be dropped afterwards. The dump goes down the same layout, calling itself for nested blocks.
 */
#include "its/divine/legacy/system/dve_compact.h"

#include "ddd/Check.h"
#include "its/divine/legacy/parser/dve_token.h"

namespace divine {

namespace {

// Puts the lowest byte first on any machine, as compact::read_u32 expects: 258 becomes 2, 1, 0, 0.
void write_u32(compact_block_t& block, std::size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) block[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The size is kept to 31 bits because compact::size returns it signed. Bytes the builders leave
// alone stay zero, such as the second offset of a leaf or a one-operand node.
compact_block_t header(int32_t op, std::size_t size, int32_t arity) {
  QV_CHECK(size <= INT32_MAX);
  compact_block_t block(size, 0);
  write_u32(block, 0, static_cast<uint32_t>(size));
  write_u32(block, 4, static_cast<uint32_t>(op));
  write_u32(block, 8, static_cast<uint32_t>(arity));
  return block;
}

const char* label(int32_t op) {
  switch (op) {
    case T_ASSIGNMENT: return "T_ASSIGNMENT,";
    case T_IMPLY: return "T_IMPLY,";
    case T_BOOL_OR: return "T_BOOL_OR,";
    case T_BOOL_AND: return "T_BOOL_AND,";
    case T_OR: return "T_OR,";
    case T_AND: return "T_AND,";
    case T_XOR: return "T_XOR,";
    case T_EQ: return "T_EQ,";
    case T_NEQ: return "T_NEQ,";
    case T_LT: return "T_LT,";
    case T_LEQ: return "T_LEQ,";
    case T_GEQ: return "T_GEQ,";
    case T_GT: return "T_GT,";
    case T_LSHIFT: return "T_LSHIFT,";
    case T_RSHIFT: return "T_RSHIFT,";
    case T_MINUS: return "T_MINUS,";
    case T_PLUS: return "T_PLUS,";
    case T_MULT: return "T_MULT,";
    case T_DIV: return "T_DIV,";
    case T_MOD: return "T_MOD,";
    case T_TILDE: return "T_TILDE,";
    case T_BOOL_NOT: return "T_BOOL_NOT,";
    case T_UNARY_MINUS: return "T_UNARY_MINUS,";
    case T_PARENTHESIS: return "T_PARENTHESIS,";
    case T_SQUARE_BRACKETS: return "T_SQUARE_BRACKETS,";
    case T_FOREIGN_SQUARE_BRACKETS: return "T_FOREIGN_SQUARE_BRACKETS,";
    default: return nullptr;
  }
}

}  // namespace

compact_block_t compact_leaf(int32_t op, uint64_t value) {
  compact_block_t block = header(op, compact_leaf_size, 0);
  write_u32(block, 16, static_cast<uint32_t>(value));
  write_u32(block, 20, static_cast<uint32_t>(value >> 32));
  return block;
}

// A value of -1 fills bytes 16-19 with 255 while 20-23 stay zero, so value_int gives -1 back but
// value_gid would give 4294967295.
compact_block_t compact_leaf_int(int32_t op, int32_t value) {
  compact_block_t block = header(op, compact_leaf_size, 0);
  write_u32(block, 16, static_cast<uint32_t>(value));
  return block;
}

compact_block_t compact_node(int32_t op, const compact_block_t& first) {
  compact_block_t block = header(op, compact_header_size + first.size(), 1);
  std::copy(first.begin(), first.end(), block.begin() + compact_header_size);
  return block;
}

compact_block_t compact_node(int32_t op, const compact_block_t& first, const compact_block_t& second) {
  // With two leaves the second starts at 16 + 24 = 40 and the block has 40 + 24 = 64 bytes.
  const std::size_t second_at = compact_header_size + first.size();
  compact_block_t block = header(op, second_at + second.size(), 2);
  write_u32(block, 12, static_cast<uint32_t>(second_at));
  std::copy(first.begin(), first.end(), block.begin() + compact_header_size);
  std::copy(second.begin(), second.end(), block.begin() + static_cast<std::ptrdiff_t>(second_at));
  return block;
}

std::string compact_to_string(const uint8_t* block) {
  const int32_t op = compact::op(block);
  std::string out(1, '[');
  const auto leaf = [&out](const char* label, auto value) {
    out += label;
    out += std::to_string(value);
  };
  switch (op) {
    case T_ID: leaf("T_ID,gid=", compact::value_gid(block)); break;
    case T_FOREIGN_ID: leaf("T_FOREIGN_ID,gid=", compact::value_gid(block)); break;
    case T_DOT: leaf("T_DOT,gid=", compact::value_gid(block)); break;
    // Shows the low 32 bits, signed, also for a leaf that holds an array's gid.
    case T_NAT: leaf("T_NAT,gid=", compact::value_int(block)); break;
    default:
      // An operator without a label gives an empty pair of brackets, and its operands are left
      // out.
      if (const char* name = label(op)) {
        out += name;
        const int32_t arity = compact::arity(block);
        if (arity >= 1) out += compact_to_string(compact::first(block));
        if (arity == 2) {
          out += ',';
          out += compact_to_string(compact::second(block));
        }
      }
  }
  out += ']';
  return out;
}

}  // namespace divine
