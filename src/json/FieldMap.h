#pragma once

#include <QString>
#include <utility>
#include <vector>

#include "DeDadosParaJSON.h"

namespace json {

// Ordered (key, entry) pairs: keeps insertion order and duplicate keys, finds the first key equal
// without regard to case. It does not own its entries.
class FieldMap {
public:
    void append(const QString& key, TDeDadosParaJSON* entry) { items_.emplace_back(key, entry); }
    int count() const { return int(items_.size()); }
    const QString& key(int index) const { return items_.at(index).first; }
    TDeDadosParaJSON* entry(int index) const { return items_.at(index).second; }
    TDeDadosParaJSON* find(const QString& key) const {
        for (const auto& [k, e] : items_)
            if (k.compare(key, Qt::CaseInsensitive) == 0) return e;
        return nullptr;
    }
    int countOf(const QString& key) const {
        int n = 0;
        for (const auto& item : items_) n += item.first.compare(key, Qt::CaseInsensitive) == 0;
        return n;
    }

private:
    std::vector<std::pair<QString, TDeDadosParaJSON*>> items_;
};

}  // namespace json
