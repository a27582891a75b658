#pragma once

#include <fcntl.h>
#include <unistd.h>
#include <QByteArray>
#include <QFile>
#include <future>

namespace testing {

// Reads a FIFO to its end on a thread of its own, as a program at the other end of a pipe would.
// A reader still waiting for a writer when the object goes (the write under test failed first) is
// let go, so a failing test ends instead of hanging.
class FifoReader {
public:
    explicit FifoReader(const QString& path)
        : path_(QFile::encodeName(path)), result_(std::async(std::launch::async, [this] {
              QFile f(QFile::decodeName(path_));
              return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<not opened>");
          })) {}
    ~FifoReader() {
        // Opening for writing without blocking succeeds only while the reader waits to open.
        const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
    }
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;

    QByteArray get() { return result_.get(); }

private:
    QByteArray path_;
    std::future<QByteArray> result_;
};

}  // namespace testing
