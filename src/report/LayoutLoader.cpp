/*
 * Reads a JSON report layout into a ReportModel, strictly. Each JSON object is wrapped in a Node
 * that records which keys its readers took, and finish() then rejects any key left unread, so a
 * misspelt key fails instead of being ignored. loadLayout parses the text and walks the tree from
 * the top down, handing each sub-object to readBand, readComponent and readFont. These apply
 * defaults for absent keys and call finish on their own Node. Every failure throws
 * std::runtime_error naming the source and the dotted key path, and checkEvents separately matches
 * the model's beforePrint names against a report's events.
 */
#include "LayoutLoader.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <map>
#include <set>
#include <stdexcept>

namespace report {

namespace {

// One object of the layout, read strictly: a key that nothing reads, a value of the wrong type or
// outside its list, or a colour Qt does not know is an error that names the file and the key path.
class Node {
public:
    // source_ refers to the caller's string, so a Node, and every Node it creates, must not
    // outlive that string; here all of them live within one loadLayout call.
    Node(QJsonObject object, QString path, const QString& source)
        : object_(std::move(object)), path_(std::move(path)), source_(source) {}

    [[noreturn]] void fail(const QString& key, const QString& what) const {
        // The path and key are joined with a dot, dropping whichever is empty: path
        // "detail.components[3]" with key "align" gives "detail.components[3].align". At the root
        // only the key is shown, and with both empty the message has no location at all.
        const QString at = key.isEmpty() ? path_ : path_.isEmpty() ? key : path_ + u'.' + key;
        throw std::runtime_error(
            ("report layout " + source_ + ": " + (at.isEmpty() ? QString() : at + ": ") + what)
                .toStdString());
    }

    bool has(const char* key) const { return object_.contains(QLatin1String(key)); }
    bool isArray(const char* key) const { return object_.value(QLatin1String(key)).isArray(); }

    // Each reader marks its key as read even when it is absent, returns the fallback for a missing
    // key, and fails on a value of the wrong JSON type; a JSON null counts as present, so it fails
    // too.
    QString string(const char* key, const QString& fallback = {}) {
        const QJsonValue v = take(key);
        if (v.isUndefined()) return fallback;
        if (!v.isString()) fail(key, "expected a text");
        return v.toString();
    }
    double number(const char* key, double fallback = 0) {
        const QJsonValue v = take(key);
        if (v.isUndefined()) return fallback;
        if (!v.isDouble()) fail(key, "expected a number");
        return v.toDouble();
    }
    bool boolean(const char* key, bool fallback) {
        const QJsonValue v = take(key);
        if (v.isUndefined()) return fallback;
        if (!v.isBool()) fail(key, "expected true or false");
        return v.toBool();
    }
    template <class T>
    T choice(const char* key, T fallback, const std::map<QString, T>& values) {
        const QJsonValue v = take(key);
        if (v.isUndefined()) return fallback;
        const auto it = values.find(v.toString());
        if (!v.isString() || it == values.end()) {
            QStringList names;
            for (const auto& [name, value] : values) names << '"' + name + '"';
            const QString given =
                v.isString() ? '"' + v.toString() + '"' : QStringLiteral("that is not a text");
            fail(key, "unknown value " + given + " (one of " + names.join(", ") + ")");
        }
        return it->second;
    }
    QColor color(const char* key, const QColor& fallback) {
        const QJsonValue v = take(key);
        if (v.isUndefined()) return fallback;
        // A non-string value yields an empty text, which is not a valid colour, so it fails with
        // that empty text in the message.
        const QColor c = QColor::fromString(v.toString());
        if (!v.isString() || !c.isValid()) fail(key, "unknown colour \"" + v.toString() + "\"");
        return c;
    }
    // An absent key yields a Node over an empty object, so a missing band or font reads as all
    // defaults. The child keeps its own read set, and whoever reads it must call finish on it.
    Node object(const char* key) {
        const QJsonValue v = take(key);
        if (!v.isUndefined() && !v.isObject()) fail(key, "expected an object");
        return Node(v.toObject(), join(key), source_);
    }
    std::vector<Node> objects(const char* key) {
        const QJsonValue v = take(key);
        if (!v.isUndefined() && !v.isArray()) fail(key, "expected a list");
        std::vector<Node> out;
        const QJsonArray items = v.toArray();
        for (qsizetype i = 0; i < items.size(); ++i) {
            const QString at = join(key) + u'[' + QString::number(i) + u']';
            // A non-object entry fails through a throwaway Node so that the message carries its
            // index, e.g. "groups[2]: expected an object".
            if (!items[i].isObject()) Node({}, at, source_).fail({}, "expected an object");
            out.emplace_back(items[i].toObject(), at, source_);
        }
        return out;
    }
    QJsonArray array(const char* key) {
        const QJsonValue v = take(key);
        if (!v.isUndefined() && !v.isArray()) fail(key, "expected a list");
        return v.toArray();
    }
    bool isEmpty() const { return object_.isEmpty(); }

