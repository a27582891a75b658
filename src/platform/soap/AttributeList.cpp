#include "AttributeList.h"

#include <QRegularExpression>

namespace soap {

QString AttributeList::format(const Pairs& pairs) {
    if (pairs.empty()) return {};
    QStringList parts;
    for (const auto& [key, value] : pairs) parts << key + QStringLiteral("=\"") + value + u'"';
    return u'[' + parts.join(QStringLiteral(", ")) + u']';
}

QString AttributeList::value(const QString& text, const QString& key) {
    static const QRegularExpression pair(QStringLiteral(R"((\w+)="([^"]*)\")"));
    for (auto it = pair.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(1) == key) return m.captured(2);
    }
    return {};
}

}  // namespace soap
