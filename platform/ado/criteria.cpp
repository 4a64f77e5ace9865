/*
 * Evaluates record filters of the form "field op value", joined by AND and OR and grouped by
 * parentheses, against rows of a known column layout. Lexer splits the GBK text into tokens,
 * taking a byte from 0x81 to 0xFE together with the byte after it, so a trail byte is never read
 * as a quote, bracket or letter. Parser is recursive descent with one token of lookahead: OR binds
 * loosest, then AND, then a clause or a parenthesised group. Each clause is resolved to a column
 * index at parse time. Criteria::Parse builds the Node tree once, and Matches then walks it for
 * each row; the rows must follow the column list given to Parse.
 */
#include "platform/ado/criteria.h"

#include <cmath>

namespace platform::ado {
namespace {

enum class Op { Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual, Like };

enum class TokenKind { End, Word, Quoted, Date, Symbol, Open, Close };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;
};

// The GBK lead-byte range. A byte in this range followed by another byte forms one double-byte
// character.
bool IsLead(unsigned char c)
{
    return c >= 0x81 && c <= 0xFE;
}

unsigned char Fold(unsigned char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// Folded copy: ASCII letters upper-cased, double-byte characters kept whole.
std::string Folded(std::string_view text)
{
    std::string out(text);
    for (size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (IsLead(c) && i + 1 < out.size()) {
            ++i;
        } else {
            out[i] = static_cast<char>(Fold(c));
        }
    }
    return out;
}

class Lexer {
public:
    explicit Lexer(std::string_view text) : text_(text) {}

    // Returns false only for an unterminated quoted, dated or bracketed value. At the end of the
    // input it yields an End token with empty text.
    bool Next(Token& token, std::string& error)
    {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) {
            ++at_;
        }
        token = Token{};
        if (at_ >= text_.size()) {
            return true;
        }
        const char c = text_[at_];
        if (c == '(' || c == ')') {
            token.kind = c == '(' ? TokenKind::Open : TokenKind::Close;
            ++at_;
            return true;
        }
        if (c == '=' || c == '<' || c == '>') {
            token.kind = TokenKind::Symbol;
            token.text = c;
            ++at_;
            // Two-character operators are "<=", ">=", "<>" and "==". The parser rejects "==" as an
            // unknown operator.
            if (at_ < text_.size() && (text_[at_] == '=' || (c == '<' && text_[at_] == '>'))) {
                token.text += text_[at_++];
            }
            return true;
        }
        // A bracketed name comes back as a Word, so field names with blanks work. Only single
        // quotes treat a doubled closing character as one.
        if (c == '\'' || c == '#' || c == '[') {
            const char close = c == '[' ? ']' : c;
            token.kind = c == '\'' ? TokenKind::Quoted : c == '#' ? TokenKind::Date : TokenKind::Word;
            ++at_;
            while (true) {
                if (at_ >= text_.size()) {
                    error = "Unterminated value in criteria.";
                    return false;
                }
                const auto b = static_cast<unsigned char>(text_[at_]);
                // The trail byte is consumed with its lead byte. A trail byte with the value of
                // "]" therefore does not close a bracketed name.
                if (IsLead(b) && at_ + 1 < text_.size()) {
                    token.text.append(text_.substr(at_, 2));
                    at_ += 2;
                    continue;
                }
                if (text_[at_] == close) {
                    if (close == '\'' && at_ + 1 < text_.size() && text_[at_ + 1] == '\'') {
                        token.text.push_back('\'');
                        at_ += 2;
                        continue;
                    }
                    ++at_;
                    return true;
                }
                token.text.push_back(text_[at_++]);
            }
        }
        // A bare word runs until a blank, parenthesis, operator character, quote or "#". Keywords,
        // NULL and numbers all arrive as Words.
        token.kind = TokenKind::Word;
        while (at_ < text_.size()) {
            const auto b = static_cast<unsigned char>(text_[at_]);
            if (IsLead(b) && at_ + 1 < text_.size()) {
                token.text.append(text_.substr(at_, 2));
                at_ += 2;
                continue;
            }
            if (b == ' ' || b == '\t' || b == '(' || b == ')' || b == '=' || b == '<' || b == '>' || b == '\'' ||
                b == '#') {
                break;
            }
            token.text.push_back(text_[at_++]);
        }
        return true;
    }

private:
    std::string_view text_;
    size_t at_ = 0;
};

// "*" and "%" both match any run, including an empty one; no other character is a wildcard.
bool LikeMatch(std::string_view text, std::string_view pattern)
{
    // Iterative wildcard match on folded bytes; a wildcard never splits a character
    // because both sides are walked character by character.
    size_t t = 0;
    size_t p = 0;
    size_t starP = std::string_view::npos;
    size_t starT = 0;
    auto charLength = [](std::string_view s, size_t i) {
        return IsLead(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? size_t{2} : size_t{1};
    };
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '%')) {
            // starP marks the pattern just after the last wildcard and starT the text it began to
            // cover. On a mismatch the wildcard absorbs one more character and matching resumes
            // there. For "A*C" against "ABC": A matches, then * is seen (starP=2, starT=1); C
            // fails against B, so starT becomes 2; C then matches C and the pattern is used up, so
            // the result is true.
            starP = ++p;
            starT = t;
            continue;
        }
        if (p < pattern.size()) {
            const size_t pl = charLength(pattern, p);
            const size_t tl = charLength(text, t);
            if (pl == tl && pattern.substr(p, pl) == text.substr(t, tl)) {
                p += pl;
                t += tl;
                continue;
            }
        }
        if (starP == std::string_view::npos) {
            return false;
        }
        p = starP;
        starT += charLength(text, starT);
        t = starT;
    }
    // Trailing wildcards match the empty rest of the text.
    while (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '%')) {
        ++p;
    }
    return p == pattern.size();
}

