// The GAL language: models, their declarations and transitions, integer and
// Boolean expressions, predicates over a loaded model, and specification files.
// The lexer and parser are generated for the ANTLR 3 C runtime and compiled as
// C++; the actions only build values and call the helpers of ParserActions.h.
// Actions never run while the parser speculates (syntactic predicates).
// Model files that are well formed are read by DirectGalReader.cpp with the
// same choices and actions as galDeclaration here: a change to one goes to
// the other.
grammar exprParser;

options {
  language = C;
  // Speculation re-enters rules at the same position (nested parentheses,
  // repeated comparison tests); memoised outcomes keep that linear. The
  // generated code memoises successes only: the rules that every recursion
  // goes through also keep their failures (SpeculationMemo).
  memoize = true;
}

@parser::includes {
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "its/gal/Assignment.h"
#include "its/gal/BoolExpression.h"
#include "its/gal/ControlStatements.h"
#include "its/gal/GAL.h"
#include "its/gal/GuardedAction.h"
#include "its/gal/IntExpression.h"
#include "its/gal/Sequence.h"
#include "its/composite/Composite.h"
#include "its/ITSModel.h"
#include "its/gal/parser/FollowUnion.h"
#include "its/gal/parser/HeldErrors.h"
#include "its/gal/parser/NestingLimit.h"
#include "its/gal/parser/ParserActions.h"
#include "its/gal/parser/PendingExpression.h"
#include "its/gal/parser/SpeculationMemo.h"

// The number of token types of the parser's token-name table, the runtime's
// reserved ones included.
ANTLR3_UINT32 exprParserTokenTypes();
}

// Error recovery reads the follow sets of every open rule; kept as running
// unions, so that recovering at every level of a deep nesting stays linear.
@parser::apifuncs {
  its::parser::trackFollowUnion(RECOGNIZER);
}

@parser::members {
ANTLR3_UINT32 exprParserTokenTypes() {
  return sizeof(exprParserParserTokenNames) / sizeof(exprParserParserTokenNames[0]);
}

// The GAL that names resolve against and that declarations fill.
static its::GAL* result = nullptr;
// The model that specifications declare into; composites resolve their
// instance types in it.
static its::ITSModel* currentModel = nullptr;
// The transition being read, and the label calls read in the current GAL:
// a call must name a label that some transition of its GAL carries.
static std::string currentTransition;
static its::parser::LabelCalls labelCalls;
// What the checks at the end of a GAL or composite found, shown once the
// token after its "}" fits there.
static its::parser::HeldErrors heldErrors;
// What one mistake of a specification is refused once for.
static its::parser::SpecificationNotes specificationNotes;

// Owns the GAL that galDeclaration builds until the declaration is complete:
// one that fails halfway is freed and leaves no dangling result behind.
struct GalUnderConstruction {
  std::unique_ptr<its::GAL> gal;
  ~GalUnderConstruction() {
    if (gal != nullptr && result == gal.get()) {
      result = nullptr;
    }
  }
};
}

// Names read by the rules that follow resolve against gal (predicates).
setGAL[its::GAL* gal]
  : { result = gal; }
  ;

// A whole predicate text: anything after the expression is an error.
predicate returns [its::BoolExpression value]
  : e=boolExpr EOF { $value = e.get(); }
  ;

// A whole model file: one GAL, and nothing after it. What the GAL's checks
// find at its "}" is shown once the end of the text is read there.
galFile returns [its::GAL* gal = nullptr]
@init {
  std::unique_ptr<its::GAL> built;
  if (BACKTRACKING == 0) heldErrors.clear();
}
  : g=galDeclaration { built.reset(g); } EOF { heldErrors.show(RECOGNIZER); $gal = built.release(); }
  ;

// Names read by the rules that follow are declared to model (specifications).
setModel[its::ITSModel* model]
  : { currentModel = model; }
  ;

