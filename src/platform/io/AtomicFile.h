#pragma once

#include <QString>
#include <memory>
#include <stdexcept>

class QIODevice;

namespace io {

// A file that could not be written; the message says which file and why (disk full, permission,
// missing folder, ...).
class FileWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file that appears at its target whole or not at all. Everything is written into a temporary
// file of its own beside the target (so two writers of one target never share it); commit() checks
// every write, syncs the data to disk and renames the file over the target in one step. Until
// then the older file stays as it was; a writer destroyed without commit() removes its temporary
// file. Every failure throws FileWriteError.
class AtomicFile {
public:
    enum class Access { Shared, OwnerOnly };

    explicit AtomicFile(const QString& target, Access access = Access::Shared);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    const QString& target() const;
    // Where the data goes until commit(); for writers that open the file themselves (SQLite).
    const QString& temporaryPath() const;
    // A buffered device over the temporary file; a failed write is remembered and fails commit().
    QIODevice& device();

    void commit();
    // Drops what was written; the target is left as it was.
    void discard();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Writes a whole file from one buffer through AtomicFile.
void writeFileAtomically(const QString& target, const QByteArray& data,
                         AtomicFile::Access access = AtomicFile::Access::Shared);

// True when both names lead to one file (the same path, a link, or a hard link), existing or not.
bool sameFile(const QString& a, const QString& b);

// Command-line programs: on SIGINT, SIGTERM or SIGHUP every temporary file still open is removed
// before the program ends by that signal. SIGXFSZ is ignored, so a file-size limit fails the write
// (and so the command) instead of killing the program with the file half-written.
void removeTemporaryFilesOnSignals();

}  // namespace io
