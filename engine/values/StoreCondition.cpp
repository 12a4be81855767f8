/*
 * Parses a textual filter into a tree, evaluates it against values supplied by a callback, and
 * prints it back as text. Lexer feeds one token at a time to StoreConditionParser, whose recursive
 * methods build Node objects and record paths and named values as indexes into two vectors of the
 * condition. Named values must be supplied through Bind before an evaluation reaches them.
 * Evaluate then walks the tree with a fresh StoreConditionEvaluator, which asks the callback for
 * the values of a path and compares them through Test and Compare. Syntax errors and unbound names
 * are thrown as StoreConditionError.
 */
#include <engine/values/StoreCondition.h>

#include <engine/types/StoreFormat.h>

#include <cmath>
#include <cstdlib>

// ---------------------------------------------------------------------------------------------
// values

StoreCondValue StoreCondValue::Number(double v)
{
    StoreCondValue r;
    r.null = false;
    r.hasNumber = true;
    r.number = v;
    return r;
}

StoreCondValue StoreCondValue::Text(std::string v)
{
    StoreCondValue r;
    r.null = false;
    r.hasText = true;
    r.text = std::move(v);
    return r;
}

StoreCondValue StoreCondValue::Key(std::uint64_t k)
{
    StoreCondValue r;
    // Key 0 stands for "no reference", so it counts as null and fails both exists and comparisons.
    r.null = k == 0;
    r.hasKey = true;
    r.key = k;
    return r;
}

// A date carries both forms: seconds as the number for ordering, and formatted text so that like
// and text comparisons work on it. Compare relies on isDate and on both flags being set.
StoreCondValue StoreCondValue::Date(std::int64_t seconds)
{
    StoreCondValue r = Number(static_cast<double>(seconds));
    r.isDate = true;
    r.hasText = true;
    r.text = StoreFormat::Date(seconds);
    return r;
}

StoreCondValue StoreCondValue::List(std::vector<StoreCondValue> items)
{
    StoreCondValue r;
    r.null = false;
    r.isList = true;
    r.list = std::move(items);
    return r;
}

// ---------------------------------------------------------------------------------------------
// text helpers

namespace {

// Decodes one UTF-8 sequence at i and moves i past it. The caller must ensure i < s.size(). The
// lead byte alone decides the length, and continuation bytes are masked without being checked. For
// the bytes C3 A9 the result is (0x03 << 6) | 0x29 = 0xE9.
char32_t NextCodePoint(std::string_view s, size_t& i)
{
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    ++i;
    // The size check stops a sequence cut off at the end of the text from reading past it; the
    // bits gathered so far are returned.
    for (int k = 0; k < extra && i < s.size(); ++k, ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    return cp;
}

// Simple one-to-one lower-casing for ASCII, Latin, Greek and Cyrillic ranges. Other code points
// come back unchanged, and the result is always a single code point, so folding never changes the
// length that Like sees.
char32_t Fold(char32_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if (c < 0x80)
        return c;
    // 0xD7 is the multiplication sign, which sits among the capital letters but has no lower case.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 32;
    // Capitals and small letters alternate here, but the parity differs by range. From 0x139 to
    // 0x148 and 0x179 to 0x17E the capital is odd, so 0x139 becomes 0x13A; elsewhere it is even,
    // so 0x100 becomes 0x101. The excluded code points do not belong to such a pair.
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149)
        return (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E) ? (c % 2 ? c + 1 : c) : (c % 2 ? c : c + 1);
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2)
        return c + 32;
    if (c >= 0x410 && c <= 0x42F)
        return c + 32;
    // These Cyrillic capitals lie 80 below their small forms, not 32: 0x401 becomes 0x451.
    if (c >= 0x400 && c <= 0x40F)
        return c + 80;
    return c;
}

// Widens to one element per code point, so that '?' in a pattern consumes a whole character and
// not one byte of it.
std::u32string Folded(std::string_view s)
{
    std::u32string out;
    size_t i = 0;
    while (i < s.size())
        out += Fold(NextCodePoint(s, i));
    return out;
}

} // namespace

