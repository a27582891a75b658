#pragma once

#include <QColor>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <vector>

namespace report {

// A report is a plain description: page, bands, groups and components. Positions and sizes are
// in millimetres from the top left of their band; the layout pass turns it into pages.

struct FontSpec {
    QString family = QStringLiteral("Arial");
    double pointSize = 8;
    bool bold = false;
    bool italic = false;
};

enum class Align { Left, Right, Center };

enum class ComponentKind {
    Label,          // fixed text; an event may change it
    DataText,       // a field of the current row, with a display format
    Calc,           // sum, average or count of a field over the band's group
    Variable,       // a value an event sets (text or currency)
    Image,          // a picture an event sets
    Line,           // a rule (horizontal unless taller than wide)
    Shape,          // a rectangle, filled and/or outlined
    CheckBox,       // a ticked or empty box; an event sets it
    Memo,           // text (fixed or from a field) wrapped in its width; may stretch the band
    PageNumber,     // system variable: the page number
    PrintDateTime,  // system variable: the date and time the report started
};

enum class CalcKind { Sum, Average, Count };
enum class VariableType { Text, Currency };

struct Component {
    ComponentKind kind = ComponentKind::Label;
    QString name;
    double leftMm = 0, topMm = 0, widthMm = 0, heightMm = 0;
    FontSpec font;
    Align align = Align::Left;
    QString text;    // Label and Memo: the text; CheckBox: the caption
    QString field;   // DataText, Calc, Memo: the field
    QString format;  // display format
    bool blankWhenZero = false;
    bool suppressRepeated = false;  // DataText: print a value again only when it changes...
    QString suppressUntilGroup;     // ...or when this group breaks (and at the top of a page)
    bool clip = false;              // DataText: a text wider than the box is cut, ending in "…"
    bool shrinkToFit =
        false;  // DataText, Calc, Variable: a smaller font when the text is wider than the box
    CalcKind calc = CalcKind::Sum;
    VariableType variableType = VariableType::Text;
    bool stretch = false;           // Memo: the band grows to show all of it
    bool keepAspect = false;        // Image
    QColor color = Qt::black;       // text, line and outline colour
    QColor fill = Qt::transparent;  // Shape background (also behind texts when set)
    bool outline = true;            // Shape
    double lineWidthMm = 0.2;
    bool visible = true;
};

enum class BandKind { PageHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };

struct Band {
    explicit Band(BandKind k = BandKind::Detail) : kind(k) {}

    BandKind kind;
    double heightMm = 0;
    std::vector<Component> components;
    QString beforePrint;  // name of the report object's event, or empty
    // Group footer and summary: printed once per value of this field among the band's rows, in the
    // order the values first come, each with the sums of its own rows (empty: once, as usual).
    QString splitBy;
};

struct Group {
    QString name;
    QString breakField;
    bool keepTogether = false;
    bool reprintHeaderOnNewPage = false;
    Band header;
    Band footer;
};

struct ReportModel {
    QString source;  // the file the layout was read from, for messages
    QString name;
    // Paper and orientation: the one source the layout pass, the printer and the PDF file take
    // the page from.
    QPageSize pageSize{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double marginTopMm = 6.35, marginBottomMm = 6.35, marginLeftMm = 6.35, marginRightMm = 6.35;
    bool printDialogBeforePrinting = false;
    QString beforePrint;  // report event at the start of generation
    Band pageHeader{BandKind::PageHeader};
    Band detail{BandKind::Detail};
    Band summary{BandKind::Summary};
    Band pageFooter{BandKind::PageFooter};
    std::vector<Group> groups;  // outermost first

    QPageLayout pageLayout() const {
        return QPageLayout(pageSize, orientation, QMarginsF(0, 0, 0, 0));
    }
    double pageWidth() const { return pageLayout().fullRect(QPageLayout::Millimeter).width(); }
    double pageHeight() const { return pageLayout().fullRect(QPageLayout::Millimeter).height(); }
};

// Every band of the report, page header first.
template <class Visit>
void forEachBand(const ReportModel& model, Visit visit) {
    visit(model.pageHeader);
    for (const Group& g : model.groups) {
        visit(g.header);
        visit(g.footer);
    }
    visit(model.detail);
    visit(model.summary);
    visit(model.pageFooter);
}

// The component of that name in any band, or none.
inline const Component* findComponent(const ReportModel& model, const QString& name) {
    const Component* found = nullptr;
    forEachBand(model, [&](const Band& band) {
        for (const Component& c : band.components)
            if (!found && c.name == name) found = &c;
    });
    return found;
}

}  // namespace report
