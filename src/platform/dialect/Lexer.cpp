#include "Lexer.h"

#include "DialectError.h"
#include "OracleDialect.h"

namespace dialect {

namespace {

// Reads a text in `quote` marks starting at `i` (a doubled mark inside stands for one) and moves
// `i` past it.
QString readQuoted(const QString& sql, int& i, QChar quote, const QString& unterminated) {
    const int start = i++;
    QString text;
    for (;;) {
        if (i >= sql.size()) throw UnsupportedSql(unterminated, start);
        if (sql[i] == quote) {
            if (i + 1 < sql.size() && sql[i + 1] == quote) {
                text += quote;
                i += 2;
                continue;
            }
            ++i;
            return text;
        }
        text += sql[i++];
    }
}

bool isIdentStart(QChar c) {
    return c.isLetter() || c == u'_';
}
bool isIdentPart(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

}  // namespace

std::vector<Token> tokenize(const QString& sql) {
    std::vector<Token> tokens;
    const int n = sql.size();
    int i = 0;
    auto push = [&](TokenKind kind, QString text, int start) {
        tokens.push_back(Token{kind, std::move(text), start, i - start});
    };
    while (i < n) {
        const QChar c = sql[i];
        const int start = i;
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n') ++i;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const int close = sql.indexOf(QStringLiteral("*/"), i + 2);
            if (close < 0) throw UnsupportedSql(QStringLiteral("unterminated comment"), start);
            i = close + 2;
        } else if (c == u'\'') {
            push(TokenKind::String,
                 readQuoted(sql, i, u'\'', QStringLiteral("unterminated string")), start);
        } else if (c == u'"') {
            push(TokenKind::QuotedIdentifier,
                 readQuoted(sql, i, u'"', QStringLiteral("unterminated quoted name")), start);
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && sql[i + 1].isDigit())) {
            while (i < n && (sql[i].isDigit() || sql[i] == u'.')) ++i;
            if (i < n && (sql[i] == u'e' || sql[i] == u'E')) {
                ++i;
                if (i < n && (sql[i] == u'+' || sql[i] == u'-')) ++i;
                while (i < n && sql[i].isDigit()) ++i;
            }
            push(TokenKind::Number, sql.mid(start, i - start), start);
        } else if (c == u':' && i + 1 < n && (isIdentPart(sql[i + 1]))) {
            ++i;
            while (i < n && isIdentPart(sql[i])) ++i;
            push(TokenKind::Parameter, sql.mid(start + 1, i - start - 1).toLower(), start);
        } else if (isIdentStart(c)) {
            while (i < n && isIdentPart(sql[i])) ++i;
            QString word = sql.mid(start, i - start).toUpper();
            const TokenKind kind =
                oracle::isReservedWord(word) ? TokenKind::Keyword : TokenKind::Identifier;
            push(kind, word, start);
        } else {
            static const QString twoChar[] = {"||", "<>", "!=", "^=", "<=", ">="};
            const QString pair = sql.mid(i, 2);
            bool matched = false;
            for (const QString& op : twoChar) {
                if (pair == op) {
                    i += 2;
                    push(TokenKind::Symbol, op, start);
                    matched = true;
                    break;
                }
            }
            if (matched) continue;
            if (QStringLiteral("(),;.+-*/=<>").contains(c)) {
                ++i;
                push(TokenKind::Symbol, QString(c), start);
            } else {
                throw UnsupportedSql(QStringLiteral("character '%1'").arg(c), start);
            }
        }
        // "(+)" is the old outer-join marker: one token, for the outer-join rewrite.
        const std::size_t k = tokens.size();
        if (k >= 3 && tokens[k - 1].isSymbol(u")") && tokens[k - 2].isSymbol(u"+") &&
            tokens[k - 3].isSymbol(u"(")) {
            const int begin = tokens[k - 3].position;
            tokens.resize(k - 3);
            tokens.push_back(Token{TokenKind::Symbol, QStringLiteral("(+)"), begin, i - begin});
        }
    }
    return tokens;
}

}  // namespace dialect