namespace StoreConditionText {

// Case-insensitive wildcard match that must cover the whole text. It runs without recursion: star
// remembers the latest '*' and mark the text position up to which that star has absorbed
// characters. For "abcbd" against "a*bd", the first 'b' matches but 'c' does not match 'd', so the
// star grows until the second 'b' is tried and "bd" fits.
bool Like(std::string_view text, std::string_view pattern)
{
    std::u32string t = Folded(text), p = Folded(pattern);
    size_t ti = 0, pi = 0, star = std::u32string::npos, mark = 0;
    while (ti < t.size()) {
        if (pi < p.size() && (p[pi] == U'?' || p[pi] == t[ti])) {
            ++ti;
            ++pi;
        } else if (pi < p.size() && p[pi] == U'*') {
            star = pi++;
            mark = ti;
        } else if (star != std::u32string::npos) {
            // On a mismatch, let the latest star absorb one more character and retry the pattern
            // right after it. Earlier stars need no revisiting, because the latest one can absorb
            // whatever they could have.
            pi = star + 1;
            ti = ++mark;
        } else {
            return false;
        }
    }
    // The text is used up, so the remaining pattern can match only if it consists of stars, each
    // standing for nothing.
    while (pi < p.size() && p[pi] == U'*')
        ++pi;
    return pi == p.size();
}

// Doubles embedded quotes, which Lexer turns back into one: it's becomes 'it''s'.
std::string Quote(std::string_view text)
{
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out + "'";
}

} // namespace StoreConditionText

// ---------------------------------------------------------------------------------------------
// the tree

enum class CondOp {
    Eq,
    Ne,
    Lt,
    Le,
    Gt,
    Ge,
    Like,
    In
};

// One tree node. Which fields matter depends on kind: children for Or, And and Not, path for
// Exists, and path, op and operand for Test. A default node is True, which is what a blank
// condition consists of.
struct StoreCondition::Node {
    enum Kind {
        Or,
        And,
        Not,
        Test,
        Exists,
        True
    } kind = True;
    // The parser gives Or and And at least two children and Not exactly one; the evaluator reads
    // children[0] of a Not without checking.
    std::vector<std::unique_ptr<Node>> children;
    // Test / Exists
    std::size_t path = 0;
    CondOp op = CondOp::Eq;
    // operand: a literal, a named value (name index), or a parenthesised list of them
    struct Operand {
        bool named = false;
        std::size_t name = 0;
        StoreCondValue literal;
        bool isList = false;
        std::vector<Operand> items;
    };
    Operand operand;
};

