/* The DVE scanner. */
%option c++ 8bit batch never-interactive noyywrap nodefault nounput
%option yyclass="divine::dve_lexer_t"

%x COMMENT

/* A UTF-8 character of more than one byte (none starts a token). */
U_TAIL    [\x80-\xBF]
U_WIDE    [\xC2-\xDF]{U_TAIL}|\xE0[\xA0-\xBF]{U_TAIL}|[\xE1-\xEC\xEE\xEF]{U_TAIL}{2}|\xED[\x80-\x9F]{U_TAIL}|\xF0[\x90-\xBF]{U_TAIL}{2}|[\xF1-\xF3]{U_TAIL}{3}|\xF4[\x80-\x8F]{U_TAIL}{2}

%{
#include "its/divine/legacy/parser/dve_lexer.h"

#include "its/divine/legacy/parser/dve_parse_context.h"

using namespace divine;
%}

%%

%{
  loc_.first_line = loc_.last_line;
  loc_.first_col = loc_.last_col;
%}

\\[ \t]*\n            { skip_newlines(1); }
"//"[^\n]*            { loc_.last_col += yyleng; }
[ \t]+                { skip_blanks(); }
"/*"                  { open_comment(); BEGIN(COMMENT); }
\n+                   { skip_newlines(yyleng); }

[.,;:{}\[\]()?]       { return token(yytext[0]); }
"!"                   { return token(T_EXCLAM); }
"~"                   { return token(T_TILDE); }
"->"                  { return token(T_ARROW); }
"=>"                  { return token(T_DOUBLE_ARROW); }
"="                   { return token(T_ASSIGNMENT); }
"+"                   { return token(T_PLUS); }
"-"                   { return token(T_MINUS); }
"*"                   { return token(T_MULT); }
"/"                   { return token(T_DIV); }
"%"                   { return token(T_MOD); }
"|"                   { return token(T_OR); }
"&"                   { return token(T_AND); }
"^"                   { return token(T_XOR); }
"<<"                  { return token(T_LSHIFT); }
">>"                  { return token(T_RSHIFT); }
"||"                  { return token(T_BOOL_OR); }
"&&"                  { return token(T_BOOL_AND); }
"<="                  { return token(T_LEQ); }
"<"                   { return token(T_LT); }
">="                  { return token(T_GEQ); }
">"                   { return token(T_GT); }
"=="                  { return token(T_EQ); }
"!="                  { return token(T_NEQ); }
"++"                  { return token(T_INCREMENT); }
"--"                  { return token(T_DECREMENT); }

[a-zA-Z_][a-zA-Z0-9_#$]*  { return identifier(); }
[0-9]+                { return number_token(); }
{U_WIDE}              { return unknown_symbol(); }
.                     { return unknown_symbol(); }
<INITIAL><<EOF>>      { return 0; }

<COMMENT>\n           { skip_newlines(1); }
<COMMENT>"*/"         { loc_.last_col += 2; BEGIN(INITIAL); }
<COMMENT>"//"[^\n]*   { loc_.last_col += yyleng; }
<COMMENT>[^*/\n]+     { loc_.last_col += yyleng; }
<COMMENT>[*/]         { loc_.last_col += 1; }
<COMMENT><<EOF>>      { unclosed_comment(); return 0; }

%%

namespace divine {

dve_lexer_t::dve_lexer_t(std::istream& in, dve_parse_context_t& context) : yyFlexLexer(&in, nullptr), ctx_(context) {}

int dve_lexer_t::token(int code) {
  loc_.last_col += yyleng;
  return code;
}

void dve_lexer_t::skip_blanks() {
  loc_.last_col += yyleng;
  loc_.first_line = loc_.last_line;
  loc_.first_col = loc_.last_col;
}

void dve_lexer_t::skip_newlines(int count) {
  loc_.last_line += count;
  loc_.last_col = 1;
  loc_.first_line = loc_.last_line;
  loc_.first_col = loc_.last_col;
}

int dve_lexer_t::identifier() {
  if (const dve_keyword_t* keyword = dve_keyword_lookup(yytext, static_cast<std::size_t>(yyleng)))
    return token(keyword->code);
  const std::string_view text(yytext, static_cast<std::size_t>(yyleng));
  token_name_.assign(text.substr(0, dve_max_name_length));
  token(T_ID);
  if (text.size() > dve_max_name_length) ctx_.warn_long_identifier(loc_, text, token_name_);
  return T_ID;
}

int dve_lexer_t::number_token() {
  int64_t value = 0;
  bool too_large = false;
  for (int i = 0; i < yyleng; ++i) {
    value = value * 10 + (yytext[i] - '0');
    if (value > INT32_MAX) {
      too_large = true;
      value = INT32_MAX;
    }
  }
  token_number_ = static_cast<int32_t>(value);
  token(T_NAT);
  if (too_large) ctx_.fail_large_number(loc_, std::string_view(yytext, static_cast<std::size_t>(yyleng)));
  return T_NAT;
}

int dve_lexer_t::unknown_symbol() {
  loc_.last_col += yyleng;
  ctx_.fail_unknown_symbol(loc_, std::string_view(yytext, static_cast<std::size_t>(yyleng)));
  return 1;
}

void dve_lexer_t::open_comment() {
  comment_open_ = dve_location_t{loc_.last_line, loc_.last_col, loc_.last_line, loc_.last_col + 2};
  loc_.last_col += 2;
}

void dve_lexer_t::unclosed_comment() {
  BEGIN(INITIAL);
  ctx_.report_syntax_error(comment_open_, "Unclosed comment.");
}

void dve_lexer_t::LexerError(const char* message) {
  ctx_.errors << message;
  ctx_.errors.raise_fatal(err_code_default);
  // A fatal callback that returns cannot resume a scanner that has failed.
  throw ERR_throw_t{err_code_default.type, err_code_default.id};
}

}  // namespace divine

namespace divine {

void dve_print_location(std::ostream& out, const dve_location_t& location) {
  out << location.first_line << "." << location.first_col;
  if (location.first_line == location.last_line) {
    if (location.first_col < location.last_col - 1) out << "-" << location.last_col - 1;
  } else {
    out << "-" << location.last_line << "." << location.last_col - 1;
  }
}

}  // namespace divine
