// Files appear whole or not at all: a failed write leaves the older file as it was and no
// temporary file behind, and says why.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstring>
#include <functional>
#include <future>
#include <optional>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "platform/io/AtomicFile.h"
#include "support/FifoReader.h"
#include "support/FileSizeLimit.h"

namespace {

// Returns "<missing>" when the file cannot be opened, so a failed comparison shows that instead of
// an empty array.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

mode_t modeOf(const QString& path) {
    struct stat st {};
    // Only the permission bits are kept. When stat fails the result is mode_t(-1), which no real
    // mode masked with 0777 can equal.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : mode_t(-1);
}

// Every name in the folder: a temporary file left behind shows up here.
QStringList entries(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The type bits of what a path names, links followed; 0 when there is nothing.
mode_t typeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

// Everything a descriptor gives until its end.
QByteArray drain(int fd) {
    QByteArray all;
    char buffer[65536];
    // Reads until read returns 0, which happens only once every write end is closed. It retries on
    // EINTR and stops on any other error, keeping what already arrived.
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        all.append(buffer, n);
    }
    return all;
}

}  // namespace

// Each test writes through io::AtomicFile or io::writeFileAtomically into a QTemporaryDir, then
// checks the target's contents, mode and type, and checks that no other file was left in the
// folder or in the spool folder.
class TestAtomicFile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // A stream's data waits in the temporary folder: one of our own, so none is left behind.
        QVERIFY(spool_.isValid());
        // Set before any test runs, so any data io spools under TMPDIR lands in spool_, which
        // outputTargets checks is empty.
        qputenv("TMPDIR", QFile::encodeName(spool_.path()));
    }

    void replacesTheTargetWhole() {
        QTemporaryDir dir;
        const QString target = dir.filePath("relatorio.csv");
        io::writeFileAtomically(target, "old\n");
        // The mode is changed after the first write, so the check after commit shows that the
        // replacement takes over the older file's mode (0640) rather than a default one.
        QVERIFY(::chmod(QFile::encodeName(target).constData(), 0640) == 0);
        io::AtomicFile file(target);
        file.device().write("new contents\n");
        QCOMPARE(readAll(target), QByteArray("old\n"));  // nothing shows before commit
        // The temporary file sits in the target's own folder, so commit can rename it within one
        // filesystem.
        QVERIFY(file.temporaryPath().startsWith(dir.path()));
        file.commit();
        QCOMPARE(readAll(target), QByteArray("new contents\n"));
        // Only the target is left: the temporary file was renamed into place, not copied and kept.
        QCOMPARE(entries(dir), QStringList{"relatorio.csv"});
        // the replaced file keeps the permissions it had
        QCOMPARE(modeOf(target), mode_t(0640));
    }

    void ownerOnlyFilesAreCreatedOwnerOnly() {
        QTemporaryDir dir;
        const QString target = dir.filePath("erp.db");
        io::writeFileAtomically(target, "x", io::AtomicFile::Access::OwnerOnly);
        QCOMPARE(modeOf(target), mode_t(0600));
    }

    void failuresLeaveTheOlderFileWhole_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("reason");
        // A limit of 64 KiB on file size, far below the 1 MiB written; a limit of 0 means the row
        // installs no limit.
        QTest::newRow("write beyond what the disk takes")
            << "relatorio.pdf" << 64 * 1024 << "larger than this system allows";
        QTest::newRow("missing folder") << "no/such/folder/relatorio.pdf" << 0 << "does not exist";
        QTest::newRow("target is a folder") << "sub" << 0 << "it is a folder";
    }

    void failuresLeaveTheOlderFileWhole() {
        QFETCH(QString, name);
        QFETCH(int, limit);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("sub"));
        const QString target = dir.filePath(name);
        // Only a plain name that is not the folder "sub" has an older file to protect; the other
        // rows check just the error and the folder listing.
        const bool hadOlder = !name.contains('/') && name != "sub";
        if (hadOlder) io::writeFileAtomically(target, "older file\n");
        const QStringList before = entries(dir);
        try {
            io::AtomicFile file(target);
            {
                // Scoped so the size limit is lifted again before the checks below create or read
                // files.
                std::optional<testing::FileSizeLimit> full;
                if (limit > 0) full.emplace(rlim_t(limit));
                file.device().write(QByteArray(1024 * 1024, 'x'));
                file.commit();
            }
            QFAIL("the write was reported as done");
        } catch (const io::FileWriteError& e) {
            const QString message = QString::fromUtf8(e.what());
            // The message must carry the full target path as well as the reason.
            QVERIFY2(message.contains(QDir(dir.path()).filePath(name)) && message.contains(reason),
                     e.what());
        }
        if (hadOlder) QCOMPARE(readAll(target), QByteArray("older file\n"));
        QCOMPARE(entries(dir), before);
    }

    void droppedWithoutCommitLeavesNothing() {
        QTemporaryDir dir;
        {
            io::AtomicFile file(dir.filePath("a.csv"));
            file.device().write("half");
        }
        QVERIFY(entries(dir).isEmpty());
    }

    void twoWritersOfOneTargetNeverShareTheirFile() {
        QTemporaryDir dir;
        const QString target = dir.filePath("v4.pdf");
        io::AtomicFile first(target);
        io::AtomicFile second(target);
        // The second writer commits 200000 'b' first, then the first writer commits 300000 'a':
        // the last commit wins whole, with no bytes of the other mixed in.
        QVERIFY(first.temporaryPath() != second.temporaryPath());
        first.device().write(QByteArray(300000, 'a'));
        second.device().write(QByteArray(200000, 'b'));
        second.commit();
        first.commit();
        QCOMPARE(readAll(target), QByteArray(300000, 'a'));
        QCOMPARE(entries(dir), QStringList{"v4.pdf"});
    }

    void sameFileSeesThroughNamesAndLinks() {
        QTemporaryDir dir;
        const QString db = dir.filePath("erp.db");
        io::writeFileAtomically(db, "x");
        QVERIFY(QFile::link(db, dir.filePath("link.db")));
        QVERIFY(::link(QFile::encodeName(db).constData(),
                       QFile::encodeName(dir.filePath("hard.db")).constData()) == 0);
        QVERIFY(io::sameFile(db, dir.filePath("link.db")));
        QVERIFY(io::sameFile(db, dir.filePath("hard.db")));
        QVERIFY(io::sameFile(db, dir.path() + "/./sub/../erp.db"));
        // Neither path exists yet, so these are matched as names once "." is removed.
        QVERIFY(io::sameFile(dir.filePath("new.pdf"), dir.path() + "/./new.pdf"));
        QVERIFY(!io::sameFile(db, dir.filePath("other.db")));
        // A link to a file not written yet leads to that file: two outputs must not meet there.
        QVERIFY(QFile::link(dir.filePath("real.csv"), dir.filePath("dangling.pdf")));
        // The dangling link resolves to the file it would create, so two outputs aimed at both
        // names are seen as one.
        QVERIFY(io::sameFile(dir.filePath("dangling.pdf"), dir.filePath("real.csv")));
        QVERIFY(!io::sameFile(dir.filePath("dangling.pdf"), dir.filePath("other.csv")));
    }

    void aSignalRemovesTheTemporaryFile_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
    }

    void aSignalRemovesTheTemporaryFile() {
        QFETCH(int, signal);
        QTemporaryDir dir;
        const QString target = dir.filePath("v4.pdf");
        io::writeFileAtomically(target, "older file\n");
        // The child installs the signal handling, writes 500000 bytes to a temporary file, and
        // raises the signal. _exit(0) runs only if the signal did not end it, and the WIFSIGNALED
        // check would then fail.
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {  // half-way through a write when the signal comes
            io::removeTemporaryFilesOnSignals();
            io::AtomicFile file(target);
            file.device().write(QByteArray(500000, 'x'));
            ::raise(signal);
            ::_exit(0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status));
        // The same signal must end the child: the handler removes the temporary file and still
        // lets the signal's usual action take place.
        QCOMPARE(WTERMSIG(status), signal);
        QCOMPARE(entries(dir), QStringList{"v4.pdf"});
        QCOMPARE(readAll(target), QByteArray("older file\n"));
    }

    // What a target names decides where the data goes: a link is written through and stays, a
    // FIFO, a device or a descriptor gets the data as a stream and is never replaced by a file,
    // what cannot be written is refused. The spool folder is empty afterwards in every case.
    void outputTargets_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("failure");  // empty: the data arrives whole
        QTest::newRow("symbolic link") << "link"
                                       << "";
        QTest::newRow("link to a link") << "chain"
                                        << "";
        QTest::newRow("link to no file yet") << "dangling"
                                             << "";
        QTest::newRow("FIFO with a reader") << "fifo"
                                            << "";
        QTest::newRow("descriptor (/dev/fd/N)") << "descriptor"
                                                << "";
        QTest::newRow("character device in a folder") << "device"
                                                      << "";
        QTest::newRow("/dev/full") << "full"
                                   << "cannot write /dev/full: the disk is full";
        QTest::newRow("socket") << "socket"
                                << "it is a socket";
        // The signal's default action would end the process (in the host, the whole ERP).
        QTest::newRow("a pipe whose reader went away") << "reader gone"
                                                       << "the reader of the stream went away";
    }

    void outputTargets() {
        QFETCH(QString, kind);
        QFETCH(QString, failure);
        QTemporaryDir dir;
        // More than a pipe holds means the writer blocks until someone reads, so every stream row
        // needs a reader running at the same time.
        const QByteArray data = QByteArray(300000, 'x') + "end\n";  // more than a pipe holds
        const QString real = dir.filePath("real.csv");
        QString target = dir.filePath("target.csv");
        std::function<QByteArray()> arrived;  // what reached the destination, where it is kept
        std::function<bool()> stays = [] { return true; };  // the target is what it was
        std::optional<testing::FifoReader> fifo;
        std::future<QByteArray> reader;
        int pipeEnds[2] = {-1, -1};
        // Closes the write end before the read end, so a reader still blocked in drain sees the
        // end of the stream.
        struct ClosePipe {  // a failed row must not leave the pipe's reader waiting
            int* ends;
            ~ClosePipe() {
                for (int i : {1, 0})
                    if (ends[i] >= 0) ::close(ends[i]);
            }
        } closePipe{pipeEnds};
        if (kind == "link" || kind == "chain" || kind == "dangling") {
            if (kind != "dangling") io::writeFileAtomically(real, "older\n");
            QVERIFY(QFile::link(real, dir.filePath("first.csv")));
            // For "chain" the target leads to first.csv, which leads to real.csv; otherwise it
            // leads to real.csv directly.
            QVERIFY(QFile::link(kind == "chain" ? dir.filePath("first.csv") : real, target));
            arrived = [&] { return readAll(real); };
            // The target must still be a link, and the data must have landed in a regular file
            // behind it; for "dangling" that file is created by the write.
            stays = [&] { return QFileInfo(target).isSymLink() && typeOf(real) == S_IFREG; };
        } else if (kind == "fifo") {
            QVERIFY(::mkfifo(QFile::encodeName(target).constData(), 0600) == 0);
            fifo.emplace(target);
            arrived = [&] { return fifo->get(); };
            stays = [&] { return typeOf(target) == S_IFIFO; };
        } else if (kind == "descriptor") {
            QVERIFY(::pipe(pipeEnds) == 0);
            target = QStringLiteral("/dev/fd/%1").arg(pipeEnds[1]);
            // Runs drain on another thread, so the 300000 bytes can pass through the pipe while
            // the write is still going on.
            reader = std::async(std::launch::async, [&pipeEnds] { return drain(pipeEnds[0]); });
            arrived = [&] {
                // Not the writer's to close: the end of the stream is ours.
                ::close(std::exchange(pipeEnds[1], -1));
                return reader.get();
            };
        } else if (kind == "device") {
            // A node for the null device (1, 3) of our own, so it may be replaced by mistake.
            if (::mknod(QFile::encodeName(target).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                QSKIP("mknod is not permitted here (not root)");
            // The null device keeps nothing, so this row leaves arrived empty and only checks that
            // the node is still a character device.
            stays = [&] { return typeOf(target) == S_IFCHR; };
        } else if (kind == "reader gone") {
            QVERIFY(::pipe(pipeEnds) == 0);
            ::close(std::exchange(pipeEnds[0], -1));
            target = QStringLiteral("/dev/fd/%1").arg(pipeEnds[1]);
            // The default action is restored so the row proves the writer handles SIGPIPE itself:
            // the process must survive and report the error.
            std::signal(SIGPIPE, SIG_DFL);
        } else if (kind == "full") {
            target = QStringLiteral("/dev/full");
            stays = [&] { return typeOf(target) == S_IFCHR; };
        } else if (kind == "socket") {
            const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const QByteArray native = QFile::encodeName(target);
            // Copies the terminating zero as well, since native.size() does not count it.
            std::memcpy(address.sun_path, native.constData(), size_t(native.size()) + 1);
            QVERIFY(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
            ::close(listening);
            stays = [&] { return typeOf(target) == S_IFSOCK; };
        }
        try {
            io::writeFileAtomically(target, data);
            QVERIFY2(failure.isEmpty(), "the write was reported as done");
            // Rows without a readable destination leave arrived empty and check only the error,
            // type and leftovers.
            if (arrived) QCOMPARE(arrived(), data);
        } catch (const io::FileWriteError& e) {
            QVERIFY2(!failure.isEmpty() && QString::fromUtf8(e.what()).contains(failure), e.what());
        }
        QVERIFY(stays());
        QCOMPARE(entries(spool_), QStringList());
        // Any leftover whose name contains ".partial" counts as a temporary file left in the
        // target's folder.
        const QStringList left = entries(dir).filter(".partial");
        QCOMPARE(left, QStringList());
    }

    void aTargetIsReplacedOnlyWhenAllAreComplete() {
        QTemporaryDir dir;
        const QString first = dir.filePath("a.pdf"), second = dir.filePath("b.csv");
        io::writeFileAtomically(first, "older a");
        io::writeFileAtomically(second, "older b");
        {
            io::AtomicFile a(first), b(second);
            a.device().write("new a");
            {
                // "new a" (5 bytes) fits under 8 bytes and "new b, too long" (15 bytes) does not,
                // so one file is complete and the other is not when commitTogether runs.
                testing::FileSizeLimit full(8);  // the first file fits, the second does not
                b.device().write("new b, too long");
                QVERIFY_THROWS_EXCEPTION(io::FileWriteError, io::commitTogether({&a, &b}));
            }
        }
        QCOMPARE(readAll(first), QByteArray("older a"));
        QCOMPARE(readAll(second), QByteArray("older b"));
        // Neither target was replaced and no temporary file is left, even though a's data was
        // complete.
        QCOMPARE(entries(dir), (QStringList{"a.pdf", "b.csv"}));
        io::AtomicFile a(first), b(second);
        a.device().write("new a");
        b.device().write("new b");
        io::commitTogether({&a, &b});
        QCOMPARE(readAll(first), QByteArray("new a"));
        QCOMPARE(readAll(second), QByteArray("new b"));
    }

private:
    QTemporaryDir spool_;
};

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