namespace {

struct Token {
    enum Kind {
        End,
        Name,
        Number,
        String,
        Key,
        Colon,
        LParen,
        RParen,
        Comma,
        Dot,
        Op
    } kind = End;
    std::string text;
    int column = 1;
};

// Bytes from 0x80 up count as letters, so names written in UTF-8 stay in one token.
bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || (static_cast<unsigned char>(c) >= 0x80);
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool IsHex(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::string Lower(std::string s)
{
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return s;
}

// Cuts the text into tokens on demand. It holds a view, so the text must outlive it. Columns are
// 1-based and count bytes, not characters.
class Lexer {
public:
    explicit Lexer(std::string_view t) : m_t(t) {}

    Token Next()
    {
        while (m_pos < m_t.size() &&
               (m_t[m_pos] == ' ' || m_t[m_pos] == '\t' || m_t[m_pos] == '\n' || m_t[m_pos] == '\r'))
            ++m_pos;
        Token tok;
        tok.column = static_cast<int>(m_pos) + 1;
        if (m_pos >= m_t.size())
            return tok;
        char c = m_t[m_pos];
        auto one = [&](Token::Kind k) {
            tok.kind = k;
            tok.text = std::string(1, c);
            ++m_pos;
            return tok;
        };
        switch (c) {
        case '(': return one(Token::LParen);
        case ')': return one(Token::RParen);
        case ',': return one(Token::Comma);
        case '.': return one(Token::Dot);
        case ':': return one(Token::Colon);
        case '=': return one(Token::Op);
        case '<':
        case '>': {
            tok.kind = Token::Op;
            tok.text = std::string(1, c);
            ++m_pos;
            // Takes the longest operator: "<=", "<>" and ">=" become one token, while "><" stays
            // two.
            if (m_pos < m_t.size() && (m_t[m_pos] == '=' || (c == '<' && m_t[m_pos] == '>')))
                tok.text += m_t[m_pos++];
            return tok;
        }
        case '\'': {
            ++m_pos;
            tok.kind = Token::String;
            for (;;) {
                if (m_pos >= m_t.size())
                    throw StoreConditionError("unterminated text at column " + std::to_string(tok.column), tok.column);
                // A doubled quote is one literal quote; a single one ends the text. This must be
                // checked before the plain append below.
                if (m_t[m_pos] == '\'') {
                    if (m_pos + 1 < m_t.size() && m_t[m_pos + 1] == '\'') {
                        tok.text += '\'';
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    return tok;
                }
                tok.text += m_t[m_pos++];
            }
        }
        case '#': {
            // A key is '#', one to ten decimal digits, ':' and one to eight hex digits. The
            // decimal part can still exceed 32 bits at ten digits, which ParseOperand checks.
            size_t p = m_pos + 1, d = p;
            while (p < m_t.size() && IsDigit(m_t[p]))
                ++p;
            bool ok = p > d && p < m_t.size() && m_t[p] == ':';
            size_t h = p + 1, e = h;
            while (ok && e < m_t.size() && IsHex(m_t[e]))
                ++e;
            if (!ok || e == h || e - h > 8 || p - d > 10)
                throw StoreConditionError("bad key at column " + std::to_string(tok.column), tok.column);
            tok.kind = Token::Key;
            tok.text = std::string(m_t.substr(m_pos, e - m_pos));
            m_pos = e;
            return tok;
        }
        default: break;
        }
        // A sign starts a number only when a digit or a dot follows. A bare leading dot is already
        // taken as the path separator, so ".5" is not read as a number but "+.5" is.
        if (IsDigit(c) ||
            ((c == '-' || c == '+') && m_pos + 1 < m_t.size() && (IsDigit(m_t[m_pos + 1]) || m_t[m_pos + 1] == '.'))) {
            size_t p = m_pos + 1;
            while (p < m_t.size() && (IsDigit(m_t[p]) || m_t[p] == '.'))
                ++p;
            if (p < m_t.size() && (m_t[p] == 'e' || m_t[p] == 'E')) {
                size_t q = p + 1;
                if (q < m_t.size() && (m_t[q] == '-' || m_t[q] == '+'))
                    ++q;
                // The exponent is consumed only if it has a digit. Otherwise p stays on the 'e',
                // and the letter check below rejects input such as "1e".
                if (q < m_t.size() && IsDigit(m_t[q])) {
                    p = q;
                    while (p < m_t.size() && IsDigit(m_t[p]))
                        ++p;
                }
            }
            tok.kind = Token::Number;
            tok.text = std::string(m_t.substr(m_pos, p - m_pos));
            char* end = nullptr;
            std::strtod(tok.text.c_str(), &end);
            // The scan accepts several dots, so strtod has to consume the whole token: "1.2.3"
            // stops at the second dot and is refused. A letter directly after the digits, as in
            // "12ab", is refused too.
            if (!end || *end != 0 || (p < m_t.size() && IsLetter(m_t[p])))
                throw StoreConditionError("bad number at column " + std::to_string(tok.column), tok.column);
            m_pos = p;
            return tok;
        }
        if (IsLetter(c)) {
            size_t p = m_pos + 1;
            while (p < m_t.size() && (IsLetter(m_t[p]) || IsDigit(m_t[p])))
                ++p;
            tok.kind = Token::Name;
            tok.text = std::string(m_t.substr(m_pos, p - m_pos));
            m_pos = p;
            return tok;
        }
        throw StoreConditionError(std::string("unexpected '") + c + "' at column " + std::to_string(tok.column),
                                  tok.column);
    }

private:
    std::string_view m_t;
    size_t m_pos = 0;
};

std::string Describe(const Token& t)
{
    switch (t.kind) {
    case Token::End: return "end of text";
    case Token::String: return "'" + t.text + "'";
    default: return "'" + t.text + "'";
    }
}

// Keywords match in any ASCII case, but word itself must be lower case. Quoted text never counts,
// since its token kind is String.
bool IsKeyword(const Token& t, const char* word)
{
    return t.kind == Token::Name && Lower(t.text) == word;
}

} // namespace

// Recursive descent with one token of lookahead in m_tok. "or" binds loosest, then "and", then
// "not". Paths and names go straight into the vectors passed in, which must outlive the parser.
class StoreConditionParser {
public:
    StoreConditionParser(std::string_view text, StoreCondition& out, std::vector<std::vector<std::string>>& paths,
                         std::vector<std::string>& names)
        : m_lex(text), m_paths(paths), m_names(names)
    {
        (void)out;
        // Loads the first token; each Parse method expects m_tok to hold the next unread one.
        Advance();
    }

    using Node = StoreCondition::Node;

    std::unique_ptr<Node> Parse()
    {
        auto n = ParseOr(0);
        // A complete expression followed by anything else is an error, so "a = 1 b" does not pass
        // as "a = 1".
        if (m_tok.kind != Token::End)
            Unexpected();
        return n;
    }

private:
    [[noreturn]] void Unexpected()
    {
        if (m_tok.kind == Token::End)
            throw StoreConditionError("unexpected end of text at column " + std::to_string(m_tok.column), m_tok.column);
        throw StoreConditionError("unexpected " + Describe(m_tok) + " at column " + std::to_string(m_tok.column),
                                  m_tok.column);
    }
    void Advance() { m_tok = m_lex.Next(); }
    void Expect(Token::Kind k)
    {
        if (m_tok.kind != k)
            Unexpected();
        Advance();
    }
    // Bounds the recursion, so deeply nested input ends in an error instead of exhausting the
    // stack. Depth grows with each "not", each parenthesis and each nested operand list, but not
    // along a chain of "and" or "or".
    void Deeper(int depth)
    {
        if (depth > StoreCondition::kMaxDepth)
            throw StoreConditionError("nested too deeply at column " + std::to_string(m_tok.column), m_tok.column);
    }

    std::unique_ptr<Node> ParseOr(int depth)
    {
        Deeper(depth);
        auto first = ParseAnd(depth);
        // A lone operand is returned as it is, without a wrapper node; ParseAnd does the same.
        if (!IsKeyword(m_tok, "or"))
            return first;
        auto n = std::make_unique<Node>();
        n->kind = Node::Or;
        n->children.push_back(std::move(first));
        while (IsKeyword(m_tok, "or")) {
            Advance();
            n->children.push_back(ParseAnd(depth));
        }
        return n;
    }

    std::unique_ptr<Node> ParseAnd(int depth)
    {
        auto first = ParseNot(depth);
        if (!IsKeyword(m_tok, "and"))
            return first;
        auto n = std::make_unique<Node>();
        n->kind = Node::And;
        n->children.push_back(std::move(first));
        while (IsKeyword(m_tok, "and")) {
            Advance();
            n->children.push_back(ParseNot(depth));
        }
        return n;
    }

    // "not" applies to the next test or parenthesis, so "not a = 1 and b = 2" means (not a = 1)
    // and b = 2. Parentheses leave no node of their own; the tree shape carries the grouping.
    std::unique_ptr<Node> ParseNot(int depth)
    {
        Deeper(depth);
        if (IsKeyword(m_tok, "not")) {
            Advance();
            auto n = std::make_unique<Node>();
            n->kind = Node::Not;
            n->children.push_back(ParseNot(depth + 1));
            return n;
        }
        if (m_tok.kind == Token::LParen) {
            Advance();
            auto n = ParseOr(depth + 1);
            Expect(Token::RParen);
            return n;
        }
        return ParseTest();
    }

    std::unique_ptr<Node> ParseTest()
    {
        auto n = std::make_unique<Node>();
        if (IsKeyword(m_tok, "exists")) {
            Advance();
            Expect(Token::LParen);
            n->kind = Node::Exists;
            n->path = ParsePath();
            Expect(Token::RParen);
            return n;
        }
        n->kind = Node::Test;
        n->path = ParsePath();
        if (m_tok.kind == Token::Op) {
            // This refers to the text inside m_tok, so op has to be settled before Advance
            // replaces the token.
            const std::string& o = m_tok.text;
            n->op = o == "="    ? CondOp::Eq
                    : o == "<>" ? CondOp::Ne
                    : o == "<"  ? CondOp::Lt
                    : o == "<=" ? CondOp::Le
                    : o == ">"  ? CondOp::Gt
                                : CondOp::Ge;
        } else if (IsKeyword(m_tok, "like")) {
            n->op = CondOp::Like;
        } else if (IsKeyword(m_tok, "in")) {
            n->op = CondOp::In;
        } else {
            Unexpected();
        }
        Advance();
        n->operand = ParseOperand(0);
        return n;
    }

    // Reads dotted names and returns their index in m_paths. The first name may not be an operator
    // keyword, but later ones may, as in "a.in".
    std::size_t ParsePath()
    {
        std::vector<std::string> path;
        if (m_tok.kind != Token::Name || IsReserved(m_tok))
            Unexpected();
        path.push_back(m_tok.text);
        Advance();
        while (m_tok.kind == Token::Dot) {
            Advance();
            if (m_tok.kind != Token::Name)
                Unexpected();
            path.push_back(m_tok.text);
            Advance();
        }
        // Equal paths share one index, which lets the evaluator fetch their values once. The
        // comparison is case-sensitive.
        for (std::size_t i = 0; i < m_paths.size(); ++i)
            if (m_paths[i] == path)
                return i;
        m_paths.push_back(std::move(path));
        return m_paths.size() - 1;
    }

    static bool IsReserved(const Token& t)
    {
        return IsKeyword(t, "and") || IsKeyword(t, "or") || IsKeyword(t, "not") || IsKeyword(t, "like") ||
               IsKeyword(t, "in");
    }

    // Reads a number, text, key, ":name" or parenthesised list. A list has at least one item,
    // because "()" reaches Unexpected, and may contain further lists.
    Node::Operand ParseOperand(int depth)
    {
        Deeper(depth);
        Node::Operand o;
        switch (m_tok.kind) {
        case Token::Number:
            o.literal = StoreCondValue::Number(std::strtod(m_tok.text.c_str(), nullptr));
            // Keeps the spelling for printing. hasText stays false, so the literal is still
            // compared as a number.
            o.literal.text = m_tok.text;
            Advance();
            return o;
        case Token::String:
            o.literal = StoreCondValue::Text(m_tok.text);
            Advance();
            return o;
        case Token::Key: {
            auto colon = m_tok.text.find(':');
            // The segment goes into the upper 32 bits and the offset into the lower: "#1:0000002a"
            // gives (1 << 32) | 42 = 4294967338.
            std::uint64_t seg = std::strtoull(m_tok.text.c_str() + 1, nullptr, 10);
            std::uint64_t off = std::strtoull(m_tok.text.c_str() + colon + 1, nullptr, 16);
            if (seg > 0xFFFFFFFFull)
                throw StoreConditionError("bad key at column " + std::to_string(m_tok.column), m_tok.column);
            o.literal = StoreCondValue::Key((seg << 32) | off);
            // Key marks 0 as null, but a key written out in the condition is a real operand.
            o.literal.null = false;
            Advance();
            return o;
        }
        case Token::Colon: {
            Advance();
            if (m_tok.kind != Token::Name)
                Unexpected();
            o.named = true;
            o.name = NameIndex(m_tok.text);
            Advance();
            return o;
        }
        case Token::LParen: {
            Advance();
            o.isList = true;
            o.items.push_back(ParseOperand(depth + 1));
            while (m_tok.kind == Token::Comma) {
                Advance();
                o.items.push_back(ParseOperand(depth + 1));
            }
            Expect(Token::RParen);
            return o;
        }
        default: Unexpected();
        }
    }

    // A name used several times gets one slot, so Bind looks it up once.
    std::size_t NameIndex(const std::string& name)
    {
        for (std::size_t i = 0; i < m_names.size(); ++i)
            if (m_names[i] == name)
                return i;
        m_names.push_back(name);
        return m_names.size() - 1;
    }

    Lexer m_lex;
    Token m_tok;
    std::vector<std::vector<std::string>>& m_paths;
    std::vector<std::string>& m_names;
};

// ---------------------------------------------------------------------------------------------
// the condition

StoreCondition::StoreCondition() = default;
// Defaulted here, where Node is a complete type and the tree held by m_root can be deleted.
StoreCondition::~StoreCondition() = default;
StoreCondition::StoreCondition(StoreCondition&&) noexcept = default;
StoreCondition& StoreCondition::operator=(StoreCondition&&) noexcept = default;

StoreCondition StoreCondition::Parse(std::string_view text)
{
    if (text.size() > kMaxTextBytes)
        throw StoreConditionError("the text exceeds " + std::to_string(kMaxTextBytes) + " bytes", 1);
    StoreCondition c;
    bool blank = true;
    for (char ch : text)
        if (ch != ' ' && ch != '\t' && ch != '\n' && ch != '\r')
            blank = false;
    // Blank text is a valid condition that accepts everything. The characters skipped here are the
    // same ones Lexer skips.
    if (blank) {
        c.m_root = std::make_unique<Node>();
        c.m_root->kind = Node::True;
        return c;
    }
    StoreConditionParser p(text, c, c.m_paths, c.m_names);
    c.m_root = p.Parse();
    // One empty slot per name, so evaluating before Bind reports the name as unbound.
    c.m_bound.assign(c.m_names.size(), std::nullopt);
    return c;
}

bool StoreCondition::IsEmpty() const
{
    return !m_root || m_root->kind == Node::True;
}
const std::vector<std::vector<std::string>>& StoreCondition::Paths() const
{
    return m_paths;
}
const std::vector<std::string>& StoreCondition::Names() const
{
    return m_names;
}

// Calls lookup once per distinct name and stores the results for later evaluations. An empty
// lookup is fine if the condition has no names.
void StoreCondition::Bind(const Lookup& lookup)
{
    // Old bindings are dropped first. If a lookup fails midway, the names before it are bound and
    // the rest are not.
    m_bound.assign(m_names.size(), std::nullopt);
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        auto v = lookup ? lookup(m_names[i]) : std::nullopt;
        if (!v)
            throw StoreConditionError("the named value '" + m_names[i] + "' is not bound", 0, true);
        m_bound[i] = std::move(v);
    }
}

namespace {

using Operand = StoreCondition::Node::Operand;

// -1, 0, 1; nullopt when the two cannot be compared.
std::optional<int> Compare(const StoreCondValue& v, const StoreCondValue& o)
{
    // Null is comparable with nothing, so even "<>" is false for it. Use exists to test for null.
    if (v.null)
        return std::nullopt;
    auto cmp = [](auto a, auto b) { return a < b ? -1 : (b < a ? 1 : 0); };
    // Keys compare with keys alone; a number or text is never taken for one.
    if (o.hasKey) {
        if (v.hasKey)
            return cmp(v.key, o.key);
        return std::nullopt;
    }
    // Number literals land here. A text value takes part if all of it parses as a number: "12"
    // equals 12, while "12a" and empty text are not comparable.
    if (o.hasNumber && !o.hasText) {
        if (v.hasNumber)
            return cmp(v.number, o.number);
        if (v.hasText) {
            char* end = nullptr;
            double d = std::strtod(v.text.c_str(), &end);
            if (end && *end == 0 && !v.text.empty())
                return cmp(d, o.number);
        }
        return std::nullopt;
    }
    if (o.hasNumber && o.hasText) { // a number literal: numeric against numbers, else as text
        if (v.hasNumber)
            return cmp(v.number, o.number);
        if (v.hasText)
            return cmp(v.text, o.text);
        return std::nullopt;
    }
    if (o.hasText) {
        // If the right-hand text parses as a date, compare points in time. Otherwise fall through
        // to the date's formatted text.
        if (v.isDate) {
            std::int64_t s;
            if (StoreFormat::ParseDate(o.text, s))
                return cmp(v.number, static_cast<double>(s));
        }
        // Plain byte order, case-sensitive unlike Like, so "10" sorts before "9".
        if (v.hasText)
            return cmp(v.text, o.text);
        // A number against quoted text is compared numerically when the whole text parses, so 10 >
        // '9' holds.
        if (v.hasNumber) {
            char* end = nullptr;
            double d = std::strtod(o.text.c_str(), &end);
            if (end && *end == 0 && !o.text.empty())
                return cmp(v.number, d);
        }
        return std::nullopt;
    }
    return std::nullopt;
}

// Applies one operator to one value. A pair that Compare cannot order fails every operator,
// including "<>".
bool Test(const StoreCondValue& v, CondOp op, const StoreCondValue& o)
{
    if (o.isList) {
        // Against a list, "=" behaves like "in": one equal item is enough.
        if (op == CondOp::In || op == CondOp::Eq) {
            for (const auto& item : o.list)
                if (Test(v, CondOp::Eq, item))
                    return true;
            return false;
        }
        // True when no item is equal and the value is not null. An item that cannot be compared
        // counts as not equal here, whereas the same pair without a list fails "<>".
        if (op == CondOp::Ne) {
            for (const auto& item : o.list)
                if (Test(v, CondOp::Eq, item))
                    return false;
            return !v.null;
        }
        // Ordering and like have no meaning against a list, so they are false.
        return false;
    }
    if (op == CondOp::Like) {
        if (v.null || !v.hasText || !(o.hasText))
            return false;
        return StoreConditionText::Like(v.text, o.text);
    }
    auto c = Compare(v, o);
    if (!c)
        return false;
    switch (op) {
    case CondOp::Eq:
    case CondOp::In: return *c == 0;
    case CondOp::Ne: return *c != 0;
    case CondOp::Lt: return *c < 0;
    case CondOp::Le: return *c <= 0;
    case CondOp::Gt: return *c > 0;
    case CondOp::Ge: return *c >= 0;
    case CondOp::Like: break;
    }
    return false;
}

} // namespace

// Holds references to the condition's data and the callback, so it must not outlive the Evaluate
// call that creates it.
class StoreConditionEvaluator {
public:
    using Node = StoreCondition::Node;
    StoreConditionEvaluator(const StoreCondition& c, const std::vector<std::string>& names,
                            const std::vector<std::optional<StoreCondValue>>& bound,
                            const StoreCondition::Values& values, std::size_t pathCount)
        : m_names(names), m_bound(bound), m_values(values), m_cache(pathCount), m_have(pathCount)
    {
        (void)c;
    }

