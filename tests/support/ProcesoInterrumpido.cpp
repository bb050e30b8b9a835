/*
 * Forks a child with its own database connection whose update hook counts changed rows of one
 * table and raises SIGKILL at the nFilas-th, cutting the write short.
 */
#include "tests/support/ProcesoInterrumpido.h"

#include "formulario/core/ModGen00.h"
#include "platform/database.h"
#include "tests/support/ChildProcess.h"

#include <csignal>
#include <sqlite3.h>

namespace {

const char* tablaVigilada = nullptr;
int filasRestantes = 0;

void CuentaFila(void*, int, const char*, const char* sTabla, sqlite3_int64)
{
    // With nFilas 3 the third matching row kills it; with 0 the count skips past zero and never
    // kills.
    if (qstricmp(sTabla, tablaVigilada) == 0 && --filasRestantes == 0)
        ::raise(SIGKILL);
}

} // namespace

int EjecutaYMuere(const QString& sBase, const char* sTabla, int nFilas, const std::function<void()>& paso)
{
    return waitForChild(startChild([&] {
        (void)oBaseDatos.release(); // the parent's connection is not used across the fork
        oBaseDatos = platform::Database::open(sBase);
        tablaVigilada = sTabla;
        filasRestantes = nFilas;
        sqlite3_update_hook(oBaseDatos->handle(), CuentaFila, nullptr);
        paso();
        return 0;
    }));
}
