// Lexer and recursive-descent parser: text to Program.
#include <cmath>
#include <cstdlib>

#include "platform/expr/program.h"
#include "platform/expr/variables.h"

namespace varn::expr {

namespace {

// Nesting of parentheses, calls and unary operators, and the depth of the
// finished tree: deep enough for any real expression, shallow enough that
// neither parsing nor evaluating can exhaust the stack.
constexpr int kMaxNesting = 200;
// Tree depth is limited apart from nesting because a chain such as a+b+c+... never nests the
// parser, yet it deepens the left-leaning tree by one node per operator. Add enforces this limit.
constexpr int kMaxTreeDepth = 400;

// .AND., .OR., .NOT. with !, .T./.Y. and .F./.N. each have their own kind. Every other symbol is
// kOperator and is told apart by its text.
enum class Tok {
  kEnd,
  kNumber,
  kString,
  kName,
  kTrue,
  kFalse,
  kAnd,
  kOr,
  kNot,
  kLeftParen,
  kRightParen,
  kComma,
  kArrow,
  kOperator,
};

struct Token {
  Tok kind = Tok::kEnd;
  // This is the zero-based byte offset of the token's start in the text, reported with errors.
  int column = 0;
  std::string_view text;  // as written; for strings the content without quotes
};

// Names are made of ASCII letters, digits and underscores, and cannot start with a digit.
bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(c); }

// The parser works with one token of lookahead in token_. Each node is added to program_->nodes
// and answered by its index, so a node's kids always have lower indices than the node itself.
class Parser {
 public:
  Parser(std::string_view text, const Context& context, Program* program)
      : text_(text), context_(context), program_(program) {}

  // Run primes the lookahead, then parses one whole expression. A token left over, as in "a b", is
  // an error at that token.
  void Run() {
    Advance();
    int root = ParseOr();
    if (token_.kind != Tok::kEnd) Fail(token_);
    program_->root = root;
  }

 private:
  [[noreturn]] void Fail(sys::ErrorKind kind, std::string description, std::string culprit,
                         int column) {
    throw CompileError(kind, std::move(description), std::string(text_), std::move(culprit),
                       column);
  }
  // The culprit is the token as written, a string re-quoted with double quotes whatever its
  // delimiter, or "end of expression" once the input has run out.
  [[noreturn]] void Fail(const Token& t) {
    std::string culprit = t.kind == Tok::kEnd ? "end of expression" : std::string(t.text);
    if (t.kind == Tok::kString) culprit = "\"" + culprit + "\"";
    Fail(sys::ErrorKind::kExpression, "expression error", culprit, t.column);
  }

  // ---- lexer ----

