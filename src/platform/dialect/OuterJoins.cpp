// Oracle's old outer joins: a column marked (+) belongs to a table whose rows may be missing.
//
//   FROM a, b WHERE a.x = b.y(+) AND b.z(+) = 5 AND a.w = 1
//   FROM a LEFT JOIN b ON a.x = b.y AND b.z = 5 WHERE a.w = 1
//
// Every condition that marks a table goes into that table's ON; the rest stays in WHERE, so a
// condition on the outer table without the marker still filters after the join, as in Oracle.
// Shapes whose meaning the rewrite cannot keep exactly (OR, IN or a subquery beside a marker,
// unqualified marked columns, ANSI joins in the same FROM, cycles) are refused.
#include <QHash>
#include <QSet>

#include "DialectError.h"
#include "Rewrites.h"

namespace dialect::rewrites {

namespace {

bool isMarker(const Node& n) {
    return n.isAtomSymbol(u"(+)");
}

[[noreturn]] void refuse(const QString& why, int position) {
    throw UnsupportedSql(QStringLiteral("outer-join marker (+) %1").arg(why), position);
}

Node keywordNode(const QString& k, int position) {
    return Node::atom(Token{TokenKind::Keyword, k, position, 0});
}

bool containsMarker(const Sequence& s) {
    for (const Node& n : s)
        if (isMarker(n)) return true;
    return false;
}

bool isClauseEnd(const Node& n) {
    static const QStringList ends = {"GROUP",     "ORDER",  "HAVING",  "UNION", "MINUS",
                                     "INTERSECT", "EXCEPT", "CONNECT", "START", "FOR"};
    return n.kind() == Node::Kind::Atom && n.token().kind == TokenKind::Keyword &&
           ends.contains(n.token().text);
}

struct FromItem {
    Sequence nodes;
    QString key;  // the alias, or the table's own last name part
};

std::vector<FromItem> fromItems(Sequence& s, std::size_t from, std::size_t to) {
    std::vector<FromItem> items(1);
    for (std::size_t k = from; k < to; ++k) {
        if (s[k].isAtomSymbol(u",")) {
            items.emplace_back();
            continue;
        }
        if (s[k].isAtomKeyword(u"JOIN") || s[k].isAtomKeyword(u"ON"))
            refuse(QStringLiteral("beside an ANSI join"), s[k].begin);
        items.back().nodes.push_back(std::move(s[k]));
    }
    for (FromItem& item : items) {
        const Sequence& n = item.nodes;
        if (n.empty()) continue;
        const Node& last = n.back();
        if (last.kind() != Node::Kind::Name) continue;
        const QStringList& parts = last.dottedName().parts;
        if (n.size() >= 2 && parts.size() == 1)
            item.key = parts[0];
        else if (n.size() == 1)
            item.key = parts.back();
    }
    return items;
}

// The conditions of a WHERE joined by AND (the AND of a BETWEEN stays inside its condition).
std::vector<Sequence> conjuncts(Sequence& s, std::size_t from, std::size_t to, bool& hasOr) {
    std::vector<Sequence> out(1);
    bool inBetween = false;
    for (std::size_t k = from; k < to; ++k) {
        Node& n = s[k];
        if (n.isAtomKeyword(u"OR")) hasOr = true;
        if (n.isAtomKeyword(u"BETWEEN")) inBetween = true;
        if (n.isAtomKeyword(u"AND")) {
            if (inBetween) {
                inBetween = false;
            } else {
                out.emplace_back();
                continue;
            }
        }
        out.back().push_back(std::move(n));
    }
    return out;
}

struct OuterCondition {
    QString table;
    QSet<QString> others;  // tables the condition also reads
};

// Removes the markers of one condition and says which table they mark.
OuterCondition takeMarkers(Sequence& c) {
    OuterCondition oc;
    for (std::size_t k = 0; k < c.size(); ++k) {
        const Node& n = c[k];
        if (n.isAtomKeyword(u"IN") || n.isAtomKeyword(u"OR"))
            refuse(QStringLiteral("beside IN or OR"), n.begin);
        if (n.isQuery()) refuse(QStringLiteral("beside a subquery"), n.begin);
        if (!isMarker(n)) continue;
        if (k == 0 || c[k - 1].kind() != Node::Kind::Name ||
            c[k - 1].dottedName().parts.size() != 2)
            refuse(QStringLiteral("after something other than table.column"), n.begin);
        const QString& table = c[k - 1].dottedName().parts[0];
        if (!oc.table.isEmpty() && oc.table != table)
            refuse(QStringLiteral("on two tables in one condition"), n.begin);
        oc.table = table;
    }
    std::erase_if(c, isMarker);
    for (const Node& n : c)
        if (n.kind() == Node::Kind::Name && n.dottedName().parts.size() >= 2 &&
            n.dottedName().parts[0] != oc.table)
            oc.others.insert(n.dottedName().parts[0]);
    return oc;
}

void appendAnd(Sequence& out, Sequence& condition, int position) {
    if (!out.empty()) out.push_back(keywordNode(QStringLiteral("AND"), position));
    for (Node& n : condition) out.push_back(std::move(n));
}

void rewriteQuery(Sequence& s) {
    int markerAt = -1;
    for (const Node& n : s)
        if (isMarker(n)) {
            markerAt = n.begin;
            break;
        }
    if (markerAt < 0) return;
    std::size_t select = s.size(), from = s.size(), where = s.size(), end = s.size();
    int selects = 0;
    for (std::size_t k = 0; k < s.size(); ++k) {
        if (s[k].isAtomKeyword(u"SELECT")) {
            ++selects;
            if (select == s.size()) select = k;
        } else if (s[k].isAtomKeyword(u"FROM") && from == s.size()) {
            from = k;
        } else if (s[k].isAtomKeyword(u"WHERE") && where == s.size() && from != s.size()) {
            where = k;
        } else if (isClauseEnd(s[k]) && where != s.size() && end == s.size()) {
            end = k;
        }
    }
    if (selects != 1 || from == s.size() || where == s.size())
        refuse(QStringLiteral("outside the WHERE of a single query"), markerAt);
    for (std::size_t k = 0; k < s.size(); ++k)
        if (isMarker(s[k]) && (k < where || k >= end))
            refuse(QStringLiteral("outside the WHERE"), s[k].begin);

    const int wherePos = s[where].begin;
    bool hasOr = false;
    std::vector<Sequence> conditions = conjuncts(s, where + 1, end, hasOr);
    if (hasOr) refuse(QStringLiteral("in a WHERE with OR"), markerAt);
    std::vector<FromItem> items = fromItems(s, from + 1, where);

    QHash<QString, int> itemOf;
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (items[k].key.isEmpty()) continue;
        if (itemOf.contains(items[k].key))
            itemOf[items[k].key] = -1;  // ambiguous
        else
            itemOf.insert(items[k].key, int(k));
    }
    QHash<QString, Sequence> on;  // outer table -> its ON conditions
    QHash<QString, QSet<QString>> needs;
    QStringList outerOrder;
    Sequence remaining;
    for (Sequence& c : conditions) {
        if (!containsMarker(c)) {
            appendAnd(remaining, c, wherePos);
            continue;
        }
        const int at = c.empty() ? wherePos : c.front().begin;
        OuterCondition oc = takeMarkers(c);
        if (itemOf.value(oc.table, -1) < 0)
            refuse(QStringLiteral("on a table not named once in FROM"), at);
        if (!on.contains(oc.table)) outerOrder << oc.table;
        appendAnd(on[oc.table], c, at);
        needs[oc.table].unite(oc.others);
    }

