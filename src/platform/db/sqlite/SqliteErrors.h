#pragma once

#include <QString>

namespace db::sqlite {

// The message of a failed SQLite call as the module shows it: one line, bounded, with Oracle's
// code where one matches, and never a piece of the statement (SQLite's "near ..." and quoted
// tokens may carry literals or secrets).
QString oracleErrorText(const char* sqliteMessage);

// Any message made safe to show: first line only, quoted runs longer than a name dropped, length
// bounded.
QString boundedErrorText(const QString& message);

}  // namespace db::sqlite
