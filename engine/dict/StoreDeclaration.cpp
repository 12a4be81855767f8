/*
 * Turns a declaration text into StoreDecl values in one forward pass with a single token of
 * lookahead. StoreParseDeclarations runs a Parser, which pulls tokens from its Lexer and picks a
 * rule by the leading word of each declaration. The rules consume tokens through TakeNoted, whose
 * record of where the last one ended lets Run cut out the source text of a declaration. The first
 * fault throws with the line and column of the offending token, so a caller gets the full list or
 * nothing.
 */
#include <engine/dict/StoreDeclaration.h>

#include <engine/core/StoreTypes.h>

#include <cctype>
#include <cstdint>

namespace {

// Compared exactly, case included. The '-' in these names is why the lexer lets a word contain
// one, while Parser::Name refuses it for ordinary names.
const char* const kSpecialFormats[] = {"picture-a", "picture-b", "media-a", "media2-a", "media-b", "media2-b"};

// Reserved against class, compound and alias names, and refused as a collection element or in
// front of '*'.
const char* const kBuiltinNames[] = {"bool",  "int8",   "uint8",   "int16",   "uint16", "int32", "uint32",
                                     "int64", "uint64", "float32", "float64", "date",   "byte",  "char",
                                     "text",  "oid",    "ref",     "bmp",     "png",    "jpg",   "gif",
                                     "tif",   "ico",    "wav",     "mid",     "avi",    "txt"};

bool IsBuiltinName(std::string_view name)
{
    for (const char* b : kBuiltinNames)
        if (name == b)
            return true;
    return false;
}

// Words that can name neither a type nor a member. Words such as home, values, hidden or label are
// absent: they are recognised by position alone, so "int32 label;" still declares a member called
// label.
bool IsKeyword(std::string_view w)
{
    return w == "class" || w == "compound" || w == "alias" || w == "link" || w == "set" || w == "list" || w == "bag";
}

struct Token {
    enum Type {
        End,
        Word,
        Number,
        Quoted,
        Punct
    } type = End;
    // The decoded text: a quoted token loses its outer quotes and has '' folded to ', so its
    // length can differ from end - pos.
    std::string text;
    std::size_t pos = 0; // byte offset in the text
    std::size_t end = 0; // byte offset just past the token
    int line = 1, column = 1;
};

class Lexer {
public:
    // Reads the first token at once, so Peek is valid from the start and a bad first token already
    // throws here. The text is viewed, not copied, and must outlive the lexer.
    explicit Lexer(std::string_view text) : m_text(text) { Advance(); }

    // The reference is to the current token, which Take overwrites; copy the token if it is needed
    // after a Take.
    const Token& Peek() const { return m_tok; }
    Token Take()
    {
        Token t = m_tok;
        Advance();
        return t;
    }
    std::string_view Text() const { return m_text; }

    [[noreturn]] void Fail(const std::string& what, const Token& at) const
    {
        throw StoreDeclarationError(what, at.line, at.column);
    }

private:
    // Needs m_pos inside the text. All movement goes through here, which keeps line and column in
    // step with the byte offset: for a two-byte character such as C3 A9 the first byte advances
    // the column and the second does not.
    void Step()
    {
        if (m_text[m_pos] == '\n') {
            ++m_line;
            m_col = 1;
        } else if ((static_cast<unsigned char>(m_text[m_pos]) & 0xC0) != 0x80) {
            ++m_col; // count characters, not UTF-8 continuation bytes
        }
        ++m_pos;
    }

