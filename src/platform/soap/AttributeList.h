#pragma once

#include <QString>
#include <utility>
#include <vector>

namespace soap {

// The registries' attribute-list text: [Key="value", Key="value"]. Empty when there are no pairs.
class AttributeList {
public:
    using Pairs = std::vector<std::pair<QString, QString>>;

    static QString format(const Pairs& pairs);
    // The value of one key, or an empty string when the key is absent.
    static QString value(const QString& text, const QString& key);
};

}  // namespace soap
