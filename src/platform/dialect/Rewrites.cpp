#include "Rewrites.h"

#include <QHash>
#include <QRegularExpression>

#include "DialectError.h"
#include "OracleDialect.h"

namespace dialect::rewrites {

namespace {

Token makeToken(TokenKind kind, const QString& text, int position) {
    return Token{kind, text, position, 0};
}

Node keyword(const QString& k, int position = 0) {
    return Node::atom(makeToken(TokenKind::Keyword, k, position));
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void aliasSelectItems(Sequence& seq, const QString& originalText, Target target) {
    forEachSequence(seq, [&](Sequence& s) {
        static const QStringList itemListEnd = {"FROM",  "UNION", "INTERSECT", "MINUS",  "EXCEPT",
                                                "ORDER", "WHERE", "GROUP",     "HAVING", "INTO"};
        // Names to add after an item, by index; added in one pass so that long lists stay linear.
        std::vector<std::pair<std::size_t, Node>> additions;
        for (std::size_t k = 0; k < s.size(); ++k) {
            if (!s[k].isAtomKeyword(u"SELECT")) continue;
            std::size_t first = k + 1;
            while (first < s.size() &&
                   (s[first].isAtomKeyword(u"DISTINCT") || s[first].isAtomKeyword(u"ALL") ||
                    s[first].isAtomKeyword(u"UNIQUE")))
                ++first;
            std::size_t last = first;
            while (last < s.size() && !(s[last].kind() == Node::Kind::Atom &&
                                        s[last].token().kind == TokenKind::Keyword &&
                                        itemListEnd.contains(s[last].token().text)))
                ++last;
            std::vector<std::pair<std::size_t, std::size_t>> items;
            std::size_t start = first;
            for (std::size_t j = first; j <= last; ++j) {
                if (j == last || s[j].isAtomSymbol(u",")) {
                    if (j > start) items.emplace_back(start, j);
                    start = j + 1;
                }
            }
            for (const auto& [a, b] : items) {
                Node& lastNode = s[b - 1];
                if (b - a == 1 && lastNode.isAtomSymbol(u"*")) continue;
                const bool isName = lastNode.kind() == Node::Kind::Name;
                if (isName && lastNode.dottedName().parts.back() == u"*") continue;
                const bool hasAlias = b - a >= 2 && isName &&
                                      lastNode.dottedName().parts.size() == 1 &&
                                      (s[b - 2].isOperand() || s[b - 2].isAtomKeyword(u"AS"));
                if (hasAlias) {
                    // Unquoted aliases read back upper-case: quoted upper on SQLite; the server
                    // folds them to lower case like every other name, and its results are read
                    // back upper-case. A quoted alias keeps its quotes (and case) on both.
                    if (target == Target::Sqlite) lastNode.dottedName().quoted[0] = true;
                    continue;
                }
                QString name;
                if (b - a == 1 && isName) {
                    name = lastNode.dottedName().parts.back();
                    if (target == Target::Postgres && !lastNode.dottedName().quoted.back()) {
                        // Unquoted, so an enclosing query's unquoted reference finds it (the
                        // server folds both to lower case; results read back upper-case).
                        const int pos = lastNode.end;
                        additions.emplace_back(b, keyword(QStringLiteral("AS"), pos));
                        additions.emplace_back(b, Node::rawText(name, pos));
                        continue;
                    }
                } else {
                    const int from = s[a].begin;
                    static const QRegularExpression blanks(QStringLiteral("\\s"));
                    name = originalText.mid(from, lastNode.end - from).toUpper();
                    name.remove(blanks);
                }
                const int pos = lastNode.end;
                additions.emplace_back(b, keyword(QStringLiteral("AS"), pos));
                additions.emplace_back(
                    b, Node::atom(makeToken(TokenKind::QuotedIdentifier, name, pos)));
            }
        }
        if (additions.empty()) return;
        Sequence out;
        out.reserve(s.size() + additions.size());
        std::size_t next = 0;
        for (std::size_t j = 0; j <= s.size(); ++j) {
            while (next < additions.size() && additions[next].first == j)
                out.push_back(std::move(additions[next++].second));
            if (j < s.size()) out.push_back(std::move(s[j]));
        }
        s = std::move(out);
    });
}

// ---------------------------------------------------------------------------------------------

namespace {

// A stored routine's call (or bare name, for a function without arguments) becomes the SQLite
// function registered for it.
Node routineCall(Node& n, const Catalog& catalog, Target target) {
    const QString name = n.dottedName().joined();
    const std::optional<RoutineSignature> sig = catalog.routine(name);
    if (!sig) throw UnsupportedSql(QStringLiteral("unknown stored routine %1").arg(name), n.begin);
    if (!sig->isFunction)
        throw UnsupportedSql(QStringLiteral("procedure %1 used as a function").arg(name), n.begin);
    std::vector<Sequence> args =
        n.kind() == Node::Kind::Call ? std::move(n.args()) : std::vector<Sequence>{};
    if (static_cast<int>(args.size()) != sig->parameterCount)
        throw UnsupportedSql(
            QStringLiteral("%1 takes %2 argument(s)").arg(name).arg(sig->parameterCount), n.begin);
    return Node::function(objectName(name, target), std::move(args), n.begin, n.end);
}

bool isSchemaQualified(const DottedName& n, const Catalog& catalog) {
    return n.parts.size() >= 2 && !n.quoted[0] && catalog.isSchema(n.parts[0]);
}

// SYSDATE, USER, DUAL, ... as the pseudo-column table says.
void pseudoColumn(Node& n, Target target) {
    const std::optional<oracle::PseudoColumn> p = oracle::pseudoColumn(n.dottedName().parts[0]);
    if (!p) return;
    switch (p->becomes) {
        case oracle::PseudoColumn::Becomes::Function:
            n = Node::function(p->sqlite, {}, n.begin, n.end);
            break;
        case oracle::PseudoColumn::Becomes::SqliteText:
            n = Node::rawText(target == Target::Postgres ? p->postgres : p->sqlite, n.begin);
            break;
        case oracle::PseudoColumn::Becomes::Refused:
            throw UnsupportedSql(n.dottedName().parts[0], n.begin);
    }
}

}  // namespace

void resolveNames(Sequence& seq, const Catalog& catalog, Target target) {
    forEachSequence(seq, [&](Sequence& s) {
        for (Node& n : s) {
            if (n.kind() == Node::Kind::Call) {
                if (isSchemaQualified(n.dottedName(), catalog)) {
                    n = routineCall(n, catalog, target);
                } else if (n.dottedName().parts.size() > 1) {
                    throw UnsupportedSql(QStringLiteral("call of %1 outside a known schema")
                                             .arg(n.dottedName().joined()),
                                         n.begin);
                }
                continue;
            }
            if (n.kind() != Node::Kind::Name || n.dottedName().anyQuoted()) continue;
            if (n.dottedName().parts.size() == 1) {
                pseudoColumn(n, target);
                continue;
            }
            if (!isSchemaQualified(n.dottedName(), catalog)) continue;
            const QString name = n.dottedName().joined();
            if (catalog.routine(name)) {
                n = routineCall(n, catalog, target);
            } else if (n.dottedName().parts.size() == 2) {
                n.dottedName() = DottedName{QStringList{objectName(name, target)}, {false}};
            } else {
                throw UnsupportedSql(QStringLiteral("unknown stored routine %1").arg(name),
                                     n.begin);
            }
        }
    });
}

// ---------------------------------------------------------------------------------------------

namespace {

// DECODE(x, s1, r1, ..., default) becomes CASE ora_decode_key(x, s1, ...) WHEN 1 THEN r1 ... END:
// x is written once (nested DECODEs stay linear), the key function matches as Oracle does (NULL
// matches NULL, values converted to the type of the first search value) and only the chosen
// result is evaluated.
Node decodeToCase(Node& call) {
    auto& a = call.args();
    if (a.size() < 3)
        throw UnsupportedSql(QStringLiteral("DECODE with fewer than 3 arguments"), call.begin);
    const bool hasDefault = (a.size() - 1) % 2 == 1;
    const std::size_t pairsEnd = hasDefault ? a.size() - 1 : a.size();
    std::vector<Sequence> keyArgs;
    keyArgs.push_back(std::move(a[0]));
    std::vector<Sequence> results;
    for (std::size_t k = 1; k + 1 < pairsEnd; k += 2) {
        keyArgs.push_back(std::move(a[k]));
        results.push_back(std::move(a[k + 1]));
    }
    Sequence c;
    c.push_back(Node::function(QStringLiteral("ora_decode_key"), std::move(keyArgs), call.begin));
    for (std::size_t k = 0; k < results.size(); ++k) {
        c.push_back(keyword(QStringLiteral("WHEN")));
        c.push_back(Node::atom(makeToken(TokenKind::Number, QString::number(k + 1), call.begin)));
        c.push_back(keyword(QStringLiteral("THEN")));
        c.push_back(Node::group(std::move(results[k])));
    }
    if (hasDefault) {
        c.push_back(keyword(QStringLiteral("ELSE")));
        c.push_back(Node::group(std::move(a.back())));
    }
    return Node::caseBlock(std::move(c), call.begin, call.end);
}

}  // namespace

// Oracle functions by the function table; any other name is refused.
void mapFunctions(Sequence& seq) {
    forEachSequence(seq, [](Sequence& s) {
        for (Node& n : s) {
            if (n.kind() != Node::Kind::Call) continue;
            const QString name = n.dottedName().parts[0];
            const std::optional<oracle::FunctionRule> rule = oracle::functionRule(name);
            if (!rule) throw UnsupportedSql(QStringLiteral("function %1").arg(name), n.begin);
            const int argc = static_cast<int>(n.args().size());
            if (argc < rule->minArgs || (rule->maxArgs >= 0 && argc > rule->maxArgs))
                throw UnsupportedSql(QStringLiteral("%1 with %2 argument(s)").arg(name).arg(argc),
                                     n.begin);
            switch (rule->rewrite) {
                case oracle::FunctionRule::Rewrite::DecodeToCase:
                    n = decodeToCase(n);
                    break;
                case oracle::FunctionRule::Rewrite::Rename:
                    n = Node::function(rule->sqliteName, std::move(n.args()), n.begin, n.end);
                    break;
            }
        }
    });
}

void emptyStringAsNull(Sequence& seq) {
    forEachSequence(seq, [](Sequence& s) {
        for (Node& n : s)
            if (n.kind() == Node::Kind::Atom && n.token().kind == TokenKind::String &&
                n.token().text.isEmpty())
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
            std::size_t end = j + 1;  // one past the divisor
            // An analytic call divides with its window: "x / sum(y) over (...)".
            if (end + 1 < s.size() && s[end].isAtomKeyword(u"OVER") &&
                s[end + 1].kind() == Node::Kind::Group)
                end += 2;
            Sequence divisor(std::make_move_iterator(s.begin() + i + 1),
                             std::make_move_iterator(s.begin() + end));
            const int pos = s[i].begin;
            s.erase(s.begin() + i + 1, s.begin() + end);
            s.insert(s.begin() + i + 1, Node::function(QStringLiteral("ora_divisor"),
                                                       argList(std::move(divisor)), pos));
        }
    });
}

namespace {

bool isExpressionBoundary(const Node& n) {
    if (n.kind() != Node::Kind::Atom) return false;
    const Token& t = n.token();
    if (t.kind == TokenKind::Keyword) return !t.isKeyword(u"NULL");
    if (t.kind == TokenKind::Symbol) {
        static const QStringList inside = {"+", "-", "*", "/", "||"};
        return !inside.contains(t.text);
    }
    return false;
}

bool isAdditive(const Node& n) {
    return n.isAtomSymbol(u"+") || n.isAtomSymbol(u"-") || n.isAtomSymbol(u"||");
}

// SQLite takes at most 127 arguments per call and its parser little nesting: a longer chain
// becomes a balanced tree of calls of at most 100 arguments each.
constexpr std::size_t kMaxConcatArgs = 100;

void limitConcatArgs(Sequence& acc) {
    if (acc.size() != 1 || !acc[0].isFunction(u"ora_concat")) return;
    std::vector<Sequence>& args = acc[0].args();
    while (args.size() > kMaxConcatArgs) {
        std::vector<Sequence> chunks;
        for (std::size_t k = 0; k < args.size(); k += kMaxConcatArgs) {
            std::vector<Sequence> part;
            for (std::size_t j = k; j < std::min(args.size(), k + kMaxConcatArgs); ++j)
                part.push_back(std::move(args[j]));
            chunks.push_back(single(Node::function(QStringLiteral("ora_concat"), std::move(part))));
        }
        args = std::move(chunks);
    }
}

Sequence foldAdditiveChain(Sequence segment) {
    std::vector<Sequence> terms(1);
    std::vector<QString> ops;
    for (std::size_t k = 0; k < segment.size(); ++k) {
        Node& n = segment[k];
        const bool binary =
            isAdditive(n) && !terms.back().empty() && terms.back().back().isOperand();
        if (binary) {
            ops.push_back(n.token().text);
            terms.emplace_back();
        } else {
            terms.back().push_back(std::move(n));
        }
    }
    // Built in place, never copied: a long chain stays linear in time and flat in depth.
    Sequence acc = std::move(terms[0]);
    bool accIsSum = false;  // acc is one group of + and - terms that may take more
    for (std::size_t k = 0; k < ops.size(); ++k) {
        Sequence& term = terms[k + 1];
        if (ops[k] == u"||") {
            const bool extend =
                acc.size() == 1 && acc[0].isFunction(u"ora_concat") && k > 0 && ops[k - 1] == u"||";
            if (extend) {
                acc[0].args().push_back(std::move(term));
                continue;
            }
            limitConcatArgs(acc);
            acc = single(Node::function(QStringLiteral("ora_concat"),
                                        argList(std::move(acc), std::move(term))));
            accIsSum = false;
        } else {
            if (!accIsSum) {
                limitConcatArgs(acc);
                acc = single(Node::group(std::move(acc)));
                accIsSum = true;
            }
            Sequence& inner = acc[0].children();
            inner.push_back(Node::atom(makeToken(TokenKind::Symbol, ops[k], 0)));
            for (Node& t : term) inner.push_back(std::move(t));
        }
    }
    limitConcatArgs(acc);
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
            if (n.kind() != Node::Kind::Atom || n.token().kind != TokenKind::Keyword) continue;
            if (const std::optional<QString> refused = oracle::refusedKeyword(n.token().text))
                throw UnsupportedSql(*refused, n.begin);
            if (const std::optional<QString> sqlite = oracle::sqliteKeyword(n.token().text))
                n.token().text = *sqlite;
        }
    });
}

