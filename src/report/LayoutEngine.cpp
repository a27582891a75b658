/*
 * Lays out a report's pages from its data rows in one pass. `run` walks the rows: on a break it
 * closes the footers of the groups that end and opens the headers of the groups that begin, sums
 * every calc, prints the detail band, and ends with the remaining footers and the summary. Each
 * page is built in `page_` and handed to the sink by `finishPage`. Band heights are measured ahead
 * (`bandHeight`, `groupHeight`, `totalsHeight`) to decide page breaks. Events reach the engine
 * through `BandContext`, whose overrides by component name feed `textOf`, `memoText`, `visible`
 * and `emitItems`. Rows of shrink-to-fit numbers may print on two lines, an arrangement the
 * constructor prepares for group footers and the summary.
 */
#include "LayoutEngine.h"

#include <algorithm>
#include <set>

#include "DisplayFormat.h"
#include "PrintableText.h"

namespace report {

namespace {
// Group index of summary and detail calcs: no group index `resetGroup` receives equals it, so
// their sums run over the whole report.
constexpr std::size_t kNever = std::size_t(-1);
// Tolerance, in millimetres, for comparing positions and heights.
constexpr double kEpsilon = 1e-6;

// Components over the same place are alternatives: an event shows one of them.
bool samePlace(const Component& a, const Component& b) {
    // Only the left and right edges are compared, not the tops: two components at left 10 and
    // width 20 are alternatives wherever they sit vertically.
    return std::abs(a.leftMm - b.leftMm) < kEpsilon &&
           std::abs(a.leftMm + a.widthMm - b.leftMm - b.widthMm) < kEpsilon;
}

// Two nulls are equal and a null never equals a value; breaks between rows are decided by this.
bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    return a == b;
}
}  // namespace

// --- what events see -------------------------------------------------------------------------

QVariant BandContext::field(const QString& name) const {
    // Row -1, used when there are no data rows, reads as a null value.
    return row_ >= 0 ? engine_.data_.value(row_, name) : QVariant();
}

// The first calc with this name wins. Its value goes through `calcValue`, so while a split footer
// prints, it is the sum for the key being printed.
double BandContext::calc(const QString& componentName) const {
    for (const auto& entry : engine_.accumulators_)
        if (entry.first->name == componentName) return engine_.calcValue(*entry.first);
    throw std::logic_error(("no calc component \"" + componentName + "\" in the report layout " +
                            engine_.model_.source)
                               .toStdString());
}

// Every setter goes through `stateOf`, so a misspelt component name throws instead of being
// ignored.
void BandContext::setText(const QString& name, const QString& text) {
    engine_.stateOf(name).text = text;
}
void BandContext::setValue(const QString& name, const QVariant& value) {
    engine_.stateOf(name).value = value;
}
void BandContext::setImage(const QString& name, const QImage& image) {
    engine_.stateOf(name).image = image;
}
void BandContext::setChecked(const QString& name, bool checked) {
    engine_.stateOf(name).checked = checked;
}
void BandContext::setVisible(const QString& name, bool visible) {
    engine_.stateOf(name).visible = visible;
}

// `names_` holds the component names of every band; the first use of a name creates its empty
// state.
LayoutEngine::ComponentState& LayoutEngine::stateOf(const QString& name) {
    if (!names_.contains(name))
        throw std::logic_error(
            ("no component \"" + name + "\" in the report layout " + model_.source).toStdString());
    return state_[name];
}

// --- the layout pass -------------------------------------------------------------------------

LayoutEngine::LayoutEngine(const ReportModel& model, const DataPipeline& data,
                           const ReportEvents& events, const text::TextFormats& formats)
    : model_(model), data_(data), events_(events), formats_(formats) {
    // A band with `splitBy` gets a split record for its group, and its calcs also get per-key
    // accumulators.
    auto collect = [this](const Band& band, std::size_t group) {
        if (!band.splitBy.isEmpty()) splits_[&band] = {group, {}, {}};
        for (const Component& c : band.components)
            if (c.kind == ComponentKind::Calc) {
                accumulators_[&c] = {};
                calcGroup_[&c] = group;
                if (!band.splitBy.isEmpty()) splitAccumulators_[&c] = {};
            }
    };
    // Header and footer calcs belong to their group and are reset when it opens again.
    for (std::size_t g = 0; g < model_.groups.size(); ++g) {
        collect(model_.groups[g].header, g);
        collect(model_.groups[g].footer, g);
    }
    collect(model_.summary, kNever);
    collect(model_.detail, kNever);
    // Collected over all bands, so `stateOf` accepts any component of the layout.
    forEachBand(model_, [this](const Band& band) {
        for (const Component& c : band.components) names_.insert(c.name);
    });
    // Only group footers and the summary may print a row of numbers on two lines.
    for (const Group& g : model_.groups) {
        measureRoom(g.header);
        measureRoom(g.footer);
        measureTwoLines(g.footer);
    }
    for (const Band* band :
         {&model_.pageHeader, &model_.detail, &model_.summary, &model_.pageFooter})
        measureRoom(*band);
    measureTwoLines(model_.summary);
}

