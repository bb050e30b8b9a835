/*
 * Tests platform::Unzip and the zip helpers against archives that hostkit::writeZip builds on the
 * fly. Each UnzipTest writes an archive into its own temporary folder, then extracts it into
 * destino/sub through one configured Unzip, then inspects what landed. The cases cover flat
 * against structured extraction, overwrite, unreadable and hostile archives, damaged data, full
 * disks and a failing close. Every failure is expected to give a negative count and leave no file
 * behind. zipEntries and isSafeEntryName are called directly.
 */
#include "platform/unzip.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SmallDisk.h"
#include "tools/hostkit/statement.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <linux/seccomp.h>
#include <sys/syscall.h>

using platform::Unzip;

namespace {

class UnzipTest : public ::testing::Test {
protected:
    // Always writes archivo.zip, so each call replaces the archive made by the previous one.
    QString archive(const QList<QPair<QString, QByteArray>>& entries)
    {
        const QString path = dir.filePath(QStringLiteral("archivo.zip"));
        hostkit::writeZip(path, entries);
        return path;
    }

    // Returns extract()'s count. When error is given, it receives Unzip::error() after the run,
    // for example ENOSPC on a full disk.
    int extract(const QString& path, bool restore, bool overwrite, int* error = nullptr)
    {
        Unzip unzip;
        unzip.setArchiveName(path);
        unzip.setRestoreStructure(restore);
        unzip.setExtractTo(target());
        unzip.setOverwrite(overwrite);
        const int count = unzip.extract();
        if (error)
            *error = unzip.error();
        return count;
    }

    // The target is two levels below the temporary folder, so extraction must create both destino
    // and sub.
    QString target() const { return dir.filePath(QStringLiteral("destino/sub")); }

