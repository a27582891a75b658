#include "ColumnCaptions.h"

#include <algorithm>
#include <vector>

namespace report {

namespace {

// Shared width over joint width of two boxes, side by side only: 1 when one stands exactly over
// the other, 0 when they do not meet.
double horizontalMatch(const Component& a, const Component& b) {
    const double shared =
        std::min(a.leftMm + a.widthMm, b.leftMm + b.widthMm) - std::max(a.leftMm, b.leftMm);
    const double joint =
        std::max(a.leftMm + a.widthMm, b.leftMm + b.widthMm) - std::min(a.leftMm, b.leftMm);
    return shared > 0 && joint > 0 ? shared / joint : 0;
}

// Below this a label is a heading over several columns, or over a neighbour, not a caption.
constexpr double kLeastMatch = 0.25;

}  // namespace

std::map<QString, QString> columnCaptions(const ReportModel& model) {
    std::vector<const Component*> labels;
    auto collect = [&labels](const Band& band) {
        for (const Component& c : band.components)
            if (c.kind == ComponentKind::Label && !c.text.trimmed().isEmpty()) labels.push_back(&c);
    };
    collect(model.pageHeader);
    for (const Group& g : model.groups) collect(g.header);

    std::map<QString, QString> captions;
    for (const Component& field : model.detail.components) {
        if (field.field.isEmpty() || captions.contains(field.field)) continue;
        const Component* best = nullptr;
        double bestMatch = kLeastMatch;
        for (const Component* label : labels)
            if (const double match = horizontalMatch(*label, field); match >= bestMatch) {
                best = label;
                bestMatch = match;
            }
        if (best) captions.emplace(field.field, best->text.trimmed());
    }
    return captions;
}

}  // namespace report
