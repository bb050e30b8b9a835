/*
 * Checks that SingleInstance reports another copy running only while an object or process of the
 * same name holds its lock. The lock lives in XDG_RUNTIME_DIR, or in /tmp when that variable is
 * unset. The fixture points XDG_RUNTIME_DIR at a fresh temporary folder for each test, so a lock
 * file is named <name>-<uid>.lock inside it. Names carry the test process's id so concurrent runs
 * do not share locks. A forked child, joined to the parent by two pipes, shows that the lock is
 * held across processes and freed when the holder dies.
 */
#include "platform/singleinstance.h"

#include "tests/platform/scopedenv.h"
#include "tests/support/ChildProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

class SingleInstances : public ::testing::Test {
protected:
    // Appends the pid and a per-test tag, so pid 4242 and "same" give "vardeno-test-4242-same".
    static QString programName(const char* test)
    {
        return QStringLiteral("vardeno-test-%1-%2").arg(QCoreApplication::applicationPid()).arg(test);
    }

    // dir_ is declared before runtimeDir_, so it is built first and its path already exists when
    // runtimeDir_'s initializer reads it. Members are destroyed in reverse order, so runtimeDir_
    // goes before the folder does.
    QTemporaryDir dir_;
    ScopedEnv runtimeDir_{"XDG_RUNTIME_DIR", dir_.path().toLocal8Bit()};
};

} // namespace

TEST_F(SingleInstances, ASecondCopyFindsTheFirstUntilItEnds)
{
    const QString name = programName("same");
    {
        SingleInstance first(name);
        // The first object finds no holder, and its lock file appears in the runtime folder.
        EXPECT_FALSE(first.anotherIsRunning());
        EXPECT_TRUE(QFile::exists(dir_.filePath(name + "-" + QString::number(getuid()) + ".lock")));
        // A second object in the same process still sees the lock held, so the check does not go
        // by process.
        SingleInstance second(name);
        EXPECT_TRUE(second.anotherIsRunning());
        // A different name maps to a different lock file and so sees nothing running.
        EXPECT_FALSE(SingleInstance(programName("other")).anotherIsRunning());
        EXPECT_TRUE(SingleInstance(name).anotherIsRunning());
    }
    // Once both objects have left scope, a new one finds the lock free again.
    EXPECT_FALSE(SingleInstance(name).anotherIsRunning());
}

TEST_F(SingleInstances, WithoutARuntimeFolderTheLockLiesInTmp)
{
    // With the variable gone, SingleInstance falls back to /tmp.
    qunsetenv("XDG_RUNTIME_DIR");
    const QString name = programName("tmp");
    SingleInstance first(name);
    EXPECT_FALSE(first.anotherIsRunning());
    EXPECT_TRUE(QFile::exists("/tmp/" + name + "-" + QString::number(getuid()) + ".lock"));
    EXPECT_TRUE(SingleInstance(name).anotherIsRunning());
    // /tmp is not the fixture's temporary folder, so this lock file must be removed by hand.
    QFile::remove("/tmp/" + name + "-" + QString::number(getuid()) + ".lock");
}

TEST_F(SingleInstances, AnotherProcessHoldsTheLockUntilItDies)
{
    const QString name = programName("fork");
    // ready carries the child's one-byte verdict to the parent. release is never written, so the
    // child blocks reading it until it is killed.
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = startChild([&] {
        close(ready[0]);
        close(release[1]);
        SingleInstance held(name);
        // 'y' means the child found no other holder and now holds the lock itself.
        const char state = held.anotherIsRunning() ? 'n' : 'y';
        (void)!write(ready[1], &state, 1);
        char ignored;
        (void)!read(release[0], &ignored, 1); // waits until the parent kills it
        return 0;
    });
    // Each side closes the pipe ends it does not use. The parent keeps release[1] open, so the
    // child's read never sees end of file.
    close(ready[1]);
    close(release[0]);
    char state = 0;
    // This blocks until the child has taken the lock, so the check below cannot race the child's
    // start.
    ASSERT_EQ(read(ready[0], &state, 1), 1);
    EXPECT_EQ(state, 'y');
    EXPECT_TRUE(SingleInstance(name).anotherIsRunning());

    // SIGKILL lets no destructor run in the child, so the lock is shown to be freed by the process
    // ending.
    ASSERT_TRUE(signalChild(child, SIGKILL));
    const int status = waitForChild(child);
    EXPECT_TRUE(WIFSIGNALED(status));
    close(ready[0]);
    close(release[1]);
    EXPECT_FALSE(SingleInstance(name).anotherIsRunning());
}

TEST_F(SingleInstances, ALockThatCannotBeTakenLetsNoSecondCopyRun)
{
    // Each case plants something other than a plain writable file at the lock path. Every one of
    // them must make the check report another copy running.
    const QString name = programName("closed");
    const QString lock = dir_.filePath(name + "-" + QString::number(getuid()) + ".lock");
    const QString elsewhere = dir_.filePath(QStringLiteral("elsewhere"));
    const struct {
        const char* caso;
        std::function<bool()> prepare;
    } cases[] = {
        {"a folder", [&] { return QDir().mkdir(lock); }},
        {"a link", [&] { return QFile(elsewhere).open(QIODevice::WriteOnly) && QFile::link(elsewhere, lock); }},
        {"a FIFO", [&] { return ::mkfifo(QFile::encodeName(lock).constData(), 0600) == 0; }},
        {"a file that cannot be opened",
         [&] { return QFile(lock).open(QIODevice::WriteOnly) && QFile::setPermissions(lock, QFileDevice::ReadOwner); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caso);
        ASSERT_TRUE(c.prepare());
        // If the process can still write the read-only file, as the superuser can, the case proves
        // nothing and is passed over.
        if (c.caso == std::string("a file that cannot be opened") && ::access(QFile::encodeName(lock).constData(), W_OK) == 0)
            continue; // the superuser opens it anyway
        EXPECT_TRUE(SingleInstance(name).anotherIsRunning());
        // A folder needs rmdir. A link, a FIFO or a file goes by remove, and removing the link
        // leaves its target in place. This frees the path for the next case.
        QFileInfo(lock).isDir() ? QDir().rmdir(lock) : QFile::remove(lock);
    }
}
