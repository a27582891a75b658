#include "SyntaxTree.h"

#include "DialectError.h"

namespace dialect {

Node Node::atom(const Token& t) {
    Node n;
    n.kind = Kind::Atom;
    n.token = t;
    n.begin = t.position;
    n.end = t.end();
    return n;
}

Node Node::rawText(const QString& text, int position) {
    Node n;
    n.kind = Kind::Raw;
    n.raw = text;
    n.begin = n.end = position;
    return n;
}

Node Node::call(const QString& sqliteName, std::vector<Sequence> args, int position) {
    Node n;
    n.kind = Kind::Call;
    n.parts = QStringList{sqliteName};
    n.quoted = {false};
    n.args = std::move(args);
    n.resolved = true;
    n.begin = n.end = position;
    return n;
}

Node Node::group(Sequence children, int position) {
    Node n;
    n.kind = Kind::Group;
    n.children = std::move(children);
    n.begin = n.end = position;
    return n;
}

void forEachSequence(Sequence& seq, const std::function<void(Sequence&)>& visit) {
    for (Node& n : seq) {
        if (n.kind == Node::Kind::Group || n.kind == Node::Kind::Case)
            forEachSequence(n.children, visit);
        for (Sequence& a : n.args) forEachSequence(a, visit);
    }
    visit(seq);
}

Sequence single(Node node) {
    Sequence s;
    s.push_back(std::move(node));
    return s;
}

bool Node::isOperand() const {
    switch (kind) {
        case Kind::Name:
        case Kind::Group:
        case Kind::Call:
        case Kind::Case:
        case Kind::Raw:
            return true;
        case Kind::Atom:
            return token.kind == TokenKind::Number || token.kind == TokenKind::String ||
                   token.kind == TokenKind::Parameter || token.isKeyword(u"NULL");
    }
    return false;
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
            if (tok.isSymbol(u")")) {
                if (stop != Stop::CloseParen) throw UnsupportedSql("unbalanced ')'", tok.position);
                return seq;
            }
            if (tok.isKeyword(u"END") && stop == Stop::EndKeyword) return seq;
            if (tok.isSymbol(u"(")) {
                seq.push_back(groupNode());
            } else if (tok.isKeyword(u"CASE")) {
                seq.push_back(caseNode());
            } else if (tok.kind == TokenKind::Identifier || tok.kind == TokenKind::QuotedIdentifier) {
                const bool afterInto = !seq.empty() && seq.back().isAtomKeyword(u"INTO");
                seq.push_back(nameOrCall(afterInto));
            } else {
                seq.push_back(Node::atom(tok));
                ++i_;
            }
        }
        if (stop == Stop::CloseParen) throw UnsupportedSql("missing ')'", t_.back().end());
        if (stop == Stop::EndKeyword) throw UnsupportedSql("CASE without END", t_.back().end());
        return seq;
    }

    Node groupNode() {
        const Token& open = t_[i_++];
        Node g;
        g.kind = Node::Kind::Group;
        g.token = open;
        g.begin = open.position;
        g.children = sequence(Stop::CloseParen);
        g.end = t_[i_].end();
        ++i_;  // ')'
        return g;
    }

    Node caseNode() {
        const Token& open = t_[i_++];
        Node c;
        c.kind = Node::Kind::Case;
        c.token = open;
        c.begin = open.position;
        c.children = sequence(Stop::EndKeyword);
        c.end = t_[i_].end();
        ++i_;  // END
        return c;
    }

    Node nameOrCall(bool tableAfterInto) {
        Node n;
        n.kind = Node::Kind::Name;
        n.token = t_[i_];
        n.begin = t_[i_].position;
        for (;;) {
            const Token& part = t_[i_++];
            n.parts << part.text;
            n.quoted.push_back(part.kind == TokenKind::QuotedIdentifier);
            n.end = part.end();
            if (i_ + 1 < t_.size() && t_[i_].isSymbol(u".")) {
                const Token& next = t_[i_ + 1];
                if (next.kind == TokenKind::Identifier || next.kind == TokenKind::QuotedIdentifier ||
                    next.kind == TokenKind::Keyword) {
                    ++i_;
                    continue;
                }
                if (next.isSymbol(u"*")) {  // alias.*
                    n.parts << QStringLiteral("*");
                    n.quoted.push_back(false);
                    n.end = next.end();
                    i_ += 2;
                }
            }
            break;
        }
        if (!tableAfterInto && i_ < t_.size() && t_[i_].isSymbol(u"(")) {
            Node g = groupNode();
            n.kind = Node::Kind::Call;
            n.end = g.end;
            Sequence current;
            for (Node& child : g.children) {
                if (child.isAtomSymbol(u",")) {
                    n.args.push_back(std::move(current));
                    current.clear();
                } else {
                    current.push_back(std::move(child));
                }
            }
            if (!current.empty() || !n.args.empty()) n.args.push_back(std::move(current));
        }
        return n;
    }

    const std::vector<Token>& t_;
    std::size_t i_ = 0;
};

QString quoteIdent(const QString& s) {
    QString q = s;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

QString nameText(const Node& n) {
    QStringList out;
    for (qsizetype k = 0; k < n.parts.size(); ++k)
        out << (n.quoted[k] ? quoteIdent(n.parts[k]) : n.parts[k]);
    return out.join(u'.');
}

QString tokenText(const Token& t) {
    switch (t.kind) {
        case TokenKind::String: {
            QString s = t.text;
            s.replace(u'\'', QStringLiteral("''"));
            return u'\'' + s + u'\'';
        }
        case TokenKind::QuotedIdentifier:
            return quoteIdent(t.text);
        case TokenKind::Parameter:
            return u':' + t.text;
        default:
            return t.text;
    }
}

}  // namespace

Sequence parse(const std::vector<Token>& tokens) { return Parser(tokens).statement(); }

QString toSql(const Node& node) {
    switch (node.kind) {
        case Node::Kind::Atom:
            return tokenText(node.token);
        case Node::Kind::Raw:
            return node.raw;
        case Node::Kind::Name:
            return nameText(node);
        case Node::Kind::Group:
            return u'(' + toSql(node.children) + u')';
        case Node::Kind::Case:
            return QStringLiteral("CASE ") + toSql(node.children) + QStringLiteral(" END");
        case Node::Kind::Call: {
            QStringList args;
            for (const Sequence& a : node.args) args << toSql(a);
            return nameText(node) + u'(' + args.join(QStringLiteral(", ")) + u')';
        }
    }
    return {};
}

QString toSql(const Sequence& seq) {
    QString out;
    for (const Node& n : seq) {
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