    QByteArray read(const QString& relative) const
    {
        QFile file(QDir(target()).filePath(relative));
        // A missing file reads as "<missing>" rather than as empty, so an absent file can never
        // match expected empty content.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QStringList extracted() const
    {
        // Sorted by name, so the comparisons with expected lists do not depend on directory order.
        return QDir(target()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir dir;
};

TEST_F(UnzipTest, FlatExtractionWritesEachFileByItsBaseNameIntoTheFolderItMakes)
{
    const QString path = archive({{QStringLiteral("uno/dos/datos.txt"), "contenido"},
                                  {QStringLiteral("carpeta/"), {}},
                                  {QStringLiteral("otro.txt"), QByteArray(200000, 'x')}});
    EXPECT_EQ(extract(path, false, true), 2); // the folder entry does not count
    EXPECT_EQ(extracted(), (QStringList{QStringLiteral("datos.txt"), QStringLiteral("otro.txt")}));
    EXPECT_EQ(read(QStringLiteral("datos.txt")), "contenido");
    EXPECT_EQ(read(QStringLiteral("otro.txt")), QByteArray(200000, 'x'));
}

TEST_F(UnzipTest, RestoringTheStructureKeepsTheEntriesFolders)
{
    const QString path = archive({{QStringLiteral("uno/dos/datos.txt"), "contenido"}});
    EXPECT_EQ(extract(path, true, true), 1);
    EXPECT_EQ(read(QStringLiteral("uno/dos/datos.txt")), "contenido");
}

TEST_F(UnzipTest, OverwriteDecidesWhetherAnExistingFileIsReplaced)
{
    const QString path = archive({{QStringLiteral("datos.txt"), "nuevo"}});
    QDir().mkpath(target());
    QFile old(QDir(target()).filePath(QStringLiteral("datos.txt")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("antiguo contenido mas largo");
    old.close();

    // With overwrite off, the longer old file stays and nothing counts. With overwrite on, the
    // shorter new content replaces the old one entirely, so no tail of the old bytes remains.
    EXPECT_EQ(extract(path, false, false), 0);
    EXPECT_EQ(read(QStringLiteral("datos.txt")), "antiguo contenido mas largo");
    EXPECT_EQ(extract(path, false, true), 1);
    EXPECT_EQ(read(QStringLiteral("datos.txt")), "nuevo");
}

TEST_F(UnzipTest, WhatIsNotAReadableArchiveExtractsNothing)
{
    const QString text = dir.filePath(QStringLiteral("texto.zip"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("esto no es un zip\r\n");
    file.close();

    // Plain text named .zip and a missing path both give a negative count. An empty archive
    // succeeds with zero.
    EXPECT_LT(extract(text, false, true), 0);
    EXPECT_LT(extract(dir.filePath(QStringLiteral("no-existe.zip")), false, true), 0);
    EXPECT_EQ(extract(archive({}), false, true), 0);
    EXPECT_TRUE(extracted().isEmpty());
}

TEST_F(UnzipTest, AnEntryThatWouldLandOutsideTheFolderStopsTheWholeExtraction)
{
    // A parent step, a parent step reached through a folder, an absolute path and a drive-letter
    // path, each placed after a good entry.
    for (const QString& bad : {QStringLiteral("../fuera.txt"), QStringLiteral("a/../../fuera.txt"),
                               QStringLiteral("/tmp/fuera.txt"), QStringLiteral("C:/fuera.txt")}) {
        SCOPED_TRACE(bad.toStdString());
        const QString path = archive({{QStringLiteral("bueno.txt"), "x"}, {bad, "y"}});
        EXPECT_LT(extract(path, false, true), 0);
        EXPECT_LT(extract(path, true, true), 0);
        // bueno.txt comes first in the archive, yet it must not remain after the bad entry stops
        // the extraction.
        EXPECT_TRUE(extracted().isEmpty());
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("destino/fuera.txt"))));
    }
}

TEST_F(UnzipTest, ADamagedEntryLeavesNoHalfWrittenFile)
{
    QByteArray content;
    // A fixed-seed linear congruential sequence, keeping the top byte of each step, gives ten
    // thousand varied bytes. The entry's stored data is therefore long.
    quint32 seed = 12345;
    for (int i = 0; i < 10000; ++i) {
        seed = seed * 1103515245u + 12345u;
        content.append(char(seed >> 24));
    }
    const QString path = archive({{QStringLiteral("datos.txt"), content}});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    const qsizetype data = bytes.indexOf("datos.txt") + 200; // well inside the stored data
    // XOR with 0x5a alters all eight bytes, so the entry's data no longer decodes to what was
    // stored.
    for (qsizetype i = data; i < data + 8; ++i)
        bytes[i] = char(bytes[i] ^ 0x5a);
    file.seek(0);
    file.write(bytes);
    file.close();

    EXPECT_LT(extract(path, false, true), 0);
    // The failed entry leaves no partial datos.txt in the target.
    EXPECT_FALSE(QFile::exists(QDir(target()).filePath(QStringLiteral("datos.txt"))));
}

// The extraction goes onto a disk of 64 KiB: a file too small to leave the
// program's hands before it is closed, or a second file the room left cannot take.
TEST_F(UnzipTest, AFullDiskFailsTheExtractionAndLeavesNoFileOfIt)
{
    // With fill, the disk is exhausted beforehand, so even the nine-byte file fails. Without it,
    // uno.txt fits but the 200000-byte dos.txt outgrows the 64 KiB, and uno.txt must be gone as
    // well.
    const struct {
        const char* caso;
        bool fill;
        QList<QPair<QString, QByteArray>> entries;
    } cases[] = {
        {"a small file, no room left", true, {{QStringLiteral("datos.txt"), "contenido"}}},
        {"a second file larger than the room left", false,
         {{QStringLiteral("uno.txt"), "contenido"}, {QStringLiteral("dos.txt"), QByteArray(200000, 'x')}}},
    };
    QStringList notRun;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caso);
        const QString path = archive(c.entries);
        // The small disk is mounted on destino, the parent of the target, so sub is created on it.
        const SmallDisk disk(dir.filePath(QStringLiteral("destino")));
        // Where no small disk can be mounted, the case is recorded and the test ends skipped
        // rather than passing.
        if (!disk.mounted()) {
            notRun.append(QString::fromLatin1(c.caso));
            continue;
        }
        if (c.fill)
            disk.fillRoom();
        int error = 0;
        // The count must be exactly -1 and the error ENOSPC, with the target left empty.
        EXPECT_EQ(extract(path, false, true, &error), -1);
        EXPECT_EQ(error, ENOSPC);
        EXPECT_EQ(extracted(), QStringList());
    }
    if (!notRun.isEmpty())
        GTEST_SKIP() << noSmallDiskFor(notRun);
}

// The system refuses to close the extracted file, as a share does whose
// write-back fails: all of it was written, yet none of it is kept.
TEST_F(UnzipTest, AFileTheSystemFailsToCloseIsNotExtracted)
{
    const QString path = archive({{QStringLiteral("datos.txt"), "contenido"}});
    // The filter on close is installed inside a child process, so it affects only that process.
    // The lambda is true only if the filter is installed, the extraction returns -1 and the error
    // is EIO.
    const int status = inChild([&] {
        int error = 0;
        return filterCalls({SYS_close}, SECCOMP_RET_ERRNO | EIO) && extract(path, false, true, &error) == -1
            && error == EIO;
    });
    EXPECT_EQ(status, 0);
    // The parent, which has no filter, then sees that no file was kept.
    EXPECT_EQ(extracted(), QStringList());
}

TEST(ZipEntries, ListsNamesAndFolderEntriesInStoredOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.zip"));
    hostkit::writeZip(path, {{QStringLiteral("b.txt"), "1"}, {QStringLiteral("c/"), {}}, {QStringLiteral("c/d.txt"), "2"}});
    QList<platform::ZipEntry> entries;
    // Entries come back in stored order, and folder entries such as "c/" are included with folder
    // set.
    ASSERT_TRUE(platform::zipEntries(path, &entries));
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].name, QStringLiteral("b.txt"));
    EXPECT_FALSE(entries[0].folder);
    EXPECT_EQ(entries[1].name, QStringLiteral("c/"));
    EXPECT_TRUE(entries[1].folder);
    EXPECT_EQ(entries[2].name, QStringLiteral("c/d.txt"));
    // A missing archive returns false and empties the list left over from the call above.
    EXPECT_FALSE(platform::zipEntries(dir.filePath(QStringLiteral("falta.zip")), &entries));
    EXPECT_TRUE(entries.isEmpty());
}

TEST(ZipEntries, SafeNamesAreRelativeWithoutDotParts)
{
    // Relative names pass even with dots inside a part. These fail: an empty name, a dot or
    // dot-dot part with either slash as separator, a leading slash or backslash, and a drive
    // prefix.
    EXPECT_TRUE(platform::isSafeEntryName(QStringLiteral("a.txt")));
    EXPECT_TRUE(platform::isSafeEntryName(QStringLiteral("a/b.txt")));
    EXPECT_TRUE(platform::isSafeEntryName(QStringLiteral("a..b.txt")));
    EXPECT_FALSE(platform::isSafeEntryName(QString()));
    EXPECT_FALSE(platform::isSafeEntryName(QStringLiteral("../a.txt")));
    EXPECT_FALSE(platform::isSafeEntryName(QStringLiteral("a\\..\\..\\b.txt")));
    EXPECT_FALSE(platform::isSafeEntryName(QStringLiteral("./a.txt")));
    EXPECT_FALSE(platform::isSafeEntryName(QStringLiteral("/etc/passwd")));
    EXPECT_FALSE(platform::isSafeEntryName(QStringLiteral("\\a.txt")));
    EXPECT_FALSE(platform::isSafeEntryName(QStringLiteral("C:a.txt")));
}

} // namespace