    // Plain tables first, in their order; each outer table after every outer table it reads.
    Sequence rebuilt;
    for (std::size_t k = 0; k < s.size() && k <= from; ++k) rebuilt.push_back(std::move(s[k]));
    bool firstItem = true;
    for (FromItem& item : items) {
        if (on.contains(item.key)) continue;
        if (!firstItem)
            rebuilt.push_back(
                Node::atom(Token{TokenKind::Symbol, QStringLiteral(","), wherePos, 0}));
        for (Node& n : item.nodes) rebuilt.push_back(std::move(n));
        firstItem = false;
    }
    if (firstItem) refuse(QStringLiteral("on every table of the FROM"), markerAt);
    QSet<QString> placed;
    for (const FromItem& item : items)
        if (!on.contains(item.key)) placed.insert(item.key);
    while (!outerOrder.isEmpty()) {
        qsizetype next = -1;
        for (qsizetype k = 0; k < outerOrder.size() && next < 0; ++k) {
            bool ready = true;
            for (const QString& t : needs[outerOrder[k]])
                ready &= !on.contains(t) || placed.contains(t);
            if (ready) next = k;
        }
        if (next < 0) refuse(QStringLiteral("joining tables in a circle"), markerAt);
        const QString table = outerOrder.takeAt(next);
        rebuilt.push_back(keywordNode(QStringLiteral("LEFT"), wherePos));
        rebuilt.push_back(keywordNode(QStringLiteral("JOIN"), wherePos));
        for (Node& n : items[std::size_t(itemOf[table])].nodes) rebuilt.push_back(std::move(n));
        rebuilt.push_back(keywordNode(QStringLiteral("ON"), wherePos));
        for (Node& n : on[table]) rebuilt.push_back(std::move(n));
        placed.insert(table);
    }
    if (!remaining.empty()) {
        rebuilt.push_back(keywordNode(QStringLiteral("WHERE"), wherePos));
        for (Node& n : remaining) rebuilt.push_back(std::move(n));
    }
    for (std::size_t k = end; k < s.size(); ++k) rebuilt.push_back(std::move(s[k]));
    s = std::move(rebuilt);
}

}  // namespace

void outerJoins(Sequence& seq) {
    forEachSequence(seq, rewriteQuery);
}

}  // namespace dialect::rewrites
