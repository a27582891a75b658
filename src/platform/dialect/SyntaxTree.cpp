/*
 * Builds the syntax tree the rewrites work on, and prints it back as SQL. Parser walks the token
 * vector once with a single cursor: brackets become Group nodes, CASE ... END becomes a Case node,
 * and runs of dotted identifiers become Name nodes, or Call nodes when a bracket follows. Every
 * other token is kept as an Atom. The Node accessors choose an alternative of the variant, with
 * Call and Function sharing args and Group and Case sharing children. toSql rebuilds the text from
 * the tree, putting quotes back and joining nodes with single spaces.
 */
#include "SyntaxTree.h"

#include "DialectError.h"

namespace dialect {

bool DottedName::anyQuoted() const {
    for (bool q : quoted)
        if (q) return true;
    return false;
}

Node Node::atom(const Token& t) {
    return Node(Atom{t}, t.position, t.end());
}

Node Node::name(DottedName name, int begin, int end) {
    return Node(Name{std::move(name)}, begin, end);
}

Node Node::group(Sequence children, int begin, int end) {
    // An end of zero means no end was given, so the span collapses to begin; Node::group(children,
    // 40) gets begin = end = 40.
    return Node(Group{std::move(children)}, begin, end ? end : begin);
}

Node Node::caseBlock(Sequence children, int begin, int end) {
    return Node(Case{std::move(children)}, begin, end ? end : begin);
}

Node Node::call(DottedName name, std::vector<Sequence> args, int begin, int end) {
    return Node(Call{std::move(name), std::move(args)}, begin, end);
}

Node Node::function(const QString& sqliteName, std::vector<Sequence> args, int begin, int end) {
    return Node(Function{sqliteName, std::move(args)}, begin, end ? end : begin);
}

Node Node::rawText(const QString& text, int position) {
    // Raw text has no source extent, so its span has zero width at position.
    return Node(Raw{text}, position, position);
}

const DottedName& Node::dottedName() const {
    // Call is tried first; any kind other than Call or Name throws std::bad_variant_access.
    if (const auto* c = std::get_if<Call>(&value_)) return c->name;
    return std::get<Name>(value_).name;
}

DottedName& Node::dottedName() {
    if (auto* c = std::get_if<Call>(&value_)) return c->name;
    return std::get<Name>(value_).name;
}

const Sequence& Node::children() const {
    if (const auto* c = std::get_if<Case>(&value_)) return c->children;
    return std::get<Group>(value_).children;
}

Sequence& Node::children() {
    if (auto* c = std::get_if<Case>(&value_)) return c->children;
    return std::get<Group>(value_).children;
}

const std::vector<Sequence>& Node::args() const {
    if (const auto* f = std::get_if<Function>(&value_)) return f->args;
    return std::get<Call>(value_).args;
}

std::vector<Sequence>& Node::args() {
    if (auto* f = std::get_if<Function>(&value_)) return f->args;
    return std::get<Call>(value_).args;
}

bool Node::isPlainName(QStringView upperName) const {
    if (kind() != Kind::Name) return false;
    const DottedName& n = dottedName();
    // The quoted flag matters here: unquoted DUAL matches isPlainName(u"DUAL"), but quoted "DUAL"
    // and the two-part SYS.DUAL do not.
    return n.parts.size() == 1 && !n.quoted[0] && n.parts[0] == upperName;
}

bool Node::isQuery() const {
    return kind() == Kind::Group && !children().empty() && children()[0].isAtomKeyword(u"SELECT");
}

bool Node::isOperand() const {
    // Every non-atom node counts as an operand. Among atoms, only numbers, strings, parameters and
    // NULL count; symbols and other keywords do not.
    if (kind() != Kind::Atom) return true;
    const Token& t = token();
    return t.kind == TokenKind::Number || t.kind == TokenKind::String ||
           t.kind == TokenKind::Parameter || t.isKeyword(u"NULL");
}

// Nested sequences are visited before seq itself, so the visitor sees inner sequences already
// rewritten. Nodes it inserts into seq are not visited again.
void forEachSequence(Sequence& seq, const std::function<void(Sequence&)>& visit) {
    for (Node& n : seq) {
        if (n.hasChildren()) forEachSequence(n.children(), visit);
        if (n.hasArgs())
            for (Sequence& a : n.args()) forEachSequence(a, visit);
    }
    visit(seq);
}

Sequence single(Node node) {
    Sequence s;
    s.push_back(std::move(node));
    return s;
}

namespace {

class Parser {
public:
    explicit Parser(const std::vector<Token>& tokens) : t_(tokens) {}

    Sequence statement() {
        Sequence seq = sequence(Stop::EndOfInput);
        return seq;
    }

private:
    enum class Stop { EndOfInput, CloseParen, EndKeyword };

    Sequence sequence(Stop stop) {
        Sequence seq;
        while (i_ < t_.size()) {
            const Token& tok = t_[i_];
            // The cursor is left on the closing ')' so that groupNode can consume it and read its
            // end.
            if (tok.isSymbol(u")")) {
                if (stop != Stop::CloseParen) throw UnsupportedSql("unbalanced ')'", tok.position);
                return seq;
            }
            // END closes only a CASE sequence; anywhere else it falls through and becomes an
            // ordinary atom.
            if (tok.isKeyword(u"END") && stop == Stop::EndKeyword) return seq;
            if (tok.isSymbol(u"(")) {
                seq.push_back(groupNode());
            } else if (tok.isKeyword(u"CASE")) {
                seq.push_back(caseNode());
            } else if (tok.kind == TokenKind::Identifier ||
                       tok.kind == TokenKind::QuotedIdentifier) {
                // After INTO, a name followed by '(' is a table with its column list, not a call:
                // in INSERT INTO t (a, b), t stays a Name and the list stays a separate Group.
                const bool afterInto = !seq.empty() && seq.back().isAtomKeyword(u"INTO");
                seq.push_back(nameOrCall(afterInto));
            } else {
                seq.push_back(Node::atom(tok));
                ++i_;
            }
        }
        // The tokens ran out while a bracket or a CASE was still open.
        if (stop == Stop::CloseParen) throw UnsupportedSql("missing ')'", t_.back().end());
        if (stop == Stop::EndKeyword) throw UnsupportedSql("CASE without END", t_.back().end());
        return seq;
    }