  void Advance() {
    // Only spaces and tabs separate tokens. Any other control byte reaches the unknown-character
    // error below.
    size_t i = pos_;
    while (i < text_.size() && (text_[i] == ' ' || text_[i] == '\t')) ++i;
    token_ = Token{};
    // At the end of input the token stays kEnd, with its column at the end of the text.
    token_.column = static_cast<int>(i);
    if (i >= text_.size()) {
      pos_ = i;
      return;
    }
    char c = text_[i];
    size_t start = i;
    // A number starts with a digit, or with a dot followed by a digit as in .5.
    if (IsDigit(c) || (c == '.' && i + 1 < text_.size() && IsDigit(text_[i + 1]))) {
      while (i < text_.size() && IsDigit(text_[i])) ++i;
      // The dot belongs to the number unless a letter follows it, so 1.AND.x lexes as 1 followed
      // by .AND.; a trailing dot as in 3. is taken into the number.
      if (i < text_.size() && text_[i] == '.' &&
          !(i + 1 < text_.size() && IsNameStart(text_[i + 1]))) {
        ++i;
        while (i < text_.size() && IsDigit(text_[i])) ++i;
      }
      SetToken(Tok::kNumber, start, i);
      return;
    }
    if (IsNameStart(c)) {
      while (i < text_.size() && IsNameChar(text_[i])) ++i;
      SetToken(Tok::kName, start, i);
      return;
    }
    // Text may be delimited by double quotes, single quotes or brackets. There is no escape, so
    // the text runs to the first closing delimiter, and an unclosed one fails at its opening
    // column.
    if (c == '"' || c == '\'' || c == '[') {
      char close = c == '[' ? ']' : c;
      size_t end = text_.find(close, i + 1);
      if (end == std::string_view::npos) {
        token_.text = text_.substr(i, 1);
        Fail(sys::ErrorKind::kExpression, "expression error", "unclosed text", static_cast<int>(i));
      }
      token_.kind = Tok::kString;
      token_.text = text_.substr(i + 1, end - i - 1);
      pos_ = end + 1;
      return;
    }
    // A dot that does not start a number must begin a dotted word of letters closed by another
    // dot. A word not in the list, or a lone dot, fails at the dot.
    if (c == '.') {
      size_t j = i + 1;
      while (j < text_.size() && IsNameStart(text_[j])) ++j;
      if (j < text_.size() && text_[j] == '.') {
        std::string word = NormalizeName(text_.substr(i + 1, j - i - 1));
        Tok kind = Tok::kEnd;
        if (word == "AND") kind = Tok::kAnd;
        if (word == "OR") kind = Tok::kOr;
        if (word == "NOT") kind = Tok::kNot;
        if (word == "T" || word == "Y") kind = Tok::kTrue;
        if (word == "F" || word == "N") kind = Tok::kFalse;
        if (kind != Tok::kEnd) {
          SetToken(kind, i, j + 1);
          return;
        }
      }
      SetToken(Tok::kOperator, i, i + 1);
      Fail(token_);
    }
    // Two-byte operators are tried before single bytes, so <= is one token and != is not read as !
    // followed by =.
    static constexpr std::string_view kTwoChar[] = {"->", "==", "<>", "!=", "<=", ">=", "**"};
    for (std::string_view op : kTwoChar) {
      if (text_.substr(i, 2) == op) {
        SetToken(op == "->" ? Tok::kArrow : Tok::kOperator, i, i + 2);
        return;
      }
    }
    switch (c) {
      case '(':
        SetToken(Tok::kLeftParen, i, i + 1);
        return;
      case ')':
        SetToken(Tok::kRightParen, i, i + 1);
        return;
      case ',':
        SetToken(Tok::kComma, i, i + 1);
        return;
      case '!':
        SetToken(Tok::kNot, i, i + 1);
        return;
      case '+':
      case '-':
      case '*':
      case '/':
      case '%':
      case '^':
      case '=':
      case '<':
      case '>':
      case '#':
      case '$':
        SetToken(Tok::kOperator, i, i + 1);
        return;
      // Any other byte fails at its own column.
      default:
        SetToken(Tok::kOperator, i, i + 1);
        Fail(token_);
    }
  }

  // Every token except text ends here, and this also moves pos_ past the token.
  void SetToken(Tok kind, size_t begin, size_t end) {
    token_.kind = kind;
    token_.column = static_cast<int>(begin);
    token_.text = text_.substr(begin, end - begin);
    pos_ = end;
  }

  bool IsOp(std::string_view op) const {
    return token_.kind == Tok::kOperator && token_.text == op;
  }

  // ---- tree building ----

  int Add(Node node) {
    // A node's depth is one more than its deepest kid, so a leaf has depth 1; depth_ keeps these
    // depths in the same order as the nodes.
    int depth = 1;
    for (int kid : node.kids) depth = std::max(depth, depth_[kid] + 1);
    if (depth > kMaxTreeDepth) {
      Fail(sys::ErrorKind::kExpression, "expression error", "expression too complex",
           token_.column);
    }
    program_->nodes.push_back(std::move(node));
    depth_.push_back(depth);
    return static_cast<int>(program_->nodes.size()) - 1;
  }

  int Binary(Op op, const char* symbol, int left, int right) {
    Node n;
    n.op = op;
    n.symbol = symbol;
    n.kids = {left, right};
    // Every binary node is offered to Fold, which leaves it as it is unless its operator
    // qualifies.
    return Fold(Add(std::move(n)));
  }

