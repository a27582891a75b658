// Files appear whole or not at all: a failed write leaves the older file as it was and no
// temporary file behind, and says why.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/io/AtomicFile.h"
#include "support/FileSizeLimit.h"

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : mode_t(-1);
}

// Every name in the folder: a temporary file left behind shows up here.
QStringList entries(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

}  // namespace

class TestAtomicFile : public QObject {
    Q_OBJECT
private slots:
    void replacesTheTargetWhole() {
        QTemporaryDir dir;
        const QString target = dir.filePath("relatorio.csv");
        io::writeFileAtomically(target, "old\n");
        QVERIFY(::chmod(QFile::encodeName(target).constData(), 0640) == 0);
        io::AtomicFile file(target);
        file.device().write("new contents\n");
        QCOMPARE(readAll(target), QByteArray("old\n"));  // nothing shows before commit
        QVERIFY(file.temporaryPath().startsWith(dir.path()));
        file.commit();
        QCOMPARE(readAll(target), QByteArray("new contents\n"));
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
        const bool hadOlder = !name.contains('/') && name != "sub";
        if (hadOlder) io::writeFileAtomically(target, "older file\n");
        const QStringList before = entries(dir);
        try {
            io::AtomicFile file(target);
            {
                std::optional<testing::FileSizeLimit> full;
                if (limit > 0) full.emplace(rlim_t(limit));
                file.device().write(QByteArray(1024 * 1024, 'x'));
                file.commit();
            }
            QFAIL("the write was reported as done");
        } catch (const io::FileWriteError& e) {
            const QString message = QString::fromUtf8(e.what());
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
        QVERIFY(io::sameFile(dir.filePath("new.pdf"), dir.path() + "/./new.pdf"));
        QVERIFY(!io::sameFile(db, dir.filePath("other.db")));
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
        QCOMPARE(WTERMSIG(status), signal);
        QCOMPARE(entries(dir), QStringList{"v4.pdf"});
        QCOMPARE(readAll(target), QByteArray("older file\n"));
    }
};

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