// The horizontal span, in millimetres from the left margin, that `c` may widen into. It starts as
// the whole printable width and is narrowed by each other component on its line (vertical overlap,
// with tops shifted by `lines` when given). A neighbour counts as left or right by its centre:
// with c at 50 width 20 (sum of edges 120) and o at 20 width 25 (sum 65), o is on the left and
// room.left becomes 45 plus one point.
LayoutEngine::Room LayoutEngine::roomAmong(const Band& band, const Component& c,
                                           const TwoLines* lines) const {
    // One point is about 0.35 mm.
    constexpr double kGapMm = 25.4 / 72;  // one point between two texts of a row
    auto top = [lines](const Component& o) { return o.topMm + (lines ? lines->shiftOf(o) : 0); };
    Room room{0, model_.pageWidth() - model_.marginLeftMm - model_.marginRightMm};
    for (const Component& o : band.components) {
        if (&o == &c || top(o) >= top(c) + c.heightMm || top(c) >= top(o) + o.heightMm)
            continue;  // itself, or not on its line
        const double oRight = o.leftMm + o.widthMm, cRight = c.leftMm + c.widthMm;
        if (samePlace(o, c)) continue;              // an alternative to it: one of them shows
        if (o.leftMm + oRight < c.leftMm + cRight)  // on its left, touching it or not
            room.left = std::max(room.left, oRight + kGapMm);
        else
            room.right = std::min(room.right, o.leftMm - kGapMm);
    }
    // The span always contains the component's own box, even when neighbours overlap it.
    return {std::min(room.left, c.leftMm), std::max(room.right, c.leftMm + c.widthMm)};
}

void LayoutEngine::measureRoom(const Band& band) {
    for (const Component& c : band.components)
        if (c.shrinkToFit) room_[&c] = roomAmong(band, c, nullptr);
}

// A lowered component moves down one row height; so does anything at or below the row's bottom, as
// the band grows by that much.
double LayoutEngine::TwoLines::shiftOf(const Component& c) const {
    return lowered.contains(&c) || c.topMm >= rowBottomMm - kEpsilon ? extraMm : 0;
}

// A component that starts inside the row and reaches below it (a frame around the row, say) grows
// by the added height instead of moving.
double LayoutEngine::TwoLines::growthOf(const Component& c) const {
    return !lowered.contains(&c) && c.topMm < rowBottomMm - kEpsilon &&
                   c.topMm + c.heightMm > rowBottomMm + kEpsilon
               ? extraMm
               : 0;
}

// Treats the band's shrink-to-fit components as one row, sorted by left edge, and lowers every
// second place to a new line under it.
void LayoutEngine::measureTwoLines(const Band& band) {
    std::vector<const Component*> row;
    for (const Component& c : band.components)
        if (c.shrinkToFit) row.push_back(&c);
    if (row.empty()) return;
    std::ranges::stable_sort(row, {}, [](const Component* c) { return c->leftMm; });
    TwoLines lines;
    double rowTop = row.front()->topMm;
    for (const Component* c : row) {
        rowTop = std::min(rowTop, c->topMm);
        lines.rowBottomMm = std::max(lines.rowBottomMm, c->topMm + c->heightMm);
    }
    // The second line is as tall as the row: with top 10 and bottom 15 it adds 5 mm.
    lines.extraMm = lines.rowBottomMm - rowTop;
    // Numbers in rows of their own (a total over an average) are not one row to split.
    for (const Component* c : row)
        if (c->topMm + c->heightMm <= rowTop + lines.extraMm / 2 + kEpsilon ||
            c->topMm >= rowTop + lines.extraMm / 2 - kEpsilon)
            return;
    int place = -1;
    for (std::size_t i = 0; i < row.size(); ++i) {
        // Alternatives at the same place share a place number, so they are lowered together; only
        // neighbours in the sorted order are compared. Places A, B, C lower only B.
        if (i == 0 || !samePlace(*row[i - 1], *row[i])) ++place;
        if (place % 2 == 1) lines.lowered.insert(row[i]);
    }
    if (place < 1) return;  // one place only: a second line gives it nothing
    // Room is measured again with the shifts, so a lowered number only competes with the others on
    // its new line.
    for (const Component* c : row) lines.room[c] = roomAmong(band, *c, &lines);
    twoLines_.emplace(&band, std::move(lines));
}