// GAL and composite models, each declared to currentModel as soon as it is
// read, then the analysed instance "main" and its initial state ("init" when
// none is given), and nothing after it. What the model refuses is an error
// of the text, placed where the refused name stands. What the checks of a
// GAL or composite find at its "}" is shown once the token after it fits
// there: the next declaration, "main", or the end of the text. setModel must
// come first.
specification
@init {
  its::parser::requireModel(currentModel);
  pANTLR3_COMMON_TOKEN at = NULL;
  pANTLR3_COMMON_TOKEN stateAt = NULL;
  if (BACKTRACKING == 0) {
    heldErrors.clear();
    specificationNotes = {};
  }
}
  : ( { heldErrors.show(RECOGNIZER); at = LT(2); } g=galDeclaration { its::parser::declareGal(RECOGNIZER, at, *currentModel, g); }
    | { heldErrors.show(RECOGNIZER); at = LT(2); } c=compositeDeclaration { if (c) its::parser::declareComposite(RECOGNIZER, at, *currentModel, *c); }
    )*
    // A text that ends after a declaration closed none too early.
    { if (LA(1) == ANTLR3_TOKEN_EOF) heldErrors.show(RECOGNIZER); }
    'main' { heldErrors.show(RECOGNIZER); at = LT(1); } type=qualifiedName
    ( '(' { stateAt = LT(1); } state=qualifiedName ')' )?
    ';'
    // The model is told once the line is read whole: a slip in it, which may
    // cut or join its names, is the one error.
    {
      its::parser::setInstance(RECOGNIZER, at, *currentModel, type);
      if (stateAt != NULL) {
        its::parser::setInstanceState(RECOGNIZER, stateAt, *currentModel, state);
      } else {
        currentModel->setInstanceState("init");
      }
    }
    EOF
  ;

// A composite: instances (an array "type[count] name" adds name[0] to
// name[count-1]), each in its state "init" in the composite's state "init"
// (which a composite without instances has too, empty), then
// synchronizations with their parts. What the composite refuses is an error
// of the text, placed where the refused name stands, and so is a "self" part
// that calls a label no synchronization carries.
compositeDeclaration returns [std::unique_ptr<its::Composite> value]
@init {
  std::unique_ptr<its::Composite> built;
  its::parser::CompositeNotes notes(specificationNotes);
  pANTLR3_COMMON_TOKEN at = NULL;
  pANTLR3_COMMON_TOKEN sizeAt = NULL;
}
  : 'composite' name=qualifiedName { built = std::make_unique<its::Composite>(name); built->defineState("init"); }
    '{'
    ( ( { at = LT(1); } type=qualifiedName instName=qualifiedName ';' )
      { its::parser::addInstance(RECOGNIZER, at, *built, notes, *currentModel, type, instName); }
    | ( { at = LT(1); } type=qualifiedName '[' { sizeAt = LT(1); } size=integer ']' instName=qualifiedName ';' )
      { its::parser::addInstances(RECOGNIZER, at, sizeAt, *built, notes, *currentModel, type, instName, size); }
    )*
    ( 'synchronization' { at = LT(1); } syncName=qualifiedName 'label' syncLabel=STRING
      { its::parser::addSynchronization(RECOGNIZER, at, *built, notes, syncName, its::parser::unquote(syncLabel)); }
      '{'
      ( { at = LT(1); } instance=qualifiedName '.' slabel=STRING ';'
        { its::parser::addSyncPart(RECOGNIZER, at, *built, notes, syncName, instance, its::parser::unquote(slabel)); }
      | ( { at = LT(1); } 'self' '.' slabel=STRING ';' )
        { its::parser::addSelfPart(RECOGNIZER, at, *built, notes, syncName, its::parser::unquote(slabel)); }
      | ( { at = LT(1); } instance=qualifiedName '[' index=integer ']' '.' slabel=STRING ';' )
        { its::parser::addSyncPart(RECOGNIZER, at, *built, notes, syncName, its::parser::cellName(instance, index), its::parser::unquote(slabel)); }
      )*
      '}'
    )*
    '}'
    {
      its::parser::checkSelfParts(RECOGNIZER, *built, notes, heldErrors);
      $value = std::move(built);
    }
  ;