namespace {

bool isWindowFrame(const Node& n) {
    return n.isPlainName(u"ROWS") || n.isPlainName(u"RANGE");
}

}  // namespace

void nullOrdering(Sequence& seq) {
    forEachSequence(seq, [](Sequence& s) {
        std::vector<std::pair<std::size_t, bool>> additions;  // after item ending at index: desc?
        for (std::size_t k = 0; k + 1 < s.size(); ++k) {
            if (!s[k].isAtomKeyword(u"ORDER") || !s[k + 1].isAtomKeyword(u"BY")) continue;
            std::size_t i = k + 2;
            while (i < s.size()) {
                std::size_t end = i;
                bool hasNulls = false;
                while (end < s.size() && !s[end].isAtomSymbol(u",") &&
                       !s[end].isAtomKeyword(u"FOR") && !isWindowFrame(s[end])) {
                    hasNulls |= s[end].isAtomKeyword(u"NULLS");
                    ++end;
                }
                if (end > i && !hasNulls)
                    additions.emplace_back(end, s[end - 1].isAtomKeyword(u"DESC"));
                if (end >= s.size() || !s[end].isAtomSymbol(u",")) break;
                i = end + 1;
            }
        }
        if (additions.empty()) return;
        Sequence out;
        out.reserve(s.size() + 2 * additions.size());
        std::size_t next = 0;
        for (std::size_t j = 0; j <= s.size(); ++j) {
            while (next < additions.size() && additions[next].first == j) {
                const int pos = out.back().end;
                out.push_back(keyword(QStringLiteral("NULLS"), pos));
                out.push_back(keyword(
                    additions[next++].second ? QStringLiteral("FIRST") : QStringLiteral("LAST"),
                    pos));
            }
            if (j < s.size()) out.push_back(std::move(s[j]));
        }
        s = std::move(out);
    });
}

}  // namespace dialect::rewrites