const LayoutEngine::TwoLines* LayoutEngine::lineArrangement(const Band& band, int row) const {
    return lineArrangement(band, [&](const Component& c) { return textOf(c, row); });
}

// The band's two-line arrangement, only when some visible shrink-to-fit component would print
// below its own size in its single-line room; otherwise null and the band prints in one line.
const LayoutEngine::TwoLines* LayoutEngine::lineArrangement(
    const Band& band, const std::function<std::optional<QString>(const Component&)>& text) const {
    const auto two = twoLines_.find(&band);
    if (two == twoLines_.end()) return nullptr;
    for (const Component& c : band.components) {
        if (!c.shrinkToFit || !visible(c)) continue;
        std::optional<QString> shown;
        try {
            shown = text(c);
        } catch (const NumericOverflow&) {
            continue;  // printing it fails, naming it and its page
        }
        const auto room = room_.find(&c);
        if (shown &&
            place(c, *shown, room != room_.end() ? &room->second : nullptr).fitted.font.pointSize <
                c.font.pointSize)
            return &two->second;
    }
    return nullptr;
}

// Row 0 always breaks. A change in an outer group's field breaks every group inside it too.
bool LayoutEngine::breaks(std::size_t group, int row) const {
    if (row == 0) return true;
    for (std::size_t g = 0; g <= group; ++g) {
        const QString& f = model_.groups[g].breakField;
        if (!sameValue(data_.value(row, f), data_.value(row - 1, f))) return true;
    }
    return false;
}

// The first row past the group that begins at `firstRow`, or the row count; `firstRow` must be a
// data row.
int LayoutEngine::groupEnd(std::size_t group, int firstRow) const {
    int r = firstRow + 1;
    while (r < data_.rowCount() && !breaks(group, r)) ++r;
    return r;
}

// The band's own height, raised by any stretching memo to its top plus its wrapped text; two-line
// growth is not included.
double LayoutEngine::bandHeight(const Band& band, int row) const {
    double h = band.heightMm;
    for (const Component& c : band.components) {
        if (c.kind != ComponentKind::Memo || !c.stretch) continue;
        h = std::max(h, c.topMm + wrappedHeightMm(memoText(c, row), c.font, c.widthMm));
    }
    return h;
}

// Replays what `run` prints for the group: its header, inner headers on their breaks, a detail per
// row, inner footers innermost first when the next row breaks them or the group ends, and its own
// footer. `innerFirst` keeps each inner group's first row for its totals. Page headers and
// reprinted headers are not counted.
double LayoutEngine::groupHeight(std::size_t group, int firstRow) const {
    const int end = groupEnd(group, firstRow);
    double h = bandHeight(model_.groups[group].header, firstRow);
    std::vector<int> innerFirst(model_.groups.size(), firstRow);
    for (int r = firstRow; r < end; ++r) {
        for (std::size_t g = group + 1; g < model_.groups.size(); ++g)
            if (r == firstRow || breaks(g, r)) {
                h += bandHeight(model_.groups[g].header, r);
                innerFirst[g] = r;
            }
        h += bandHeight(model_.detail, r);
        for (std::size_t g = model_.groups.size(); g-- > group + 1;)
            if (r + 1 == end || breaks(g, r + 1))
                h += totalsHeight(model_.groups[g].footer, innerFirst[g], r);
    }
    return h + totalsHeight(model_.groups[group].footer, firstRow, end - 1);
}

