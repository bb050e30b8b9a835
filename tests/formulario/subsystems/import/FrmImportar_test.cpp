/*
 * Tests the dialog that imports a zipped debt statement: it lists the chosen declarant's archive,
 * unzips one file into a per-declarant temporary folder, checks it, and loads debt rows, a header,
 * a box row and a guarantee row inside one transaction. ImportTest drives the form as a user
 * would. elige picks the declarant and entity and lists the archives, the escribe helpers put
 * archives in the download folder, and importa presses Aceptar, answering a scripted list of
 * message boxes. volcado snapshots all four tables, so failure cases can prove nothing changed.
 * The form also leaves globals such as nModo, sPeriodo and sSysPath, which the tests set or read
 * back.
 */
#include "formulario/core/Fileproc.h"
#include "formulario/core/ModGen00.h"
#include "formulario/subsystems/import/FileBrowser.h"
#include "formulario/subsystems/import/ArchivoEstado.h"
#include "formulario/subsystems/import/CargaDeudas.h"
#include "formulario/subsystems/import/FrmImportar.h"
#include "formulario/core/ControlValor.h"
#include "platform/database.h"
#include "platform/databasetesting.h"
#include "platform/textfile.h"
#include "tests/support/HostTest.h"
#include "tests/support/ProcesoInterrumpido.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TintaCaja.h"
#include "tools/hostkit/statement.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <csignal>
#include <sys/wait.h>

using namespace platform::mb;
using hostkit::Statement;
using hostkit::StatementDebt;

namespace {

// Title of the import's own message boxes; the bad-input loop expects it on every box except the
// technical one.
const QString kTitulo = QStringLiteral("Importar información de Estado de Adeudos");
const QString kExito = QStringLiteral("La importación ha terminado satisfactoriamente");
const QString kNoValido = QStringLiteral("El archivo a importar no es válido");
const QString kDescomprimir = QStringLiteral("Ha ocurrido un error al descomprimir. Reintente la operación!!!.");
// Shown after kTecnico, or after kYaExiste when the check inside the transaction fails, once the
// load has been rolled back.
const QString kProblemasCarga =
    QStringLiteral("Se han encontrado problemas al momento de cargar la información a las tablas. "
                   "Reintente de nuevo la operación");
// Shown first when a write fails; its box title carries the error number as "Error tecnico : n",
// which the bad-input loop checks.
const QString kTecnico =
    QStringLiteral("Se han presentado problemas técnicos al momento de importar su información. Favor de "
                   "comunicarse con ALCOR informando lo sucedido e indicando el número de error técnico.");
// Refusal for a file whose records are dated before today; a record dated tomorrow is accepted.
const QString kNoEsDeHoy = QStringLiteral(
    "El archivo personalizado no es de hoy día, por favor descargue y procese nuevamente el archivo");
// Refusal when CAB already holds a declaration for this declarant and entity; it is given before
// any unzipping.
const QString kYaExiste = QStringLiteral(
    "Ya existe una declaración para el RUC seleccionado. Elimine la declaración e importe el archivo nuevamente.");

// The four tables the import writes, read by volcado and emptied between runs; volcado sorts its
// rows, so their order here does not matter.
const QStringList kTablas = {QStringLiteral("F0913DEUDAS"), QStringLiteral("CAB"), QStringLiteral("DET"),
                             QStringLiteral("F0913GARANTIA")};

// Fixture that owns the form, the download folder and the chosen declarant; HostTest supplies the
// database, the paths and the scripted message boxes.
class ImportTest : public HostTest {
public:
    // The base class builds the database and paths first, and the form is created only after the
    // download folder exists and the program folder points at the test root.
    void SetUp() override
    {
        HostTest::SetUp();
        // An ASSERT failure in the base SetUp only leaves that function, so this check stops the
        // fixture from going on with a broken host.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(db().tableExists(QStringLiteral("F0913DEUDAS"))) << "the form's tables are not installed";
        descargas = paths().root + QStringLiteral("/descargas/");
        QDir().mkpath(descargas);
        FijaCarpetaPrograma(paths().root);
        // The first sample declarant; several tests rely on its fixed document number, for example
        // the worked control values.
        ruc = hostkit::sampleDeclarants().first().docId;
        form = std::make_unique<FrmImportar>();
        form->Form_Load();
    }

    void TearDown() override
    {
        // The form is destroyed before the program folder is cleared and the host torn down, so it
        // closes while its folder and database still exist.
        form.reset();
        FijaCarpetaPrograma(QString());
        HostTest::TearDown();
    }

    // Chooses the declarant and the entity, shows the download folder and
    // picks the first archive listed.
    void elige(const QString& sRuc, int nEntidadElegida)
    {
        // Clearing the choice first means a ruc that is not listed leaves no declarant chosen; the
        // loop keeps the last item starting with sRuc.
        form->CmbRuc->setCurrentIndex(-1);
        for (int i = 0; i < form->CmbRuc->count(); ++i) {
            if (form->CmbRuc->itemText(i).startsWith(sRuc))
                form->CmbRuc->setCurrentIndex(i);
        }
        // findText gives -1 when no entity starts with that number, which clears the entity
        // instead of keeping the previous one.
        form->CmbEntidad->setCurrentIndex(
            form->CmbEntidad->findText(QString::number(nEntidadElegida), Qt::MatchStartsWith));
        // The handlers run directly in the user's order: the declarant click fills the name, then
        // the folder change lists only the archive of this declarant and entity. Row 0 is picked;
        // on an empty list nothing is selected.
        form->CmbRuc_Click();
        form->DirList->setPath(descargas);
        form->DirList_Change();
        form->flListaFiles->setCurrentRow(0);
    }

    // Returns the path of the archive, named so the listing in elige finds it for the statement's
    // declarant and entity.
    QString escribe(const Statement& estado) { return hostkit::writeStatementArchive(descargas, estado); }

    // An archive of this declarant and entity holding these entries.
    void escribeZip(const QList<QPair<QString, QByteArray>>& entradas, int nEntidadElegida = 1)
    {
        // Named after the fixture's declarant and the given entity, so elige(ruc, n) lists it
        // whatever the entries hold.
        hostkit::writeZip(descargas + hostkit::statementArchiveName(ruc, nEntidadElegida), entradas);
    }

    // An archive holding one statement file of this content, named by its digest.
    void escribeContenido(const QByteArray& contenido)
    {
        // The import refuses a file whose name does not match its content's digest, so bad-content
        // cases still pass the name check and fail later.
        escribeZip({{hostkit::statementFileName(contenido), contenido}});
    }

    // Holds nDeudas debts followed by one summary record; estado(2) gives three F0913DEUDAS rows,
    // with debts[2] as the summary.
    Statement estado(int nDeudas, int nEntidadElegida = 1)
    {
        return hostkit::sampleStatement(ruc, nEntidadElegida, nDeudas);
    }

    // Runs the import expecting these boxes, in order, each answered OK.
    // The next box is answered once another program has written to the
    // database: no box waits on the user while the import holds the write lock.
    void respondeSinBloqueo(int nBoton = Ok, const std::function<void()>& antes = {})
    {
        // Each call queues one answer, consumed by the next box shown; `antes` runs first, for
        // example to release another connection's lock.
        script.answer([this, nBoton, antes](const platform::ShownMessage& m) {
            if (antes)
                antes();
            // With no busy timeout the open or the transaction fails at once if the import still
            // holds the write lock, and EXPECT_NO_THROW reports it instead of waiting.
            platform::OpenOptions opciones;
            opciones.busyTimeoutMs = 0;
            EXPECT_NO_THROW({
                const auto otro = platform::Database::open(paths().dbFile, opciones);
                otro->beginTrans();
                otro->commitTrans();
            }) << "the write lock is held while \"" << m.text.toStdString() << "\" waits";
            // The value returned is the button the box reports as pressed.
            return nBoton;
        });
    }

