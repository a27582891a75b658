#pragma once

#include <QByteArray>

#include "BandContext.h"
#include "ReportModel.h"

namespace report {

// Reads a report layout written as JSON (see docs/report-layouts.md). Strict: an unknown key,
// value or colour, or a value of the wrong type, throws std::runtime_error naming `source` and the
// key's path ("detail.components[3].allign: unknown key").
ReportModel loadLayout(const QByteArray& json, const QString& source = QStringLiteral("(text)"));
// The same from a file or a resource (":/reports/layouts/...").
ReportModel loadLayoutFile(const QString& path);

// Every event a layout names must be one of its report's; throws std::runtime_error otherwise.
void checkEvents(const ReportModel& model, const ReportEvents& events);

}  // namespace report