double LayoutEngine::totalsHeight(const Band& band, int firstRow, int lastRow) const {
    if (band.splitBy.isEmpty()) {
        // Measured before its rows are summed: its sums are taken here over the group's rows, so
        // that a row of totals that will take two lines is measured with them.
        const TwoLines* lines = lineArrangement(band, [&](const Component& c) {
            // Components other than calcs show what they show at the group's last row.
            if (c.kind != ComponentKind::Calc) return textOf(c, lastRow);
            Accumulator sum;
            for (int r = firstRow; r <= lastRow; ++r) add(sum, c, r);
            return std::optional<QString>(
                formatValue(calcValue(c, sum), c.format, formats_, c.blankWhenZero));
        });
        return printedHeight(band, lastRow, lines);
    }
    // A split footer prints once per distinct key, so its height is one band's height times the
    // key count, and at least one band.
    std::set<QString> keys;
    for (int r = firstRow; r <= lastRow; ++r) keys.insert(splitKey(band, r));
    return bandHeight(band, lastRow) * double(std::max<std::size_t>(keys.size(), 1));
}

// Order matters: the report's event runs before the first page, footers close innermost first with
// the previous row, headers open outer to inner, and the row is summed before its detail prints,
// so calcs in the detail include it.
void LayoutEngine::run(PageSink& sink, const QDateTime& printTime) {
    sink_ = &sink;
    printTime_ = printTime;
    groupOpen_.assign(model_.groups.size(), false);
    const int rows = data_.rowCount();
    if (!model_.beforePrint.isEmpty()) {
        if (auto e = events_.find(model_.beforePrint); e != events_.end()) {
            BandContext ctx(*this, rows > 0 ? 0 : -1);
            e->second(ctx);
        }
    }
    newPage(rows > 0 ? 0 : -1);
    const std::size_t groups = model_.groups.size();
    for (int r = 0; r < rows; ++r) {
        // Equal to the group count when no group breaks on this row.
        std::size_t first = groups;
        for (std::size_t g = 0; g < groups; ++g)
            if (breaks(g, r)) {
                first = g;
                break;
            }
        if (r > 0)
            for (std::size_t g = groups; g-- > first;) {
                printTotals(model_.groups[g].footer, r - 1);
                groupOpen_[g] = false;
            }
        for (std::size_t g = first; g < groups; ++g) printGroupHeader(g, r);
        accumulate(r);
        printBandChecked(model_.detail, r);
    }
    // With no rows the footers are not printed, but the summary still is, at row -1, where data
    // texts are empty.
    for (std::size_t g = groups; g-- > 0;) {
        if (rows > 0) printTotals(model_.groups[g].footer, rows - 1);
        groupOpen_[g] = false;
    }
    printTotals(model_.summary, rows - 1);
    finishPage();
    sink_ = nullptr;
}

// Keeps a header with what follows it. The page breaks only when the block does not fit, the page
// already holds content past its headers, and the block would fit on a fresh page; a block taller
// than a page starts where it is.
void LayoutEngine::printGroupHeader(std::size_t group, int row) {
    const Group& g = model_.groups[group];
    // A heading never stands alone at the foot of a page: it goes along with the headings that
    // open inside it on this row and the first line, or, kept together, with its whole group.
    double needed = bandHeight(model_.detail, row);
    for (std::size_t inner = group; inner < model_.groups.size(); ++inner)
        needed += bandHeight(model_.groups[inner].header, row);
    if (g.keepTogether) needed = std::max(needed, groupHeight(group, row));
    const bool fitsAFreshPage = needed <= bodyBottom_ - contentTop_ + kEpsilon;
    if (y_ + needed > bodyBottom_ + kEpsilon && y_ > contentTop_ + kEpsilon && fitsAFreshPage)
        newPage(row);
    // Reset before the header prints, so the group's sums and suppressed repeats start fresh.
    resetGroup(group);
    // Open groups with `reprintHeaderOnNewPage` print their header again on every new page.
    groupOpen_[group] = true;
    printBandChecked(g.header, row);
}

// A split band prints once per key, in the order the keys first appeared, each at the last row of
// its key, with `printingKey_` pointing at the key so calcs read that key's sums.
void LayoutEngine::printTotals(const Band& band, int row) {
    const auto split = splits_.find(&band);
    if (split == splits_.end() || split->second.keys.empty()) return printBandChecked(band, row);
    // Clears `printingKey_` however the loop ends, thrown errors included.
    struct Reset {
        const QString*& key;
        ~Reset() { key = nullptr; }
    } reset{printingKey_};
    for (const QString& key : split->second.keys) {
        printingKey_ = &key;
        printBandChecked(band, split->second.lastRow.at(key));
    }
}

