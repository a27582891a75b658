#pragma once

#include <QString>
#include <vector>

namespace hostdb {

struct RoutineDefinition {
    const char* name;  // Oracle name, upper case
    const char* kind;  // "FUNCTION" or "PROCEDURE"
    int parameterCount;
    const char* body;  // SQLite text, arguments as ?1, ?2, ...
};

// The ERP's stored routines, written for the embedded database.
const std::vector<RoutineDefinition>& storedRoutines();

}  // namespace hostdb
