#pragma once

#include <QString>
#include <QTextStream>

namespace bench {

// bench_dialect --server URI: a plant of `lots` lots in a database made for the run on the server
// `URI` names (an administrator's session: it creates the database, the ERP's roles, and drops
// the database at the end), then each question in the Oracle dialect through the PostgreSQL
// backend against hand-written native PostgreSQL, checked to give the same rows, `runs` times
// each in alternation: client CPU and wall time, medians and ratios. Returns the exit code.
int runServerBench(const QString& uri, int lots, int runs, QTextStream& out);

}  // namespace bench
