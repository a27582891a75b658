#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <deque>

#include "platform/io/AtomicFile.h"

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace xlsx {

class Workbook;

// A worksheet of a Workbook; rows and columns count from 0. Rows are written in order: each row is
// written out when a later one starts, so a cell of an earlier row is refused. Every call that
// libxlsxwriter refuses (a row past the sheet's end, a text too long for a cell, ...) throws
// io::FileWriteError.
class Sheet {
public:
    void writeNumber(int row, int column, double value);
    void writeText(int row, int column, const QString& text);
    // A date at midnight carries a date format, any other a date-and-time format.
    void writeDateTime(int row, int column, const QDateTime& value);
    void writeDate(int row, int column, const QDate& value);
    // Width in characters of the default font.
    void setColumnWidth(int column, double width);

private:
    friend class Workbook;
    struct Rows {
        lxw_worksheet* sheet;
        int current = -1;  // the row being written
    };
    Sheet(Workbook& book, Rows& rows) : book_(&book), rows_(&rows) {}
    // The library's sheet for a cell in `row`, refusing a row before the current one.
    lxw_worksheet* at(int row, int column);
    Workbook* book_;
    Rows* rows_;
};

// An xlsx file built by libxlsxwriter through the safe-write path, in the library's constant-memory
// mode: each sheet's rows go to a scratch file beside the temporary file of an io::AtomicFile as
// they are written, save() assembles the workbook into that temporary file, and only then does the
// file replace the target. A workbook destroyed unsaved leaves the target as it was.
class Workbook {
public:
    explicit Workbook(const QString& target);
    // Into a file the caller puts in place (io::commitTogether): save() completes it only.
    explicit Workbook(io::AtomicFile& file);
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // A new worksheet at the end; an empty name takes the library's default ("Sheet2", ...).
    Sheet addSheet(const QString& name = QString());
    // Writes the workbook and puts it in place (or only completes the caller's file); throws
    // io::FileWriteError on any failure.
    void save();

private:
    friend class Sheet;
    void open();
    lxw_format* dateFormat();
    lxw_format* dateTimeFormat();
    [[noreturn]] void fail(const QString& why) const;
    void check(int libraryError) const;

    io::WriterFile file_;
    QByteArray temporaryFolder_;  // libxlsxwriter's own scratch files go beside the temporary file
    lxw_workbook* book_ = nullptr;
    lxw_format* dateFormat_ = nullptr;
    lxw_format* dateTimeFormat_ = nullptr;
    std::deque<Sheet::Rows> sheets_;  // a deque: each Sheet keeps a pointer to its entry
};

}  // namespace xlsx