namespace {
bool hasStretchingMemo(const Band& band) {
    return std::any_of(band.components.begin(), band.components.end(), [](const Component& c) {
        return c.kind == ComponentKind::Memo && c.stretch;
    });
}
}  // namespace

// A band of no height and no components prints nothing, and its event does not run.
void LayoutEngine::printBandChecked(const Band& band, int row) {
    if (band.heightMm <= 0 && band.components.empty()) return;
    // The event runs first: what it sets decides how tall the band prints.
    runBeforePrint(band, row);
    const TwoLines* lines = lineArrangement(band, row);
    const double h = printedHeight(band, row, lines);
    // Only a band with a stretching memo that is taller than a page body may be split over pages.
    const bool splits = hasStretchingMemo(band) && h > bodyBottom_ - contentTop_ + kEpsilon;
    // A splitting band stays on the current page when its fixed height fits there; anything else
    // that does not fit moves to a new page unless the page is still empty.
    if (y_ + h > bodyBottom_ + kEpsilon && y_ > contentTop_ + kEpsilon &&
        (!splits || y_ + band.heightMm > bodyBottom_ + kEpsilon))
        newPage(row);
    currentRow_ = row;
    if (splits && y_ + h > bodyBottom_ + kEpsilon)
        printSplitBand(band, row);
    else
        emitBand(band, row, lines);
}

// Prints the fixed components once, then lets each visible stretching memo flow its wrapped lines
// over as many pages as it needs.
void LayoutEngine::printSplitBand(const Band& band, int row) {
    struct Flow {
        const Component* memo;
        std::vector<WrappedLine> lines;
        std::size_t next = 0;
    };
    std::vector<Flow> flows;
    for (const Component& c : band.components) {
        if (c.kind != ComponentKind::Memo || !c.stretch) {
            emitComponent(c, y_, band.heightMm,
                          row);  // the fixed part prints once, on the first page
            continue;
        }
        if (!visible(c)) continue;
        flows.push_back({&c, wrapLines(memoText(c, row), c.font, c.widthMm)});
    }
    // Height the band takes on the current page: its fixed height on the first page, the tallest
    // flow on later ones.
    double used = band.heightMm;
    bool continuation = false;
    for (;;) {
        const double room = bodyBottom_ - y_;
        bool more = false;
        for (Flow& f : flows) {
            if (f.next >= f.lines.size()) continue;
            // Line tops are rebased to the first line left, so a continuation starts at the memo's
            // top offset on the new page.
            const double origin = f.lines[f.next].topMm;
            std::size_t end = f.next;
            while (end < f.lines.size() &&
                   f.memo->topMm + f.lines[end].topMm - origin + f.lines[end].heightMm <=
                       room + kEpsilon)
                ++end;
            // On a fresh page at least one line prints, so the loop always ends.
            if (end == f.next && continuation) ++end;  // a line taller than a page still prints
            for (std::size_t i = f.next; i < end; ++i)
                emitLine(*f.memo, f.lines[i], y_ + f.memo->topMm + f.lines[i].topMm - origin);
            if (end > f.next)
                used = std::max(used, f.memo->topMm + f.lines[end - 1].topMm - origin +
                                          f.lines[end - 1].heightMm);
            f.next = end;
            more = more || end < f.lines.size();
        }
        y_ += used;
        if (!more) return;
        newPage(row);
        used = 0;
        continuation = true;
    }
}

// Finishes the current page (footer and sink) before starting the next one, whose number follows
// the last.
void LayoutEngine::newPage(int row) {
    const int number = page_ ? page_->number + 1 : (lastPageNumber_ + 1);
    if (page_) finishPage();
    page_.emplace();
    page_->number = number;
    lastPageNumber_ = number;
    page_->widthMm = model_.pageWidth();
    page_->heightMm = model_.pageHeight();
    // The page footer's height is kept free at the bottom of the body.
    bodyBottom_ = model_.pageHeight() - model_.marginBottomMm - model_.pageFooter.heightMm;
    y_ = model_.marginTopMm;
    lastPrinted_.clear();  // repeated values show again at the top of a page
    printBand(model_.pageHeader, row);
    // Content starts below the page header, and reprinted group headers come after this mark, so a
    // page holding only reprinted headers counts as holding content.
    contentTop_ = y_;
    for (std::size_t g = 0; g < model_.groups.size(); ++g)
        if (groupOpen_[g] && model_.groups[g].reprintHeaderOnNewPage)
            printBand(model_.groups[g].header, row);
    currentRow_ = row;
}

