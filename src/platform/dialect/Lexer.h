#pragma once

#include <QString>
#include <vector>

#include "Token.h"

namespace dialect {

// Splits an Oracle statement into tokens. Comments and white space are dropped; the outer-join
// marker "(+)" is one symbol token.
std::vector<Token> tokenize(const QString& sql);

}  // namespace dialect
