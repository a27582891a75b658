#pragma once

#include <QString>

namespace dialect {

enum class TokenKind { Identifier, QuotedIdentifier, Keyword, String, Number, Parameter, Symbol };

struct Token {
    TokenKind kind = TokenKind::Symbol;
    QString text;      // identifiers and keywords upper-cased; strings without quotes
    int position = 0;  // offset in the statement text
    int length = 0;

    bool isSymbol(QStringView s) const { return kind == TokenKind::Symbol && text == s; }
    bool isKeyword(QStringView k) const { return kind == TokenKind::Keyword && text == k; }
    int end() const { return position + length; }
};

}  // namespace dialect