// The footer always sits at the body's bottom, whatever was printed; a sink must be set, as during
// `run`.
void LayoutEngine::finishPage() {
    if (!page_) return;
    y_ = bodyBottom_;
    printBand(model_.pageFooter, currentRow_);
    sink_->addPage(std::move(*page_));
    page_.reset();
}

// Prints without checking the room left: used for page headers, page footers and reprinted group
// headers.
void LayoutEngine::printBand(const Band& band, int row) {
    if (band.heightMm <= 0 && band.components.empty()) return;
    currentRow_ = row;
    runBeforePrint(band, row);
    emitBand(band, row, lineArrangement(band, row));
}

double LayoutEngine::printedHeight(const Band& band, int row, const TwoLines* lines) const {
    return bandHeight(band, row) + (lines ? lines->extraMm : 0);
}

void LayoutEngine::emitBand(const Band& band, int row, const TwoLines* lines) {
    const double h = printedHeight(band, row, lines);
    for (const Component& c : band.components) emitComponent(c, y_, h, row, lines);
    y_ += h;
}

// An event name with no registered event is ignored.
void LayoutEngine::runBeforePrint(const Band& band, int row) {
    if (band.beforePrint.isEmpty()) return;
    if (auto e = events_.find(band.beforePrint); e != events_.end()) {
        BandContext ctx(*this, row);
        e->second(ctx);
    }
}

// While a split key prints, a split calc reads that key's sums, and 0 when the key has none;
// otherwise the running sums, and 0 for an unknown component.
double LayoutEngine::calcValue(const Component& calc) const {
    if (printingKey_) {
        if (const auto split = splitAccumulators_.find(&calc); split != splitAccumulators_.end()) {
            const auto acc = split->second.find(*printingKey_);
            return acc != split->second.end() ? calcValue(calc, acc->second) : 0.0;
        }
    }
    const auto it = accumulators_.find(&calc);
    return it != accumulators_.end() ? calcValue(calc, it->second) : 0.0;
}

double LayoutEngine::calcValue(const Component& calc, const Accumulator& acc) {
    switch (calc.calc) {
        case CalcKind::Sum:
            return acc.sum;
        case CalcKind::Average:
            // An average over no counted rows is 0.
            return acc.count ? acc.sum / acc.count : 0.0;
        case CalcKind::Count:
            return acc.count;
    }
    return 0.0;
}

// Count counts every row, nulls too; Sum and Average skip null fields. With 4, null and 8 the sum
// is 12 and the average is 6, while Count gives 3.
void LayoutEngine::add(Accumulator& acc, const Component& calc, int row) const {
    if (calc.calc == CalcKind::Count) {
        ++acc.count;
        return;
    }
    const QVariant value = data_.value(row, calc.field);
    if (value.isNull()) return;
    acc.sum += value.toDouble();
    ++acc.count;
}

QString LayoutEngine::splitKey(const Band& band, int row) const {
    // Converted to text, so a null and an empty value share one key.
    return data_.value(row, band.splitBy).toString();
}

// Every calc of every band is summed on each row; groups zero theirs when their header opens.
void LayoutEngine::accumulate(int row) {
    for (auto& [component, acc] : accumulators_) add(acc, *component, row);
    for (auto& [band, split] : splits_) {
        const QString key = splitKey(*band, row);
        // A new key is appended, keeping first-seen order; `lastRow` always tracks the latest row
        // of each key.
        if (!split.lastRow.contains(key)) split.keys.push_back(key);
        split.lastRow[key] = row;
        for (const Component& c : band->components)
            if (c.kind == ComponentKind::Calc) add(splitAccumulators_[&c][key], c, row);
    }
}

// Zeroes only the calcs and splits that belong to this group, and forgets the last printed values
// of components whose repeats are suppressed until this group, so they show again.
void LayoutEngine::resetGroup(std::size_t group) {
    for (auto& [component, acc] : accumulators_)
        if (calcGroup_[component] == group) acc = {};
    for (auto& [band, split] : splits_) {
        if (split.group != group) continue;
        split.keys.clear();
        split.lastRow.clear();
        for (const Component& c : band->components)
            if (c.kind == ComponentKind::Calc) splitAccumulators_[&c].clear();
    }
    const QString& name = model_.groups[group].name;
    std::erase_if(lastPrinted_,
                  [&](const auto& entry) { return entry.first->suppressUntilGroup == name; });
}