    // Every key must have been read.
    void finish() const {
        // This runs after all reads, so a key counts as unknown only if no reader of this object
        // took it. A key read for one component kind, such as "text", is therefore accepted on
        // every kind.
        for (auto it = object_.begin(); it != object_.end(); ++it)
            if (!read_.count(it.key())) fail(it.key(), "unknown key");
    }

private:
    QJsonValue take(const char* key) {
        read_.insert(QString::fromLatin1(key));
        return object_.value(QLatin1String(key));
    }
    QString join(const char* key) const {
        return path_.isEmpty() ? QString::fromLatin1(key) : path_ + u'.' + key;
    }

    QJsonObject object_;
    QString path_;
    const QString& source_;
    std::set<QString> read_;
};

// Each field falls back to `base`, so a component's font overrides its band's font one field at a
// time. A band font of size 9, bold, with a component font of {"italic": true} gives 9-point bold
// italic in the band's family.
FontSpec readFont(Node o, const FontSpec& base) {
    FontSpec f = base;
    f.family = o.string("family", f.family);
    f.pointSize = o.number("size", f.pointSize);
    f.bold = o.boolean("bold", f.bold);
    f.italic = o.boolean("italic", f.italic);
    o.finish();
    return f;
}

const std::map<QString, ComponentKind> kKinds = {{"label", ComponentKind::Label},
                                                 {"data", ComponentKind::DataText},
                                                 {"calc", ComponentKind::Calc},
                                                 {"variable", ComponentKind::Variable},
                                                 {"image", ComponentKind::Image},
                                                 {"line", ComponentKind::Line},
                                                 {"shape", ComponentKind::Shape},
                                                 {"checkbox", ComponentKind::CheckBox},
                                                 {"memo", ComponentKind::Memo},
                                                 {"pageNumber", ComponentKind::PageNumber},
                                                 {"printDateTime", ComponentKind::PrintDateTime}};

Component readComponent(Node o, const FontSpec& bandFont) {
    Component c;
    // Presence is tested first because choice would otherwise fall back to Label without
    // complaint.
    if (!o.has("kind")) o.fail("kind", "missing");
    c.kind = o.choice("kind", ComponentKind::Label, kKinds);
    c.name = o.string("name");
    c.leftMm = o.number("left");
    c.topMm = o.number("top");
    c.widthMm = o.number("width");
    c.heightMm = o.number("height");
    c.font = readFont(o.object("font"), bandFont);
    c.align =
        o.choice("align", Align::Left,
                 std::map<QString, Align>{
                     {"left", Align::Left}, {"right", Align::Right}, {"center", Align::Center}});
    c.text = o.string("text");
    c.field = o.string("field");
    c.format = o.string("format");
    c.blankWhenZero = o.boolean("blankWhenZero", false);
    c.suppressRepeated = o.boolean("suppressRepeated", false);
    c.suppressUntilGroup = o.string("suppressUntilGroup");
    c.clip = o.boolean("clip", false);
    c.shrinkToFit = o.boolean("shrinkToFit", false);
    // calc is read for every kind and defaults to Sum, so any data or calc component without
    // "calc": "count" must name a field.
    c.calc = o.choice(
        "calc", CalcKind::Sum,
        std::map<QString, CalcKind>{
            {"sum", CalcKind::Sum}, {"average", CalcKind::Average}, {"count", CalcKind::Count}});
    c.variableType =
        o.choice("type", VariableType::Text,
                 std::map<QString, VariableType>{{"text", VariableType::Text},
                                                 {"currency", VariableType::Currency}});
    c.stretch = o.boolean("stretch", false);
    c.keepAspect = o.boolean("keepAspect", false);
    // Absent colours keep the Component's own defaults.
    c.color = o.color("color", c.color);
    c.fill = o.color("fill", c.fill);
    c.outline = o.boolean("outline", true);
    c.lineWidthMm = o.number("lineWidth", 0.2);
    c.visible = o.boolean("visible", true);
    // This check runs before finish, so a component lacking a field reports that error before any
    // unknown key it may also have.
    if ((c.kind == ComponentKind::DataText || c.kind == ComponentKind::Calc) && c.field.isEmpty() &&
        c.calc != CalcKind::Count)
        o.fail("field", "component \"" + c.name + "\" needs a field");
    o.finish();
    return c;
}

Band readBand(Node o, BandKind kind) {
    Band b{kind};
    b.heightMm = o.number("height");
    b.beforePrint = o.string("beforePrint");
    b.splitBy = o.string("splitBy");
    // The key is read on every band kind, but only a group footer or the summary may give it a
    // value.
    if (!b.splitBy.isEmpty() && kind != BandKind::GroupFooter && kind != BandKind::Summary)
        o.fail("splitBy", "only a group footer or the summary is printed once per value");
    // The band font starts from FontSpec's defaults and then serves as the base for each of its
    // components' fonts.
    const FontSpec bandFont = readFont(o.object("font"), FontSpec{});
    for (Node& c : o.objects("components"))
        b.components.push_back(readComponent(std::move(c), bandFont));
    o.finish();
    return b;
}

// "A4" (the default), "Letter", "Legal", or [width, height] in millimetres, portrait.
QPageSize readPaper(Node& o) {
    // Returning before any read is harmless, because finish only checks keys the object actually
    // has.
    if (!o.has("paper")) return QPageSize(QPageSize::A4);
    if (o.isArray("paper")) {
        const QJsonArray size = o.array("paper");
        // Both entries must be positive numbers: a non-number reads as 0 and fails, as does a list
        // of any other length.
        if (size.size() != 2 || size[0].toDouble() <= 0 || size[1].toDouble() <= 0)
            o.fail("paper", "expected [width, height] in millimetres");
        return QPageSize(QSizeF(size[0].toDouble(), size[1].toDouble()), QPageSize::Millimeter);
    }
    // Any value that is not a list goes to choice, so a number or an object fails as "that is not
    // a text".
    return QPageSize(o.choice(
        "paper", QPageSize::A4,
        std::map<QString, QPageSize::PageSizeId>{
            {"A4", QPageSize::A4}, {"Letter", QPageSize::Letter}, {"Legal", QPageSize::Legal}}));
}

}  // namespace

ReportModel loadLayout(const QByteArray& json, const QString& source) {
    QJsonParseError error;
    // A parse error reports Qt's message with its byte offset; valid JSON whose root is not an
    // object fails as well.
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (doc.isNull() || !doc.isObject())
        throw std::runtime_error(
            ("report layout " + source + ": " +
             (doc.isNull() ? error.errorString() + " at offset " + QString::number(error.offset)
                           : QStringLiteral("expected an object")))
                .toStdString());
    // The root Node has an empty path, so its errors show the bare key, e.g. "orientation: unknown
    // value ...".
    Node o(doc.object(), QString(), source);
    ReportModel m;
    m.source = source;
    m.name = o.string("name");
    m.pageSize = readPaper(o);
    m.orientation =
        o.choice("orientation", QPageLayout::Portrait,
                 std::map<QString, QPageLayout::Orientation>{
                     {"portrait", QPageLayout::Portrait}, {"landscape", QPageLayout::Landscape}});
    // An absent or empty list keeps the ReportModel's default margins; a non-empty list must have
    // exactly four entries.
    if (const QJsonArray margins = o.array("margins");
        !margins.isEmpty()) {  // top, bottom, left, right
        if (margins.size() != 4) o.fail("margins", "expected [top, bottom, left, right]");
        m.marginTopMm = margins[0].toDouble();
        m.marginBottomMm = margins[1].toDouble();
        m.marginLeftMm = margins[2].toDouble();
        m.marginRightMm = margins[3].toDouble();
    }
    m.printDialogBeforePrinting = o.boolean("printDialog", true);  // the report designer's default
    m.beforePrint = o.string("beforePrint");
    // Every band is read even when absent, and then comes out as a band of height 0 with no
    // components.
    m.pageHeader = readBand(o.object("pageHeader"), BandKind::PageHeader);
    m.detail = readBand(o.object("detail"), BandKind::Detail);
    m.summary = readBand(o.object("summary"), BandKind::Summary);
    m.pageFooter = readBand(o.object("pageFooter"), BandKind::PageFooter);
    for (Node& g : o.objects("groups")) {
        Group group;
        group.name = g.string("name");
        group.breakField = g.string("breakField");
        // A group without a break field fails; groups keep their list order in m.groups.
        if (group.breakField.isEmpty())
            g.fail("breakField", "group \"" + group.name + "\" needs a break field");
        group.keepTogether = g.boolean("keepTogether", false);
        group.reprintHeaderOnNewPage = g.boolean("reprintHeader", false);
        group.header = readBand(g.object("header"), BandKind::GroupHeader);
        group.footer = readBand(g.object("footer"), BandKind::GroupFooter);
        // Each group's Node is finished on its own. The root's finish comes last, so errors inside
        // bands and groups surface before an unknown top-level key.
        g.finish();
        m.groups.push_back(std::move(group));
    }
    o.finish();
    return m;
}

// The path doubles as the source in every error message, and a file that cannot be opened fails
// before any parsing.
ReportModel loadLayoutFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(("report layout " + path + ": cannot be read").toStdString());
    return loadLayout(file.readAll(), path);
}

// An empty beforePrint means no event and passes; any other name must be a key of `events`. The
// error path mirrors the layout, e.g. "groups[1].footer.beforePrint: no event ...".
void checkEvents(const ReportModel& model, const ReportEvents& events) {
    auto check = [&](const QString& name, const QString& path) {
        if (!name.isEmpty() && !events.count(name))
            throw std::runtime_error(("report layout " + model.source + ": " + path +
                                      ".beforePrint: no event \"" + name + "\" in its report")
                                         .toStdString());
    };
    check(model.beforePrint, QStringLiteral("report"));
    check(model.pageHeader.beforePrint, QStringLiteral("pageHeader"));
    check(model.detail.beforePrint, QStringLiteral("detail"));
    check(model.summary.beforePrint, QStringLiteral("summary"));
    check(model.pageFooter.beforePrint, QStringLiteral("pageFooter"));
    for (std::size_t i = 0; i < model.groups.size(); ++i) {
        const QString at = QStringLiteral("groups[%1]").arg(i);
        check(model.groups[i].header.beforePrint, at + ".header");
        check(model.groups[i].footer.beforePrint, at + ".footer");
    }
}

}  // namespace report