  // A node whose operands are all literals and whose result depends on
  // nothing else is computed now and becomes a literal: SPACE(4) or
  // CHR(27)+CHR(15) cost nothing per evaluation. A failure is left for
  // evaluation to report.
  int Fold(int index) {
    Node& n = program_->nodes[index];
    // Only negation, +, -, * and built-ins marked foldable qualify. Division, modulo, power,
    // comparisons, logical operators, native functions and the lazy IF/IIF (kIif) are never
    // folded.
    bool foldable = n.op == Op::kNegate || n.op == Op::kAdd || n.op == Op::kSubtract ||
                    n.op == Op::kMultiply || (n.op == Op::kBuiltin && n.builtin->foldable);
    if (!foldable) return index;
    for (int kid : n.kids) {
      // A single kid that is not a literal, such as a field or a variable, keeps the node
      // unfolded.
      if (program_->nodes[kid].op != Op::kLiteral) return index;
    }
    // The node is evaluated now, against the program built so far. On a RunError, such as
    // SPACE(1E12) passing the text limit, the node stays unfolded and the same error comes up at
    // evaluation.
    try {
      Value result = program_->Eval(index);
      // The node is fetched again by index after Eval instead of being used through n.
      Node& folded = program_->nodes[index];
      folded.op = Op::kLiteral;
      folded.value = std::move(result);
      // The kids stay in nodes, but nothing refers to them any more.
      folded.kids.clear();
    } catch (const sys::RunError&) {
    }
    return index;
  }

  // This counts the parentheses, calls and unary operators currently open. Every caller decrements
  // nesting_ once its operand is parsed.
  int Enter() {
    if (++nesting_ > kMaxNesting) {
      Fail(sys::ErrorKind::kExpression, "expression error", "expression too complex",
           token_.column);
    }
    return nesting_;
  }

  // ---- grammar, loosest first ----

  int ParseOr() {
    // Binary levels are left-associative: a .OR. b .OR. c is (a .OR. b) .OR. c.
    int left = ParseAnd();
    while (token_.kind == Tok::kOr) {
      Advance();
      left = Binary(Op::kOr, ".OR.", left, ParseAnd());
    }
    return left;
  }

  int ParseAnd() {
    int left = ParseNot();
    while (token_.kind == Tok::kAnd) {
      Advance();
      left = Binary(Op::kAnd, ".AND.", left, ParseNot());
    }
    return left;
  }

  int ParseNot() {
    // At this level .NOT. binds looser than comparisons, so .NOT. a = b means .NOT. (a = b). A !
    // or .NOT. met after an operator is taken by ParseUnary instead, and binds tightly.
    if (token_.kind != Tok::kNot) return ParseRelation();
    Enter();
    Advance();
    Node n;
    n.op = Op::kNot;
    n.symbol = ".NOT.";
    n.kids = {ParseNot()};
    --nesting_;
    return Add(std::move(n));
  }

  int ParseRelation() {
    struct Rel {
      std::string_view text;
      Op op;
      const char* symbol;
    };
    // Operators are matched by their exact token text, so = and == are different operators, while
    // <>, # and != all mean not equal.
    static constexpr Rel kRelations[] = {
        {"=", Op::kEqual, "="},          {"==", Op::kExactEqual, "=="},
        {"<>", Op::kNotEqual, "<>"},     {"#", Op::kNotEqual, "#"},
        {"!=", Op::kNotEqual, "!="},     {"<", Op::kLess, "<"},
        {"<=", Op::kLessEqual, "<="},    {">", Op::kGreater, ">"},
        {">=", Op::kGreaterEqual, ">="}, {"$", Op::kContains, "$"},
    };
    // Comparisons chain to the left: a = b = c compares the logical result of a = b with c.
    int left = ParseAdditive();
    for (;;) {
      const Rel* found = nullptr;
      for (const Rel& r : kRelations) {
        if (IsOp(r.text)) found = &r;
      }
      if (!found) return left;
      Advance();
      left = Binary(found->op, found->symbol, left, ParseAdditive());
    }
  }

  int ParseAdditive() {
    int left = ParseMultiplicative();
    for (;;) {
      if (IsOp("+")) {
        Advance();
        left = Binary(Op::kAdd, "+", left, ParseMultiplicative());
      } else if (IsOp("-")) {
        Advance();
        left = Binary(Op::kSubtract, "-", left, ParseMultiplicative());
      } else {
        return left;
      }
    }
  }