    // "or" and "and" stop at the first deciding child, so paths and unbound names in the remaining
    // children are never touched.
    bool Eval(const Node& n)
    {
        switch (n.kind) {
        case Node::True: return true;
        case Node::Or:
            for (const auto& ch : n.children)
                if (Eval(*ch))
                    return true;
            return false;
        case Node::And:
            for (const auto& ch : n.children)
                if (!Eval(*ch))
                    return false;
            return true;
        case Node::Not: return !Eval(*n.children[0]);
        case Node::Exists:
            for (const auto& v : ValuesOf(n.path))
                if (!v.null)
                    return true;
            return false;
        case Node::Test: {
            StoreCondValue o = Resolve(n.operand);
            // A path may have several values and one match is enough. With values 1 and 2, "a <>
            // 1" is true while "not a = 1" is false. A path without values fails every test.
            for (const auto& v : ValuesOf(n.path))
                if (Test(v, n.op, o))
                    return true;
            return false;
        }
        }
        return false;
    }

private:
    const std::vector<StoreCondValue>& ValuesOf(std::size_t i)
    {
        // The callback runs on first use of a path, and its result is reused for the rest of this
        // evaluation. m_cache is never resized, so returned references stay valid.
        if (!m_have[i]) {
            m_values(i, m_cache[i]);
            m_have[i] = true;
        }
        return m_cache[i];
    }

