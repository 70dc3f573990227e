#include "regularfile.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// The file check behind the music and picture files the player names: a pipe or a device is
// refused before it is opened, and never waited on.
class TestRegularFile : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    static constexpr qint64 MaxBytes = 16;

    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }
    static QByteArray native(const QString &path) { return QFile::encodeName(path); }

    void write(const char *name, const QByteArray &bytes)
    {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        write("tune.mid", "MThd");
        write("largest.mid", QByteArray(MaxBytes, 'x'));
        write("empty.mid", {});
        write("too large.mid", QByteArray(MaxBytes + 1, 'x'));
        QVERIFY(QFile::link(path("tune.mid"), path("link to tune.mid")));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.mid")));
        QCOMPARE(::mkfifo(native(path("pipe.mid")).constData(), 0600), 0);
        QVERIFY(QFile::link(path("pipe.mid"), path("link to pipe.mid")));
    }

    void readsARegularFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        // clang-format off
        QTest::newRow("file") << path("tune.mid") << QByteArray("MThd");
        QTest::newRow("the largest allowed") << path("largest.mid") << QByteArray(MaxBytes, 'x');
        QTest::newRow("link to a file") << path("link to tune.mid") << QByteArray("MThd");
        // clang-format on
    }
    void readsARegularFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFile file;
        QVERIFY(RegularFile::open(file, name, MaxBytes));
        QCOMPARE(file.readAll(), bytes);
        // The descriptor reads as a plain one, and no program the game starts inherits it.
        QCOMPARE(::fcntl(file.handle(), F_GETFL) & O_NONBLOCK, 0);
        QCOMPARE(::fcntl(file.handle(), F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
    }

    // A pipe with a writer that holds it open never ends: reading it would hang the caller.
    void refusedAtOnce_data()
    {
        QTest::addColumn<QString>("name");
        // clang-format off
        QTest::newRow("no name") << QString();
        QTest::newRow("missing") << path("missing.mid");
        QTest::newRow("empty") << path("empty.mid");
        QTest::newRow("too large") << path("too large.mid");
        QTest::newRow("folder") << path("folder.mid");
        QTest::newRow("pipe with a live writer") << path("pipe.mid");
        QTest::newRow("link to the pipe") << path("link to pipe.mid");
        QTest::newRow("device without end") << QStringLiteral("/dev/zero");
        QTest::newRow("device read as empty") << QStringLiteral("/dev/null");
        // clang-format on
    }
    void refusedAtOnce()
    {
        QFETCH(QString, name);
        // Read and write both: the pipe has a writer without the test waiting for a reader.
        const int writer = ::open(native(path("pipe.mid")).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(writer >= 0);
        QCOMPARE(::write(writer, "MThd", 4), 4);
        QElapsedTimer clock;
        clock.start();
        QFile file;
        const bool opened = RegularFile::open(file, name, MaxBytes);
        const qint64 elapsed = clock.elapsed();
        ::close(writer);
        QVERIFY(!opened);
        QVERIFY(!file.isOpen());
        QVERIFY2(elapsed < 500, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
    }

    // Opening is already acting: on a pipe it lets through a writer waiting for a reader, as on a
    // pseudo-terminal master it allocates a terminal and on a serial line it raises DTR.
    void neverOpensWhatItRefuses()
    {
        std::atomic<pid_t> tid = 0;
        std::atomic<bool> through = false;
        std::thread writer([&] {
            tid = ::gettid();
            const int fd = ::open(native(path("pipe.mid")).constData(), O_WRONLY | O_CLOEXEC);
            through = true;
            if (fd >= 0)
                ::close(fd);
        });
        // Lets the writer go at the end, whatever the checks found.
        const auto release = qScopeGuard([&] {
            const int reader = ::open(native(path("pipe.mid")).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            writer.join();
            ::close(reader);
        });
        // Once the writer waits inside open() (openat, 257 on x86-64; open, 2, elsewhere).
        const QString syscall = QStringLiteral("/proc/self/task/%1/syscall");
        const auto waiting = [&] {
            QFile state(syscall.arg(tid.load()));
            if (tid.load() == 0 || !state.open(QIODevice::ReadOnly))
                return false;
            const QByteArray number = state.readAll().split(' ').value(0);
            return number == "257" || number == "56" || number == "2";
        };
        QTRY_VERIFY_WITH_TIMEOUT(waiting(), 5000);

        QFile file;
        QVERIFY(!RegularFile::open(file, path("pipe.mid"), MaxBytes));
        QTest::qWait(200);
        QVERIFY2(!through.load(), "the pipe was opened");
    }
};

QTEST_GUILESS_MAIN(TestRegularFile)
#include "tst_regularfile.moc"
