#pragma once

#include <QPointer>
#include <QString>
#include <array>
#include <vector>

class QObject;

namespace app {

class LanguageDispatcher;

// The texts of one window in the three interface languages: each entry names an object (by
// object name, empty for the window itself) and a property ("windowTitle", "text", "toolTip").
// Attached to a dispatcher, it re-applies its texts whenever the active language changes.
class TranslationTable {
public:
    struct Entry {
        QString objectName;
        const char* property;
        std::array<QString, 3> texts;  // Portuguese, Spanish, English
    };

    explicit TranslationTable(QObject* window) : window_(window) {}

    // A later entry for the same object and property replaces the earlier one, so a window
    // derived from a base overrides the base's texts (its own title, say).
    void add(const QString& objectName, const char* property, const QString& pt, const QString& es,
             const QString& en) {
        for (Entry& e : entries_)
            if (e.objectName == objectName && qstrcmp(e.property, property) == 0) {
                e.texts = {pt, es, en};
                return;
            }
        entries_.push_back({objectName, property, {pt, es, en}});
    }
    void apply(int language) const;
    // Follows the dispatcher from now on (and applies its current language at once).
    void follow(LanguageDispatcher* dispatcher);

private:
    QPointer<QObject> window_;
    std::vector<Entry> entries_;
};

}  // namespace app
