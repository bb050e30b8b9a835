/*
 * Decides once, during static initialization, whether a forked child can switch to uid and gid
 * 65534; later children switch only when that probe succeeded. asOtherUser forks, switches, runs
 * the step and reads success from the exit status, while openToEveryone widens permissions so the
 * switched child can work in the tree.
 */
#include "tests/support/OtherUser.h"

#include "tests/support/ChildProcess.h"

#include <QDirIterator>
#include <QFile>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;

bool becomesNobody()
{
    // Groups go first and the uid last, since after setuid the process can no longer change its
    // groups or gid.
    return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

// Tried in a child before any test forks its own: the children that become
// the other user only read the answer.
const bool otherUser = inChild(becomesNobody) == 0;

} // namespace

bool hasOtherUser()
{
    return otherUser;
}

void becomeOtherUser()
{
    if (otherUser && !becomesNobody())
        ::_exit(127);
}

bool asOtherUser(const std::function<bool()>& step)
{
    const int status = waitForChild(startChild([&] {
        becomeOtherUser();
        return step() ? 0 : 1;
    }));
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void openToEveryone(const QString& folder)
{
    ::chmod(QFile::encodeName(folder).constData(), 0777);
    QDirIterator entries(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry = entries.nextFileInfo();
        // chmod follows symlinks, so changing one would alter its target, possibly outside the
        // folder.
        if (!entry.isSymLink())
            ::chmod(QFile::encodeName(entry.filePath()).constData(), entry.isDir() ? 0777 : 0666);
    }
}
