#include "Translator.h"

#include <QRegularExpression>

#include "DialectError.h"
#include "Lexer.h"
#include "Rewrites.h"
#include "SyntaxTree.h"

namespace dialect {

QString sqliteObjectName(const QString& dottedName) {
    QString name = dottedName.toLower();
    name.replace(u'.', QStringLiteral("__"));
    return name;
}

QString objectName(const QString& dottedName, Target target) {
    if (target == Target::Sqlite) return sqliteObjectName(dottedName);
    const QString name = dottedName.toLower();
    const qsizetype schemaEnd = name.indexOf(u'.');
    if (schemaEnd < 0) return name;
    QString rest = name.mid(schemaEnd + 1);
    rest.replace(u'.', QStringLiteral("__"));
    return name.left(schemaEnd + 1) + rest;
}

namespace {

// Deeper statements are refused before any recursive stage sees them.
constexpr int kMaxNesting = 100;

void checkNesting(const std::vector<Token>& tokens) {
    int depth = 0;
    for (const Token& t : tokens) {
        if (t.isSymbol(u"(") || t.isKeyword(u"CASE"))
            ++depth;
        else if (t.isSymbol(u")") || t.isKeyword(u"END"))
            --depth;
        if (depth > kMaxNesting)
            throw UnsupportedSql(QStringLiteral("nesting deeper than %1 levels").arg(kMaxNesting),
                                 t.position);
    }
}

void rewriteExpression(Sequence& expr, const Catalog& catalog, Target target) {
    rewrites::resolveNames(expr, catalog, target);
    rewrites::mapFunctions(expr);
    rewrites::emptyStringAsNull(expr);
    rewrites::divisionInDecimals(expr);
    rewrites::concatNullAsEmpty(expr);
    rewrites::implicitConversions(expr, catalog);
}

// A procedure argument is one expression: operands joined by arithmetic, nothing of a query.
void checkArgument(const Sequence& arg, int position) {
    if (arg.empty()) throw UnsupportedSql(QStringLiteral("empty procedure argument"), position);
    for (const Node& n : arg) {
        const bool allowed = n.isOperand() || n.isAtomSymbol(u"+") || n.isAtomSymbol(u"-") ||
                             n.isAtomSymbol(u"*") || n.isAtomSymbol(u"/") || n.isAtomSymbol(u"||");
        if (!allowed)
            throw UnsupportedSql(QStringLiteral("procedure argument that is not an expression"),
                                 n.begin);
        if (n.isQuery())
            throw UnsupportedSql(QStringLiteral("query as a procedure argument"), n.begin);
    }
}

// The translator's settings that every stage reads.
struct Context {
    const Catalog& catalog;
    Target target;
};

QString translateTokens(const std::vector<Token>& tokens, const QString& text, const Context& cx,
                        std::vector<QString>& parameters) {
    Sequence tree = parse(tokens);
    rewrites::outerJoins(tree);
    rewrites::aliasSelectItems(tree, text, cx.target);
    rewriteExpression(tree, cx.catalog, cx.target);
    rewrites::nullOrdering(tree);
    rewrites::statementForms(tree);
    if (cx.target == Target::Postgres) rewrites::postgresForms(tree, cx.catalog, parameters);
    return toSql(tree);
}

// Splits tokens at top-level semicolons.
std::vector<std::vector<Token>> splitStatements(const std::vector<Token>& tokens, std::size_t from,
                                                std::size_t to) {
    std::vector<std::vector<Token>> out(1);
    int depth = 0;
    for (std::size_t k = from; k < to; ++k) {
        const Token& t = tokens[k];
        if (t.isSymbol(u"(")) ++depth;
        if (t.isSymbol(u")")) --depth;
        if (depth == 0 && t.isSymbol(u";")) {
            out.emplace_back();
            continue;
        }
        out.back().push_back(t);
    }
    std::erase_if(out, [](const auto& s) { return s.empty(); });
    return out;
}

BlockStep translateBlockStep(const std::vector<Token>& tokens, const QString& text,
                             const Context& cx) {
    const Catalog& catalog = cx.catalog;
    const Token& first = tokens.front();
    if (first.kind == TokenKind::Identifier) {
        Sequence tree = parse(tokens);
        if (tree.size() != 1 ||
            (tree[0].kind() != Node::Kind::Name && tree[0].kind() != Node::Kind::Call))
            throw UnsupportedSql(QStringLiteral("block statement"), first.position);
        Node& call = tree[0];
        const QString name = call.dottedName().joined();
        std::vector<Sequence> noArgs;
        std::vector<Sequence>& args = call.kind() == Node::Kind::Call ? call.args() : noArgs;
        const std::optional<RoutineSignature> sig = catalog.routine(name);
        if (!sig)
            throw UnsupportedSql(QStringLiteral("unknown stored routine %1").arg(name),
                                 first.position);
        if (sig->isFunction)
            throw UnsupportedSql(QStringLiteral("function %1 called as a procedure").arg(name),
                                 first.position);
        if (static_cast<int>(args.size()) != sig->parameterCount)
            throw UnsupportedSql(
                QStringLiteral("%1 takes %2 argument(s)").arg(name).arg(sig->parameterCount),
                first.position);
        BlockStep step;
        step.kind = BlockStep::Kind::ProcedureCall;
        step.routine = sig->oracleName;
        for (Sequence& arg : args) {
            checkArgument(arg, call.begin);
            rewriteExpression(arg, catalog, cx.target);
            if (cx.target == Target::Postgres)
                rewrites::postgresForms(arg, catalog, step.parameters,
                                        rewrites::ConstantCalls::InPlace);
            step.arguments.push_back(u'(' + toSql(arg) + u')');
        }
        if (cx.target == Target::Postgres) {
            // The server runs the procedure itself: one CALL statement.
            step.kind = BlockStep::Kind::Statement;
            QStringList list;
            for (const QString& a : step.arguments) list << a;
            step.sql = QStringLiteral("CALL ") + objectName(step.routine, cx.target) + u'(' +
                       list.join(QStringLiteral(", ")) + u')';
        }
        return step;
    }
    if (first.isKeyword(u"DELETE") || first.isKeyword(u"INSERT") || first.isKeyword(u"UPDATE")) {
        BlockStep step;
        step.kind = BlockStep::Kind::Statement;
        step.sql = translateTokens(tokens, text, cx, step.parameters);
        return step;
    }
    throw UnsupportedSql(QStringLiteral("block statement %1").arg(first.text), first.position);
}

Translation translateBlock(const std::vector<Token>& tokens, const QString& text,
                           const Context& cx) {
    std::size_t end = tokens.size();
    if (end > 0 && tokens[end - 1].isSymbol(u";")) --end;
    if (end < 2 || !tokens[end - 1].isKeyword(u"END"))
        throw UnsupportedSql(QStringLiteral("block without END"), tokens.back().position);
    Translation t;
    t.kind = Translation::Kind::Block;
    for (const auto& stmt : splitStatements(tokens, 1, end - 1)) {
        if (stmt.size() == 1 && stmt[0].isKeyword(u"NULL")) continue;
        t.steps.push_back(translateBlockStep(stmt, text, cx));
    }
    return t;
}

}  // namespace

bool Translator::isSetRole(const QString& oracleSql) {
    static const QRegularExpression re(QStringLiteral("^\\s*SET\\s+ROLE\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(oracleSql).hasMatch();
}

QString Translator::rolePassword(const QString& oracleSql) {
    static const QRegularExpression re(
        QStringLiteral(
            "^\\s*SET\\s+ROLE\\s+\\S+\\s+IDENTIFIED\\s+BY\\s+(\"[^\"]*\"|[^\\s;]+)\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(oracleSql);
    if (!m.hasMatch()) return {};
    QString pw = m.captured(1);
    if (pw.startsWith(u'"')) pw = pw.mid(1, pw.size() - 2);
    return pw;
}

Translation Translator::translate(const QString& oracleSql) const {
    if (isSetRole(oracleSql)) {
        static const QRegularExpression re(
            QStringLiteral(
                "^\\s*SET\\s+ROLE\\s+([A-Za-z_][A-Za-z0-9_$#]*)\\s+IDENTIFIED\\s+BY\\s+\\S"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = re.match(oracleSql);
        // Never quote the statement: it carries the role password.
        if (!m.hasMatch())
            throw UnsupportedSql(QStringLiteral("SET ROLE without IDENTIFIED BY"), 0);
        Translation t;
        t.kind = Translation::Kind::SetRole;
        t.role = m.captured(1).toUpper();
        return t;
    }
    const std::vector<Token> tokens = tokenize(oracleSql);
    if (tokens.empty()) throw UnsupportedSql(QStringLiteral("empty statement"), 0);
    checkNesting(tokens);
    const Context cx{catalog_, target_};
    if (tokens.front().isKeyword(u"BEGIN")) return translateBlock(tokens, oracleSql, cx);
    std::size_t end = tokens.size();
    if (tokens[end - 1].isSymbol(u";")) --end;
    for (std::size_t k = 0; k < end; ++k)
        if (tokens[k].isSymbol(u";"))
            throw UnsupportedSql(QStringLiteral("several statements in one text"),
                                 tokens[k].position);
    Translation t;
    t.kind = Translation::Kind::Statement;
    t.sql = translateTokens(std::vector<Token>(tokens.begin(), tokens.begin() + end), oracleSql, cx,
                            t.parameters);
    return t;
}

}  // namespace dialect
