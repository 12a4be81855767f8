// Declarations of the dictionary: the text form of classes, compounds, aliases and links.
//
//   decl     := 'class' Name [':' Base] ['(' format ')'] ['home' N] '{' member* '}'
//             | 'compound' Name '{' member* '}' ['values' N word (',' N word)* [';']]
//             | 'alias' Name '=' Type [';']
//             | 'link' Name Class '.' member ['<->' Class '.' member] ['secondary'] ';'
//   member   := Type Name [dims] ['hidden'] ['marked'] ['secondary'] ['index' N] ['required']
//               ['label' 'text'] ';'
//   comments run from '--' or '//' to the end of the line.
//
// The parser only reads the text; StoreDictionary::DeclareTypes checks the names against the
// dictionary, lays the classes out and writes them. The parser depends on the standard library
// only, so it can be used (and tested) on its own.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One member line of a class or compound declaration.
struct StoreDeclMember {
    std::string typeText; // the complete type text (3.1 grammar): base, '*', dims
    std::string name;
    bool hidden = false;
    bool marked = false;
    bool secondary = false;
    bool required = false;
    int indexNo = 0;
    bool hasLabel = false;
    std::string label;
    int line = 0, column = 0;
};

// One declaration of a text.
struct StoreDecl {
    enum Kind {
        Class,
        Compound,
        Alias,
        Link
    };
    Kind kind = Class;
    std::string name;   // class, compound, alias or link name
    std::string base;   // class: its base class ("" for none)
    std::string format; // class: its special format ("" for an ordinary class)
    int home = 0;       // class: home segment (0 = not given)
    std::vector<StoreDeclMember> members;
    std::vector<std::pair<int, std::string>> values; // compound: value list (id, text)
    std::string aliasOf;                             // alias: the type it names
    // link: class1.member1 [<-> class2.member2]
    std::string class1, member1, class2, member2;
    bool secondary = false;
    std::string text; // the declaration's own text, as written
    int line = 0, column = 0;
};

// A declaration text that does not parse. line and column are 1-based.
class StoreDeclarationError : public std::runtime_error {
public:
    StoreDeclarationError(const std::string& what, int line, int column)
        : std::runtime_error(what), m_line(line), m_column(column)
    {}
    int Line() const { return m_line; }
    int Column() const { return m_column; }

private:
    int m_line, m_column;
};

// Parses a whole text of declarations. Throws StoreDeclarationError at the first fault.
std::vector<StoreDecl> StoreParseDeclarations(std::string_view text);

// The special-format names a class may declare.
bool StoreIsSpecialFormat(std::string_view format);
