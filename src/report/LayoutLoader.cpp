#include "LayoutLoader.h"

#include <stdexcept>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace report {

namespace {

[[noreturn]] void fail(const QString& what) { throw std::runtime_error(("report layout: " + what).toStdString()); }

FontSpec readFont(const QJsonObject& o, const FontSpec& base) {
    FontSpec f = base;
    if (o.isEmpty()) return f;
    f.family = o.value("family").toString(f.family);
    f.pointSize = o.value("size").toDouble(f.pointSize);
    f.bold = o.value("bold").toBool(f.bold);
    f.italic = o.value("italic").toBool(f.italic);
    return f;
}

ComponentKind readKind(const QString& k) {
    static const std::map<QString, ComponentKind> kinds = {
        {"label", ComponentKind::Label},       {"data", ComponentKind::DataText},
        {"calc", ComponentKind::Calc},         {"variable", ComponentKind::Variable},
        {"image", ComponentKind::Image},       {"line", ComponentKind::Line},
        {"shape", ComponentKind::Shape},       {"checkbox", ComponentKind::CheckBox},
        {"memo", ComponentKind::Memo},         {"pageNumber", ComponentKind::PageNumber},
        {"printDateTime", ComponentKind::PrintDateTime}};
    const auto it = kinds.find(k);
    if (it == kinds.end()) fail("unknown component kind \"" + k + "\"");
    return it->second;
}

Component readComponent(const QJsonObject& o, const FontSpec& bandFont) {
    Component c;
    c.kind = readKind(o.value("kind").toString());
    c.name = o.value("name").toString();
    c.leftMm = o.value("left").toDouble();
    c.topMm = o.value("top").toDouble();
    c.widthMm = o.value("width").toDouble();
    c.heightMm = o.value("height").toDouble();
    c.font = readFont(o.value("font").toObject(), bandFont);
    const QString align = o.value("align").toString("left");
    c.align = align == "right" ? Align::Right : align == "center" ? Align::Center : Align::Left;
    c.text = o.value("text").toString();
    c.field = o.value("field").toString();
    c.format = o.value("format").toString();
    c.blankWhenZero = o.value("blankWhenZero").toBool();
    c.suppressRepeated = o.value("suppressRepeated").toBool();
    c.suppressUntilGroup = o.value("suppressUntilGroup").toString();
    c.clip = o.value("clip").toBool();
    c.shrinkToFit = o.value("shrinkToFit").toBool();
    const QString calc = o.value("calc").toString("sum");
    c.calc = calc == "average" ? CalcKind::Average : calc == "count" ? CalcKind::Count : CalcKind::Sum;
    c.variableType = o.value("type").toString() == "currency" ? VariableType::Currency : VariableType::Text;
    c.stretch = o.value("stretch").toBool();
    c.keepAspect = o.value("keepAspect").toBool();
    if (o.contains("color")) c.color = QColor(o.value("color").toString());
    if (o.contains("fill")) c.fill = QColor(o.value("fill").toString());
    c.outline = o.value("outline").toBool(true);
    c.lineWidthMm = o.value("lineWidth").toDouble(0.2);
    c.visible = o.value("visible").toBool(true);
    if ((c.kind == ComponentKind::DataText || c.kind == ComponentKind::Calc) && c.field.isEmpty() &&
        c.calc != CalcKind::Count)
        fail("component \"" + c.name + "\" needs a field");
    return c;
}

Band readBand(const QJsonValue& v, BandKind kind) {
    Band b{kind};
    const QJsonObject o = v.toObject();
    b.heightMm = o.value("height").toDouble();
    b.beforePrint = o.value("beforePrint").toString();
    const FontSpec bandFont = readFont(o.value("font").toObject(), FontSpec{});
    for (const QJsonValue& c : o.value("components").toArray()) b.components.push_back(readComponent(c.toObject(), bandFont));
    return b;
}

// "A4" (the default), "Letter", "Legal", or [width, height] in millimetres, portrait.
QPageSize readPaper(const QJsonValue& v) {
    if (v.isUndefined() || v.isNull()) return QPageSize(QPageSize::A4);
    if (v.isArray() && v.toArray().size() == 2 && v.toArray()[0].toDouble() > 0 &&
        v.toArray()[1].toDouble() > 0)
        return QPageSize(QSizeF(v.toArray()[0].toDouble(), v.toArray()[1].toDouble()),
                         QPageSize::Millimeter);
    static const std::map<QString, QPageSize::PageSizeId> named = {
        {"A4", QPageSize::A4}, {"Letter", QPageSize::Letter}, {"Legal", QPageSize::Legal}};
    const auto it = named.find(v.toString());
    if (it == named.end()) fail("unknown paper \"" + v.toString() + "\"");
    return QPageSize(it->second);
}

}  // namespace

ReportModel loadLayout(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (doc.isNull()) fail(error.errorString() + " at offset " + QString::number(error.offset));
    const QJsonObject o = doc.object();
    ReportModel m;
    m.name = o.value("name").toString();
    m.pageSize = readPaper(o.value("paper"));
    m.orientation = o.value("orientation").toString() == "landscape" ? QPageLayout::Landscape : QPageLayout::Portrait;
    const QJsonArray margins = o.value("margins").toArray();  // top, bottom, left, right
    if (margins.size() == 4) {
        m.marginTopMm = margins[0].toDouble();
        m.marginBottomMm = margins[1].toDouble();
        m.marginLeftMm = margins[2].toDouble();
        m.marginRightMm = margins[3].toDouble();
    }
    m.printDialogBeforePrinting = o.value("printDialog").toBool();
    m.beforePrint = o.value("beforePrint").toString();
    m.pageHeader = readBand(o.value("pageHeader"), BandKind::PageHeader);
    m.detail = readBand(o.value("detail"), BandKind::Detail);
    m.summary = readBand(o.value("summary"), BandKind::Summary);
    m.pageFooter = readBand(o.value("pageFooter"), BandKind::PageFooter);
    for (const QJsonValue& gv : o.value("groups").toArray()) {
        const QJsonObject g = gv.toObject();
        Group group;
        group.name = g.value("name").toString();
        group.breakField = g.value("breakField").toString();
        if (group.breakField.isEmpty()) fail("group \"" + group.name + "\" needs a break field");
        group.keepTogether = g.value("keepTogether").toBool();
        group.reprintHeaderOnNewPage = g.value("reprintHeader").toBool();
        group.header = readBand(g.value("header"), BandKind::GroupHeader);
        group.footer = readBand(g.value("footer"), BandKind::GroupFooter);
        m.groups.push_back(std::move(group));
    }
    return m;
}

}  // namespace report
