#pragma once

#include <QImage>
#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <optional>

namespace report {

class LayoutEngine;
class Report;

// A component name the report's layout was found to have when the report was set up
// (Report::component): an event that uses it cannot misspell it.
class ComponentName {
public:
    const QString& text() const { return name_; }

private:
    friend class Report;
    explicit ComponentName(QString name) : name_(std::move(name)) {}
    QString name_;
};

// What a band event sees and may change: the current row, the totals of the band's calcs, and
// the components it fills (labels, variables, images, check boxes).
class BandContext {
public:
    BandContext(LayoutEngine& engine, int row) : engine_(engine), row_(row) {}

    int row() const { return row_; }
    QVariant field(const QString& name) const;
    // The current value of a calc component (sum, average or count so far in its group; in a band
    // printed once per value of a field, over that value's rows).
    double calc(const QString& componentName) const;
    void setText(const QString& componentName, const QString& text);
    void setValue(const QString& componentName, const QVariant& value);
    void setImage(const QString& componentName, const QImage& image);
    void setChecked(const QString& componentName, bool checked);
    void setVisible(const QString& componentName, bool visible);

    double calc(const ComponentName& c) const { return calc(c.text()); }
    void setText(const ComponentName& c, const QString& text) { setText(c.text(), text); }
    void setValue(const ComponentName& c, const QVariant& value) { setValue(c.text(), value); }
    void setImage(const ComponentName& c, const QImage& image) { setImage(c.text(), image); }
    void setChecked(const ComponentName& c, bool checked) { setChecked(c.text(), checked); }
    void setVisible(const ComponentName& c, bool visible) { setVisible(c.text(), visible); }

private:
    LayoutEngine& engine_;
    int row_;
};

using BandEvent = std::function<void(BandContext&)>;
using ReportEvents = std::map<QString, BandEvent>;

}  // namespace report
