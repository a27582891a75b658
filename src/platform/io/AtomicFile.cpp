#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

namespace io {

namespace {

QString reason(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            return QStringLiteral("the disk is full");
        case EFBIG:
            return QStringLiteral("the file is larger than this system allows");
        case EACCES:
        case EPERM:
            return QStringLiteral("permission denied");
        case EROFS:
            return QStringLiteral("the disk is read-only");
        case EISDIR:
            return QStringLiteral("it is a folder");
        default:
            return QString::fromLocal8Bit(std::strerror(error));
    }
}

[[noreturn]] void fail(const QString& target, const QString& why) {
    throw FileWriteError(QStringLiteral("cannot write %1: %2").arg(target, why).toStdString());
}

// Temporary files a signal must not leave behind. A signal handler may only read plain memory, so
// the paths live in fixed slots that are published with an atomic flag.
struct PendingSlot {
    std::atomic<int> state{0};  // 0 free, 1 being filled, 2 published
    std::array<char, PATH_MAX> path{};
};
std::array<PendingSlot, 64> g_pending;

int publishPending(const QByteArray& path) {
    if (path.size() >= PATH_MAX) return -1;
    for (int i = 0; i < int(g_pending.size()); ++i) {
        int expected = 0;
        if (!g_pending[i].state.compare_exchange_strong(expected, 1)) continue;
        std::memcpy(g_pending[i].path.data(), path.constData(), size_t(path.size()) + 1);
        g_pending[i].state.store(2);
        return i;
    }
    return -1;  // more files at once than slots: they are still removed on every other path
}

void withdrawPending(int slot) {
    if (slot >= 0) g_pending[size_t(slot)].state.store(0);
}

extern "C" void removePendingAndDie(int signal) {
    for (PendingSlot& slot : g_pending)
        if (slot.state.load() == 2) ::unlink(slot.path.data());
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Buffered writes straight to a descriptor. The first failure is kept: a writer that ignores the
// result of write() (QPdfWriter, QTextStream) cannot make a failed file look complete.
class DescriptorDevice : public QIODevice {
public:
    explicit DescriptorDevice(int fd) : fd_(fd) { QIODevice::open(QIODevice::WriteOnly); }

    int error() const { return error_; }

    bool flushBuffer() {
        const char* data = buffer_.constData();
        qsizetype left = buffer_.size();
        while (left > 0 && error_ == 0) {
            const ssize_t n = ::write(fd_, data, size_t(left));
            if (n < 0) {
                if (errno != EINTR) error_ = errno;
                continue;
            }
            data += n;
            left -= n;
        }
        buffer_.clear();
        return error_ == 0;
    }

    bool seek(qint64 pos) override {
        if (!flushBuffer() || ::lseek(fd_, pos, SEEK_SET) < 0) {
            if (error_ == 0) error_ = errno;
            return false;
        }
        return QIODevice::seek(pos);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override {
        if (error_ != 0) return -1;
        buffer_.append(data, len);
        if (buffer_.size() >= kBufferSize && !flushBuffer()) return -1;
        return len;
    }

private:
    static constexpr qsizetype kBufferSize = 256 * 1024;
    int fd_;
    int error_ = 0;
    QByteArray buffer_;
};

mode_t creationMode(const QByteArray& target, AtomicFile::Access access) {
    if (access == AtomicFile::Access::OwnerOnly) return S_IRUSR | S_IWUSR;
    struct stat existing {};
    if (::stat(target.constData(), &existing) == 0) return existing.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

struct AtomicFile::Impl {
    QString target;
    QString temporary;
    QByteArray nativeTarget;
    QByteArray nativeTemporary;
    int fd = -1;
    int pendingSlot = -1;
    std::unique_ptr<DescriptorDevice> device;

    void removeTemporary() {
        device.reset();
        if (fd >= 0) ::close(std::exchange(fd, -1));
        if (!nativeTemporary.isEmpty()) ::unlink(nativeTemporary.constData());
        nativeTemporary.clear();
        withdrawPending(std::exchange(pendingSlot, -1));
    }
};

AtomicFile::AtomicFile(const QString& target, Access access) : impl_(std::make_unique<Impl>()) {
    const QFileInfo info(target);
    impl_->target = info.absoluteFilePath();
    const QString folder = info.absolutePath();
    if (target.isEmpty()) fail(target, QStringLiteral("no file name"));
    if (!QFileInfo(folder).isDir())
        fail(impl_->target, QStringLiteral("the folder %1 does not exist").arg(folder));
    if (info.isDir()) fail(impl_->target, reason(EISDIR));
    impl_->nativeTarget = QFile::encodeName(impl_->target);

    QByteArray pattern =
        QFile::encodeName(folder + QStringLiteral("/.") + info.fileName()) + ".XXXXXX.partial";
    const int fd = ::mkostemps(pattern.data(), int(sizeof(".partial") - 1), O_CLOEXEC);
    if (fd < 0) fail(impl_->target, reason(errno));
    impl_->fd = fd;
    impl_->nativeTemporary = pattern;
    impl_->temporary = QFile::decodeName(pattern);
    impl_->pendingSlot = publishPending(pattern);
    if (::fchmod(fd, creationMode(impl_->nativeTarget, access)) != 0) {
        const int error = errno;
        impl_->removeTemporary();
        fail(impl_->target, reason(error));
    }
    impl_->device = std::make_unique<DescriptorDevice>(fd);
}

AtomicFile::~AtomicFile() {
    impl_->removeTemporary();
}

const QString& AtomicFile::target() const {
    return impl_->target;
}
const QString& AtomicFile::temporaryPath() const {
    return impl_->temporary;
}

QIODevice& AtomicFile::device() {
    if (!impl_->device) throw std::logic_error("the file is already complete or dropped");
    return *impl_->device;
}

void AtomicFile::discard() {
    impl_->removeTemporary();
}

void AtomicFile::commit() {
    Impl& d = *impl_;
    if (!d.device) throw std::logic_error("the file is already complete or dropped");
    int error = d.device->flushBuffer() ? 0 : d.device->error();
    if (error == 0 && ::fsync(d.fd) != 0) error = errno;
    if (error == 0) {
        d.device.reset();
        if (::close(std::exchange(d.fd, -1)) != 0) error = errno;
    }
    if (error == 0 && ::rename(d.nativeTemporary.constData(), d.nativeTarget.constData()) != 0)
        error = errno;
    if (error != 0) {
        d.removeTemporary();
        fail(d.target, reason(error));
    }
    d.nativeTemporary.clear();  // it is the target now
    withdrawPending(std::exchange(d.pendingSlot, -1));
    // The rename itself reaches the disk with the folder's entry.
    const int folder = ::open(QFile::encodeName(QFileInfo(d.target).absolutePath()).constData(),
                              O_RDONLY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

void writeFileAtomically(const QString& target, const QByteArray& data, AtomicFile::Access access) {
    AtomicFile file(target, access);
    file.device().write(data);
    file.commit();
}

bool sameFile(const QString& a, const QString& b) {
    struct stat first {
    }, second{};
    if (::stat(QFile::encodeName(a).constData(), &first) == 0 &&
        ::stat(QFile::encodeName(b).constData(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    auto resolved = [](const QString& path) {
        const QFileInfo info(path);
        const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        return (folder.isEmpty() ? info.absolutePath() : folder) + u'/' + info.fileName();
    };
    return resolved(a) == resolved(b);
}

void removeTemporaryFilesOnSignals() {
    struct sigaction action {};
    action.sa_handler = removePendingAndDie;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace io
