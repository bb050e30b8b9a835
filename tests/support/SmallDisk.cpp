#include "tests/support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// Runs the command to its end, within a minute; true when it succeeded.
bool runs(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (process.waitForFinished(60000))
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    process.kill();
    process.waitForFinished();
    return false;
}

} // namespace

std::string noSmallDiskFor(const QStringList& notRun)
{
    return std::string(kNoSmallDisk) + "; not run: \"" + notRun.join(QStringLiteral("\", \"")).toStdString() + '"';
}

SmallDisk::SmallDisk(const QString& folder, int kibibytes, Kind kind)
    : folder_(QFile::encodeName(folder))
{
    const QByteArray options = "size=" + QByteArray::number(kibibytes) + "k,nr_inodes=16";
    mounted_ = QDir().mkpath(folder)
        && (kind == Kind::Ext2 ? mountExt2(kibibytes)
                               : ::mount("tmpfs", folder_.constData(), "tmpfs", 0, options.constData()) == 0);
}

// No block is kept for root: the disk is full for him as for any user.
bool SmallDisk::mountExt2(int kibibytes)
{
    const QString image = image_.filePath(QStringLiteral("disco.img"));
    return runs(QStringLiteral("mkfs.ext2"), {"-q", "-F", "-m", "0", image, QString::number(kibibytes) + "k"})
        && runs(QStringLiteral("mount"), {"-o", "loop", image, QFile::decodeName(folder_)});
}

SmallDisk::~SmallDisk()
{
    if (mounted_)
        ::umount2(folder_.constData(), MNT_DETACH);
}

void SmallDisk::fillRoom() const
{
    // A write the disk has no room for takes nothing of it: ever smaller
    // writes take the blocks a larger one left, a block smaller than a page
    // (ext2's 1 KiB) among them. A file that has no block left to map its
    // next ones (ext2's indirect blocks) leaves the rest to another file,
    // whose first blocks need none; the disk is full once a file takes nothing.
    for (int i = 0;; ++i) {
        const QByteArray name = folder_ + "/lleno" + QByteArray::number(i);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
        bool took = false;
        for (qsizetype size = 4096; size > 0; size /= 2) {
            const QByteArray block(size, 'x');
            while (::write(fd, block.constData(), size_t(size)) > 0)
                took = true;
        }
        ::close(fd);
        if (!took) {
            ::unlink(name.constData());
            return;
        }
    }
}

void SmallDisk::fillInodes() const
{
    for (int i = 0;; ++i) {
        const int fd = ::open((folder_ + "/vacio" + QByteArray::number(i)).constData(),
                              O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
        ::close(fd);
    }
}