  int ParseMultiplicative() {
    int left = ParsePower();
    for (;;) {
      if (IsOp("*")) {
        Advance();
        left = Binary(Op::kMultiply, "*", left, ParsePower());
      } else if (IsOp("/")) {
        Advance();
        left = Binary(Op::kDivide, "/", left, ParsePower());
      } else if (IsOp("%")) {
        Advance();
        left = Binary(Op::kModulo, "%", left, ParsePower());
      } else {
        return left;
      }
    }
  }

  int ParsePower() {
    int left = ParseUnary();
    // Power is left-associative like the other levels, so 2^3^2 is (2^3)^2 = 64. ** and ^ build
    // the same node, shown as **.
    while (IsOp("**") || IsOp("^")) {
      Advance();
      left = Binary(Op::kPower, "**", left, ParseUnary());
    }
    return left;
  }

  int ParseUnary() {
    // Unary -, + and .NOT./! nest freely, as in - -x, and each level counts toward the nesting
    // limit.
    if (IsOp("-") || IsOp("+") || token_.kind == Tok::kNot) {
      bool minus = IsOp("-");
      bool negation = token_.kind == Tok::kNot;
      Enter();
      Advance();
      int operand = ParseUnary();
      --nesting_;
      // Unary plus builds no node and answers the operand itself.
      if (!minus && !negation) return operand;
      Node n;
      n.op = minus ? Op::kNegate : Op::kNot;
      n.symbol = minus ? "-" : ".NOT.";
      n.kids = {operand};
      // A negated literal folds at once, so -5 becomes a literal; .NOT. nodes are never folded.
      return Fold(Add(std::move(n)));
    }
    return ParsePrimary();
  }

  int ParsePrimary() {
    // t is a copy because Advance replaces token_ while t is still needed.
    Token t = token_;
    switch (t.kind) {
      case Tok::kNumber: {
        Advance();
        return Literal(NumberLiteral(t.text));
      }
      case Tok::kString: {
        Advance();
        return Literal(Value::Character(t.text));
      }
      case Tok::kTrue:
      case Tok::kFalse:
        Advance();
        return Literal(Value::Logical(t.kind == Tok::kTrue));
      case Tok::kLeftParen: {
        Enter();
        Advance();
        int inner = ParseOr();
        if (token_.kind != Tok::kRightParen) Fail(token_);
        Advance();
        --nesting_;
        return inner;
      }
      case Tok::kName:
        Advance();
        // After a name, the next token decides what it is: ( makes a call, -> an aliased name,
        // anything else a plain name.
        if (token_.kind == Tok::kLeftParen) return ParseCall(t);
        if (token_.kind == Tok::kArrow) {
          Advance();
          Token field = token_;
          // -> must be followed by a name; CUST->5 fails at the 5.
          if (field.kind != Tok::kName) Fail(field);
          Advance();
          return Name(t, field);
        }
        return Name(Token{}, t);
      default:
        Fail(t);
    }
  }

  int Literal(Value v) {
    Node n;
    n.op = Op::kLiteral;
    n.value = std::move(v);
    return Add(std::move(n));
  }

  // An integer literal gets 10 positions, or one more than its digits when
  // it has more; a literal with decimals keeps as many as it was written
  // with.
  static Value NumberLiteral(std::string_view text) {
    // strtod reads the same text the lexer accepted, including forms such as .5 and 3.
    std::string s(text);
    double number = std::strtod(s.c_str(), nullptr);
    size_t dot = s.find('.');
    int int_digits = static_cast<int>(dot == std::string::npos ? s.size() : dot);
    int decimals = dot == std::string::npos ? 0 : static_cast<int>(s.size() - dot - 1);
    // For example, 123.45 gives width 13 with 2 decimals, .5 gives width 12 with 1, and a
    // twelve-digit integer gives width 13.
    int int_width = int_digits <= 10 ? 10 : int_digits + 1;
    return Value::Number(number, int_width + (decimals > 0 ? decimals + 1 : 0), decimals);
  }