    // One OK answer is queued per expected box and the record of shown boxes is cleared, so the
    // comparison sees only this press of Aceptar, in order.
    void importa(const QStringList& mensajes)
    {
        for (int i = 0; i < mensajes.size(); ++i)
            respondeSinBloqueo();
        script.clear();
        form->CmdGrabar_Click();
        QStringList vistos;
        for (const platform::ShownMessage& m : script.shown())
            vistos.append(m.text);
        EXPECT_EQ(vistos, mensajes);
    }

    // Every row of the tables the import writes.
    QStringList volcado()
    {
        // NULL is dumped as "<null>", which keeps it apart from an empty text. Each row is
        // prefixed with its table, and the sort makes the snapshot independent of row order.
        QStringList filas;
        for (const QString& tabla : kTablas) {
            for (const QString& fila : rows(QStringLiteral("SELECT * FROM %1").arg(tabla), {}, QStringLiteral("<null>")))
                filas.append(tabla + u'|' + fila);
        }
        filas.sort();
        return filas;
    }

    std::unique_ptr<platform::Recordset> fila(const QString& sql, const QVariantList& params = {})
    {
        // A Dynaset is needed because controlCorrecto edits the row; the recordset is returned
        // even when empty, so callers still get an object.
        auto rs = db().openRecordset(sql, params, platform::RecordsetType::Dynaset);
        EXPECT_FALSE(rs->eof()) << sql.toStdString();
        return rs;
    }

    // The stored control value is the one the row's columns give.
    void controlCorrecto(platform::Recordset& rs, const char* columna, int nParticion)
    {
        // Entering edit lets FormateaCampo recompute the value from the row's current columns. The
        // stored value must match and be six digits, and cancelUpdate discards the edit so nothing
        // is written. The tests pass 7 for F0913DEUDAS, 5 for CAB and 6 for DET.
        const QString guardado = rs.field(QString::fromLatin1(columna)).text();
        rs.edit();
        EXPECT_EQ(guardado, FormateaCampo(rs, nParticion));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{6}$")).match(guardado).hasMatch());
        rs.cancelUpdate();
    }

    // Another program runs `sql` once the import has begun: while it lets
    // pending events run, after it has looked for a declaration and before
    // the statement is loaded.
    void mientrasImporta(const QString& sql)
    {
        // A queued call runs only when the event loop next processes events, so the SQL lands in
        // the middle of CmdGrabar_Click, on a separate connection.
        QMetaObject::invokeMethod(
            qApp, [this, sql] { platform::Database::open(paths().dbFile)->execute(sql); }, Qt::QueuedConnection);
    }

    // The trailing slash lets tests append entry names; the symlink test drops it with chopped(1).
    QString carpetaTemporal() const { return sSysPath + QStringLiteral("TMP/REG") + ruc + QStringLiteral("/"); }

    // Runs the import in a child process that is killed when the update hook has
    // seen `nFilas` rows added to `sTabla`; returns the child's wait status.
    int importaYMuere(const char* sTabla, int nFilas)
    {
        // The ten queued answers keep the child from waiting on a box before the update hook kills
        // it.
        return EjecutaYMuere(paths().dbFile, sTabla, nFilas, [this] {
            for (int i = 0; i < 10; ++i)
                script.answer(Ok);
            form->CmdGrabar_Click();
        });
    }

