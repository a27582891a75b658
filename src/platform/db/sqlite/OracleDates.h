#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace db::sqlite::oradate {

// A date as Oracle keeps it: to the second, no time zone.
struct DateTime {
    int year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// One element of a format model: a date field or a separator copied as is.
struct FormatElement {
    enum class Kind { Year, Month, Day, Hour24, Minute, Second, Literal };
    Kind kind = Kind::Literal;
    char literal = ' ';
};

// The outcome of a conversion: a value, or Oracle's error text.
template <class T>
struct Result {
    std::optional<T> value;
    std::string error;
};

// The models this database understands: YYYY, MM, DD, HH24, MI, SS and the separators
// / - : . , ; and blank, in any order (ORA-01821 for anything else).
Result<std::vector<FormatElement>> parseFormat(std::string_view model);

// The stored form "yyyy-mm-dd hh24:mi:ss" (exactly; anything else is no stored date).
std::optional<DateTime> fromStored(std::string_view text);
std::string toStored(const DateTime& d);

// TO_DATE: fields missing from the model take Oracle's defaults (first day of the current month
// of the current year, midnight). Impossible values give Oracle's error for them.
Result<DateTime> parse(std::string_view text, const std::vector<FormatElement>& model);

// Text in the session's format, dd/mm/yyyy with an optional hh24:mi:ss, or a stored date.
Result<DateTime> fromSessionText(std::string_view text);

std::string format(const DateTime& d, const std::vector<FormatElement>& model);
// TO_CHAR of a date without a model: the session's format.
std::string toSessionText(const DateTime& d);

// Seconds since 0001-01-01 00:00:00 and back.
std::int64_t toSeconds(const DateTime& d);
DateTime fromSeconds(std::int64_t seconds);

// TRUNC(date, model): DD (default), MM/MON/MONTH, YYYY/YEAR/YY, HH/HH24, MI.
Result<DateTime> truncate(const DateTime& d, std::string_view model);

}  // namespace db::sqlite::oradate
