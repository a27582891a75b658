// The last stage for PostgreSQL. The rewrites before it speak in the SQLite functions of the
// embedded backend; here they become the server's, and the places where SQLite's loose typing
// stood in for Oracle's implicit conversions get explicit ones (the server converts nothing
// between text and numbers by itself).
#include <QHash>
#include <algorithm>

#include "OracleDialect.h"
#include "Rewrites.h"

namespace dialect::rewrites {

namespace {

void wrapIn(Sequence& e, const QString& function) {
    const int pos = e.empty() ? 0 : e.front().begin;
    Sequence inner = std::move(e);
    e = single(Node::function(function, argList(std::move(inner)), pos));
}

bool isNull(const Sequence& e) {
    return e.size() == 1 && e[0].isAtomKeyword(u"NULL");
}

// Every operand of || as text, numbers and dates written as Oracle writes them.
void concatOperands(Node& n, const Catalog& catalog) {
    for (Sequence& a : n.args())
        if (!isNull(a) && expressionType(a, catalog) != ValueType::Text)
            wrapIn(a, QStringLiteral("ora_to_char"));
}

// DECODE's key compares in the type of the first search value: every value gets that type.
// When the statement does not tell that type, the key's own type stands in; when it tells
// neither, the values go as they are and the server unifies them.
void decodeKey(Node& n, const Catalog& catalog) {
    std::vector<Sequence>& args = n.args();
    if (args.size() < 2) return;
    ValueType type = expressionType(args[1], catalog);
    if (type == ValueType::Unknown) type = expressionType(args[0], catalog);
    if (type == ValueType::Unknown) return;
    const QString convert = type == ValueType::Number ? QStringLiteral("ora_num")
                            : type == ValueType::Date ? QStringLiteral("ora_date")
                                                      : QStringLiteral("ora_to_char");
    for (Sequence& a : args)
        if (!isNull(a) && expressionType(a, catalog) != type) wrapIn(a, convert);
}

// `x IS 'a'` (a DECODE on a typed column) is SQLite's null-safe equality.
bool isLiteral(const Node& n) {
    return n.kind() == Node::Kind::Atom &&
           (n.token().kind == TokenKind::Number || n.token().kind == TokenKind::String);
}

// PostgreSQL 15 wants a name for every subquery in FROM; Oracle does not.
bool needsAlias(const Sequence& s, std::size_t k) {
    if (!s[k].isQuery() || k == 0) return false;
    const Node& before = s[k - 1];
    if (!before.isAtomKeyword(u"FROM") && !before.isAtomKeyword(u"JOIN") &&
        !before.isAtomSymbol(u","))
        return false;
    if (k + 1 >= s.size()) return true;
    const Node& after = s[k + 1];
    return !(
        after.kind() == Node::Kind::Name || after.isAtomKeyword(u"AS") ||
        (after.kind() == Node::Kind::Atom && after.token().kind == TokenKind::QuotedIdentifier));
}

// A literal, NULL or a bind parameter ($n by now).
bool isConstant(const Sequence& e) {
    if (e.size() != 1) return false;
    const Node& n = e[0];
    if (n.kind() == Node::Kind::Raw) return n.raw().startsWith(u'$');
    return isLiteral(n) || n.isAtomKeyword(u"NULL");
}

// One of the dialect's server functions (schema ora) of constants only: the same value for every
// row, but the planner runs a STABLE function once per row (ora.date($1) in a filter is a
// PL/pgSQL call a row). As a scalar subquery it is an init plan, run once and only when first
// needed, so a failing branch Oracle would not take still fails nowhere.
bool runsOncePerStatement(const Node& n) {
    if (!n.functionName().startsWith(QStringLiteral("ora."))) return false;
    return std::all_of(n.args().begin(), n.args().end(), isConstant);
}

}  // namespace

void postgresForms(Sequence& seq, const Catalog& catalog, std::vector<QString>& parameters,
                   ConstantCalls constantCalls) {
    QHash<QString, int> numbers;
    for (std::size_t k = 0; k < parameters.size(); ++k) numbers.insert(parameters[k], int(k) + 1);
    int aliases = 0;
    forEachSequence(seq, [&](Sequence& s) {
        for (std::size_t k = 0; k < s.size(); ++k) {
            if (needsAlias(s, k)) {
                s.insert(s.begin() + std::ptrdiff_t(k) + 1,
                         Node::rawText(QStringLiteral("AS ora_from_%1").arg(++aliases)));
                continue;
            }
            Node& n = s[k];
            if (n.isAtomKeyword(u"IS") && k + 1 < s.size() && isLiteral(s[k + 1])) {
                n = Node::rawText(QStringLiteral("IS NOT DISTINCT FROM"), n.begin);
                continue;
            }
            if (n.kind() == Node::Kind::Atom && n.token().kind == TokenKind::Parameter) {
                auto it = numbers.constFind(n.token().text);
                if (it == numbers.constEnd()) {
                    parameters.push_back(n.token().text);
                    it = numbers.insert(n.token().text, int(parameters.size()));
                }
                n = Node::rawText(u'$' + QString::number(*it), n.begin);
                continue;
            }
            if (n.kind() != Node::Kind::Function) continue;
            if (n.isFunction(u"ora_concat")) concatOperands(n, catalog);
            if (n.isFunction(u"ora_decode_key")) decodeKey(n, catalog);
        }
    });
    // Renamed after the typing above, which reads the SQLite names.
    forEachSequence(seq, [&](Sequence& s) {
        for (Node& n : s) {
            if (n.kind() != Node::Kind::Function) continue;
            const auto renamed = oracle::postgresFunction(n.functionName(), int(n.args().size()));
            if (renamed) n = Node::function(*renamed, std::move(n.args()), n.begin, n.end);
            if (constantCalls == ConstantCalls::OncePerStatement && runsOncePerStatement(n)) {
                const int begin = n.begin, end = n.end;
                Sequence query;
                query.push_back(Node::rawText(QStringLiteral("SELECT"), begin));
                query.push_back(std::move(n));
                n = Node::group(std::move(query), begin, end);
            }
        }
    });
}

}  // namespace dialect::rewrites
