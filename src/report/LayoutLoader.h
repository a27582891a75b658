#pragma once

#include <QByteArray>

#include "ReportModel.h"

namespace report {

// Reads a report layout written as JSON (see docs/report-layouts.md). Throws std::runtime_error
// naming what is wrong.
ReportModel loadLayout(const QByteArray& json);

}  // namespace report
