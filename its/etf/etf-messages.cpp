#include "its/etf/etf-messages.h"

#include <algorithm>
#include <cstdio>

#include "its/etf/ltsmin-grammar.h"
#include "its/etf/runtime.h"

std::string etf_place_text(const etf_parse_env_t* env, etf_place_t place) {
  const std::string span =
      rt_format("%d:%d-%d:%d  ", place.first_line, place.first_column, place.last_line, place.last_column);
  return env->name == nullptr ? span : std::string(env->name) + ": " + span;
}

etf_place_t etf_place_join(etf_place_t first, etf_place_t last) {
  return {first.first_line, first.first_column, last.last_line, last.last_column};
}

etf_place_t etf_place_start(etf_place_t place) {
  return {place.first_line, place.first_column, place.first_line, place.first_column};
}

void etf_stop_at(const etf_parse_env_t* env, etf_place_t place, const std::string& message) {
  rt_abort(etf_place_text(env, place) + message);
}

namespace {

// The length of the UTF-8 character whose first byte is lead, 0 for a byte
// that begins none.
int utf8_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The code point of the UTF-8 character of `length` bytes; -1 when they are
// not one (a byte that does not continue it, an overlong form, a surrogate).
long utf8_code(const unsigned char* bytes, int length) {
  static const long smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  long code = length == 1 ? bytes[0] : bytes[0] & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if ((bytes[i] & 0xC0) != 0x80) return -1;
    code = (code << 6) | (bytes[i] & 0x3F);
  }
  if (length > 1 && code < smallest[length]) return -1;
  if (code >= 0xD800 && code <= 0xDFFF) return -1;
  return code;
}

// The control characters, which show nothing, or not themselves, on a
// terminal.
bool invisible(long code) { return code < 0x20 || (code >= 0x7F && code < 0xA0); }

// The name of a token that may stand somewhere; none for the tokens the
// scanner never passes in an ETF text.
const char* expected_name(int token) {
  switch (token) {
    case 0: return "end of input";
    case TOKEN_BEGIN: return "'begin'";
    case TOKEN_STATE: return "'state'";
    case TOKEN_END: return "'end'";
    case TOKEN_EDGE: return "'edge'";
    case TOKEN_INIT: return "'init'";
    case TOKEN_NUMBER: return "a number";
    case TOKEN_IDENT: return "a name";
    case TOKEN_COLON: return "':'";
    case TOKEN_SORT: return "'sort'";
    case TOKEN_VALUE: return "a value";
    case TOKEN_TRANS: return "'trans'";
    case TOKEN_MAP: return "'map'";
    case TOKEN_END_OF_LINE: return "end of line";
    case TOKEN_STAR: return "'*'";
    case TOKEN_SLASH: return "'/'";
    case TOKEN_BIN1:
    case TOKEN_BIN2:
    case TOKEN_BIN3: return "an operator";
    case TOKEN_LPAR: return "'('";
    case TOKEN_RPAR: return "')'";
    case TOKEN_DOT: return "'.'";
    case TOKEN_STATE_VAR: return "a state variable";
    case TOKEN_EDGE_VAR: return "an edge variable";
    default: return nullptr;
  }
}

// What was found: the token's text, or what stands in place of a text.
std::string found_text(const etf_parse_env_t* env, int token) {
  switch (token) {
    case 0: return "end of input";
    case TOKEN_END_OF_LINE: return "end of line";
    case TOKEN_ERROR: return etf_character_text(env->token_text, env->token_length);
    default: return "'" + std::string(env->token_text, static_cast<std::size_t>(env->token_length)) + "'";
  }
}

}  // namespace

std::string etf_character_text(const char* bytes, int length) {
  const auto* unsigned_bytes = reinterpret_cast<const unsigned char*>(bytes);
  const int wanted = utf8_length(unsigned_bytes[0]);
  const long code = wanted == 0 || wanted > length ? -1 : utf8_code(unsigned_bytes, wanted);
  if (code < 0) return rt_format("byte 0x%02X", unsigned_bytes[0]);
  const std::string point = rt_format("U+%04lX", code);
  if (code == 0x0D) return "character " + point + " (a carriage return)";
  if (code == 0xFEFF) return "character " + point + " (a byte order mark)";
  if (invisible(code)) return "character " + point;
  return "character '" + std::string(bytes, static_cast<std::size_t>(wanted)) + "' (" + point + ")";
}

void etf_report_unexpected_character(const etf_parse_env_t* env) {
  const std::string character = etf_character_text(env->token_text, env->token_length);
  std::fprintf(stderr, "%sUnexpected %s at line %d, pos %d\n", etf_place_text(env, env->place).c_str(),
               character.c_str(), env->place.first_line, env->place.last_column);
}

void etf_report_syntax_error(const etf_parse_env_t* env, int token, const std::vector<int>& expected) {
  std::vector<std::string> names;
  for (int t : expected) {
    const char* name = expected_name(t);
    if (name != nullptr && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  // Descriptions first, then the tokens written as they stand.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return (a[0] == '\'') != (b[0] == '\'') ? b[0] == '\'' : a < b;
  });
  std::string line = etf_place_text(env, env->place) +
                     rt_format("syntax error near line %d, pos %d", env->line + 1, env->lpos + 1) + ": unexpected " +
                     found_text(env, token);
  for (std::size_t i = 0; i < names.size(); ++i) {
    line += i == 0 ? (names.size() == 1 ? ", expected " : ", expected one of ") : ", ";
    line += names[i];
  }
  std::fprintf(stderr, "%s\n", line.c_str());
}
