#pragma once

#include "ErpDatabase.h"
#include "PlantSink.h"

namespace hostdb {

// Fills a fresh schema with a plant's data: companies, production lines, species and
// classifications, breeders and advisors, purchase orders, slaughter lots with priced weighing
// lines, settlements, receipts and current-account entries. The same seed gives the same data.
void generateDemoData(PlantSink& out, const DemoOptions& options);

}  // namespace hostdb
