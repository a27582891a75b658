#include "Rewrites.h"

#include <functional>
#include <QHash>
#include <QRegularExpression>

#include "DialectError.h"

namespace dialect::rewrites {

namespace {

Token makeToken(TokenKind kind, const QString& text, int position) {
    return Token{kind, text, position, 0};
}

Node keyword(const QString& k, int position = 0) {
    return Node::atom(makeToken(TokenKind::Keyword, k, position));
}

// Visits every sequence of the tree, children before parents.
void forEachSequence(Sequence& seq, const std::function<void(Sequence&)>& visit) {
    for (Node& n : seq) {
        if (n.kind == Node::Kind::Group || n.kind == Node::Kind::Case)
            forEachSequence(n.children, visit);
        for (Sequence& a : n.args) forEachSequence(a, visit);
    }
    visit(seq);
}

QString dotted(const QStringList& parts) { return parts.join(u'.'); }

bool anyQuoted(const Node& n) {
    for (bool q : n.quoted)
        if (q) return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void aliasSelectItems(Sequence& seq, const QString& originalText) {
    forEachSequence(seq, [&](Sequence& s) {
        static const QStringList itemListEnd = {"FROM",  "UNION", "INTERSECT", "MINUS", "EXCEPT",
                                                "ORDER", "WHERE", "GROUP",     "HAVING", "INTO"};
        for (std::size_t k = 0; k < s.size(); ++k) {
            if (!s[k].isAtomKeyword(u"SELECT")) continue;
            std::size_t first = k + 1;
            while (first < s.size() && (s[first].isAtomKeyword(u"DISTINCT") ||
                                        s[first].isAtomKeyword(u"ALL") ||
                                        s[first].isAtomKeyword(u"UNIQUE")))
                ++first;
            std::size_t last = first;
            while (last < s.size() &&
                   !(s[last].kind == Node::Kind::Atom &&
                     s[last].token.kind == TokenKind::Keyword &&
                     itemListEnd.contains(s[last].token.text)))
                ++last;
            std::vector<std::pair<std::size_t, std::size_t>> items;
            std::size_t start = first;
            for (std::size_t j = first; j <= last; ++j) {
                if (j == last || s[j].isAtomSymbol(u",")) {
                    if (j > start) items.emplace_back(start, j);
                    start = j + 1;
                }
            }
            for (auto it = items.rbegin(); it != items.rend(); ++it) {
                const auto [a, b] = *it;
                Node& lastNode = s[b - 1];
                if (b - a == 1 && lastNode.isAtomSymbol(u"*")) continue;
                if (lastNode.kind == Node::Kind::Name && lastNode.parts.back() == u"*") continue;
                const bool hasAlias =
                    b - a >= 2 && lastNode.kind == Node::Kind::Name && lastNode.parts.size() == 1 &&
                    (s[b - 2].isOperand() || s[b - 2].isAtomKeyword(u"AS"));
                if (hasAlias) {
                    lastNode.quoted[0] = true;  // unquoted aliases read back upper-case
                    continue;
                }
                QString name;
                if (b - a == 1 && lastNode.kind == Node::Kind::Name) {
                    name = lastNode.parts.back();
                } else {
                    const int from = s[a].begin;
                    name = originalText.mid(from, lastNode.end - from).toUpper();
                    name.remove(QRegularExpression(QStringLiteral("\\s")));
                }
                const int pos = lastNode.end;
                s.insert(s.begin() + b, Node::atom(makeToken(TokenKind::QuotedIdentifier, name, pos)));
                s.insert(s.begin() + b, keyword(QStringLiteral("AS"), pos));
            }
        }
    });
}

// ---------------------------------------------------------------------------------------------

namespace {

Node routineCall(const Node& n, const Catalog& catalog) {
    const QString name = dotted(n.parts);
    const std::optional<RoutineSignature> sig = catalog.routine(name);
    if (!sig) throw UnsupportedSql(QStringLiteral("unknown stored routine %1").arg(name), n.begin);
    if (!sig->isFunction)
        throw UnsupportedSql(QStringLiteral("procedure %1 used as a function").arg(name), n.begin);
    if (static_cast<int>(n.args.size()) != sig->parameterCount)
        throw UnsupportedSql(QStringLiteral("%1 takes %2 argument(s)")
                                 .arg(name)
                                 .arg(sig->parameterCount),
                             n.begin);
    Node call = n;
    call.kind = Node::Kind::Call;
    call.parts = QStringList{sqliteObjectName(name)};
    call.quoted = {false};
    call.resolved = true;
    return call;
}

bool isSchemaQualified(const Node& n, const Catalog& catalog) {
    return n.parts.size() >= 2 && !n.quoted[0] && catalog.isSchema(n.parts[0]);
}

}  // namespace

void resolveNames(Sequence& seq, const Catalog& catalog) {
    forEachSequence(seq, [&](Sequence& s) {
        for (Node& n : s) {
            if (n.kind == Node::Kind::Call && !n.resolved) {
                if (isSchemaQualified(n, catalog)) {
                    n = routineCall(n, catalog);
                } else if (n.parts.size() > 1) {
                    throw UnsupportedSql(
                        QStringLiteral("call of %1 outside a known schema").arg(dotted(n.parts)),
                        n.begin);
                }
                continue;
            }
            if (n.kind != Node::Kind::Name || anyQuoted(n)) continue;
            if (n.parts.size() == 1) {
                const QString& p = n.parts[0];
                if (p == u"SYSDATE") {
                    n = Node::call(QStringLiteral("ora_sysdate"), {}, n.begin);
                } else if (p == u"USER") {
                    n = Node::call(QStringLiteral("ora_user"), {}, n.begin);
                } else if (p == u"DUAL") {
                    n = Node::rawText(QStringLiteral("(SELECT 'X' AS DUMMY)"), n.begin);
                } else if (p == u"ROWNUM" || p == u"LEVEL") {
                    throw UnsupportedSql(p, n.begin);
                }
                continue;
            }
            if (!isSchemaQualified(n, catalog)) continue;
            const QString name = dotted(n.parts);
            if (catalog.routine(name)) {
                n.args.clear();
                n = routineCall(n, catalog);
            } else if (n.parts.size() == 2) {
                const int begin = n.begin, end = n.end;
                n.parts = QStringList{sqliteObjectName(name)};
                n.quoted = {false};
                n.begin = begin;
                n.end = end;
            } else {
                throw UnsupportedSql(QStringLiteral("unknown stored routine %1").arg(name), n.begin);
            }
        }
    });
}

// ---------------------------------------------------------------------------------------------

namespace {

Node decodeToCase(Node& call) {
    auto& a = call.args;
    if (a.size() < 3)
        throw UnsupportedSql(QStringLiteral("DECODE with fewer than 3 arguments"), call.begin);
    Node c;
    c.kind = Node::Kind::Case;
    c.begin = call.begin;
    c.end = call.end;
    const bool hasDefault = (a.size() - 1) % 2 == 1;
    const std::size_t pairsEnd = hasDefault ? a.size() - 1 : a.size();
    for (std::size_t k = 1; k + 1 < pairsEnd; k += 2) {
        c.children.push_back(keyword(QStringLiteral("WHEN")));
        c.children.push_back(Node::group(a[0]));
        c.children.push_back(keyword(QStringLiteral("IS")));
        c.children.push_back(Node::group(a[k]));
        c.children.push_back(keyword(QStringLiteral("THEN")));
        c.children.push_back(Node::group(a[k + 1]));
    }
    if (hasDefault) {
        c.children.push_back(keyword(QStringLiteral("ELSE")));
        c.children.push_back(Node::group(a.back()));
    }
    return c;
}

struct FunctionRule {
    QString sqliteName;  // empty: special rewrite
    int minArgs;
    int maxArgs;  // -1: any
};

const QHash<QString, FunctionRule>& functionTable() {
    static const QHash<QString, FunctionRule> table = {
        {"DECODE", {"", 3, -1}},           {"NVL", {"ifnull", 2, 2}},
        {"ROUND", {"ora_round", 1, 2}},    {"TRIM", {"ora_trim", 1, 1}},
        {"LTRIM", {"ora_ltrim", 1, 1}},    {"RTRIM", {"ora_rtrim", 1, 1}},
        {"SUBSTR", {"ora_substr", 2, 3}},  {"UPPER", {"ora_upper", 1, 1}},
        {"LOWER", {"ora_lower", 1, 1}},    {"TO_CHAR", {"ora_to_char", 1, 1}},
        {"ABS", {"abs", 1, 1}},            {"COALESCE", {"coalesce", 2, -1}},
        {"LENGTH", {"length", 1, 1}},      {"GREATEST", {"max", 2, -1}},
        {"LEAST", {"min", 2, -1}},         {"COUNT", {"count", 1, 1}},
        {"SUM", {"sum", 1, 1}},            {"MAX", {"max", 1, 1}},
        {"MIN", {"min", 1, 1}},            {"AVG", {"avg", 1, 1}},
    };
    return table;
}

}  // namespace

void mapFunctions(Sequence& seq) {
    forEachSequence(seq, [](Sequence& s) {
        for (Node& n : s) {
            if (n.kind != Node::Kind::Call || n.resolved) continue;
            const QString name = n.parts[0];
            const auto rule = functionTable().constFind(name);
            if (rule == functionTable().constEnd())
                throw UnsupportedSql(QStringLiteral("function %1").arg(name), n.begin);
            const int argc = static_cast<int>(n.args.size());
            if (argc < rule->minArgs || (rule->maxArgs >= 0 && argc > rule->maxArgs))
                throw UnsupportedSql(
                    QStringLiteral("%1 with %2 argument(s)").arg(name).arg(argc), n.begin);
            if (rule->sqliteName.isEmpty()) {
                n = decodeToCase(n);
                continue;
            }
            n.parts = QStringList{rule->sqliteName};
            n.resolved = true;
        }
    });
}

void emptyStringAsNull(Sequence& seq) {
    forEachSequence(seq, [](Sequence& s) {
        for (Node& n : s)
            if (n.kind == Node::Kind::Atom && n.token.kind == TokenKind::String &&
                n.token.text.isEmpty())
                n = keyword(QStringLiteral("NULL"), n.begin);
    });
}

void divisionInDecimals(Sequence& seq) {
    forEachSequence(seq, [](Sequence& s) {
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (!s[i].isAtomSymbol(u"/")) continue;
            std::size_t j = i + 1;
            while (j < s.size() && (s[j].isAtomSymbol(u"-") || s[j].isAtomSymbol(u"+"))) ++j;
            if (j >= s.size() || !s[j].isOperand())
                throw UnsupportedSql(QStringLiteral("division without a divisor"), s[i].begin);
            Sequence divisor(std::make_move_iterator(s.begin() + i + 1),
                             std::make_move_iterator(s.begin() + j + 1));
            const int pos = s[i].begin;
            s.erase(s.begin() + i + 1, s.begin() + j + 1);
            s.insert(s.begin() + i + 1,
                     Node::call(QStringLiteral("ora_divisor"), {std::move(divisor)}, pos));
        }
    });
}

namespace {

bool isExpressionBoundary(const Node& n) {
    if (n.kind != Node::Kind::Atom) return false;
    if (n.token.kind == TokenKind::Keyword) return !n.token.isKeyword(u"NULL");
    if (n.token.kind == TokenKind::Symbol) {
        static const QStringList inside = {"+", "-", "*", "/", "||"};
        return !inside.contains(n.token.text);
    }
    return false;
}

bool isAdditive(const Node& n) {
    return n.isAtomSymbol(u"+") || n.isAtomSymbol(u"-") || n.isAtomSymbol(u"||");
}

Sequence foldAdditiveChain(Sequence segment) {
    std::vector<Sequence> terms(1);
    std::vector<QString> ops;
    for (std::size_t k = 0; k < segment.size(); ++k) {
        Node& n = segment[k];
        const bool binary = isAdditive(n) && !terms.back().empty() && terms.back().back().isOperand();
        if (binary) {
            ops.push_back(n.token.text);
            terms.emplace_back();
        } else {
            terms.back().push_back(std::move(n));
        }
    }
    Sequence acc = std::move(terms[0]);
    for (std::size_t k = 0; k < ops.size(); ++k) {
        if (ops[k] == u"||") {
            // a || b || c is one n-ary call: fewer calls and copies per row.
            const bool extend = acc.size() == 1 && acc[0].kind == Node::Kind::Call &&
                                acc[0].parts[0] == u"ora_concat" && k > 0 && ops[k - 1] == u"||";
            if (extend)
                acc[0].args.push_back(std::move(terms[k + 1]));
            else
                acc = Sequence{Node::call(QStringLiteral("ora_concat"), {std::move(acc), std::move(terms[k + 1])})};
        } else {
            Sequence inner = std::move(acc);
            inner.push_back(Node::atom(makeToken(TokenKind::Symbol, ops[k], 0)));
            for (Node& t : terms[k + 1]) inner.push_back(std::move(t));
            acc = Sequence{Node::group(std::move(inner))};
        }
    }
    return acc;
}

}  // namespace

void concatNullAsEmpty(Sequence& seq) {
    forEachSequence(seq, [](Sequence& s) {
        Sequence out;
        std::size_t i = 0;
        while (i < s.size()) {
            if (isExpressionBoundary(s[i])) {
                out.push_back(std::move(s[i++]));
                continue;
            }
            std::size_t j = i + 1;
            while (j < s.size() && !isExpressionBoundary(s[j]) &&
                   !(s[j].isOperand() && s[j - 1].isOperand()))
                ++j;
            Sequence segment(std::make_move_iterator(s.begin() + i),
                             std::make_move_iterator(s.begin() + j));
            bool hasConcat = false;
            for (const Node& n : segment) hasConcat |= n.isAtomSymbol(u"||");
            if (hasConcat) segment = foldAdditiveChain(std::move(segment));
            for (Node& n : segment) out.push_back(std::move(n));
            i = j;
        }
        s = std::move(out);
    });
}

void statementForms(Sequence& seq) {
    if (seq.size() >= 2 && seq[0].isAtomKeyword(u"DELETE") && !seq[1].isAtomKeyword(u"FROM"))
        seq.insert(seq.begin() + 1, keyword(QStringLiteral("FROM")));
    forEachSequence(seq, [](Sequence& s) {
        for (Node& n : s) {
            if (n.isAtomKeyword(u"MINUS")) {
                n.token.text = QStringLiteral("EXCEPT");
            } else if (n.isAtomKeyword(u"CONNECT") || n.isAtomKeyword(u"PRIOR") ||
                       n.isAtomKeyword(u"START") || n.isAtomKeyword(u"MERGE") ||
                       n.isAtomKeyword(u"RETURNING")) {
                throw UnsupportedSql(n.token.text, n.begin);
            }
        }
    });
}

}  // namespace dialect::rewrites
