#pragma once

#include <functional>
#include <vector>
#include <QString>
#include <QStringList>

#include "Token.h"

namespace dialect {

struct Node;
using Sequence = std::vector<Node>;

// A small tree over the token stream: enough structure for the rewrites (names, calls, groups,
// CASE blocks) without a full SQL grammar.
struct Node {
    enum class Kind {
        Atom,   // one token
        Name,   // dotted name: alias.column, schema.table, schema.package.routine
        Group,  // ( children )
        Call,   // name ( args )
        Case,   // CASE children END
        Raw,    // generated SQLite text
    };

    Kind kind = Kind::Atom;
    Token token;             // Atom: the token; others: the first token
    QStringList parts;       // Name and Call: the name parts (unquoted parts upper-cased)
    std::vector<bool> quoted;
    Sequence children;       // Group and Case
    std::vector<Sequence> args;  // Call
    QString raw;             // Raw
    bool resolved = false;   // Call: already in SQLite terms
    int begin = 0;           // span in the original statement
    int end = 0;

    static Node atom(const Token& t);
    static Node rawText(const QString& text, int position = 0);
    static Node call(const QString& sqliteName, std::vector<Sequence> args, int position = 0);
    static Node group(Sequence children, int position = 0);

    bool isAtomKeyword(QStringView k) const { return kind == Kind::Atom && token.isKeyword(k); }
    bool isAtomSymbol(QStringView s) const { return kind == Kind::Atom && token.isSymbol(s); }
    // True for nodes that end an operand: names, literals, calls, groups, CASE blocks.
    bool isOperand() const;
};

// Visits every sequence of the tree, children before parents.
void forEachSequence(Sequence& seq, const std::function<void(Sequence&)>& visit);

// A sequence of one node, and an argument list built by moving (an initializer list would copy
// whole subtrees, which makes deep statements quadratic).
Sequence single(Node node);
template <class... S>
std::vector<Sequence> argList(S&&... seqs) {
    std::vector<Sequence> out;
    out.reserve(sizeof...(seqs));
    (out.push_back(std::forward<S>(seqs)), ...);
    return out;
}

// Builds the tree of a whole statement. Throws UnsupportedSql on unbalanced brackets.
Sequence parse(const std::vector<Token>& tokens);

// SQLite text of a sequence.
QString toSql(const Sequence& seq);
QString toSql(const Node& node);

}  // namespace dialect
