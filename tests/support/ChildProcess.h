#pragma once

// Processes a test runs beside it: a child it forks, checked, and signalled
// or waited for by its own pid alone; where one does not end in time (a
// write that waits for good) the test fails instead of hanging; a step run in
// a child whose system calls may be refused or kill it; another program
// holding a file's lock.

#include <QString>
#include <functional>
#include <initializer_list>
#include <sys/types.h>

class QProcess;

// Forks a child process that runs `body` and ends with the exit code it
// returns (125 when it throws). The child's pid; -1 when the system started
// none, and the test has then failed with the fork's error.
pid_t startChild(const std::function<int()>& body);

// Sends `signal` to `child`, a process the test started: never to a pid of 0
// or less, which would name a whole group or every process; such a pid fails
// the test and is sent nothing.
bool signalChild(pid_t child, int signal);

// The child's next wait status: its end, or a stop where it is traced. A
// child still running after a minute is killed (SIGKILL) and fails the test.
// -1, at once, for a pid that names no child of the test's.
int waitForChild(pid_t child);

// Any of the system calls `calls` the calling process makes from now on gets
// `action` (a SECCOMP_RET_ value, SECCOMP_RET_ERRNO | EIO say) instead of
// running.
bool filterCalls(std::initializer_list<long> calls, unsigned action);

// `step` run in a forked child process, killed (SIGSYS) at any of the system
// calls `fatal`; its wait status, 0 when the step returned true.
int inChild(const std::function<bool()>& step, std::initializer_list<long> fatal = {});

// Starts flock(1) holding the lock of `file` (or folder) while it runs the
// shell command `command`; false when it did not take the lock within a minute.
bool holdLock(QProcess* holder, const QString& file, const QString& command = QStringLiteral("exec cat"));