  int Name(const Token& alias_token, const Token& name_token) {
    std::string alias = NormalizeName(alias_token.text);
    std::string name = NormalizeName(name_token.text);
    // M-> and MEMVAR-> reach only variables, FIELD-> only fields of the current area (empty
    // alias), and any other alias only that area's fields. An unqualified name tries a field first
    // and then a variable, so a field hides a variable of the same name.
    bool memvar_only = alias == "M" || alias == "MEMVAR";
    bool field_only = !alias.empty() && !memvar_only;
    std::string_view field_alias = alias == "FIELD" ? std::string_view() : alias;
    Node n;
    if (!memvar_only && context_.binder &&
        context_.binder->ResolveField(field_alias, name, &n.slot)) {
      n.op = Op::kField;
      n.symbol = "field";
      return Add(std::move(n));
    }
    // Only the variable's existence is checked now; the node keeps its name.
    if (!field_only && context_.variables && context_.variables->Has(name)) {
      n.op = Op::kVariable;
      n.name = name;
      return Add(std::move(n));
    }
    // The error points at the alias when one was written, otherwise at the name.
    std::string culprit = alias.empty() ? name : alias + "->" + name;
    Fail(sys::ErrorKind::kUndefined, "undefined identifier", culprit,
         alias_token.kind == Tok::kName ? alias_token.column : name_token.column);
  }

  int ParseCall(const Token& name_token) {
    std::string name = NormalizeName(name_token.text);
    Enter();
    Advance();  // (
    std::vector<int> args;
    // An empty list, F(), has no arguments. Otherwise every position before a comma or the closing
    // parenthesis is an argument, and an empty one is NIL, so F(,2) has two.
    if (token_.kind != Tok::kRightParen) {
      for (;;) {
        // An omitted argument, as in F(,2), is NIL.
        if (token_.kind == Tok::kComma || token_.kind == Tok::kRightParen) {
          args.push_back(Literal(Value()));
        } else {
          args.push_back(ParseOr());
        }
        if (token_.kind == Tok::kComma) {
          Advance();
          continue;
        }
        if (token_.kind != Tok::kRightParen) Fail(token_);
        break;
      }
    }
    // token_ is the ) here, as checked in the loop or by the empty-list test.
    Advance();  // )
    --nesting_;

    Node n;
    n.kids = std::move(args);
    int count = static_cast<int>(n.kids.size());
    // Built-ins are looked up first, four-letter prefixes included. An application function with a
    // built-in's name, or with a name such a prefix reaches, is never called.
    const BuiltinInfo* builtin = FindBuiltin(name);
    const FunctionSpec* native = context_.functions ? context_.functions->Find(name) : nullptr;
    int min_args, max_args;
    if (builtin) {
      // IF and IIF become kIif nodes, whose arguments the evaluator takes lazily.
      n.op = builtin->lazy ? Op::kIif : Op::kBuiltin;
      n.builtin = builtin;
      n.symbol = builtin->name;
      min_args = builtin->min_args;
      max_args = builtin->max_args;
    } else if (native) {
      n.op = Op::kNative;
      n.native = native;
      n.symbol = "function";
      n.name = name;
      min_args = native->min_args;
      max_args = native->max_args;
    } else {
      Fail(sys::ErrorKind::kUndefined, "undefined identifier", name, name_token.column);
    }
    // A negative max_args accepts any count from the minimum up. The count is checked after all
    // arguments are parsed, and the error points at the function name.
    if (count < min_args || (max_args >= 0 && count > max_args)) {
      Fail(sys::ErrorKind::kExpression, "expression error", "wrong number of arguments to " + name,
           name_token.column);
    }
    // argv gets one slot per argument, and then the call is offered to Fold, so calls such as
    // CHR(27) become literals here.
    n.argv.resize(count);
    return Fold(Add(std::move(n)));
  }

  std::string_view text_;
  // The context is held by reference, so it must outlive the parser.
  const Context& context_;
  Program* program_;
  Token token_;
  size_t pos_ = 0;
  int nesting_ = 0;
  std::vector<int> depth_;
};

}  // namespace

// Earlier nodes are cleared so that a Program can be compiled again, matching the empty depth_ of
// the fresh Parser. The program keeps the context's address. If parsing throws, root keeps its
// previous value and nodes holds whatever had been added.
void CompileProgram(std::string_view text, const Context& context, Program* program) {
  program->text.assign(text.data(), text.size());
  program->context = &context;
  program->nodes.clear();
  Parser(text, context, program).Run();
}

}  // namespace varn::expr