QString LayoutEngine::dataText(const Component& c, int row) const {
    // Row -1 (no data) shows as empty text.
    if (row < 0) return {};
    return formatValue(data_.value(row, c.field), c.format, formats_, c.blankWhenZero);
}

QString LayoutEngine::memoText(const Component& c, int row) const {
    // A bound field wins on a data row; otherwise the text an event set, else the component's own
    // text.
    if (!c.field.isEmpty() && row >= 0) return data_.value(row, c.field).toString();
    const auto st = state_.find(c.name);
    return st != state_.end() && st->second.text ? *st->second.text : c.text;
}

void LayoutEngine::emitLine(const Component& memo, const WrappedLine& line, double topMm) {
    // With a fill, an empty line still paints its background.
    if (line.text.isEmpty() && memo.fill.alpha() == 0)
        return;  // an empty line only takes its place
    PageItem item;
    item.kind = PageItem::Kind::Text;
    item.rectMm = QRectF(model_.marginLeftMm + memo.leftMm, topMm, memo.widthMm, line.heightMm);
    item.text = line.text;
    item.font = memo.font;
    item.align = memo.align;
    item.color = memo.color;
    item.fill = memo.fill;
    page_->items.push_back(std::move(item));
}

// A visibility set by an event overrides the component's own flag.
bool LayoutEngine::visible(const Component& c) const {
    const auto st = state_.find(c.name);
    return st != state_.end() && st->second.visible ? *st->second.visible : c.visible;
}

// Gives an overflow the component's name and page number; a page must be open.
void LayoutEngine::emitComponent(const Component& c, double bandTop, double bandHeightMm, int row,
                                 const TwoLines* lines) {
    try {
        emitItems(c, bandTop, bandHeightMm, row, lines);
    } catch (const NumericOverflow&) {
        throw NumericOverflow(
            QStringLiteral("numeric overflow: the value of %1 on page %2 is too large to print")
                .arg(c.name)
                .arg(page_->number)
                .toStdString());
    }
}

// Fits the text in its own width first. Only when it shrank and a room is known, it widens: a
// left-aligned text grows right, a right-aligned one grows left, a centred one grows equally both
// ways by the smaller free side. With c at 50 width 20 and room 45 to 80, the sides are 5 and 10,
// so it spans 45 to 75.
LayoutEngine::Placed LayoutEngine::place(const Component& c, const QString& text,
                                         const Room* room) {
    const FitRule rule = c.clip          ? FitRule::Cut
                         : c.shrinkToFit ? FitRule::Shrink
                                         : FitRule::ShrinkThenCut;
    const QString printable = printableText(text);
    // `widened` stays false here, so `emitItems` keeps the component's own box.
    Placed placed{fitText(printable, c.font, c.widthMm, rule), c.leftMm, c.leftMm + c.widthMm,
                  false};
    // A number that would shrink takes the free room beside it first, on the side its alignment
    // leaves open, so that totals stay readable.
    if (!room || placed.fitted.font.pointSize >= c.font.pointSize) return placed;
    if (c.align != Align::Left) placed.leftMm = room->left;
    if (c.align != Align::Right) placed.rightMm = room->right;
    if (c.align == Align::Center) {
        const double half =
            std::min(c.leftMm - placed.leftMm, placed.rightMm - c.leftMm - c.widthMm);
        placed.leftMm = c.leftMm - half;
        placed.rightMm = c.leftMm + c.widthMm + half;
    }
    placed.fitted = fitText(printable, c.font, placed.rightMm - placed.leftMm, rule);
    placed.widened = true;
    return placed;
}

