#pragma once

#include <QDateTime>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "BandContext.h"
#include "DataPipeline.h"
#include "Fonts.h"
#include "Page.h"
#include "ReportModel.h"
#include "platform/text/TextFormats.h"

namespace report {

// Turns a report model and its rows into pages. Pages go to the sink one by one, so memory does
// not grow with their number. Band events run once for each band printed; a group that
// keep-together moves to the next page is measured before anything of it is printed, so no
// event runs twice for it and no total counts a row twice. A band that is taller than a whole
// page (a long stretching memo) starts where it is and its memos continue on the next pages.
// Numbers and dates are written with `formats`.
class LayoutEngine {
public:
    LayoutEngine(const ReportModel& model, const DataPipeline& data, const ReportEvents& events,
                 const text::TextFormats& formats);

    // Generates every page. With no rows the report prints one page: page header, summary and
    // page footer.
    void run(PageSink& sink, const QDateTime& printTime = QDateTime::currentDateTime());

private:
    friend class BandContext;

    struct ComponentState {
        std::optional<QString> text;
        QVariant value;
        QImage image;
        bool checked = false;
        std::optional<bool> visible;
    };
    struct Accumulator {
        double sum = 0;
        int count = 0;
    };
    // A total band printed once per value of its split field: the values in the order they came
    // since its group began, the last row of each, and the sums of its calcs per value.
    struct SplitTotals {
        std::size_t group;  // the group it restarts with; npos: never
        std::vector<QString> keys;
        std::map<QString, int> lastRow;
    };

    // For a number that must stay whole: how far its box may widen, left and right edges in mm
    // from the margin, before it meets another component of its band (a point apart).
    struct Room {
        double left;
        double right;
    };
    // A row of totals whose numbers would have to shrink prints on two lines instead: every second
    // number, left to right, one line lower, each widening up to its neighbours on its own line.
    // What lies below the row moves down with it.
    struct TwoLines {
        std::set<const Component*> lowered;
        std::map<const Component*, Room> room;
        double rowBottomMm = 0;
        double extraMm = 0;  // the second line's height
        double shiftOf(const Component& c) const;
        double growthOf(const Component& c) const;  // what reaches across the row's foot
    };
    // Where a text of `c` goes within `room` (none: its own box), and at what size.
    struct Placed {
        FittedText fitted;
        double leftMm, rightMm;  // from the margin
        bool widened;            // into the room beside its box
    };

    Room roomAmong(const Band& band, const Component& c, const TwoLines* lines) const;
    void measureRoom(const Band& band);
    void measureTwoLines(const Band& band);
    static Placed place(const Component& c, const QString& text, const Room* room);
    // The text a text-showing component prints on `row`; nothing for the other kinds.
    std::optional<QString> textOf(const Component& c, int row) const;
    // Two lines when a number of the row would shrink on one, and they give it more room.
    const TwoLines* lineArrangement(const Band& band, int row) const;
    const TwoLines* lineArrangement(
        const Band& band,
        const std::function<std::optional<QString>(const Component&)>& text) const;

    // What an event sets on a component; a name the layout does not have fails.
    ComponentState& stateOf(const QString& componentName);

    double bandHeight(const Band& band, int row) const;
    double groupHeight(std::size_t group, int firstRow) const;
    int groupEnd(std::size_t group, int firstRow) const;
    bool breaks(std::size_t group, int row) const;

    void newPage(int row);
    void finishPage();
    // Prints a band in the body, on a new page when it does not fit the rest of this one.
    void printBandChecked(const Band& band, int row);
    void printBand(const Band& band, int row);
    // Prints a band whose event has run: on one line or, for a row of totals that needs it, two.
    void emitBand(const Band& band, int row, const TwoLines* lines);
    double printedHeight(const Band& band, int row, const TwoLines* lines) const;
    // A band taller than a whole page: its stretching memos run on over as many pages as they need.
    void printSplitBand(const Band& band, int row);
    void runBeforePrint(const Band& band, int row);
    void printGroupHeader(std::size_t group, int row);
    // A group footer or the summary: once, or once per value of its split field.
    void printTotals(const Band& band, int row);
    double totalsHeight(const Band& band, int firstRow, int lastRow) const;
    // A number no page can show fails the run, naming the component and the page.
    void emitComponent(const Component& c, double bandTop, double bandHeightMm, int row,
                       const TwoLines* lines = nullptr);
    void emitItems(const Component& c, double bandTop, double bandHeightMm, int row,
                   const TwoLines* lines);
    double calcValue(const Component& calc) const;
    static double calcValue(const Component& calc, const Accumulator& acc);
    void add(Accumulator& acc, const Component& calc, int row) const;
    QString splitKey(const Band& band, int row) const;
    void accumulate(int row);
    void resetGroup(std::size_t group);
    QString dataText(const Component& c, int row) const;
    QString memoText(const Component& c, int row) const;
    bool visible(const Component& c) const;  // as designed, unless an event said otherwise
    void emitLine(const Component& memo, const WrappedLine& line, double topMm);

    const ReportModel& model_;
    const DataPipeline& data_;
    const ReportEvents& events_;
    const text::TextFormats& formats_;
    PageSink* sink_ = nullptr;
    QDateTime printTime_;
    std::optional<Page> page_;
    double y_ = 0;
    double contentTop_ = 0;
    double bodyBottom_ = 0;
    int currentRow_ = -1;
    int lastPageNumber_ = 0;
    std::map<QString, ComponentState> state_;
    std::set<QString> names_;  // of every component of the layout
    std::map<const Component*, Accumulator> accumulators_;
    std::map<const Component*, std::size_t>
        calcGroup_;  // group index a calc restarts at; npos: never
    std::map<const Band*, SplitTotals> splits_;
    std::map<const Component*, Room> room_;
    std::map<const Band*, TwoLines> twoLines_;
    std::map<const Component*, std::map<QString, Accumulator>> splitAccumulators_;
    const QString* printingKey_ = nullptr;  // the value a split band is being printed for
    std::map<const Component*, QString> lastPrinted_;  // suppressed repeated values
    std::vector<bool> groupOpen_;
};

}  // namespace report
