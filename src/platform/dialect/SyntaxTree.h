#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <variant>
#include <vector>

#include "Token.h"

namespace dialect {

class Node;
using Sequence = std::vector<Node>;

// A dotted name as written: alias.column, schema.table, schema.package.routine. Unquoted parts
// are upper-cased; `quoted` has one flag per part. Never empty.
struct DottedName {
    QStringList parts;
    std::vector<bool> quoted;

    void append(const QString& part, bool isQuoted) {
        parts << part;
        quoted.push_back(isQuoted);
    }
    QString joined() const { return parts.join(u'.'); }
    bool anyQuoted() const;
};

// A small tree over the token stream: enough structure for the rewrites (names, calls, groups,
// CASE blocks) without a full SQL grammar. Each kind holds its own fields and nothing else, so a
// node never carries a half-set state of another kind; asking a node for the fields of another
// kind throws std::bad_variant_access (a bug in a rewrite, never a user error).
class Node {
public:
    struct Atom {  // one token
        Token token;
    };
    struct Name {  // a dotted name
        DottedName name;
    };
    struct Group {  // ( children )
        Sequence children;
    };
    struct Call {  // an Oracle name ( args ), not yet in SQLite terms
        DottedName name;
        std::vector<Sequence> args;
    };
    struct Function {  // a SQLite function ( args ): built-in, ours, or a stored routine
        QString name;
        std::vector<Sequence> args;
    };
    struct Case {  // CASE children END
        Sequence children;
    };
    struct Raw {  // generated SQLite text
        QString text;
    };
    // In the order of the alternatives.
    enum class Kind { Atom, Name, Group, Call, Function, Case, Raw };

    static Node atom(const Token& t);
    static Node name(DottedName name, int begin, int end);
    static Node group(Sequence children, int begin = 0, int end = 0);
    static Node caseBlock(Sequence children, int begin = 0, int end = 0);
    static Node call(DottedName name, std::vector<Sequence> args, int begin, int end);
    static Node function(const QString& sqliteName, std::vector<Sequence> args, int begin = 0,
                         int end = 0);
    static Node rawText(const QString& text, int position = 0);

    Kind kind() const { return static_cast<Kind>(value_.index()); }

    // The fields of each kind; asking for another kind's throws.
    const Token& token() const { return std::get<Atom>(value_).token; }
    Token& token() { return std::get<Atom>(value_).token; }
    const DottedName& dottedName() const;  // Name or Call
    DottedName& dottedName();
    const Sequence& children() const;  // Group or Case
    Sequence& children();
    const std::vector<Sequence>& args() const;  // Call or Function
    std::vector<Sequence>& args();
    const QString& functionName() const { return std::get<Function>(value_).name; }
    const QString& raw() const { return std::get<Raw>(value_).text; }

    bool hasChildren() const { return kind() == Kind::Group || kind() == Kind::Case; }
    bool hasArgs() const { return kind() == Kind::Call || kind() == Kind::Function; }
    bool isAtomKeyword(QStringView k) const { return kind() == Kind::Atom && token().isKeyword(k); }
    bool isAtomSymbol(QStringView s) const { return kind() == Kind::Atom && token().isSymbol(s); }
    // A call of the SQLite function of that name.
    bool isFunction(QStringView sqliteName) const {
        return kind() == Kind::Function && functionName() == sqliteName;
    }
    // A one-part name, unquoted, equal to `upperName`.
    bool isPlainName(QStringView upperName) const;
    // ( SELECT ... )
    bool isQuery() const;
    // True for nodes that end an operand: names, literals, calls, groups, CASE blocks.
    bool isOperand() const;

    int begin = 0;  // span in the original statement
    int end = 0;

private:
    using Value = std::variant<Atom, Name, Group, Call, Function, Case, Raw>;
    Node(Value value, int b, int e) : begin(b), end(e), value_(std::move(value)) {}

    Value value_;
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
