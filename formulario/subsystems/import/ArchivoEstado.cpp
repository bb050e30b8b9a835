/*
 * Gets a statement archive's single file ready to be read. PreparaCarpetaTemporal builds on
 * VaciaCarpeta, which creates the folder through CreaCarpeta and then deletes its plain files.
 * ExtraeEstado calls it first, checks the archive's entry list, and only then unzips, turning
 * errno values into an Extraccion through FalloDeEscritura. NombreEsHash and LineasEstado then
 * work on the extracted file and its bytes.
 */
#include "formulario/subsystems/import/ArchivoEstado.h"

#include "formulario/core/TablaArchivos.h"
#include "formulario/subsystems/import/Hash.h"
#include "platform/unzip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SinBarraFinal(const QString& sCarpeta)
{
    // A lone "/" is kept as is, since chopping it would leave an empty path; "a/b/" becomes "a/b".
    return sCarpeta.endsWith(u'/') && sCarpeta.size() > 1 ? sCarpeta.chopped(1) : sCarpeta;
}

// Makes the folder, and any missing one above it; the errno of the mkdir(2)
// that failed, 0 once something lies at the name.
int CreaCarpeta(const QByteArray& sRuta)
{
    // EEXIST is accepted whatever lies at the name; the caller checks later that it is a folder.
    if (::mkdir(sRuta.constData(), 0777) == 0 || errno == EEXIST)
        return 0;
    const int nSlash = sRuta.lastIndexOf('/');
    // A path with no usable parent ("tmp", "/tmp") cannot be built upward, so the errno is
    // returned as it stands.
    if (errno != ENOENT || nSlash <= 0)
        return errno;
    if (const int nErrno = CreaCarpeta(sRuta.left(nSlash)))
        return nErrno;
    // The parents exist now, so mkdir is tried a second time.
    return ::mkdir(sRuta.constData(), 0777) == 0 || errno == EEXIST ? 0 : errno;
}

// The errno of why the folder could not be made ready, 0 when it is.
int VaciaCarpeta(const QString& sCarpeta)
{
    const QFileInfo carpeta(sCarpeta);
    // Checked before anything is created, so a link at the name is never followed into.
    if (carpeta.isSymLink())
        return ELOOP;
    if (const int nErrno = CreaCarpeta(QFile::encodeName(sCarpeta)))
        return nErrno;
    // Needed because CreaCarpeta also reports success when a plain file holds the name.
    if (!QFileInfo(sCarpeta).isDir())
        return ENOTDIR;
    const QFileInfoList archivos = QDir(sCarpeta).entryInfoList(QDir::Files | QDir::Hidden | QDir::System
                                                                | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QFileInfo& archivo : archivos) {
        const QByteArray sRuta = QFile::encodeName(archivo.filePath());
        if (!archivo.isSymLink() && archivo.isFile() && ::unlink(sRuta.constData()) != 0)
            return errno;
    }
    return 0;
}

// A write the system refused with `nErrno`: for want of room, or for any other cause.
Extraccion FalloDeEscritura(int nErrno)
{
    return ErrorDeEscritura(nErrno) == errorArchivo::DiscoLleno ? Extraccion::DiscoLleno : Extraccion::Error;
}

} // namespace

bool PreparaCarpetaTemporal(const QString& sCarpeta, int* nErrno)
{
    const int nFallo = VaciaCarpeta(SinBarraFinal(sCarpeta));
    if (nErrno)
        *nErrno = nFallo;
    return nFallo == 0;
}

Extraccion ExtraeEstado(const QString& sArchivoZip, const QString& sCarpeta)
{
    int nErrno = 0;
    if (!PreparaCarpetaTemporal(sCarpeta, &nErrno))
        return FalloDeEscritura(nErrno);

    QList<platform::ZipEntry> entradas;
    if (!platform::zipEntries(sArchivoZip, &entradas) || entradas.isEmpty())
        return Extraccion::Error;
    const platform::ZipEntry& entrada = entradas.first();
    // Only the first entry is examined; any second entry makes the archive NoValido outright.
    if (entradas.size() > 1 || entrada.folder || !platform::isSafeEntryName(entrada.name)
        || entrada.size > kLargoMaximoEstado)
        return Extraccion::NoValido;
    // A link or folder left under the entry's name is not written through.
    const QFileInfo destino(QDir(sCarpeta).filePath(QFileInfo(entrada.name).fileName()));
    // Checked before extracting, since setOverwrite(true) would otherwise write over whatever is
    // already there.
    if (destino.exists() || destino.isSymLink())
        return Extraccion::Error;

    platform::Unzip unzip;
    unzip.setArchiveName(sArchivoZip);
    unzip.setRestoreStructure(false);
    unzip.setExtractTo(sCarpeta);
    unzip.setOverwrite(true);
    unzip.setMaxFileSize(kLargoMaximoEstado);
    if (unzip.extract() > 0)
        return Extraccion::Ok;
    return FalloDeEscritura(unzip.error());
}

QString PrimerArchivo(const QString& sCarpeta)
{
    return QDir(sCarpeta).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name).value(0);
}

bool NombreEsHash(const QString& sRuta)
{
    const QString sNombre = QFileInfo(sRuta).fileName();
    if (sNombre.size() < 4)
        return false;
    const QString sHash = CalculaHashArchivo(sRuta);
    // The last four characters are dropped: "x.txt" leaves "x", which must equal a non-empty
    // digest.
    return !sHash.isEmpty() && sNombre.left(sNombre.size() - 4) == sHash;
}

std::optional<QList<QByteArray>> LineasEstado(const QByteArray& contenido)
{
    if (contenido.size() > kLargoMaximoEstado)
        return std::nullopt;
    QList<QByteArray> lineas;
    const char* inicio = contenido.constData();
    const char* const fin = inicio + contenido.size();
    while (inicio < fin) {
        const char* final = inicio;
        while (final < fin && *final != '\r' && *final != '\n')
            ++final;
        // The length is checked before the line is copied, so an overlong line is never allocated.
        if (final - inicio > kLargoMaximoLinea)
            return std::nullopt;
        lineas.append(QByteArray(inicio, final - inicio));
        // CR LF counts as a single end, while a lone CR or LF ends a line on its own. "a\r\nb"
        // gives ["a","b"], "a\n\nb" gives ["a","","b"], and "a\n" gives just ["a"].
        if (final < fin && *final == '\r' && final + 1 < fin && final[1] == '\n')
            ++final;
        inicio = final + 1;
    }
    return lineas;
}
