#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace db {

// The values of one result column, top to bottom. A report holds every row of its statement, so
// each value is kept as small as its kind allows: a payload of four bytes while every value of the
// column fits them (small integers, indices), eight once one does not (a double, a large integer);
// the payload is the value itself or the index of a text, date or other value, each distinct text
// and date kept once however many rows repeat it. The kind of each row takes a byte only once the
// column mixes kinds; until then a bit a row tells the nulls. value() gives back the QVariant of
// the same type and value that was appended.
class ColumnValues {
public:
    enum class Kind : std::uint8_t { Null, Integer, Double, Text, DateTime, Other };

    void appendNull();
    void appendInteger(qint64 v);
    void appendDouble(double v);
    void appendText(const QString& v);
    void appendDateTime(const QDateTime& v);
    // Any value: dispatched to the kinds above; blobs and other types are kept as given.
    void append(const QVariant& v);

    std::size_t size() const { return nulls_.size(); }
    Kind kind(std::size_t row) const;
    QVariant value(std::size_t row) const;

    // Settling the column's type once every row is in.
    // The distinct texts, each once.
    const std::vector<QString>& texts() const { return texts_; }
    void integersToDoubles();
    // Every row holding a text for which `toDate` gives a date holds that date instead.
    void textsToDates(const std::function<std::optional<QDateTime>(const QString&)>& toDate);
    // Appending is over for now: the lookup of repeated texts goes, and spare room is given back.
    // (Appending again is still right, only slower at first.)
    void finish();

private:
    std::uint32_t textIndex(const QString& v);
    void push(Kind k, std::uint64_t payload);
    std::uint64_t payload(std::size_t row) const;
    void setPayload(std::size_t row, std::uint64_t p);
    void widen();
    void mixKinds();

    std::vector<bool> nulls_;  // a bit a row
    Kind only_ = Kind::Null;   // the kind of every value that is not null, while they agree
    std::vector<Kind> kinds_;  // a kind a row, once they do not
    bool wide_ = false;
    std::vector<std::int32_t> narrowPayload_;  // sign-extended to 64 bits when read
    std::vector<std::uint64_t> widePayload_;
    std::vector<QString> texts_;
    std::vector<QDateTime> dates_;
    std::vector<QVariant> others_;
    QHash<QString, std::uint32_t> textLookup_;
};

}  // namespace db