    StoreCondValue Resolve(const Node::Operand& o)
    {
        if (o.isList) {
            std::vector<StoreCondValue> items;
            for (const auto& it : o.items) {
                StoreCondValue v = Resolve(it);
                // Splices a list inside a list into the outer one, so "(1, :ids)" with ids bound
                // to 2 and 3 becomes 1, 2, 3.
                if (v.isList)
                    for (auto& x : v.list)
                        items.push_back(std::move(x));
                else
                    items.push_back(std::move(v));
            }
            return StoreCondValue::List(std::move(items));
        }
        if (!o.named)
            return o.literal;
        if (o.name >= m_bound.size() || !m_bound[o.name])
            throw StoreConditionError("the named value '" + m_names[o.name] + "' is not bound", 0, true);
        return *m_bound[o.name];
    }

    const std::vector<std::string>& m_names;
    const std::vector<std::optional<StoreCondValue>>& m_bound;
    const StoreCondition::Values& m_values;
    std::vector<std::vector<StoreCondValue>> m_cache;
    std::vector<bool> m_have;
};

// Each call starts with an empty cache, so values are fetched anew. A condition without a root
// accepts everything.
bool StoreCondition::Evaluate(const Values& values) const
{
    if (!m_root)
        return true;
    StoreConditionEvaluator e(*this, m_names, m_bound, values, m_paths.size());
    return e.Eval(*m_root);
}

namespace {

// Writes an operand in the syntax the parser reads. Named values appear as ":name", never as what
// is bound to them.
std::string OperandText(const Operand& o, const std::vector<std::string>& names)
{
    if (o.isList) {
        std::string s = "(";
        for (std::size_t i = 0; i < o.items.size(); ++i)
            s += (i ? ", " : "") + OperandText(o.items[i], names);
        return s + ")";
    }
    if (o.named)
        return ":" + names[o.name];
    if (o.literal.hasKey) {
        // Reverses the packing done in ParseOperand: 4294967338 prints as #1:0000002a, with the
        // offset padded to eight hex digits.
        char buf[32];
        std::snprintf(buf, sizeof buf, "#%u:%08x", static_cast<unsigned>(o.literal.key >> 32),
                      static_cast<unsigned>(o.literal.key & 0xFFFFFFFFu));
        return buf;
    }
    // The spelling kept by the parser, so 1.50 is not printed as 1.5.
    if (o.literal.hasNumber)
        return o.literal.text;
    return StoreConditionText::Quote(o.literal.text);
}

const char* OpText(CondOp op)
{
    switch (op) {
    case CondOp::Eq: return "=";
    case CondOp::Ne: return "<>";
    case CondOp::Lt: return "<";
    case CondOp::Le: return "<=";
    case CondOp::Gt: return ">";
    case CondOp::Ge: return ">=";
    case CondOp::Like: return "like";
    case CondOp::In: return "in";
    }
    return "=";
}

} // namespace

class StoreConditionPrinter {
public:
    using Node = StoreCondition::Node;
    StoreConditionPrinter(const std::vector<std::vector<std::string>>& paths, const std::vector<std::string>& names)
        : m_paths(paths), m_names(names)
    {}