    Node groupNode() {
        const int begin = t_[i_++].position;
        Sequence children = sequence(Stop::CloseParen);
        const int end = t_[i_++].end();  // ')'
        return Node::group(std::move(children), begin, end);
    }

    Node caseNode() {
        const int begin = t_[i_++].position;
        Sequence children = sequence(Stop::EndKeyword);
        const int end = t_[i_++].end();  // END
        return Node::caseBlock(std::move(children), begin, end);
    }

    Node nameOrCall(bool tableAfterInto) {
        const int begin = t_[i_].position;
        int end = begin;
        DottedName name;
        for (;;) {
            const Token& part = t_[i_++];
            name.append(part.text, part.kind == TokenKind::QuotedIdentifier);
            end = part.end();
            // A dot joins the next part only if another token follows it. A keyword after a dot is
            // taken as a name part.
            if (i_ + 1 < t_.size() && t_[i_].isSymbol(u".")) {
                const Token& next = t_[i_ + 1];
                if (next.kind == TokenKind::Identifier ||
                    next.kind == TokenKind::QuotedIdentifier || next.kind == TokenKind::Keyword) {
                    ++i_;
                    continue;
                }
                // A dot followed by anything other than a name or '*' is left unconsumed and
                // becomes its own atom.
                if (next.isSymbol(u"*")) {  // alias.*
                    name.append(QStringLiteral("*"), false);
                    end = next.end();
                    i_ += 2;
                }
            }
            break;
        }
        if (tableAfterInto || i_ >= t_.size() || !t_[i_].isSymbol(u"("))
            return Node::name(std::move(name), begin, end);
        // Arguments are split only at the commas directly inside this group, because nested commas
        // sit inside child Groups or Calls; F(a, (b, c)) has two arguments.
        Node g = groupNode();
        std::vector<Sequence> args;
        Sequence current;
        for (Node& child : g.children()) {
            if (child.isAtomSymbol(u",")) {
                args.push_back(std::move(current));
                current.clear();
            } else {
                current.push_back(std::move(child));
            }
        }
        // F() gives zero arguments. F(a,) gives [a] and then an empty one: the comma pushes [a],
        // and the empty remainder is pushed because args is no longer empty.
        if (!current.empty() || !args.empty()) args.push_back(std::move(current));
        return Node::call(std::move(name), std::move(args), begin, g.end);
    }

    const std::vector<Token>& t_;
    std::size_t i_ = 0;
};

QString quoteIdent(const QString& s) {
    QString q = s;
    // Embedded double quotes are doubled, so a"b prints as "a""b".
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

QString nameText(const DottedName& n) {
    QStringList out;
    for (qsizetype k = 0; k < n.parts.size(); ++k)
        out << (n.quoted[k] ? quoteIdent(n.parts[k]) : n.parts[k]);
    return out.join(u'.');
}

QString argsText(const std::vector<Sequence>& args) {
    QStringList out;
    for (const Sequence& a : args) out << toSql(a);
    return u'(' + out.join(QStringLiteral(", ")) + u')';
}

QString tokenText(const Token& t) {
    switch (t.kind) {
        case TokenKind::String: {
            QString s = t.text;
            // The token holds the unescaped value, so single quotes are doubled again: it's prints
            // as 'it''s'.
            s.replace(u'\'', QStringLiteral("''"));
            return u'\'' + s + u'\'';
        }
        case TokenKind::QuotedIdentifier:
            return quoteIdent(t.text);
        case TokenKind::Parameter:
            // The parameter text is stored without its colon, which is put back here.
            return u':' + t.text;
        default:
            return t.text;
    }
}

}  // namespace

Sequence parse(const std::vector<Token>& tokens) {
    return Parser(tokens).statement();
}

QString toSql(const Node& node) {
    switch (node.kind()) {
        case Node::Kind::Atom:
            return tokenText(node.token());
        case Node::Kind::Raw:
            return node.raw();
        case Node::Kind::Name:
            return nameText(node.dottedName());
        case Node::Kind::Group:
            return u'(' + toSql(node.children()) + u')';
        case Node::Kind::Case:
            return QStringLiteral("CASE ") + toSql(node.children()) + QStringLiteral(" END");
        case Node::Kind::Call:
            return nameText(node.dottedName()) + argsText(node.args());
        case Node::Kind::Function:
            return node.functionName() + argsText(node.args());
    }
    // Reached only by a kind value outside the enum.
    return {};
}

QString toSql(const Sequence& seq) {
    QString out;
    for (const Node& n : seq) {
        // A comma attaches to the text before it with no space, and every other node is preceded
        // by one space, so the nodes a , b print as "a, b".
        if (n.isAtomSymbol(u",")) {
            out += u',';
            continue;
        }
        if (!out.isEmpty()) out += u' ';
        out += toSql(n);
    }
    return out;
}

}  // namespace dialect
