#pragma once

#include <sqlite3.h>

#include "ErpDatabase.h"

namespace hostdb {

// Fills a fresh schema with a plant's data: companies, production lines, species and
// classifications, breeders and advisors, purchase orders, slaughter lots with priced weighing
// lines, settlements, receipts and current-account entries. The same seed gives the same data.
void generateDemoData(sqlite3* db, const DemoOptions& options);

}  // namespace hostdb
