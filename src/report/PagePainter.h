#pragma once

#include <QPainter>

#include "Page.h"

namespace report {

// Draws a page on any device (preview image, printer, PDF); `dotsPerMm` is the device's
// resolution, so the same millimetres land in the same place everywhere.
void paintPage(const Page& page, QPainter& painter, double dotsPerMm);

}  // namespace report