galDeclaration returns [its::GAL* gal = nullptr]
@init { GalUnderConstruction built; }
  : ( 'GAL' | 'gal' ) name=qualifiedName
    {
      built.gal = std::make_unique<its::GAL>(name);
      result = built.gal.get();
      labelCalls.clear();
    }
    '{'
    ( arrayDeclaration | variableDeclaration )*
    transition*
    transientDeclaration?
    '}'
    {
      its::parser::checkLabelCalls(RECOGNIZER, *built.gal, labelCalls, heldErrors);
      labelCalls.clear();
      $gal = built.gal.release();
    }
  ;

variableDeclaration
  : kw='int' name=qualifiedName eq='=' v=integer ';'
    { its::parser::declareVariable(RECOGNIZER, kw, eq, *result, name, v); }
  ;

// The values give the cells; the size between the brackets must be their
// number.
arrayDeclaration
  : 'array' '[' size=INT ']' name=qualifiedName '=' paren='(' values=integerList ')' ';'
    { its::parser::declareArray(RECOGNIZER, size, paren, *result, name, values); }
  ;

transition
@init { std::unique_ptr<its::GuardedAction> current; }
  : 'transition' name=qualifiedName { currentTransition = name; } '[' guard=boolExpr ']'
    {
      current = std::make_unique<its::GuardedAction>(name);
      current->setGuard(guard.get().eval());
    }
    ( 'label' lab=STRING { current->setLabel(its::parser::unquote(lab)); } )?
    body=actionBody[false]
    {
      current->setAction(body);
      result->addTransition(std::move(*current));
    }
  ;

// nested: the body of an if-then-else or fixpoint statement, which counts one
// level of nesting (NestingLimit.h).
actionBody[bool nested] returns [its::Sequence seq]
@init { its::parser::BodyLevel level(RECOGNIZER, nested); }
  : '{'
    ( target=varAccess[true]
      ( '=' v=intExpr ';'
        { $seq.add(new its::Assignment(target.eval(), v.get().eval())); }
      | '+=' v=intExpr ';'
        { $seq.add(new its::IncrAssignment(target.eval(), v.get().eval())); }
      | '-=' v=intExpr ';'
        {
          $seq.add(new its::IncrAssignment(
              target.eval(),
              its::IntExpression::createBinary(its::MINUS, its::IntExpression(0), v.get()).eval()));
        }
      )
    | 'abort' ';' { $seq.add(new its::AbortStatement()); }
    | 'fixpoint' fixBody=actionBody[true] { $seq.add(new its::FixStatement(std::move(fixBody))); }
    | cond=ite { if (cond) $seq.add(cond.release()); }
    | 'self' '.' lab=STRING ';'
      {
        labelCalls.push_back({lab, currentTransition});
        $seq.add(new its::Call(its::parser::unquote(lab)));
      }
    )*
    '}'
  ;

ite returns [std::unique_ptr<its::Ite> value]
  : 'if' '(' c=boolExpr ')' ifTrue=actionBody[true] ( 'else' ifFalse=actionBody[true] )?
    { $value = std::make_unique<its::Ite>(c.get().eval(), std::move(ifTrue), std::move(ifFalse)); }
  ;

transientDeclaration
  : 'TRANSIENT' '=' e=boolExpr ';'
    { result->setTransient(e.get().eval()); }
  ;

// Boolean expressions, lowest precedence first; binary levels fold to the left.
// Every nested expression goes through boolExpr or intExpr: they bound the
// nesting and keep the failures of speculative runs. Values are pending
// (PendingExpression.h): "||" and "&&" gather their operands, through
// parentheses too, and the node is built where the value is used.
boolExpr returns [its::parser::PendingBool value]
@init {
  its::parser::SpeculationMemo memo(RECOGNIZER, its::parser::SpeculationMemo::boolExpr);
  if (memo.failedBefore()) return value;
  its::parser::NestingLevel level(RECOGNIZER);
}
@after { its::parser::checkHeight(RECOGNIZER, $value.height()); }
  : a=andExpr { $value = std::move(a); }
    ( '||' b=andExpr { $value.gather(its::OR, std::move(b)); } )*
  ;