    void SkipBlanks()
    {
        // Loops because a comment may be followed by more blanks or another comment. The comment
        // scan stops before the newline, leaving it to the blank scan. A lone '-' or '/' is not
        // skipped and becomes a punctuation token.
        for (;;) {
            while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos])))
                Step();
            if (m_pos + 1 < m_text.size() && ((m_text[m_pos] == '-' && m_text[m_pos + 1] == '-') ||
                                              (m_text[m_pos] == '/' && m_text[m_pos + 1] == '/'))) {
                while (m_pos < m_text.size() && m_text[m_pos] != '\n')
                    Step();
                continue;
            }
            return;
        }
    }

    void Advance()
    {
        SkipBlanks();
        // The position is noted after the blanks, so errors point at the token itself. At the end
        // of the text the token stays End, and further calls give End again.
        m_tok = Token{};
        m_tok.pos = m_pos;
        m_tok.line = m_line;
        m_tok.column = m_col;
        if (m_pos >= m_text.size())
            return;
        // The character functions need a non-negative value, so bytes above 0x7F must be cast
        // before they are tested.
        const unsigned char c = static_cast<unsigned char>(m_text[m_pos]);
        if (std::isalpha(c) || c == '_') {
            // Words may carry '-' inside (format names such as picture-a, media2-b).
            m_tok.type = Token::Word;
            while (m_pos < m_text.size()) {
                const unsigned char d = static_cast<unsigned char>(m_text[m_pos]);
                // A '-' joins the word only if a letter or digit follows: "picture-a" is one word,
                // whereas "name--note" ends the word at "name" and the rest is read as a comment.
                if (std::isalnum(d) || d == '_' ||
                    (d == '-' && m_pos + 1 < m_text.size() &&
                     std::isalnum(static_cast<unsigned char>(m_text[m_pos + 1])) && m_text[m_pos + 1] != '-')) {
                    m_tok.text += static_cast<char>(d);
                    Step();
                } else {
                    break;
                }
            }
        } else if (std::isdigit(c)) {
            // Digits only: a sign is separate punctuation, and "12ab" gives the number 12 and then
            // the word ab. Size is not limited here; Parser::Number does that.
            m_tok.type = Token::Number;
            while (m_pos < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_pos]))) {
                m_tok.text += m_text[m_pos];
                Step();
            }
        } else if (c == '\'') {
            m_tok.type = Token::Quoted;
            Step();
            for (;;) {
                // A quoted text may not span lines. The error points at the opening quote, not at
                // the place where the line ran out.
                if (m_pos >= m_text.size() || m_text[m_pos] == '\n')
                    throw StoreDeclarationError("unterminated text", m_tok.line, m_tok.column);
                if (m_text[m_pos] == '\'') {
                    // A doubled quote stands for one: 'it''s' yields it's. For '' alone, the
                    // second quote has no quote after it, so it closes an empty text.
                    if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '\'') {
                        m_tok.text += '\'';
                        Step();
                        Step();
                        continue;
                    }
                    Step();
                    break;
                }
                m_tok.text += m_text[m_pos];
                Step();
            }
        } else {
            m_tok.type = Token::Punct;
            // Tested before the single character, or the two-way link arrow would fall apart into
            // '<', '-' and '>'.
            if (c == '<' && m_text.substr(m_pos, 3) == "<->") {
                m_tok.text = "<->";
                Step();
                Step();
                Step();
            } else {
                // one whole character: a UTF-8 lead byte takes its continuation bytes along
                m_tok.text = static_cast<char>(c);
                Step();
                if (c >= 0xC0)
                    while (m_pos < m_text.size() && m_tok.text.size() < 4 &&
                           (static_cast<unsigned char>(m_text[m_pos]) & 0xC0) == 0x80) {
                        m_tok.text += m_text[m_pos];
                        Step();
                    }
            }
        }
        m_tok.end = m_pos;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    int m_line = 1, m_col = 1;
    Token m_tok;
};

class Parser {
public:
    explicit Parser(std::string_view text) : m_lex(text) {}

    std::vector<StoreDecl> Run()
    {
        std::vector<StoreDecl> out;
        while (m_lex.Peek().type != Token::End) {
            // A copy, because Declaration moves the lexer on.
            const Token start = m_lex.Peek();
            StoreDecl d = Declaration();
            d.line = start.line;
            d.column = start.column;
            // Runs from the first token to the end of the last one taken. For "alias A = int32; --
            // note" that is bytes 0 to 16: the trailing comment is left out, while comments inside
            // a declaration are kept.
            std::string_view whole = m_lex.Text().substr(start.pos, m_end - start.pos);
            d.text.assign(whole.begin(), whole.end());
            out.push_back(std::move(d));
        }
        return out;
    }

private:
    bool IsPunct(const char* p) const { return m_lex.Peek().type == Token::Punct && m_lex.Peek().text == p; }
    bool IsWord(const char* w) const { return m_lex.Peek().type == Token::Word && m_lex.Peek().text == w; }
    // Take tokens through this method, not through m_lex.Take directly, or m_end goes stale and
    // the text cut out by Run comes out too short.
    Token TakeNoted()
    {
        Token t = m_lex.Take();
        m_end = t.end;
        return t;
    }
    void Expect(const char* p)
    {
        if (!IsPunct(p))
            m_lex.Fail(std::string("expected '") + p + "'" + Found(), m_lex.Peek());
        TakeNoted();
    }
    std::string Found() const
    {
        const Token& t = m_lex.Peek();
        if (t.type == Token::End)
            return ", found the end of the text";
        return ", found " + engine::QuoteName(t.text);
    }
    // Checks the form of a name only; reserved words are the caller's concern. The limit of 64 is
    // measured in bytes.
    std::string Name(const char* what)
    {
        const Token& t = m_lex.Peek();
        if (t.type != Token::Word || t.text.find('-') != std::string::npos)
            m_lex.Fail(std::string("expected ") + what + Found(), t);
        if (t.text.size() > 64)
            m_lex.Fail(std::string(what) + " '" + t.text + "' is longer than 64 characters", t);
        return TakeNoted().text;
    }
    long long Number(const char* what, long long low, long long high)
    {
        const Token& t = m_lex.Peek();
        if (t.type != Token::Number)
            m_lex.Fail(std::string("expected ") + what + Found(), t);
        // Checked before the conversion: ten digits are at most 9999999999, which fits a long
        // long, so stoll cannot overflow. Leading zeros count, so an eleven-digit 00000000001 is
        // refused. Both bounds are inclusive.
        if (t.text.size() > 10)
            m_lex.Fail(std::string(what) + " out of range", t);
        const long long v = std::stoll(t.text);
        if (v < low || v > high)
            m_lex.Fail(std::string(what) + " out of range", t);
        TakeNoted();
        return v;
    }