    std::string Print(const Node& n, int parent)
    {
        // parent: 0 top, 1 or, 2 and, 3 not
        switch (n.kind) {
        case Node::True: return "";
        case Node::Or:
        case Node::And: {
            int me = n.kind == Node::Or ? 1 : 2;
            std::string s;
            for (std::size_t i = 0; i < n.children.size(); ++i)
                s += (i ? (me == 1 ? " or " : " and ") : "") + Print(*n.children[i], me);
            // Parentheses appear where the parent binds tighter: an "or" inside an "and" (2 > 1)
            // gets them, an "and" inside an "or" does not. Under "not" they are always needed,
            // since "not" would otherwise take just the first test.
            return parent > me || (parent == 3) ? "(" + s + ")" : s;
        }
        case Node::Not: return "not " + Print(*n.children[0], 3);
        case Node::Exists: return "exists(" + Path(n.path) + ")";
        case Node::Test: return Path(n.path) + " " + OpText(n.op) + " " + OperandText(n.operand, m_names);
        }
        return "";
    }

private:
    std::string Path(std::size_t i)
    {
        std::string s;
        for (std::size_t k = 0; k < m_paths[i].size(); ++k)
            s += (k ? "." : "") + m_paths[i][k];
        return s;
    }
    const std::vector<std::vector<std::string>>& m_paths;
    const std::vector<std::string>& m_names;
};

std::string StoreCondition::ToString() const
{
    if (!m_root)
        return "";
    StoreConditionPrinter p(m_paths, m_names);
    return p.Print(*m_root, 0);
}