// The one-line text a component shows, or nullopt for kinds that are not one-line texts (memos,
// images, lines, shapes, check boxes).
std::optional<QString> LayoutEngine::textOf(const Component& c, int row) const {
    const auto st = state_.find(c.name);
    const ComponentState* s = st != state_.end() ? &st->second : nullptr;
    switch (c.kind) {
        case ComponentKind::Label:
            return s && s->text ? *s->text : c.text;
        case ComponentKind::DataText:
            return dataText(c, row);
        case ComponentKind::Calc:
            return formatValue(calcValue(c), c.format, formats_, c.blankWhenZero);
        case ComponentKind::Variable: {
            const QVariant v = s ? s->value : QVariant();
            // A currency variable never left unset prints as 0 in the default money format.
            if (c.variableType == VariableType::Currency)
                return formatValue(v.isNull() ? QVariant(0.0) : QVariant(v.toDouble()),
                                   c.format.isEmpty() ? QStringLiteral("#,0.00;-#,0.00") : c.format,
                                   formats_, c.blankWhenZero);
            return formatValue(v, QString(), formats_);
        }
        case ComponentKind::PageNumber:
            // Outside a page the last page number is shown.
            return formatValue(page_ ? page_->number : lastPageNumber_, c.format, formats_);
        case ComponentKind::PrintDateTime:
            return formatValue(printTime_,
                               c.format.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:nn") : c.format,
                               formats_);
        default:
            return std::nullopt;
    }
}

// Places the component's item on the current page, its box moved and grown by any two-line
// arrangement, and text kinds fitted to their room.
void LayoutEngine::emitItems(const Component& c, double bandTop, double bandHeightMm, int row,
                             const TwoLines* lines) {
    if (!visible(c)) return;
    const auto st = state_.find(c.name);
    const ComponentState* s = st != state_.end() ? &st->second : nullptr;

    PageItem item;
    item.rectMm =
        QRectF(model_.marginLeftMm + c.leftMm, bandTop + c.topMm + (lines ? lines->shiftOf(c) : 0),
               c.widthMm, c.heightMm + (lines ? lines->growthOf(c) : 0));
    item.font = c.font;
    item.align = c.align;
    item.color = c.color;
    item.fill = c.fill;
    if (std::optional<QString> t = textOf(c, row)) {
        // A repeated value is compared as printed text, and the memory is cleared on each new page
        // and when its group opens.
        if (c.kind == ComponentKind::DataText && c.suppressRepeated) {
            const auto last = lastPrinted_.find(&c);
            if (last != lastPrinted_.end() && last->second == *t) return;
            lastPrinted_[&c] = *t;
        }
        // When the band prints on two lines, each component's room is the one measured for its
        // line.
        const std::map<const Component*, Room>& rooms = lines ? lines->room : room_;
        const auto room = rooms.find(&c);
        Placed placed = place(c, *t, room != rooms.end() ? &room->second : nullptr);
        if (placed.widened) {
            item.rectMm.setLeft(model_.marginLeftMm + placed.leftMm);
            item.rectMm.setRight(model_.marginLeftMm + placed.rightMm);
        }
        item.kind = PageItem::Kind::Text;
        item.text = std::move(placed.fitted.text);
        item.font = placed.fitted.font;
        item.textDropMm = placed.fitted.dropMm;
        page_->items.push_back(std::move(item));
        return;
    }
    switch (c.kind) {
        case ComponentKind::Memo: {
            // One item per line, placed here, so that every device shows the same lines; a memo
            // that does not stretch shows the lines that fit its height.
            const double limit = c.stretch ? bandHeightMm - c.topMm : c.heightMm;
            const std::vector<WrappedLine> wrapped = wrapLines(memoText(c, row), c.font, c.widthMm);
            for (std::size_t i = 0; i < wrapped.size(); ++i) {
                if (i > 0 && wrapped[i].topMm + wrapped[i].heightMm > limit + kEpsilon) break;
                emitLine(c, wrapped[i], item.rectMm.top() + wrapped[i].topMm);
            }
            return;
        }
        case ComponentKind::Image:
            // An image shows only once an event has set one.
            if (!s || s->image.isNull()) return;
            item.kind = PageItem::Kind::Image;
            item.image = s->image;
            item.keepAspect = c.keepAspect;
            page_->items.push_back(std::move(item));
            return;
        case ComponentKind::Line:
            item.kind = PageItem::Kind::Line;
            item.lineWidthMm = c.lineWidthMm;
            page_->items.push_back(std::move(item));
            return;
        case ComponentKind::Shape:
            item.kind = PageItem::Kind::Rect;
            item.outline = c.outline;
            item.lineWidthMm = c.lineWidthMm;
            page_->items.push_back(std::move(item));
            return;
        case ComponentKind::CheckBox:
            item.kind = PageItem::Kind::CheckBox;
            // Checked only when an event set it.
            item.checked = s && s->checked;
            item.text = printableText(c.text);
            page_->items.push_back(std::move(item));
            return;
        default:
            return;  // the texts, above
    }
}

}  // namespace report