    StoreDecl Declaration()
    {
        const Token& t = m_lex.Peek();
        if (t.type == Token::Word) {
            if (t.text == "class")
                return ClassDecl(false);
            if (t.text == "compound")
                return ClassDecl(true);
            if (t.text == "alias")
                return AliasDecl();
            if (t.text == "link")
                return LinkDecl();
        }
        m_lex.Fail("expected 'class', 'compound', 'alias' or 'link'" + Found(), t);
    }

    // Base, format and home are optional but must come in this order. A compound takes none of
    // them, so "compound P : Q" fails at the expected '{'.
    StoreDecl ClassDecl(bool compound)
    {
        StoreDecl d;
        d.kind = compound ? StoreDecl::Compound : StoreDecl::Class;
        TakeNoted();
        // Copied before Name consumes it, so that a reserved name is reported at its own position.
        const Token nameTok = m_lex.Peek();
        d.name = Name(compound ? "a compound name" : "a class name");
        CheckTypeName(d.name, nameTok);
        if (!compound) {
            if (IsPunct(":")) {
                TakeNoted();
                d.base = Name("a base class name");
            }
            if (IsPunct("(")) {
                TakeNoted();
                const Token f = m_lex.Peek();
                if (f.type != Token::Word || !StoreIsSpecialFormat(f.text))
                    m_lex.Fail("expected a special format name" + Found(), f);
                d.format = TakeNoted().text;
                Expect(")");
            }
            if (IsWord("home")) {
                TakeNoted();
                // Starting at 1 keeps 0 free to mean that no home was given.
                d.home = static_cast<int>(Number("a segment number", 1, 0x7FFEFFFF));
            }
        }
        Expect("{");
        while (!IsPunct("}")) {
            if (m_lex.Peek().type == Token::End)
                m_lex.Fail("expected '}'" + Found(), m_lex.Peek());
            d.members.push_back(Member());
        }
        Expect("}");
        // No declaration starts with this word, so it can only continue the compound just closed.
        // The optional ';' belongs to this list: after a plain '}' a ';' is refused as the start
        // of the next declaration.
        if (compound && IsWord("values")) {
            TakeNoted();
            for (;;) {
                const int id = static_cast<int>(Number("a value id", 0, 0x7FFFFFFF));
                const Token w = m_lex.Peek();
                // The text may be a bare word, even one with '-', or a quoted text, but not a
                // number. A comma must be followed by another pair.
                if (w.type != Token::Word && w.type != Token::Quoted)
                    m_lex.Fail("expected a value text" + Found(), w);
                // Ids must be unique, texts need not be. The id token is already consumed, so the
                // error points at the text after it.
                for (const auto& v : d.values)
                    if (v.first == id)
                        m_lex.Fail("value id " + std::to_string(id) + " given twice", w);
                d.values.emplace_back(id, TakeNoted().text);
                if (!IsPunct(","))
                    break;
                TakeNoted();
            }
            if (IsPunct(";"))
                TakeNoted();
        }
        return d;
    }

    StoreDecl AliasDecl()
    {
        StoreDecl d;
        d.kind = StoreDecl::Alias;
        TakeNoted();
        const Token nameTok = m_lex.Peek();
        d.name = Name("an alias name");
        CheckTypeName(d.name, nameTok);
        Expect("=");
        // Collections are allowed, as in "alias Items = set<Item>", but '*' and dimensions are not
        // read; they would be left over and fail as the next declaration.
        d.aliasOf = TypeText(false);
        if (IsPunct(";"))
            TakeNoted();
        return d;
    }

