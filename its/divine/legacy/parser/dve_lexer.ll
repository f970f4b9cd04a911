/* The DVE scanner. */
%option c++ 8bit batch never-interactive noyywrap nodefault nounput
%option yyclass="divine::dve_lexer_t"

%x COMMENT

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
"/*"                  { loc_.last_col += 2; BEGIN(COMMENT); }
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
  ctx_.errors_seen = true;
  ctx_.errors << "Unknown symbol '" << std::string_view(yytext, 1) << "'";
  ctx_.errors.raise_fatal(err_code_unknown_symbol);
  return 1;
}

void dve_lexer_t::unclosed_comment() {
  BEGIN(INITIAL);
  ctx_.report_syntax_error(loc_, "Unclosed comment.");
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
