#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <stdexcept>

#include "report/ReportModel.h"

// What the versions of the purchase statement share: the filters every version has, the header
// texts, the production-line list, the code fields' names and search lists, the layouts.
namespace reports {

// Slaughter dates, production line, supplier and species (0: all).
struct StatementFilter {
    QDate from;
    QDate to;
    double line = 0;
    double supplier = 0;
    double species = 0;
};

// The texts of a header's filter block, as the window (or the command line) words them.
struct StatementHeader {
    QString company;   // "1 - FRIGORÍFICO ..."
    QString line;      // the line's description
    QString period;    // "01/03/2024 a 31/03/2024"
    QString supplier;  // "0 - <Todos>"
    QString species;   // "0 - <Todas>"
    QString user;      // the database user, in the page footer
};

// The code fields of the statements' windows.
enum class CodeField { Supplier, Species, Municipality, Currency };

// The layout resource layouts/<file> of the statements.
report::ReportModel loadStatementLayout(const QString& file);

// Q_LinhaProducao: active slaughter lines of the companies the user may see, the session's first.
QStringList productionLineStatement();

// A line of that list, for those who name it by its code (the command line).
struct OfferedLine {
    QString description;
    double company = 0;
    QString companyName;
};
// A line the list does not offer; the message says why (unknown, inactive, not a slaughter line,
// a company the user may not see).
struct LineRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};
OfferedLine offeredLine(double id);

// The windows' warning when the period ends before it starts.
inline constexpr const char* kDateOrder = "A Data inicial não pode ser maior que a final!";

// "01/03/2024 a 31/03/2024".
QString periodText(const QString& from, const QString& to);
QString periodText(const QDate& from, const QDate& to);

// The name a code field's label shows: "<Todos>" or "<Todas>" for 0, else the name looked up on
// the server (empty when nothing matches).
QString codeName(CodeField field, double code);
// "1001 - NAME", "0 - <Todos>": the header line of a code.
QString codeLine(CodeField field, double code);
// The word-search list of a code field: its rows and the extra "all" row.
QString searchStatement(CodeField field);

// A code field's text as a number, read with the locale's decimal separator; an empty or
// malformed text fails, as the conversion of the window's fields does.
double codeFromText(const QString& text);

// The installation's country code (KORVA.CONFIG_KORVA); an empty code, or none, counts as 0.
double installationCountry();
constexpr int kCountryBrazil = 55;

// Makes `company` the session's company, so the company-dependent routines answer for it.
void selectCompany(double company);

}  // namespace reports