    StoreDecl LinkDecl()
    {
        StoreDecl d;
        d.kind = StoreDecl::Link;
        TakeNoted();
        d.name = Name("a link name");
        d.class1 = Name("a class name");
        Expect(".");
        d.member1 = Name("a member name");
        // Without the arrow class2 and member2 stay empty, which marks a one-way link. Unlike an
        // alias, a link must end in ';'.
        if (IsPunct("<->")) {
            TakeNoted();
            d.class2 = Name("a class name");
            Expect(".");
            d.member2 = Name("a member name");
        }
        if (IsWord("secondary")) {
            TakeNoted();
            d.secondary = true;
        }
        Expect(";");
        return d;
    }

    void CheckTypeName(const std::string& name, const Token& at)
    {
        if (IsBuiltinName(name) || IsKeyword(name))
            m_lex.Fail("'" + name + "' is a reserved type name", at);
    }

    // The base part of a member type: a word, optionally '*', or a collection.
    std::string TypeText(bool allowStar)
    {
        const Token t = m_lex.Peek();
        if (t.type != Token::Word)
            m_lex.Fail("expected a type" + Found(), t);
        std::string base = Name("a type");
        // The text is rebuilt from tokens, so "set < Item >" becomes "set<Item>". The element is a
        // plain class name: "set<Item*>" fails at the expected '>'.
        if (base == "set" || base == "list" || base == "bag") {
            Expect("<");
            const Token e = m_lex.Peek();
            std::string elem = Name("a class name");
            if (IsBuiltinName(elem))
                m_lex.Fail("a collection holds objects of a class, not '" + elem + "'", e);
            Expect(">");
            return base + "<" + elem + ">";
        }
        if (allowStar && IsPunct("*")) {
            if (IsBuiltinName(base))
                m_lex.Fail("'*' follows a class name only", m_lex.Peek());
            TakeNoted();
            base += '*';
        }
        return base;
    }

    StoreDeclMember Member()
    {
        StoreDeclMember m;
        const Token start = m_lex.Peek();
        m.line = start.line;
        m.column = start.column;
        m.typeText = TypeText(true);
        // Words cannot contain '<', so finding one proves that TypeText took its collection
        // branch.
        const bool collection = m.typeText.find('<') != std::string::npos;
        const Token nameTok = m_lex.Peek();
        m.name = Name("a member name");
        if (IsKeyword(m.name))
            m_lex.Fail("'" + m.name + "' cannot name a member", nameTok);
        // Both flags live across all brackets of the member. "v[3][4]" on int32 gives
        // "int32[3][4]" and "d[]" gives "int32[]", but "v[3][]" sets both flags at the second
        // bracket and is refused there.
        bool fixed = false, dynamic = false;
        while (IsPunct("[")) {
            const Token open = m_lex.Peek();
            if (collection)
                m_lex.Fail("a collection takes no dimensions", open);
            TakeNoted();
            if (IsPunct("]")) {
                dynamic = true;
                m.typeText += "[]";
            } else {
                const long long n = Number("a dimension size", 1, 0x7FFFFFFF);
                fixed = true;
                m.typeText += "[" + std::to_string(n) + "]";
            }
            if (fixed && dynamic)
                m_lex.Fail("fixed and dynamic dimensions cannot be mixed", open);
            Expect("]");
        }
        // Properties may come in any order and may repeat, with the last index or label winning.
        // The first token that is not a word ends the list and must be ';'.
        for (;;) {
            const Token p = m_lex.Peek();
            if (p.type != Token::Word)
                break;
            if (p.text == "hidden") {
                m.hidden = true;
            } else if (p.text == "marked") {
                m.marked = true;
            } else if (p.text == "secondary") {
                m.secondary = true;
            } else if (p.text == "required") {
                m.required = true;
            } else if (p.text == "index") {
                TakeNoted();
                m.indexNo = static_cast<int>(Number("an index number", 1, 0x7FFFFFFF));
                // The argument has been consumed already; falling through to the TakeNoted below
                // would swallow the token after it.
                continue;
            } else if (p.text == "label") {
                TakeNoted();
                const Token l = m_lex.Peek();
                if (l.type != Token::Quoted)
                    m_lex.Fail("expected a quoted label" + Found(), l);
                // Kept apart from the text so that an empty label '' differs from no label.
                m.hasLabel = true;
                m.label = TakeNoted().text;
                continue;
            } else {
                m_lex.Fail("unknown member property '" + p.text + "'", p);
            }
            TakeNoted();
        }
        Expect(";");
        return m;
    }

    Lexer m_lex;
    // Byte offset just past the last token taken, not the one being peeked at.
    std::size_t m_end = 0;
};

} // namespace

bool StoreIsSpecialFormat(std::string_view format)
{
    for (const char* f : kSpecialFormats)
        if (format == f)
            return true;
    return false;
}

// The results own their strings, so the text may be released afterwards. A text with nothing but
// blanks and comments gives an empty list.
std::vector<StoreDecl> StoreParseDeclarations(std::string_view text)
{
    return Parser(text).Run();
}
