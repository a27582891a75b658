#pragma once

#include <QString>
#include <optional>

namespace dialect {

// A stored routine as the dialect sees it: its Oracle name and the SQLite function that runs it.
struct RoutineSignature {
    QString oracleName;  // "KORVA_PEC.PKG_LOTE_ABATE.PESO_VIVO_LOTE"
    bool isFunction = true;
    int parameterCount = 0;
};

// The type Oracle would give a value, as far as the statement tells it.
enum class ValueType { Unknown, Number, Text, Date };

// What the translator must know of the database: which first name parts are schemas and which
// dotted names are stored routines.
class Catalog {
public:
    virtual ~Catalog() = default;
    virtual bool isSchema(const QString& upperName) const = 0;
    virtual std::optional<RoutineSignature> routine(const QString& upperDottedName) const = 0;
    // The declared type of a column name when every table that has it agrees; Unknown otherwise.
    virtual ValueType columnType(const QString& upperColumn) const {
        (void)upperColumn;
        return ValueType::Unknown;
    }
    // The result type of the stored function a translated call names (its name on the target,
    // e.g. korva.pkg_korva__get_empresa); Unknown when the database does not declare it.
    virtual ValueType routineResultType(const QString& targetName) const {
        (void)targetName;
        return ValueType::Unknown;
    }
};

// The database a translation is written for: the embedded SQLite file or a PostgreSQL server.
enum class Target { Sqlite, Postgres };

// SQLite names for schema objects: KORVA_PEC.LOTE_ABATE -> korva_pec__lote_abate.
QString sqliteObjectName(const QString& dottedName);

// A schema object's name on the target: korva_pec__lote_abate on SQLite; korva_pec.lote_abate
// (tables) and korva_pec.pkg_lote_abate__peso_vivo_lote (packaged routines) on PostgreSQL.
QString objectName(const QString& dottedName, Target target);

}  // namespace dialect
