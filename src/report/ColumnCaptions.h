#pragma once

#include <QString>
#include <map>

#include "ReportModel.h"

namespace report {

// The caption a report prints over each field of its detail band: the header label (page or group
// header) that stands most squarely over the field's box, the most shared width for the least
// spread. Fields with no label over them are left out.
std::map<QString, QString> columnCaptions(const ReportModel& model);

}  // namespace report
