#include "tests/support/ChildProcess.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kTimeoutMs = 60000;
constexpr unsigned long kPollUs = 10000;

// A pid the test may signal or wait for: never 0 or less.
bool isChild(pid_t child)
{
    if (child > 0)
        return true;
    ADD_FAILURE() << "no child process (pid " << child << ") to signal or wait for";
    return false;
}

} // namespace

pid_t startChild(const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        // Whatever the body does, the child never goes back into the test runner.
        try {
            ::_exit(body());
        } catch (...) {
            ::_exit(125);
        }
    }
    if (child < 0) {
        const int error = errno;
        ADD_FAILURE() << "fork: " << std::strerror(error);
    }
    return child;
}

bool signalChild(pid_t child, int signal)
{
    return isChild(child) && ::kill(child, signal) == 0;
}

int waitForChild(pid_t child)
{
    if (!isChild(child))
        return -1;
    const QDeadlineTimer deadline(kTimeoutMs);
    int status = -1;
    // Looked at again soon at first, as a traced child stops within
    // microseconds, then every 10 ms.
    for (unsigned long pause = 0; ::waitpid(child, &status, WNOHANG) == 0; pause = std::min(2 * pause + 50, kPollUs)) {
        if (deadline.hasExpired()) {
            ADD_FAILURE() << "process " << child << " did not end within a minute";
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            break;
        }
        QThread::usleep(pause);
    }
    return status;
}

bool filterCalls(std::initializer_list<long> calls, unsigned action)
{
    std::vector<sock_filter> filter = {BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
    for (const long call : calls) {
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __u32(call), 0, 1));
        filter.push_back(BPF_STMT(BPF_RET | BPF_K, action));
    }
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog program {static_cast<unsigned short>(filter.size()), filter.data()};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

int inChild(const std::function<bool()>& step, std::initializer_list<long> fatal)
{
    return waitForChild(startChild([&] { return filterCalls(fatal, SECCOMP_RET_KILL_PROCESS) && step() ? 0 : 1; }));
}

bool holdLock(QProcess* holder, const QString& file, const QString& command)
{
    // flock(1) holds the lock itself, not its command, and lets it go when killed with the process.
    holder->start(QStringLiteral("flock"), {QStringLiteral("--close"), file, QStringLiteral("--command"),
                                            QStringLiteral("echo; ") + command});
    return holder->waitForReadyRead(kTimeoutMs);
}
