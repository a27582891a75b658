#pragma once

#include <QDateTime>
#include <map>
#include <optional>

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

    double bandHeight(const Band& band, int row) const;
    double groupHeight(std::size_t group, int firstRow) const;
    int groupEnd(std::size_t group, int firstRow) const;
    bool breaks(std::size_t group, int row) const;

    void newPage(int row);
    void finishPage();
    // Prints a band in the body, on a new page when it does not fit the rest of this one.
    void printBandChecked(const Band& band, int row);
    void printBand(const Band& band, int row);
    // A band taller than a whole page: its stretching memos run on over as many pages as they need.
    void printSplitBand(const Band& band, int row);
    void runBeforePrint(const Band& band, int row);
    void printGroupHeader(std::size_t group, int row);
    // A group footer or the summary: once, or once per value of its split field.
    void printTotals(const Band& band, int row);
    double totalsHeight(const Band& band, int firstRow, int lastRow) const;
    // A number no page can show fails the run, naming the component and the page.
    void emitComponent(const Component& c, double bandTop, double bandHeightMm, int row);
    void emitItems(const Component& c, double bandTop, double bandHeightMm, int row);
    double calcValue(const Component& calc) const;
    static double calcValue(const Component& calc, const Accumulator& acc);
    void add(Accumulator& acc, const Component& calc, int row) const;
    QString splitKey(const Band& band, int row) const;
    void accumulate(int row);
    void resetGroup(std::size_t group);
    QString dataText(const Component& c, int row);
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
    std::map<const Component*, Accumulator> accumulators_;
    std::map<const Component*, std::size_t>
        calcGroup_;  // group index a calc restarts at; npos: never
    std::map<const Band*, SplitTotals> splits_;
    // For a number that must stay whole: how far its box may widen, left and right edges in mm
    // from the margin, before it meets another component of its band (a point apart).
    struct Room {
        double left;
        double right;
    };
    std::map<const Component*, Room> room_;
    void measureRoom(const Band& band);
    std::map<const Component*, std::map<QString, Accumulator>> splitAccumulators_;
    const QString* printingKey_ = nullptr;  // the value a split band is being printed for
    std::map<const Component*, QString> lastPrinted_;  // suppressed repeated values
    std::vector<bool> groupOpen_;
};

}  // namespace report