bool Holds(Op op, int comparison)
{
    switch (op) {
        case Op::Equal:
            return comparison == 0;
        case Op::NotEqual:
            return comparison != 0;
        case Op::Less:
            return comparison < 0;
        case Op::Greater:
            return comparison > 0;
        case Op::LessEqual:
            return comparison <= 0;
        case Op::GreaterEqual:
            return comparison >= 0;
        case Op::Like:
            // Like never reaches here because Matches handles it separately; it yields false.
            break;
    }
    return false;
}

int CompareNumbers(double a, double b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

}  // namespace

// Bytes are compared unsigned after folding, and when one text is a prefix of the other the
// shorter sorts first: "abc" against "ABD" gives -1, and "ab" against "AB" gives 0.
int CompareTextNoCase(std::string_view a, std::string_view b)
{
    // While the texts agree, both stand at the same character boundary, so a byte
    // is a trail byte in both or in neither; only single-byte letters fold.
    bool trail = false;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        auto ca = static_cast<unsigned char>(a[i]);
        auto cb = static_cast<unsigned char>(b[i]);
        if (!trail) {
            ca = Fold(ca);
            cb = Fold(cb);
        }
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
        trail = !trail && IsLead(ca);
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// And and Or nodes use left and right. A Clause uses field, an index into the columns given to
// Parse, with op and either isNull or literal.
struct Criteria::Node {
    enum class Kind { Clause, And, Or } kind = Kind::Clause;
    std::unique_ptr<Node> left;
    std::unique_ptr<Node> right;
    size_t field = 0;
    Op op = Op::Equal;
    bool isNull = false;
    Value literal;

    bool Matches(const Row& row) const
    {
        if (kind == Kind::And) {
            return left->Matches(row) && right->Matches(row);
        }
        if (kind == Kind::Or) {
            return left->Matches(row) || right->Matches(row);
        }
        // row[field] is not bounds-checked, so the row needs at least field + 1 values.
        const Value& value = row[field];
        if (isNull) {
            // "= NULL" holds for a Null or Empty value, and "<> NULL" holds for any other value.
            return (op == Op::Equal) == (value.IsNull() || value.IsEmpty());
        }
        // Every other comparison, "<>" included, is false on a Null or Empty value.
        if (value.IsNull() || value.IsEmpty()) {
            return false;
        }
        if (op == Op::Like) {
            const auto text = value.ToText();
            return text && LikeMatch(Folded(*text), Folded(literal.Text()));
        }
        if (literal.GetType() == Value::Type::Date) {
            const auto a = value.ToDate();
            return a && Holds(op, CompareNumbers(*a, *literal.ToDouble()));
        }
        // A number on either side is compared numerically when both sides convert. If the literal
        // is text, the comparison falls back to case-insensitive text. A numeric literal against a
        // value that does not convert is false.
        if (literal.IsNumber() || value.IsNumber()) {
            const auto a = value.ToDouble();
            const auto b = literal.ToDouble();
            if (a && b) {
                return Holds(op, CompareNumbers(*a, *b));
            }
            if (!literal.IsNumber()) {
                const auto text = value.ToText();
                return text && Holds(op, CompareTextNoCase(*text, literal.Text()));
            }
            return false;
        }
        const auto text = value.ToText();
        return text && Holds(op, CompareTextNoCase(*text, *literal.ToText()));
    }
};

namespace {

class Parser {
public:
    Parser(std::string_view text, const std::vector<Column>& columns) : lexer_(text), columns_(columns) {}

    // After ParseOr, current_ must be End; leftover tokens such as "B" in "A = 1 B" are an error.
    std::unique_ptr<Criteria::Node> ParseAll(std::string& error)
    {
        if (!Advance(error)) {
            return nullptr;
        }
        auto root = ParseOr(error);
        if (root && current_.kind != TokenKind::End) {
            error = "Unexpected text in criteria: " + current_.text;
            return nullptr;
        }
        return root;
    }

private:
    bool Advance(std::string& error) { return lexer_.Next(current_, error); }

    bool IsKeyword(const char* word) const { return current_.kind == TokenKind::Word && Folded(current_.text) == word; }

    std::unique_ptr<Criteria::Node> Join(Criteria::Node::Kind kind, std::unique_ptr<Criteria::Node> left,
                                         std::unique_ptr<Criteria::Node> right)
    {
        auto node = std::make_unique<Criteria::Node>();
        node->kind = kind;
        node->left = std::move(left);
        node->right = std::move(right);
        return node;
    }

    std::unique_ptr<Criteria::Node> ParseOr(std::string& error)
    {
        return ParseJoined(Criteria::Node::Kind::Or, "OR", &Parser::ParseAnd, error);
    }

    std::unique_ptr<Criteria::Node> ParseAnd(std::string& error)
    {
        return ParseJoined(Criteria::Node::Kind::And, "AND", &Parser::ParseTerm, error);
    }

    // operand (keyword operand)*, joined left to right.
    std::unique_ptr<Criteria::Node> ParseJoined(Criteria::Node::Kind kind, const char* keyword,
                                                std::unique_ptr<Criteria::Node> (Parser::*operand)(std::string&),
                                                std::string& error)
    {
        // Joining is left-associative: "a=1 OR b=2 OR c=3" becomes Or(Or(a, b), c). Because
        // ParseAnd is the operand of OR, AND binds tighter.
        auto left = (this->*operand)(error);
        while (left && IsKeyword(keyword)) {
            if (!Advance(error)) {
                return nullptr;
            }
            auto right = (this->*operand)(error);
            if (!right) {
                return nullptr;
            }
            left = Join(kind, std::move(left), std::move(right));
        }
        return left;
    }

    std::unique_ptr<Criteria::Node> ParseTerm(std::string& error)
    {
        if (current_.kind == TokenKind::Open) {
            if (!Advance(error)) {
                return nullptr;
            }
            auto inner = ParseOr(error);
            if (!inner) {
                return nullptr;
            }
            if (current_.kind != TokenKind::Close) {
                error = "Missing ) in criteria.";
                return nullptr;
            }
            return Advance(error) ? std::move(inner) : nullptr;
        }
        return ParseClause(error);
    }

    std::unique_ptr<Criteria::Node> ParseClause(std::string& error)
    {
        // An empty bracketed name "[]" is rejected here.
        if (current_.kind != TokenKind::Word || current_.text.empty()) {
            error = "A field name was expected in criteria.";
            return nullptr;
        }
        auto node = std::make_unique<Criteria::Node>();
        bool found = false;
        // The name is matched with CompareTextNoCase, and the first matching column wins.
        for (size_t i = 0; i < columns_.size(); ++i) {
            if (CompareTextNoCase(columns_[i].name, current_.text) == 0) {
                node->field = i;
                found = true;
                break;
            }
        }
        if (!found) {
            error = "Item cannot be found: " + current_.text;
            return nullptr;
        }
        if (!Advance(error)) {
            return nullptr;
        }
        if (IsKeyword("LIKE")) {
            node->op = Op::Like;
        } else if (current_.kind == TokenKind::Symbol) {
            static const std::pair<const char*, Op> kOps[] = {{"=", Op::Equal},      {"<>", Op::NotEqual},
                                                              {"<", Op::Less},       {">", Op::Greater},
                                                              {"<=", Op::LessEqual}, {">=", Op::GreaterEqual}};
            found = false;
            // The operator texts are distinct, so at most one entry matches even without a break.
            for (const auto& [text, op] : kOps) {
                if (current_.text == text) {
                    node->op = op;
                    found = true;
                }
            }
            if (!found) {
                error = "Unknown operator in criteria: " + current_.text;
                return nullptr;
            }
        } else {
            error = "An operator was expected in criteria.";
            return nullptr;
        }
        if (!Advance(error)) {
            return nullptr;
        }
        // ReadLiteral looks only at current_; the Advance below moves past the literal.
        if (!ReadLiteral(*node, error)) {
            return nullptr;
        }
        return Advance(error) ? std::move(node) : nullptr;
    }

    bool ReadLiteral(Criteria::Node& node, std::string& error)
    {
        switch (current_.kind) {
            case TokenKind::Quoted:
                // A quoted value is always a text literal, even when it holds digits.
                node.literal = Value(current_.text);
                return true;
            case TokenKind::Date: {
                const auto date = Value(current_.text).ToDate();
                // LIKE needs a quoted pattern, so a date here is rejected.
                if (!date || node.op == Op::Like) {
                    error = "Invalid date in criteria: " + current_.text;
                    return false;
                }
                node.literal = Value::Date(*date);
                return true;
            }
            case TokenKind::Word: {
                // NULL is accepted only after = or <>. After any other operator it is parsed as a
                // number and fails.
                if (IsKeyword("NULL") && (node.op == Op::Equal || node.op == Op::NotEqual)) {
                    node.isNull = true;
                    return true;
                }
                const auto number = Value(current_.text).ToDouble();
                if (!number || node.op == Op::Like) {
                    error = "Invalid value in criteria: " + current_.text;
                    return false;
                }
                node.literal = Value(*number);
                return true;
            }
            // End, Symbol, Open and Close tokens cannot be values.
            default:
                error = "A value was expected in criteria.";
                return false;
        }
    }

    Lexer lexer_;
    const std::vector<Column>& columns_;
    Token current_;
};

}  // namespace

Criteria::Criteria(std::unique_ptr<Node> root) : root_(std::move(root))
{
}

Criteria::~Criteria() = default;

std::unique_ptr<Criteria> Criteria::Parse(std::string_view gbkText, const std::vector<Column>& columns,
                                          std::string& error)
{
    Parser parser(gbkText, columns);
    auto root = parser.ParseAll(error);
    if (!root) {
        return nullptr;
    }
    // Only a successful parse builds a Criteria, so root_ is never null when Matches runs.
    return std::unique_ptr<Criteria>(new Criteria(std::move(root)));
}

bool Criteria::Matches(const Row& row) const
{
    return root_->Matches(row);
}

}  // namespace platform::ado