andExpr returns [its::parser::PendingBool value]
  : a=notExpr { $value = std::move(a); }
    ( '&&' b=notExpr { $value.gather(its::AND, std::move(b)); } )*
  ;

// The operand of "!" is a primary: a double negation needs parentheses.
notExpr returns [its::parser::PendingBool value]
  : '!' p=boolPrimary { $value = its::BoolExpression::createNot(p.get()); }
  | p=boolPrimary { $value = std::move(p); }
  ;

boolPrimary returns [its::parser::PendingBool value]
  : 'true' { $value = its::BoolExpression::createConstant(true); }
  | 'false' { $value = its::BoolExpression::createConstant(false); }
  | ( comparison )=> c=comparison { $value = c; }
  | '(' b=boolExpr ')' { $value = std::move(b); }
  ;

comparison returns [its::BoolExpression value]
@init {
  its::parser::SpeculationMemo memo(RECOGNIZER, its::parser::SpeculationMemo::comparison);
  if (memo.failedBefore()) return value;
}
  : l=intExpr op=comparisonOp r=intExpr
    { $value = its::BoolExpression::createComparison(op, l.get(), r.get()); }
  ;

comparisonOp returns [its::BoolExprType kind = its::EQ]
  : '==' { $kind = its::EQ; }
  | '!=' { $kind = its::NEQ; }
  | '<' { $kind = its::LT; }
  | '>' { $kind = its::GT; }
  | '<=' { $kind = its::LEQ; }
  | '>=' { $kind = its::GEQ; }
  ;

// Integer expressions, lowest precedence first; binary levels fold to the left.
// Values are pending: "+" and "*" gather their operands.
intExpr returns [its::parser::PendingInt value]
@init {
  its::parser::SpeculationMemo memo(RECOGNIZER, its::parser::SpeculationMemo::intExpr);
  if (memo.failedBefore()) return value;
  its::parser::NestingLevel level(RECOGNIZER);
}
@after { its::parser::checkHeight(RECOGNIZER, $value.height()); }
  : a=bitXorExpr { $value = std::move(a); }
    ( '|' b=bitXorExpr { $value = its::IntExpression::createBinary(its::BITOR, $value.get(), b.get()); } )*
  ;

bitXorExpr returns [its::parser::PendingInt value]
  : a=bitAndExpr { $value = std::move(a); }
    ( '^' b=bitAndExpr { $value = its::IntExpression::createBinary(its::BITXOR, $value.get(), b.get()); } )*
  ;

bitAndExpr returns [its::parser::PendingInt value]
  : a=shiftExpr { $value = std::move(a); }
    ( '&' b=shiftExpr { $value = its::IntExpression::createBinary(its::BITAND, $value.get(), b.get()); } )*
  ;

shiftExpr returns [its::parser::PendingInt value]
  : a=addExpr { $value = std::move(a); }
    ( '<<' b=addExpr { $value = its::IntExpression::createBinary(its::LSHIFT, $value.get(), b.get()); }
    | '>>' b=addExpr { $value = its::IntExpression::createBinary(its::RSHIFT, $value.get(), b.get()); }
    )*
  ;

addExpr returns [its::parser::PendingInt value]
  : a=multExpr { $value = std::move(a); }
    ( '+' b=multExpr { $value.gather(its::PLUS, std::move(b)); }
    | '-' b=multExpr { $value = its::IntExpression::createBinary(its::MINUS, $value.get(), b.get()); }
    )*
  ;

multExpr returns [its::parser::PendingInt value]
  : a=unaryExpr { $value = std::move(a); }
    ( '*' b=unaryExpr { $value.gather(its::MULT, std::move(b)); }
    | '/' b=unaryExpr { $value = its::IntExpression::createBinary(its::DIV, $value.get(), b.get()); }
    | '%' b=unaryExpr { $value = its::IntExpression::createBinary(its::MOD, $value.get(), b.get()); }
    )*
  ;