    // Download folder with a trailing slash, recreated in SetUp and by the bad-input loop.
    QString descargas;
    QString ruc;
    std::unique_ptr<FrmImportar> form;
};

// ------------------------------------------------------------ a good import

TEST_F(ImportTest, StoresEveryRecordTheHeaderTheGuaranteeBoxAndTheGuaranteeRow)
{
    // Two debts plus the summary, debts[2], which is why three F0913DEUDAS rows are expected.
    Statement e = estado(2);
    // Header values shared by all records; the import keeps them in globals, CAB, DET and
    // F0913GARANTIA.
    e.bcolibrad = QStringLiteral("37");
    e.buenContrib = QStringLiteral("1X");
    e.indGarantia = QStringLiteral("101");
    e.indPersona = QStringLiteral("2");
    e.mtoDeuda = QStringLiteral("15000.50");
    e.mtoDeudaGarantia = QStringLiteral("9000.00");
    // A three-digit form code is stored padded to four, "0123", while "1234" in the second debt
    // stays as it is.
    e.debts[0].codFor = QStringLiteral("123");
    e.debts[0].mtoInt = QStringLiteral("11.11");
    e.debts[0].mtoIntCap = QStringLiteral("22.22");
    e.debts[0].numCuo = QStringLiteral("3");
    // A cleared Ind_valor is stored as 0 and a cleared Cod_for_dj as empty text; the second debt
    // keeps its defaults, so its Ind_valor is 1.
    e.debts[0].indValor.clear();
    e.debts[0].codForDj.clear();
    e.debts[1].codFor = QStringLiteral("1234");
    e.debts[2].mtoIntCap = QStringLiteral("33.33"); // the summary
    e.debts[2].mtoInt = QStringLiteral("44.44");
    escribe(e);
    elige(ruc, 1);
    // Set beforehand so the import's reset of nModo to 0 is observable at the end.
    nModo = 1;

    importa({kExito});

    const QDate hoy = QDate::currentDate();
    // The sample record is dated today, so the period stored in every table is this year and
    // month.
    const QString periodo = hoy.toString(QStringLiteral("yyyyMM"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM F0913DEUDAS")).toInt(), 3);

    auto deuda = fila(QStringLiteral("SELECT * FROM F0913DEUDAS WHERE Num_doc = ?"), {e.debts[0].numDoc});
    // Returns "<null>" for NULL, so the checks tell a missing value from an empty one.
    const auto texto = [](platform::Recordset& rs, const char* columna) {
        return rs.field(QString::fromLatin1(columna)).isNull() ? QStringLiteral("<null>")
                                                               : rs.field(QString::fromLatin1(columna)).text();
    };
    EXPECT_EQ(deuda->value(QStringLiteral("tip_doc_d")).toInt(), 6);
    EXPECT_EQ(texto(*deuda, "doc_id_d"), ruc);
    EXPECT_EQ(texto(*deuda, "periodo"), periodo);
    EXPECT_EQ(texto(*deuda, "formulario"), QStringLiteral("0913"));
    EXPECT_EQ(deuda->value(QStringLiteral("semana")).toInt(), 1);
    EXPECT_EQ(texto(*deuda, "Ind_tip_deu"), QStringLiteral("01"));
    EXPECT_EQ(texto(*deuda, "per_doc"), e.debts[0].perDoc);
    EXPECT_EQ(texto(*deuda, "cod_tri"), e.debts[0].codTri);
    EXPECT_EQ(texto(*deuda, "Cod_for"), QStringLiteral("0123"));
    EXPECT_EQ(texto(*deuda, "Cod_tip_doc"), e.debts[0].codTipDoc);
    EXPECT_EQ(texto(*deuda, "Cod_tri_aso"), e.debts[0].codTriAso);
    EXPECT_EQ(texto(*deuda, "Ind_ver_deu"), QStringLiteral("00"));
    const QDateTime emitido = deuda->value(QStringLiteral("Fec_des_deu")).toDateTime();
    EXPECT_EQ(emitido.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
              e.fecha.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    EXPECT_EQ(deuda->value(QStringLiteral("Num_cuo")).toInt(), 3);
    EXPECT_EQ(deuda->value(QStringLiteral("Fec_ult_cap")).toDate(), QDate(2015, 7, 31));
    EXPECT_EQ(texto(*deuda, "Num_pro"), e.debts[0].numPro);
    EXPECT_EQ(texto(*deuda, "mto_tributo_s"), e.debts[0].mtoTributo);
    EXPECT_EQ(texto(*deuda, "mto_int_cap_s"), QStringLiteral("22.22"));
    EXPECT_EQ(texto(*deuda, "mto_int_s"), QStringLiteral("11.11"));
    EXPECT_EQ(texto(*deuda, "mto_act_s"), e.debts[0].mtoAct);
    // Columns with no field in the file stay NULL, not empty.
    for (const char* vacia : {"ind_acog", "ind_conf", "mto_tributo_c", "mto_int_cap_c", "mto_int_c", "mto_act_c",
                              "Num_ord_dj"})
        EXPECT_EQ(texto(*deuda, vacia), QStringLiteral("<null>")) << vacia;
    EXPECT_EQ(texto(*deuda, "Cod_for_dj"), QString()); // an empty field stays an empty text
    EXPECT_EQ(deuda->value(QStringLiteral("Ind_valor")).toInt(), 0);
    EXPECT_EQ(deuda->value(QStringLiteral("Ind_deuda_dj")).toInt(), 0);
    EXPECT_EQ(texto(*deuda, "Ind_impugnado"), QStringLiteral("00"));
    controlCorrecto(*deuda, "cnumero", 7);

    auto otra = fila(QStringLiteral("SELECT * FROM F0913DEUDAS WHERE Num_doc = ?"), {e.debts[1].numDoc});
    EXPECT_EQ(texto(*otra, "Cod_for"), QStringLiteral("1234"));
    EXPECT_EQ(texto(*otra, "Ind_tip_deu"), QStringLiteral("04"));
    EXPECT_EQ(otra->value(QStringLiteral("Ind_valor")).toInt(), 1);
    controlCorrecto(*otra, "cnumero", 7);

    // The summary row is found by its Ind_tip_deu of '06'. It gets "0" codes, no instalments, the
    // date 1901-01-01 and "0.00" accepted amounts, but keeps the interest amounts set in debts[2].
    auto resumen = fila(QStringLiteral("SELECT * FROM F0913DEUDAS WHERE Ind_tip_deu = '06'"));
    EXPECT_EQ(texto(*resumen, "per_doc"), QStringLiteral("200508"));
    for (const char* cero : {"cod_tri", "Num_doc", "Cod_for", "Cod_tip_doc", "Cod_tri_aso", "Ind_ver_deu"})
        EXPECT_EQ(texto(*resumen, cero), QStringLiteral("0")) << cero;
    EXPECT_EQ(resumen->value(QStringLiteral("Num_cuo")).toInt(), 0);
    EXPECT_EQ(resumen->value(QStringLiteral("Fec_ult_cap")).toDate(), QDate(1901, 1, 1));
    EXPECT_EQ(texto(*resumen, "mto_int_cap_s"), QStringLiteral("33.33"));
    EXPECT_EQ(texto(*resumen, "mto_int_s"), QStringLiteral("44.44"));
    for (const char* aceptado : {"mto_tributo_c", "mto_int_cap_c", "mto_int_c", "mto_act_c"})
        EXPECT_EQ(texto(*resumen, aceptado), QStringLiteral("0.00")) << aceptado;
    for (const char* vacia : {"Ind_deuda_dj", "Cod_for_dj", "ind_acog", "ind_conf", "Num_ord_dj"})
        EXPECT_EQ(texto(*resumen, vacia), QStringLiteral("<null>")) << vacia;
    controlCorrecto(*resumen, "cnumero", 7);

    // A single header row per import, with the record's date in nrocheque as dd/MM/yyyy.
    auto cab = fila(QStringLiteral("SELECT * FROM CAB"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM CAB")).toInt(), 1);
    EXPECT_EQ(cab->value(QStringLiteral("tip_doc_d")).toInt(), 6);
    EXPECT_EQ(texto(*cab, "doc_id_d"), ruc);
    EXPECT_EQ(texto(*cab, "periodo"), periodo);
    EXPECT_EQ(texto(*cab, "Formulario"), QStringLiteral("0913"));
    EXPECT_EQ(cab->value(QStringLiteral("Semana")).toInt(), 1);
    EXPECT_EQ(cab->value(QStringLiteral("bcolibrad")).toInt(), 37);
    EXPECT_EQ(texto(*cab, "nrocheque"), hoy.toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(texto(*cab, "efectivo"), QString());
    EXPECT_EQ(texto(*cab, "cheque"), QStringLiteral("1"));
    EXPECT_EQ(cab->value(QStringLiteral("Rectifica")).toInt(), 0);
    EXPECT_EQ(cab->value(QStringLiteral("estado")).toInt(), 9);
    controlCorrecto(*cab, "cNumero", 5);

    // DET holds one box row: box 506 is entity 1's, and its value is the statement's indGarantia.
    auto det = fila(QStringLiteral("SELECT * FROM DET"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM DET")).toInt(), 1);
    EXPECT_EQ(texto(*det, "doc_id_d"), ruc);
    EXPECT_EQ(texto(*det, "periodo"), periodo);
    EXPECT_EQ(texto(*det, "Casilla"), QStringLiteral("506"));
    EXPECT_EQ(texto(*det, "i_valor"), QStringLiteral("101"));
    EXPECT_EQ(texto(*det, "idcasilla"), QStringLiteral("01"));
    EXPECT_EQ(texto(*det, "estado"), QStringLiteral("9"));
    controlCorrecto(*det, "cNumero", 6);

    // The guarantee row copies the four guarantee values of the statement as text.
    auto garantia = fila(QStringLiteral("SELECT * FROM F0913GARANTIA"));
    EXPECT_EQ(texto(*garantia, "doc_id_d"), ruc);
    EXPECT_EQ(texto(*garantia, "periodo"), periodo);
    EXPECT_EQ(garantia->value(QStringLiteral("Semana")).toInt(), 1);
    EXPECT_EQ(texto(*garantia, "ind_garantia"), QStringLiteral("101"));
    EXPECT_EQ(texto(*garantia, "ind_persona"), QStringLiteral("2"));
    EXPECT_EQ(texto(*garantia, "mto_deuda"), QStringLiteral("15000.50"));
    EXPECT_EQ(texto(*garantia, "mto_deuda_garantia"), QStringLiteral("9000.00"));

    // What the import leaves for the rest of the program and on screen.
    EXPECT_EQ(nModo, 0);
    EXPECT_EQ(nEntidad, 1);
    EXPECT_EQ(sPeriodo, periodo);
    EXPECT_EQ(nBcolibrad, 37);
    EXPECT_EQ(sBuenContrib, QStringLiteral("1"));
    EXPECT_EQ(script.shown().first().title, kTitulo);
    EXPECT_EQ(script.shown().first().style, Information);
    // The progress bar ends at 10 and the wait frame is hidden again.
    EXPECT_EQ(form->pbar1->value(), 10);
    EXPECT_EQ(form->lblbar1->text(), QStringLiteral("Proceso finalizado satisfactoriamente."));
    EXPECT_TRUE(form->Frame3->isHidden());
    // The temporary folder is kept for later imports but emptied.
    EXPECT_TRUE(QDir(carpetaTemporal()).exists());
    EXPECT_TRUE(QDir(carpetaTemporal()).isEmpty()); // the extracted file is deleted
}

TEST_F(ImportTest, EachEntityGetsItsOwnGuaranteeBoxAndTheTemporaryFolderServesThemAll)
{
    // Entity number and its guarantee box; each entity's DET row is told apart by Semana, which
    // equals the entity.
    const QList<QPair<int, QString>> cajas = {
        {1, QStringLiteral("506")}, {2, QStringLiteral("513")}, {3, QStringLiteral("520")},
        {5, QStringLiteral("527")}, {8, QStringLiteral("534")},
    };
    // All five imports reuse one database and one temporary folder; a different Semana per entity
    // avoids the existing-declaration refusal.
    for (const auto& [entidad, casilla] : cajas) {
        SCOPED_TRACE(entidad);
        escribe(estado(3, entidad));
        elige(ruc, entidad);
        importa({kExito});
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT Casilla FROM DET WHERE Semana = ?"), {entidad}).toString(), casilla);
        // Three debts plus the summary give four rows per entity, and five CAB rows in all at the
        // end.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM F0913DEUDAS WHERE semana = ?"), {entidad}).toInt(), 4);
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM CAB")).toInt(), 5);
}

TEST_F(ImportTest, TheSharedValuesAreThoseOfTheLastRecord)
{
    Statement e = estado(1);
    // The first record keeps the default header values; the second, built below, changes them.
    const QByteArray primero = hostkit::statementContent(e);
    e.bcolibrad = QStringLiteral("200");
    e.buenContrib = QStringLiteral("0");
    e.indGarantia = QStringLiteral("010");
    e.fecha = e.fecha.addDays(1); // a record dated tomorrow passes
    // The second part holds one debt and no summary, so the file has 1 + 1 + 1 = 3 rows.
    e.debts = {hostkit::sampleDebt(7)};
    escribeContenido(primero + hostkit::statementContent(e));
    elige(ruc, 1);

    importa({kExito});

    EXPECT_EQ(nBcolibrad, 200);
    EXPECT_EQ(sBuenContrib, QStringLiteral("0"));
    // The period, nrocheque and i_valor come from the last record, dated tomorrow.
    EXPECT_EQ(sPeriodo, e.fecha.date().toString(QStringLiteral("yyyyMM")));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT i_valor FROM DET")).toString(), QStringLiteral("010"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT nrocheque FROM CAB")).toString(),
              e.fecha.date().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM F0913DEUDAS")).toInt(), 3);
}

TEST_F(ImportTest, ASummaryRecordWithTwentyFieldsLeavesItsMissingValuesEmpty)
{
    const Statement e = estado(1);
    const QString completo = hostkit::statementRecord(e, e.debts.last());
    // The summary record is cut to its first 20 fields plus a trailing separator, so the guarantee
    // and later fields are missing.
    const QString corto = completo.section(u'|', 0, 19) + u'|';
    // Lines end in CRLF and are encoded as Windows-1252.
    escribeContenido(platform::toCp1252(hostkit::statementRecord(e, e.debts.first()) + QStringLiteral("\r\n") + corto
                                        + QStringLiteral("\r\n")));
    elige(ruc, 1);

    importa({kExito});

    // The missing fields give an empty sBuenContrib, an Ind_valor of 0 and NULL guarantee values,
    // while DET's i_valor is an empty text.
    EXPECT_EQ(sBuenContrib, QString());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Ind_valor FROM F0913DEUDAS WHERE Ind_tip_deu = '06'")).toInt(), 0);
    auto garantia = fila(QStringLiteral("SELECT * FROM F0913GARANTIA"));
    for (const char* columna : {"ind_garantia", "ind_persona", "mto_deuda", "mto_deuda_garantia"})
        EXPECT_TRUE(garantia->field(QString::fromLatin1(columna)).isNull()) << columna;
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT i_valor FROM DET")).toString(), QString());
}

TEST_F(ImportTest, AStaleFileInTheTemporaryFolderIsNeitherCheckedNorLoadedAndSubFoldersStay)
{
    // A loose file at the top of the temporary folder and one inside a subfolder, both with
    // content that would not load.
    QDir().mkpath(carpetaTemporal() + QStringLiteral("vieja"));
    for (const QString& nombre : {QStringLiteral("0.txt"), QStringLiteral("vieja/1.txt")}) {
        QFile viejo(carpetaTemporal() + nombre);
        ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
        viejo.write("basura|");
    }
    escribe(estado(2));
    elige(ruc, 1);

    importa({kExito});

    // Only the extracted statement is loaded; the top-level stale file is removed, while the
    // subfolder and its file stay.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM F0913DEUDAS")).toInt(), 3);
    EXPECT_EQ(QDir(carpetaTemporal()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"vieja"});
    EXPECT_TRUE(QFile::exists(carpetaTemporal() + QStringLiteral("vieja/1.txt")));
}

TEST_F(ImportTest, EveryLineEndStoresTheSameRows)
{
    // The sample content uses CRLF; each pass below rewrites it with LF or bare CR.
    const QByteArray conCrLf = hostkit::statementContent(estado(3));
    ASSERT_TRUE(conCrLf.contains("\r\n"));
    QStringList filas;
    for (const QByteArray& fin : {QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r")}) {
        SCOPED_TRACE(fin.toHex().toStdString());
        // Emptying the tables lets the same declaration be imported again in each pass.
        db().execute(QStringLiteral("DELETE FROM F0913DEUDAS"));
        for (const char* tabla : {"CAB", "DET", "F0913GARANTIA"})
            db().execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabla)));
        QByteArray contenido = conCrLf;
        escribeContenido(contenido.replace("\r\n", fin));
        elige(ruc, 1);
        importa({kExito});
        // The first pass's dump becomes the reference every later line ending must match.
        if (filas.isEmpty())
            filas = volcado();
        EXPECT_EQ(volcado(), filas);
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM F0913DEUDAS")).toInt(), 4);
    }
}

// One debt dated in the future (so it passes on any day), written out field by field.
const QByteArray kDeudaFija = "P1|D1|123|2|201501|3031|2015-07-31|100.00|5.00|1.00|106.00|1|0|01|1|"
                              "31/12/2099 10:20:30|7|N||||0|S||1|2|3|4|1|\r\n";

TEST_F(ImportTest, ControlValuesOfAnImportedDebtItsHeaderAndItsBox)
{
    // The worked control values below depend on this document number.
    ASSERT_EQ(ruc, QStringLiteral("20100070970"));
    escribeContenido(kDeudaFija);
    elige(ruc, 1);
    importa({kExito});

    // Value part: 6 + 20100070970 + 209912 + 913 + 1 + 1 (Ind_tip_deu 01) + 201501 = 20100483304.
    // Characters of cod_tri "3031" through Ind_impugnado "N" (cod_for "0123", the dates
    // 20991231 and 20150731, the byte columns 2, 1 and 0, the amounts as stored): 8352.
    EXPECT_EQ(fila(QStringLiteral("SELECT cnumero FROM F0913DEUDAS"))->field(0).text(), QStringLiteral("304352"));
    // 6 + 20100070970 + 209912 + 913 + 1 = 20100281802; characters of estado "9",
    // Rectifica "0", bcolibrad "7", cheque "S" and nrocheque "31/12/2099": 3078.
    EXPECT_EQ(fila(QStringLiteral("SELECT cNumero FROM CAB"))->field(0).text(), QStringLiteral("802078"));
    // The header's sum and the box 506: 20100282308; "1" + "01" (1 + 2 x 49) + "9": 252.
    EXPECT_EQ(fila(QStringLiteral("SELECT cNumero FROM DET"))->field(0).text(), QStringLiteral("308252"));
}

// Only the last record's guarantee values are stored, so an earlier record's six-digit
// ind_persona, too long for its column, causes no failure.
TEST_F(ImportTest, AnEarlierRecordsLongGuaranteeValueIsNotStoredAndDoesNotCount)
{
    QByteArray anterior = kDeudaFija;
    // Renaming the earlier record's document keeps the two debts from colliding on a duplicate
    // key.
    anterior.replace("|S||1|2|", "|S||1|123456|").replace("P1|D1|", "P0|D0|");
    escribeContenido(anterior + kDeudaFija);
    elige(ruc, 1);
    importa({kExito});
    EXPECT_EQ(fila(QStringLiteral("SELECT ind_persona FROM F0913GARANTIA"))->field(0).text(), QStringLiteral("2"));
}

TEST_F(ImportTest, AnInstallationFolderWithABlankImports)
{
    // An installation path containing a space.
    sSysPath = paths().root + QStringLiteral("/Archivos de programa/");
    QDir().mkpath(sSysPath);
    escribe(estado(2));
    elige(ruc, 1);
    importa({kExito});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM F0913DEUDAS")).toInt(), 3);
}

// The declarant's temporary folder is a symbolic link to another folder; the import stops with the
// unzip error and touches neither that folder nor any table.
TEST_F(ImportTest, ALinkedTemporaryFolderIsRefusedAndWhatItPointsToIsKept)
{
    const QString sAjena = paths().root + QStringLiteral("/ajena/");
    QDir().mkpath(sAjena);
    QFile ajeno(sAjena + QStringLiteral("importante.txt"));
    ASSERT_TRUE(ajeno.open(QIODevice::WriteOnly));
    ajeno.write("no se borra");
    ajeno.close();
    QDir().mkpath(sSysPath + QStringLiteral("TMP"));
    // chopped(1) drops the trailing slash, so the link is created under the folder's own name.
    ASSERT_TRUE(QFile::link(sAjena, carpetaTemporal().chopped(1)));
    escribe(estado(2));
    elige(ruc, 1);
    const QStringList antes = volcado();

    importa({kDescomprimir});

    EXPECT_EQ(QDir(sAjena).entryList(QDir::Files), QStringList{"importante.txt"});
    EXPECT_EQ(volcado(), antes);
}

// A symbolic link inside the temporary folder is kept as a link, and the file it points to keeps
// its content.
TEST_F(ImportTest, ALinkInsideTheTemporaryFolderIsNeitherFollowedNorRemoved)
{
    const QString sAjeno = paths().root + QStringLiteral("/ajeno.txt");
    QFile ajeno(sAjeno);
    ASSERT_TRUE(ajeno.open(QIODevice::WriteOnly));
    ajeno.write("no se borra");
    ajeno.close();
    QDir().mkpath(carpetaTemporal());
    ASSERT_TRUE(QFile::link(sAjeno, carpetaTemporal() + QStringLiteral("0enlace.txt")));
    escribe(estado(2));
    elige(ruc, 1);

    importa({kExito});

    EXPECT_TRUE(QFileInfo(carpetaTemporal() + QStringLiteral("0enlace.txt")).isSymLink());
    QFile leido(sAjeno);
    ASSERT_TRUE(leido.open(QIODevice::ReadOnly));
    EXPECT_EQ(leido.readAll(), "no se borra");
}

// ------------------------------------------------------------ the dialog

TEST_F(ImportTest, TheDeclarantsNameReadsDarkOnGrey)
{
    // The name field's background must be the grey C0C0C0, and its darkest ink must be below 0x50.
    elige(ruc, 1);
    ASSERT_FALSE(form->txtNombre->text().isEmpty());
    EXPECT_EQ(form->txtNombre->palette().color(QPalette::Base), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_LT(TintaMasOscura(*form->txtNombre), 0x50);
}

TEST_F(ImportTest, OnlyTheArchiveOfTheChosenDeclarantAndEntityIsListed)
{
    // Archives for entities 1 and 2 of this declarant, one of another declarant, and an unrelated
    // zip.
    escribe(estado(1, 1));
    escribe(estado(1, 2));
    Statement otro = estado(1, 1);
    otro.ruc = hostkit::sampleDeclarants().at(1).docId;
    hostkit::writeStatementArchive(descargas, otro);
    // The temporary QFile closes on destruction, leaving an empty file.
    QFile(descargas + QStringLiteral("otro.zip")).open(QIODevice::WriteOnly);

    form->DirList->setPath(descargas);
    form->DirList_Change();
    // With no declarant or entity chosen, nothing is listed.
    EXPECT_EQ(form->flListaFiles->count(), 0); // nothing before a declarant and an entity are chosen

    elige(ruc, 2);
    ASSERT_EQ(form->flListaFiles->count(), 1);
    EXPECT_EQ(form->flListaFiles->item(0)->text(), hostkit::statementArchiveName(ruc, 2));
    EXPECT_EQ(form->txtNombre->text(), hostkit::sampleDeclarants().first().nombre);
    EXPECT_FALSE(form->txtNombre->isEnabled());
    // The key is "0913", the document number and the entity. It is empty for a ten-character
    // number, a two-digit entity or a path-like number.
    EXPECT_EQ(FrmImportar::KeyNombreArchivo(ruc, QStringLiteral("2")), QStringLiteral("0913") + ruc + u'2');
    EXPECT_EQ(FrmImportar::KeyNombreArchivo(ruc.left(10), QStringLiteral("2")), QString());
    EXPECT_EQ(FrmImportar::KeyNombreArchivo(ruc, QStringLiteral("12")), QString());
    EXPECT_EQ(FrmImportar::KeyNombreArchivo(QStringLiteral("/../../x/yz"), QStringLiteral("1")), QString());
}

TEST_F(ImportTest, RefusesToStartWithoutADeclarantAnEntityOrTheirArchive)
{
    // An archive exists, but each step below leaves out a declarant, an entity or a matching
    // archive.
    escribe(estado(1));
    const QStringList antes = volcado();

    importa({QStringLiteral("Debe seleccionar algún número de ruc")});
    EXPECT_EQ(script.shown().first().style, Exclamation);

    form->CmbRuc->setCurrentIndex(0);
    form->CmbRuc_Click();
    importa({QStringLiteral("Debe seleccionar alguna entidad")});

    // A file that was listed for another entity is not taken.
    elige(ruc, 1);
    // The list was filled for entity 1, so changing only the combo to entity 2 must not reuse that
    // file.
    form->CmbEntidad->setCurrentIndex(form->CmbEntidad->findText(QStringLiteral("2"), Qt::MatchStartsWith));
    importa({QStringLiteral("No se ha encontrado el archivo de información para el RUC y entidad seleccionado")});

    elige(ruc, 3);
    importa({QStringLiteral("No se ha encontrado el archivo de información para el RUC y entidad seleccionado")});
    EXPECT_EQ(volcado(), antes);
    // None of these refusals creates the temporary folder.
    EXPECT_FALSE(QDir(carpetaTemporal()).exists());
}

TEST_F(ImportTest, ADeclarationThatAlreadyExistsIsNeitherUnzippedNorTouched)
{
    escribe(estado(2));
    elige(ruc, 1);
    importa({kExito});
    const QStringList antes = volcado();

    // A second statement for the same declarant and entity is refused before unzipping, so the
    // folder left by the first import stays empty.
    escribe(estado(5));
    elige(ruc, 1);
    importa({kYaExiste});
    EXPECT_EQ(volcado(), antes);
    EXPECT_TRUE(QDir(carpetaTemporal()).isEmpty());
}

TEST_F(ImportTest, APressOfAceptarWaitingWhileTheWaitFrameIsShownStartsNoImportInsideTheImport)
{
    escribe(estado(2));
    elige(ruc, 1);
    // A second press of "&Aceptar" (the space bar on the button) is waiting
    // when the import lets the wait frame show.
    QCoreApplication::postEvent(form->CmdGrabar, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier));
    QCoreApplication::postEvent(form->CmdGrabar, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier));

    importa({kExito});
    script.clear();
    // Delivers anything still queued after the import; no box may appear and only one declaration
    // may be stored.
    QCoreApplication::processEvents();
    EXPECT_TRUE(script.shown().isEmpty());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM F0913DEUDAS")).toInt(), 3);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM CAB")).toInt(), 1);

    // The button works again once the import is over.
    importa({kYaExiste});
}

// ------------------------------------------------------------ bad input

struct Malo {
    // Case name for SCOPED_TRACE; prepara writes the archive, and mensajes lists the expected
    // boxes.
    const char* caso;
    std::function<void(ImportTest&)> prepara;
    // For a technical failure the last entry is the error number, which the loop removes and
    // checks against the first box's title.
    QStringList mensajes;
};

TEST_F(ImportTest, BadArchivesAndFilesAreRefusedAndLeaveEveryTableAsItWas)
{
    // Another declaration already stored must stay as it is.
    Statement previo = estado(2, 3);
    escribe(previo);
    elige(ruc, 3);
    importa({kExito});
    const QStringList antes = volcado();
    // Two debts plus the summary, and one row each in CAB, DET and F0913GARANTIA.
    ASSERT_EQ(antes.size(), 3 + 1 + 1 + 1);

    // Builds a three-debt statement, lets the case change it, and writes it as a valid archive, so
    // only the change can fail.
    const auto contenido = [](ImportTest& t, const std::function<void(Statement&)>& cambia) {
        Statement e = t.estado(3);
        cambia(e);
        t.escribeContenido(hostkit::statementContent(e));
    };
    // Expected boxes for a failed load: the technical box and the load-problem box, with the error
    // number appended.
    const auto tecnico = [](int numero) { return QStringList{kTecnico, kProblemasCarga} << QString::number(numero); };

    const QList<Malo> casos = {
        {"not a zip",
         [](ImportTest& t) {
             QFile f(t.descargas + hostkit::statementArchiveName(t.ruc, 1));
             f.open(QIODevice::WriteOnly);
             // Starts like a zip but cannot be unzipped.
             f.write("PK esto no es un zip");
         },
         {kDescomprimir}},
        {"no file", [](ImportTest& t) { t.escribeZip({}); }, {kDescomprimir}},
        {"only a folder", [](ImportTest& t) { t.escribeZip({{QStringLiteral("carpeta/"), {}}}); }, {kNoValido}},
        {"a folder and a file",
         [](ImportTest& t) {
             const QByteArray c = hostkit::statementContent(t.estado(1));
             t.escribeZip({{QStringLiteral("carpeta/"), {}}, {hostkit::statementFileName(c), c}});
         },
         {kNoValido}},
        {"several files",
         [](ImportTest& t) {
             const QByteArray a = hostkit::statementContent(t.estado(1));
             const QByteArray b = hostkit::statementContent(t.estado(2));
             t.escribeZip({{hostkit::statementFileName(a), a}, {hostkit::statementFileName(b), b}});
         },
         {kNoValido}},
        {"a path that climbs out",
         [](ImportTest& t) {
             const QByteArray c = hostkit::statementContent(t.estado(1));
             t.escribeZip({{QStringLiteral("../../") + hostkit::statementFileName(c), c}});
         },
         {kNoValido}},
        {"a name that is not the digest",
         [](ImportTest& t) {
             const QByteArray c = hostkit::statementContent(t.estado(1));
             t.escribeZip({{hostkit::statementFileName(c + "x"), c}});
         },
         {kNoValido}},
        {"the digest in upper case",
         [](ImportTest& t) {
             const QByteArray c = hostkit::statementContent(t.estado(1));
             t.escribeZip({{hostkit::statementFileName(c).toUpper(), c}});
         },
         {kNoValido}},
        {"a name that begins with a dot",
         [](ImportTest& t) {
             const QByteArray c = hostkit::statementContent(t.estado(1));
             t.escribeZip({{u'.' + hostkit::statementFileName(c), c}});
         },
         {kNoValido}},
        {"a name shorter than four characters",
         [](ImportTest& t) { t.escribeZip({{QStringLiteral("abc"), hostkit::statementContent(t.estado(1))}}); },
         {kNoValido}},
        {"the digest without its extension",
         [](ImportTest& t) {
             const QByteArray c = hostkit::statementContent(t.estado(1));
             t.escribeZip({{hostkit::statementFileName(c).left(40), c}});
         },
         {kNoValido}},
        {"a file that expands past its limit",
         [](ImportTest& t) {
             // A name shaped like a digest name, with content one byte past kLargoMaximoEstado.
             t.escribeZip({{QStringLiteral("0123456789012345678901234567890123456789.txt"),
                            QByteArray(kLargoMaximoEstado + 1, '0')}});
         },
         {kNoValido}},
        {"a line longer than its limit",
         [](ImportTest& t) {
             // A valid statement followed by a line one byte past kLargoMaximoLinea.
             t.escribeContenido(hostkit::statementContent(t.estado(1)) + QByteArray(kLargoMaximoLinea + 1, '|'));
         },
         {kNoValido}},
        {"an empty file", [](ImportTest& t) { t.escribeContenido({}); },
         {QStringLiteral("El archivo personalizado esta en blanco.")}},
        {"a record dated yesterday",
         [&](ImportTest& t) {
             contenido(t, [](Statement& e) { e.fecha = e.fecha.addDays(-1); });
         },
         {kNoEsDeHoy}},
        {"the last record dated yesterday",
         [](ImportTest& t) {
             Statement viejo = t.estado(1);
             viejo.fecha = viejo.fecha.addDays(-1);
             viejo.debts = {hostkit::sampleDebt(9)};
             // The first part is dated today and only the last record is dated yesterday; the file
             // is still refused.
             t.escribeContenido(hostkit::statementContent(t.estado(2)) + hostkit::statementContent(viejo));
         },
         {kNoEsDeHoy}},
        {"a field longer than its column",
         [&](ImportTest& t) { contenido(t, [](Statement& e) { e.debts[1].numDoc = QString(18, u'9'); }); },
         tecnico(platform::dberr::FieldTooSmall)},
        {"a guarantee field longer than its column",
         [&](ImportTest& t) { contenido(t, [](Statement& e) { e.indPersona = QStringLiteral("123456"); }); },
         tecnico(platform::dberr::FieldTooSmall)},
        {"a field of more than 254 characters",
         [&](ImportTest& t) { contenido(t, [](Statement& e) { e.debts[2].codTriAso = QString(255, u'1'); }); },
         tecnico(6)},
        {"a bank code out of a byte's range",
         [&](ImportTest& t) { contenido(t, [](Statement& e) { e.bcolibrad = QStringLiteral("256"); }); },
         tecnico(6)},
        {"a bank code that is no number",
         [&](ImportTest& t) { contenido(t, [](Statement& e) { e.bcolibrad = QStringLiteral("X"); }); },
         tecnico(13)},
        {"a Byte column out of range",
         [&](ImportTest& t) { contenido(t, [](Statement& e) { e.debts[0].numCuo = QStringLiteral("300"); }); },
         tecnico(platform::dberr::NumericOverflow)},
        {"a date that is no date",
         [&](ImportTest& t) {
             contenido(t, [](Statement& e) { e.debts[1].fecUltCap = QDate(); });
         },
         tecnico(13)},
        {"a control character in a code",
         [&](ImportTest& t) { contenido(t, [](Statement& e) { e.debts[1].numDoc = QStringLiteral("12\u0001" "3"); }); },
         tecnico(13)},
        {"a duplicate debt",
         [&](ImportTest& t) { contenido(t, [](Statement& e) { e.debts[1] = e.debts[0]; }); },
         tecnico(platform::dberr::DuplicateKey)},
    };

    // The download folder is emptied for each case, so only this case's archive is listed.
    for (const Malo& caso : casos) {
        SCOPED_TRACE(caso.caso);
        QDir(descargas).removeRecursively();
        QDir().mkpath(descargas);
        caso.prepara(*this);
        elige(ruc, 1);
        QStringList mensajes = caso.mensajes;
        QString numero;
        if (mensajes.first() == kTecnico)
            numero = mensajes.takeLast();
        importa(mensajes);
        // The title is checked only when a box was shown, so a missing box is reported by importa
        // alone.
        if (!numero.isEmpty() && !script.shown().isEmpty())
            EXPECT_EQ(script.shown().first().title, QStringLiteral("Error tecnico : ") + numero);
        for (const platform::ShownMessage& m : script.shown()) {
            if (m.text != kTecnico)
                EXPECT_EQ(m.title, kTitulo);
            EXPECT_EQ(m.style & 0x70, Critical);
        }
        // After each failure the tables are unchanged, no transaction is open, the wait frame is
        // hidden and the temporary folder is empty, hidden entries included.
        EXPECT_EQ(volcado(), antes);
        EXPECT_EQ(db().transactionLevel(), 0);
        EXPECT_TRUE(form->Frame3->isHidden());
        EXPECT_TRUE(QDir(carpetaTemporal())
                        .entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)
                        .isEmpty());
    }

    // After all of them a good statement still goes in.
    escribe(estado(2));
    elige(ruc, 1);
    importa({kExito});
    // A good import still adds its six rows: three debts, CAB, DET and F0913GARANTIA.
    EXPECT_EQ(volcado().size(), antes.size() + 3 + 1 + 1 + 1);
}

// The folder the import extracts to lies on a full disk: no room, or no
// inode, left for the statement's file, or for the folder itself at the
// declarant's first import; on a disk where a folder takes a block, too.
TEST_F(ImportTest, AFullDiskWhileUnzippingIsToldAndLeavesNothing)
{
    escribe(estado(2));
    elige(ruc, 1);
    const QStringList antes = volcado();
    const struct {
        const char* caso;
        SmallDisk::Kind disco;
        bool bSinInodos;
        bool bPrimera; // no folder of the declarant's yet
    } casos[] = {
        {"no room left", SmallDisk::Kind::Tmpfs, false, false},
        {"no inode left", SmallDisk::Kind::Tmpfs, true, false},
        {"no inode left, first import", SmallDisk::Kind::Tmpfs, true, true},
        {"no block left, first import", SmallDisk::Kind::Ext2, false, true},
    };
    QStringList sinMontar;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        // A small disk mounted over the TMP folder; a case whose disk cannot be mounted is noted
        // and skipped, and the whole test is skipped only after the others have run.
        const SmallDisk disco(sSysPath + QStringLiteral("TMP"), 2048, caso.disco);
        if (!disco.mounted()) {
            sinMontar.append(QString::fromLatin1(caso.caso));
            continue;
        }
        // Except on a first import, the declarant's folder is created before the disk is filled,
        // so only the file lacks room.
        if (!caso.bPrimera)
            EXPECT_TRUE(QDir().mkpath(carpetaTemporal()));
        caso.bSinInodos ? disco.fillInodes() : disco.fillRoom();

        // The central handler's disk-full box comes first, then the import's own unzip error.
        importa({QStringLiteral("\n\nDescripción del error : [61] Disco lleno. No se puede continuar con la ejecución "
                                "del módulo\n\n"),
                 kDescomprimir});

        EXPECT_EQ(script.shown().value(0).title, QStringLiteral("Error crítico: 61 (Rutina: CmdGrabar_Click) "));
        EXPECT_EQ(volcado(), antes);
        EXPECT_EQ(db().transactionLevel(), 0);
        EXPECT_TRUE(form->Frame3->isHidden());
        EXPECT_EQ(QDir(carpetaTemporal()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList());
    }
    if (!sinMontar.isEmpty())
        GTEST_SKIP() << noSmallDiskFor(sinMontar);
}

// What the load finds in CAB, or fails to read there, inside the
// transaction is told once the transaction is rolled back (importa answers
// each box only when another program can write).
TEST_F(ImportTest, WhatTheLoadMeetsInCabIsToldAfterTheRollback)
{
    escribe(estado(2));
    elige(ruc, 1);
    importa({kExito});
    const struct {
        const char* caso;
        const char* durante;
        const char* despues;
        QString titulo;
        QStringList mensajes;
    } casos[] = {
        {"a declaration stored meanwhile", "UPDATE CAB SET Semana = 1", "", QStringLiteral("Información"),
         {kYaExiste, kProblemasCarga}},
        {"CAB unreadable", "ALTER TABLE CAB RENAME TO CAB_APARTE", "ALTER TABLE CAB_APARTE RENAME TO CAB",
         QStringLiteral("Error tecnico : 3078"), {kTecnico, kProblemasCarga}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        // Before each case the stored row is moved off entity 1, so the import passes its first
        // check and reaches the load.
        db().execute(QStringLiteral("UPDATE CAB SET Semana = 9")); // not this entity's any more
        escribe(estado(3));
        elige(ruc, 1);
        // The SQL runs while the import lets events run, after its first check: either a
        // declaration for entity 1 appears or CAB disappears.
        mientrasImporta(QString::fromLatin1(caso.durante));

        importa(caso.mensajes);

        // Renames CAB back for the next case.
        if (*caso.despues)
            db().execute(QString::fromLatin1(caso.despues));
        ASSERT_FALSE(script.shown().isEmpty());
        EXPECT_EQ(script.shown().first().title, caso.titulo);
        // The earlier import's three debt rows and single header remain, whichever way the load
        // failed.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM F0913DEUDAS")).toInt(), 3);
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM CAB")).toInt(), 1);
        EXPECT_EQ(db().transactionLevel(), 0);
        EXPECT_TRUE(form->Frame3->isHidden());
    }
}

// Another program still reads the database when the import commits, for
// longer than the import waits for it: the retry is asked for once the
// transaction is rolled back, and "Reintentar" runs the whole import again.
TEST_F(ImportTest, ALockMetInsideTheTransactionIsAskedAboutOnceItIsRolledBack)
{
    escribe(estado(2));
    elige(ruc, 1);
    const QStringList antes = volcado();
    // A separate connection whose open forward-only read keeps the commit waiting.
    const auto otro = platform::Database::open(paths().dbFile);
    auto lectura =
        otro->openRecordset(QStringLiteral("SELECT name FROM sqlite_master"), {}, platform::RecordsetType::ForwardOnly);
    // The first box is the retry prompt: the read is released and the lock checked before
    // answering Retry; the second answer is for the success box.
    respondeSinBloqueo(Retry, [&] { lectura.reset(); });
    respondeSinBloqueo();
    script.clear();

    form->CmdGrabar_Click();

    ASSERT_EQ(script.shown().size(), 2);
    EXPECT_TRUE(script.shown().first().title.startsWith(QStringLiteral("Reintentos de acceso ")));
    EXPECT_EQ(script.shown().last().text, kExito);
    // The rerun stores the full declaration once: six new rows.
    EXPECT_EQ(volcado().size(), antes.size() + 3 + 1 + 1 + 1);
}

// Another program holds the write lock as the import begins its transaction,
// and the user gives up at the retry: nothing is stored, and the taxpayer's
// statement is not left in the import folder.
TEST_F(ImportTest, AnImportCancelledAtALockLeavesNoStatementBehind)
{
    escribe(estado(2));
    elige(ruc, 1);
    const QStringList antes = volcado();
    // This connection's transaction is held during the click and rolled back only afterwards.
    const auto otro = platform::Database::open(paths().dbFile);
    otro->beginTrans();
    // Cancel answers the retry prompt, and Ok the cancellation notice that follows.
    script.answer(Cancel);
    script.answer(Ok);
    script.clear();

    form->CmdGrabar_Click();

    otro->rollback();
    ASSERT_EQ(script.shown().size(), 2);
    EXPECT_TRUE(script.shown().first().title.startsWith(QStringLiteral("Reintentos de acceso ")));
    EXPECT_EQ(script.shown().last().text, QStringLiteral("Proceso de recepción cancelado por el usuario.\n"
                                                         "Reintente la recepción del disquete nuevamente."));
    EXPECT_EQ(volcado(), antes);
    EXPECT_EQ(QDir(carpetaTemporal()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}

TEST_F(ImportTest, ADatabaseFailureAfterTheLoadRollsBackAndEndsTheProgram)
{
    escribe(estado(3));
    elige(ruc, 1);
    // With DET gone, a write after the debts are loaded fails inside the transaction.
    db().execute(QStringLiteral("DROP TABLE DET"));
    // Counted table by table because volcado would fail on the missing DET.
    const QStringList antes = [&] {
        QStringList filas;
        for (const QString& tabla : {QStringLiteral("F0913DEUDAS"), QStringLiteral("CAB"), QStringLiteral("F0913GARANTIA")})
            filas.append(db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(tabla)).toString());
        return filas;
    }();

    respondeSinBloqueo(); // the central handler's fatal message
    // The central handler shows its fatal box and ends the program by throwing ProgramEnded.
    EXPECT_THROW(form->CmdGrabar_Click(), platform::ProgramEnded);

    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_TRUE(script.shown().first().title.startsWith(QStringLiteral("Error crítico: ")));
    EXPECT_TRUE(script.shown().first().title.contains(QStringLiteral("CmdGrabar_Click")));
    EXPECT_EQ(db().transactionLevel(), 0);
    // The rollback leaves the other three tables with their earlier counts.
    for (int i = 0; i < 3; ++i) {
        const QString tabla = QStringList{"F0913DEUDAS", "CAB", "F0913GARANTIA"}.at(i);
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(tabla)).toString(), antes.at(i)) << tabla.toStdString();
    }
}

TEST_F(ImportTest, EachWriteOfTheImportFailingInTurnLeavesEveryTableAsItWas)
{
    escribe(estado(3));
    elige(ruc, 1);
    const QStringList antes = volcado();
    int nEscrituras = 0;
    {
        // With number 0 no write fails; the object only counts the writes of a complete import.
        platform::testing::FailWriteNumber cuenta(0);
        importa({kExito});
        nEscrituras = cuenta.writesDone();
    }
    constexpr int kFilasEstado = 4; // three debts and the summary
    // Four statement rows, then one write each for CAB, DET and F0913GARANTIA, seven in all.
    EXPECT_EQ(nEscrituras, kFilasEstado + 3); // then CAB, DET and F0913GARANTIA
    // The tables are emptied so the snapshot matches the one taken before the counting run.
    for (const QString& tabla : kTablas)
        db().execute(QStringLiteral("DELETE FROM %1").arg(tabla));
    ASSERT_EQ(volcado(), antes);

    // Fails each write in turn, from the first debt row to F0913GARANTIA.
    for (int n = 1; n <= nEscrituras; ++n) {
        SCOPED_TRACE(n);
        escribe(estado(3));
        elige(ruc, 1);
        // A row of the statement fails as a record (two messages); a header
        // row reaches the central handler, whose end ends the program.
        const bool bFilaEstado = n <= kFilasEstado;
        // Exactly as many answers as boxes are queued; pendingAnswers() of 0 shows no box was left
        // unshown.
        for (int i = 0; i < (bFilaEstado ? 2 : 1); ++i)
            script.answer(Ok);
        script.clear();
        platform::testing::FailWriteNumber falla(n);
        bool bTerminado = false;
        try {
            form->CmdGrabar_Click();
        } catch (const platform::ProgramEnded&) {
            bTerminado = true;
        }
        // Only failures after the statement rows end the program; each one must leave no open
        // transaction and the tables unchanged.
        EXPECT_EQ(bTerminado, !bFilaEstado);
        EXPECT_TRUE(falla.failed());
        EXPECT_EQ(script.pendingAnswers(), 0);
        EXPECT_EQ(db().transactionLevel(), 0);
        EXPECT_EQ(volcado(), antes);
    }
}

// ------------------------------------------------------------ killed midway

// Killed once the statement is read: nothing is stored, and the taxpayer's
// statement, read before the transaction began, is no longer on the disk.
TEST_F(ImportTest, AProcessKilledInTheMiddleOfAnImportLeavesTheDatabaseAsItWas)
{
    // 3000 debts plus the summary, so there are 3001 rows to write and a kill at row 1500 lands
    // mid-load.
    escribe(estado(3000));
    elige(ruc, 1);
    const QStringList antes = volcado();

    // Killed halfway through the debt rows, then at the first header row.
    for (const auto& [tabla, filas] : {std::pair{"F0913DEUDAS", 1500}, std::pair{"CAB", 1}}) {
        SCOPED_TRACE(tabla);
        const int estado = importaYMuere(tabla, filas);
        // The child must have died from SIGKILL, not ended on its own.
        ASSERT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL) << estado;
        EXPECT_EQ(volcado(), antes);
        EXPECT_EQ(QDir(carpetaTemporal()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList())
            << "the statement outlived its reading";
    }

    // After both kills the same archive still imports in full in this process.
    importa({kExito});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM F0913DEUDAS")).toInt(), 3001);
}

} // namespace
