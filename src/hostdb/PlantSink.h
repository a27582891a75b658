#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>

namespace hostdb {

// The rows of one table as the demo generator writes them, in the table's column order.
class PlantTable {
public:
    virtual ~PlantTable() = default;
    virtual void run(std::initializer_list<QVariant> row) = 0;
};

// Where the demo generator puts a plant: the same rows on every backend, so one seed gives one
// plant whichever database holds it.
class PlantSink {
public:
    virtual ~PlantSink() = default;
    // The table of an Oracle name ("KORVA_PEC.LOTE_ABATE"), valid as long as the sink. Tables are
    // asked for in an order that respects their references: a backend may load them in it.
    virtual PlantTable& table(const char* oracleName) = 0;
    // The ERP's users (upper case), who are given every company.
    [[nodiscard]] virtual QStringList erpUsers() = 0;
};

}  // namespace hostdb