// A sign applies to a whole power: -x ** 2 is 0 - (x ** 2); two signs in a
// row need parentheses.
unaryExpr returns [its::parser::PendingInt value]
  : '-' p=powerExpr
    { $value = its::IntExpression::createBinary(its::MINUS, its::IntExpression(0), p.get()); }
  | '~' p=powerExpr { $value = its::IntExpression::createUnary(its::BITCOMP, p.get()); }
  | p=powerExpr { $value = std::move(p); }
  ;

// Folds to the left like every other level: 2 ** 3 ** 2 is 64.
powerExpr returns [its::parser::PendingInt value]
  : a=intPrimary { $value = std::move(a); }
    ( '**' b=intPrimary { $value = its::IntExpression::createBinary(its::POW, $value.get(), b.get()); } )*
  ;

intPrimary returns [its::parser::PendingInt value]
  : i=INT { $value = its::IntExpression::createConstant(its::parser::literalValue(RECOGNIZER, i, false)); }
  | ( '(' intExpr ')' )=> '(' e=intExpr ')' { $value = std::move(e); }
  | '(' w=wrapBool ')' { $value = w; }
  | v=varAccess[false] { $value = v; }
  ;

// A variable, or a cell of an array at an index. The name is looked up as
// soon as it is read, before what follows it: an unknown name is the
// mistake, whatever comes after it. The index is kept as parsed: it may read
// variables, and it is not checked against the array bounds here.
// statement: the access starts a statement.
varAccess[bool statement] returns [its::IntExpression value]
@init { pANTLR3_COMMON_TOKEN at = LT(1); }
  : name=qualifiedName { its::parser::requireDeclared(RECOGNIZER, at, result, name, LT(1), statement); }
    ( '[' index=intExpr ']'
      { $value = its::parser::arrayReference(RECOGNIZER, at, result, name, index.get()); }
    | { $value = its::parser::variableReference(RECOGNIZER, at, result, name); }
    )
  ;

// A Boolean used as an integer.
wrapBool returns [its::IntExpression value]
  : b=boolExpr { $value = its::IntExpression::createWrapBool(b.get()); }
  ;

integerList returns [std::vector<int> values]
  : a=integer { $values.push_back(a); }
    ( ',' b=integer { $values.push_back(b); } )*
  ;

// A "." joins the name only when an ID or INT follows it.
qualifiedName returns [std::string text]
  : first=ID { $text = its::parser::tokenText(first); }
    ( '.' ( part=ID | part=INT ) { $text += "." + its::parser::tokenText(part); } )*
  ;

integer returns [int value = 0]
  : ( minus='-' )? i=INT
    { $value = its::parser::literalValue(RECOGNIZER, minus != NULL ? minus : i, i, minus != NULL); }
  ;

ID
  : ( 'a'..'z' | 'A'..'Z' | '_' ) ( 'a'..'z' | 'A'..'Z' | '0'..'9' | '_' )*
  ;

INT
  : '0'..'9'+
  ;

WS
  : ( ' ' | '\t' | '\n' | '\f' | '\r' )+ { $channel = HIDDEN; }
  ;

// The text keeps its quotes and escapes as written.
STRING
  : '"' ( '\\' ( '"' | '\'' | '\\' | 'b' | 'f' | 'n' | 'r' | 't' | 'u' ) | ~( '\\' | '"' ) )* '"'
  | '\'' ( '\\' ( '"' | '\'' | '\\' | 'b' | 'f' | 'n' | 'r' | 't' | 'u' ) | ~( '\\' | '\'' ) )* '\''
  ;

ML_COMMENT
  : '/*' ( options { greedy = false; } : . )* '*/' { $channel = HIDDEN; }
  ;

// A carriage return ends the comment as a line feed does, alone or before one.
SL_COMMENT
  : '//' ~( '\n' | '\r' )* ( '\n' | '\r' '\n'? )? { $channel = HIDDEN; }
  ;
