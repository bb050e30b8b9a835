/*
 * Tests GrabaFormulario, which saves a 0913 declaration, together with the box helpers
 * GrabarCasilla, CargaCasillas, ValorGuardado and ValorMostrado. GrabaTest seeds a saved header
 * and boxes, a saved debt and reason, their work copies in the TMP_ tables, and a second entity's
 * declaration that must stay untouched. Each test runs a save, then reads CAB, DET and the F0913
 * tables back. It also sets or checks shared variables that this file does not declare, such as
 * nInconsistencia, nGrabando, sGarantia and bEnviadas. The failure tests inject failed writes, a
 * full disk, a locked row, a rejected empty text and a killed process, and require the sorted dump
 * of the saved tables to match its earlier state.
 */
#include "formulario/subsystems/request/GrabaDeclaracion.h"

#include "formulario/core/ModGen00.h"
#include "platform/database.h"
#include "platform/databasetesting.h"
#include "tests/formulario/subsystems/request/DeudasPrueba.h"
#include "tests/support/HostTest.h"
#include "tests/support/ProcesoInterrumpido.h"
#include "tests/support/SmallDisk.h"

#include <QDate>
#include <QFile>
#include <csignal>
#include <sys/wait.h>

using namespace platform::mb;

namespace {

const QString kRuc = QStringLiteral("20100070970");
// Only the saved tables are dumped by Volcado, so the TMP_ work tables may change during a failed
// save without breaking the comparisons.
const QStringList kTablasGuardadas{"CAB", "DET", "F0913DEUDAS", "F0913MOTIVO", "F0913SUSTEN"};
const QString kTitulo = QStringLiteral("0913 Solicitud");

// The period is fixed to the value SetUp assigns to sPeriodo and to the literal period of the
// reason and evidence rows, so every key built here matches the seeded rows.
ClaveDeclaracion Clave(int nTipoDoc, const QString& sNumDoc, int nEntidad)
{
    ClaveDeclaracion clave;
    clave.nTipoDoc = nTipoDoc;
    clave.sNumDoc = sNumDoc;
    clave.sPeriodo = QStringLiteral("201003");
    clave.nEntidad = nEntidad;
    return clave;
}

class GrabaTest : public HostTest {
protected:
    // HostTest::SetUp runs first so that db() is available before any row is inserted.
    void SetUp() override
    {
        HostTest::SetUp();
        sPeriodo = QStringLiteral("201003");
        nEntidad = 1;
        nInconsistencia = 1;
        // The declaration as the import left it, saved once before.
        InsertaCabecera(clave, 3, "0");
        InsertaCasilla(clave, "502", "5");
        InsertaCasilla(clave, "028", "999");
        // The same object goes first to the saved table and then, with only sActC changed, to the
        // work table, so the saved and work copies of document 1 differ in mto_act_c alone.
        DeudaPrueba guardada;
        guardada.sNumDoc = QStringLiteral("1");
        InsertaDeuda(db(), "F0913DEUDAS", guardada);
        InsertaMotivo("F0913MOTIVO", "1", 3);
        // Its work copy: the first debt changed, a second one added with a reason and its evidence.
        guardada.sActC = QStringLiteral("1163");
        InsertaDeuda(db(), "TMP_F0913DEUDAS", guardada);
        DeudaPrueba nueva;
        nueva.sNumDoc = QStringLiteral("2");
        InsertaDeuda(db(), "TMP_F0913DEUDAS", nueva);
        InsertaMotivo("TMP_F0913MOTIVO", "2", 1);
        InsertaSustento("2", 1);
        // Another entity's declaration of the same declarant stays as it is.
        InsertaCabecera(otra, 3, "0");
        InsertaCasilla(otra, "507", "700");
        DeudaPrueba ajena;
        ajena.nSemana = 2;
        InsertaDeuda(db(), "F0913DEUDAS", ajena);

        // The form values are deliberately untidy: the phone has spaces, amounts carry thousands
        // separators, box 502 is empty and 506 holds SI, and each test checks how the save
        // normalises them.
        datos.clave = clave;
        datos.bRectifica = true;
        datos.bFusion = false;
        datos.sTelefono = QStringLiteral(" 4411234 ");
        datos.sFechaAcog = QStringLiteral("31/03/2010");
        datos.sTiposGarantia = QStringLiteral("010");
        datos.nDeudasNotificadas = 2;
        datos.nOtrasResoluciones = 0;
        datos.casillas = {{500, "12,345"}, {501, "0"}, {502, ""},    {503, "12"},
                          {504, "1,030"},  {505, "8030"}, {506, "SI"}, {535, "2,469"}};
    }

    // nBanco goes to bcolibrad and sCheque to cheque; after a save the tests expect nBcolibrad and
    // sBuenContrib to reflect these columns, and cNumero starts as 000000 so a changed number can
    // be detected.
    void InsertaCabecera(const ClaveDeclaracion& c, int nBanco, const char* sCheque)
    {
        db().execute(QStringLiteral("INSERT INTO CAB (tip_doc_d, doc_id_d, periodo, formulario, Semana, estado, "
                                    "bcolibrad, cheque, nrocheque, efectivo, cNumero) "
                                    "VALUES (?, ?, ?, '0913', ?, 0, ?, ?, '01/03/2010', '0', '000000')"),
                     {c.nTipoDoc, c.sNumDoc, c.sPeriodo, c.nEntidad, nBanco, QString::fromLatin1(sCheque)});
    }

    // The Correl column is added only when the key has one, which lets the same helper seed HDET
    // rows for sent declarations and plain DET rows otherwise.
    void InsertaCasilla(const ClaveDeclaracion& c, const char* sCasilla, const char* sValor,
                        const QString& sTabla = QStringLiteral("DET"))
    {
        QString sColumnas = QStringLiteral("tip_doc_d, doc_id_d, periodo, formulario, Semana, Casilla, i_valor, "
                                           "idcasilla, cNumero");
        QString sValores = QStringLiteral("?, ?, ?, '0913', ?, ?, ?, '01', '000000'");
        QVariantList params{c.nTipoDoc, c.sNumDoc, c.sPeriodo, c.nEntidad, QString::fromLatin1(sCasilla),
                            QString::fromLatin1(sValor)};
        if (!c.sCorrel.isEmpty()) {
            sColumnas += QStringLiteral(", Correl");
            sValores += QStringLiteral(", ?");
            params << c.sCorrel;
        }
        db().execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(sTabla, sColumnas, sValores), params);
    }

    // The VALUES list is positional, so it must follow the table's column order; the doc type,
    // period and entity are fixed to those of clave, and the third placeholder is the reason code.
    void InsertaMotivo(const QString& sTabla, const char* sNumDoc, int nMotivo)
    {
        db().execute(QStringLiteral("INSERT INTO %1 VALUES (6, ?, '201003', '0913', 1, '01', '200901', '010101', "
                                    "?, '0', ?, '000000')")
                         .arg(sTabla),
                     {kRuc, QString::fromLatin1(sNumDoc), nMotivo});
    }

    // Positional like InsertaMotivo; the text prueba lands in the column that
    // CopiaLasTablasDeTrabajoALasGuardadas reads back as des_otros.
    void InsertaSustento(const char* sNumDoc, int nMotivo)
    {
        db().execute(QStringLiteral("INSERT INTO TMP_F0913SUSTEN VALUES (6, ?, '201003', '0913', 1, '01', '200901', "
                                    "'010101', ?, '0', ?, 1, '0', 0, '-', 0, '-', 'prueba', '01/01/1901', '000000')"),
                     {kRuc, QString::fromLatin1(sNumDoc), nMotivo});
    }

    // Box -> i_valor of the declaration's DET rows.
    QMap<QString, QString> Casillas(const ClaveDeclaracion& c)
    {
        // Besides building the map, each row is checked for idcasilla 01 and a six-character
        // cNumero, so every test that reads boxes also checks these columns; keys are the box
        // codes as stored text, such as 028.
        const auto rs = db().openRecordset(QStringLiteral("SELECT * FROM DET WHERE ") + c.Condicion(), c.Parametros());
        QMap<QString, QString> casillas;
        for (; !rs->eof(); rs->moveNext()) {
            EXPECT_EQ(rs->field("idcasilla").text(), "01");
            EXPECT_EQ(rs->field("cNumero").text().size(), 6);
            casillas.insert(rs->field("Casilla").text(), rs->field("i_valor").text());
        }
        return casillas;
    }

    // Every row of the saved tables, one text a row, in order.
    QStringList Volcado()
    {
        QStringList filas;
        for (const QString& sTabla : kTablasGuardadas) {
            for (const QString& sFila : rows(QStringLiteral("SELECT * FROM ") + sTabla))
                filas << sTabla + u'|' + sFila;
        }
        // Sorting makes the comparison independent of the order in which the unordered SELECTs
        // return rows.
        filas.sort();
        return filas;
    }

    QStringList NumerosDeDocumento(const QString& sTabla)
    {
        QStringList numeros;
        // Semana 1 limits the list to entity 1, so the entity-2 debt never appears here.
        const auto rs = db().openRecordset(QStringLiteral("SELECT Num_doc FROM %1 WHERE Semana = 1 ORDER BY 1").arg(sTabla));
        for (; !rs->eof(); rs->moveNext())
            numeros << rs->field(0).text();
        return numeros;
    }

    // clave and otra share declarant and period and differ only in entity, so any write that
    // ignores the entity shows up in otra's rows.
    ClaveDeclaracion clave = Clave(6, kRuc, 1);
    ClaveDeclaracion otra = Clave(6, kRuc, 2);
    DeclaracionFormulario datos;
};

TEST_F(GrabaTest, GuardaLaCabeceraConSuEstado)
{
    ASSERT_TRUE(GrabaFormulario(datos, kTitulo));
    const auto rs = db().openRecordset(QStringLiteral("SELECT * FROM CAB WHERE ") + clave.Condicion(), clave.Parametros());
    // estado is 9 here because SetUp sets nInconsistencia to 1; the next test shows 0 when it is
    // 0.
    EXPECT_EQ(rs->field("estado").text(), "9");
    EXPECT_EQ(rs->field("Rectifica").text(), "1");
    // fec_pro is compared with today's date formatted as dd/MM/yyyy, so the save stamps the
    // current date.
    EXPECT_EQ(rs->field("fec_pro").text(), QDate::currentDate().toString("dd/MM/yyyy"));
    EXPECT_EQ(rs->field("cNumero").text().size(), 6);
    EXPECT_NE(rs->field("cNumero").text(), "000000");
    // 3 is the bcolibrad value SetUp wrote to the header, read back during the save.
    EXPECT_EQ(nBcolibrad, 3);
    EXPECT_EQ(sBuenContrib, "0");
}

TEST_F(GrabaTest, UnaDeclaracionSinHallazgosQuedaConEstadoCero)
{
    nInconsistencia = 0;
    datos.bRectifica = false;
    ASSERT_TRUE(GrabaFormulario(datos, kTitulo));
    const auto rs = db().openRecordset(QStringLiteral("SELECT * FROM CAB WHERE ") + clave.Condicion(), clave.Parametros());
    EXPECT_EQ(rs->field("estado").text(), "0");
    EXPECT_EQ(rs->field("Rectifica").text(), "0");
}

TEST_F(GrabaTest, ReemplazaLasCasillasPorLasDelFormulario)
{
    ASSERT_TRUE(GrabaFormulario(datos, kTitulo));
    // Box 028 now holds the trimmed phone instead of the seeded 999, and box 502 is gone because
    // the form gave it an empty value; 593 carries the seeded bcolibrad of 3, 595 and 596 the two
    // notified debts and zero other resolutions, and 545 is 0 because bFusion is false.
    const QMap<QString, QString> esperadas{
        {"002", "20100070970"}, {"005", "1"},   {"007", "201003"}, {"028", "4411234"},   {"500", "12345"},
        {"501", "0"},           {"503", "12"},  {"504", "1030"},   {"505", "8030"},      {"506", "1"},
        {"535", "2469"},        {"541", "31/03/2010"},            {"545", "0"},         {"551", "010"},
        {"589", "0"},           {"593", "3"},   {"595", "2"},      {"596", "0"},         {"721", "1.2"},
        {"790", "05/01/2016"},  {"871", "1"}};
    EXPECT_EQ(Casillas(clave), esperadas);
    EXPECT_EQ(sGarantia, "1");
    // Entity 2's only box survives, so deleting the old boxes is limited to the saved entity.
    EXPECT_EQ(Casillas(otra), (QMap<QString, QString>{{"507", "700"}}));
}

TEST_F(GrabaTest, DeclaranteSinRucNiCabeceraPrevia)
{
    // With document type 1 and no header seeded for this key, box 002 is not written and 593 falls
    // back to 0.
    const ClaveDeclaracion dni = Clave(1, QStringLiteral("41234567"), 1);
    datos.clave = dni;
    // With bFusion reset, neither merger option is chosen, so box 545 is left out.
    datos.bFusion.reset();
    ASSERT_TRUE(GrabaFormulario(datos, kTitulo));
    const QMap<QString, QString> casillas = Casillas(dni);
    EXPECT_FALSE(casillas.contains("002"));
    EXPECT_FALSE(casillas.contains("545")); // neither merger option chosen
    EXPECT_FALSE(casillas.contains("589")); // no good-taxpayer flag in a new header
    EXPECT_EQ(casillas.value("593"), "0");
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT estado FROM CAB WHERE ") + dni.Condicion(), dni.Parametros()).toInt(), 9);
}

TEST_F(GrabaTest, BuenContribuyenteGuardaCuotaInicialCero)
{
    // A cheque of ' 1 ' with spaces still counts: box 589 becomes 1 and the form's 2,469 in box
    // 535 is saved as 0.
    db().execute(QStringLiteral("UPDATE CAB SET cheque = ' 1 '"));
    ASSERT_TRUE(GrabaFormulario(datos, kTitulo));
    const QMap<QString, QString> casillas = Casillas(clave);
    EXPECT_EQ(casillas.value("535"), "0");
    EXPECT_EQ(casillas.value("589"), "1");
}

TEST_F(GrabaTest, CopiaLasTablasDeTrabajoALasGuardadas)
{
    ASSERT_TRUE(GrabaFormulario(datos, kTitulo));
    EXPECT_EQ(NumerosDeDocumento("F0913DEUDAS"), (QStringList{"1", "2"}));
    // Document 1 already existed in the saved table; its amount now comes from the work copy.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT mto_act_c FROM F0913DEUDAS WHERE Num_doc = '1'")).toString(), "1163");
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM F0913DEUDAS WHERE Semana = 2")).toInt(), 1);
    // The reason read back is the work copy's document 2 with reason 1, not the saved document 1
    // with reason 3.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT num_doc || cod_motivo FROM F0913MOTIVO")).toString(), "21");
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT des_otros FROM F0913SUSTEN WHERE num_doc = '2'")).toString(), "prueba");
}

TEST_F(GrabaTest, LasCasillasVuelvenComoLasMuestraElFormulario)
{
    ASSERT_TRUE(GrabaFormulario(datos, kTitulo));
    // sGarantia is cleared so that the later check shows CargaCasillas itself sets it again.
    sGarantia.clear();
    // Keys are ints here, so box 028 is read as 28, and values come back in display form with
    // separators and SI restored; 502 is missing because the save removed it.
    const QMap<int, QString> casillas = CargaCasillas(clave);
    EXPECT_EQ(casillas.value(500), "12,345");
    EXPECT_EQ(casillas.value(504), "1,030");
    EXPECT_EQ(casillas.value(506), "SI");
    EXPECT_EQ(casillas.value(535), "2,469");
    EXPECT_EQ(casillas.value(28), "4411234");
    EXPECT_EQ(casillas.value(551), "010");
    EXPECT_EQ(casillas.value(541), "31/03/2010");
    EXPECT_FALSE(casillas.contains(502));
    EXPECT_EQ(sGarantia, "1");
}

TEST_F(GrabaTest, GrabarCasillaLeeOEscribeSegunElModo)
{
    // With nGrabando at 1 the call writes and returns an empty text; writing 513 also sets
    // sGarantia, and a value of blanks stores nothing.
    nGrabando = 1;
    EXPECT_EQ(GrabarCasilla(clave, "513", "NO"), "");
    EXPECT_EQ(GrabarCasilla(clave, "514", "   "), ""); // writes nothing
    EXPECT_EQ(sGarantia, "0");
    // With nGrabando at 0 the same call reads: 513 comes back as NO and sets sGarantia again, 514
    // is empty because nothing was stored, and 502 returns the seeded 5.
    nGrabando = 0;
    sGarantia.clear();
    EXPECT_EQ(GrabarCasilla(clave, "513", ""), "NO");
    EXPECT_EQ(sGarantia, "0");
    EXPECT_EQ(GrabarCasilla(clave, "514", ""), "");
    EXPECT_EQ(GrabarCasilla(clave, "502", ""), "5");
}

TEST_F(GrabaTest, UnaDeclaracionEnviadaSeLeeDeSuCorrelativo)
{
    // Two sent copies share the key and differ only in Correl; with bEnviadas set, CargaCasillas
    // reads HDET and returns only the boxes of the requested correlative.
    ClaveDeclaracion enviada = clave;
    enviada.sCorrel = QStringLiteral("001");
    InsertaCasilla(enviada, "500", "100", "HDET");
    ClaveDeclaracion otraEnviada = clave;
    otraEnviada.sCorrel = QStringLiteral("002");
    InsertaCasilla(otraEnviada, "500", "200", "HDET");
    InsertaCasilla(otraEnviada, "501", "2", "HDET");
    bEnviadas = true;
    EXPECT_EQ(CargaCasillas(enviada), (QMap<int, QString>{{500, "100"}}));
}

TEST_F(GrabaTest, UnaEntidadDesconocidaGrabaCabeceraYCasillasSinBloquePropio)
{
    // Entity 4 has no seeded header and none of the extra box handling of entities 1 and 2, yet
    // the header and the plain boxes are still saved.
    const ClaveDeclaracion desconocida = Clave(6, kRuc, 4);
    datos.clave = desconocida;
    ASSERT_TRUE(GrabaFormulario(datos, kTitulo));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT estado FROM CAB WHERE ") + desconocida.Condicion(),
                          desconocida.Parametros())
                  .toInt(),
              9);
    const QMap<QString, QString> casillas = Casillas(desconocida);
    EXPECT_EQ(casillas.size(), 19); // no guarantee types, no good-taxpayer flag in a new header
    EXPECT_FALSE(casillas.contains("551"));
    EXPECT_EQ(casillas.value("500"), "12345");
    EXPECT_EQ(casillas.value("535"), "2469");
}

// sMostrado is what the form shows, sGuardado what ValorGuardado must return for it, and sVuelto
// what ValorMostrado must return for sGuardado; the round trip is not always an identity.
struct CasoValor {
    int nCasilla;
    const char* sMostrado;
    const char* sGuardado;
    const char* sVuelto;
};

// Lets gtest name a failing case by its box and shown text.
void PrintTo(const CasoValor& c, std::ostream* os)
{
    *os << c.nCasilla << " " << c.sMostrado;
}

class ClaseDeValorTest : public ::testing::TestWithParam<CasoValor> {};

TEST_P(ClaseDeValorTest, SeGuardaYSeMuestra)
{
    const CasoValor& c = GetParam();
    // ValorMostrado is fed the expected stored text, not the shown one, so each direction is
    // checked on its own.
    EXPECT_EQ(ValorGuardado(c.nCasilla, c.sMostrado), QString::fromUtf8(c.sGuardado));
    EXPECT_EQ(ValorMostrado(c.nCasilla, c.sGuardado), QString::fromUtf8(c.sVuelto));
}

// Examples: 506 turns X into an empty text, 545 turns 2 into 0, and 504 rounds 1,030.5 up to 1031,
// which is shown again as 1,031.
INSTANTIATE_TEST_SUITE_P(
    Clases, ClaseDeValorTest,
    ::testing::Values(CasoValor{28, " 44 11 ", "44 11", "44 11"}, CasoValor{541, "01/03/2010", "01/03/2010", "01/03/2010"},
                      CasoValor{513, "SI", "1", "SI"}, CasoValor{534, "NO", "0", "NO"}, CasoValor{506, "X", "", ""},
                      CasoValor{545, " 1 ", "1", "1"}, CasoValor{545, "2", "0", "0"},
                      CasoValor{500, "1,234,567", "1234567", "1,234,567"}, CasoValor{504, "1,030.5", "1031", "1,031"},
                      CasoValor{589, "1", "1", "1"}, CasoValor{535, "0", "0", "0"}));

// ------------------------------------------------------------ failures

TEST_F(GrabaTest, CadaEscrituraFallidaDejaLaDeclaracionComoEstaba)
{
    // The dump is taken once before the loop, so every failed attempt must restore exactly this
    // state.
    const QStringList antes = Volcado();
    // The n-th write fails, for every n until the save has no n-th write.
    int n = 1;
    // The loop ends at the first n for which no failure was triggered, meaning the save ran with
    // fewer than n writes; that final attempt is a complete, successful save.
    for (;; ++n) {
        SCOPED_TRACE(n);
        platform::testing::FailWriteNumber falla(n);
        // The Ok answer is queued before each attempt for the single error box a failed save
        // shows.
        script.answer(Ok); // the error box
        const bool bGrabada = GrabaFormulario(datos, kTitulo);
        if (!falla.failed())
            break;
        EXPECT_FALSE(bGrabada);
        // A level of 0 means the failed save left no transaction open.
        EXPECT_EQ(db().transactionLevel(), 0);
        EXPECT_EQ(Volcado(), antes);
        ASSERT_EQ(script.shown().size(), 1);
        EXPECT_EQ(script.lastText(), "Error Número : 3043\nError de disco o de red.\n\nNo se ha grabado ningún cambio.");
        EXPECT_EQ(script.shown().first().title, kTitulo);
        EXPECT_EQ(script.shown().first().style, Critical | OkOnly);
        script.clear();
    }
    // At least 26 writes were needed before a save finished without hitting the injected failure.
    EXPECT_GT(n, 25); // header, deletions, 21 boxes, the copied rows
    // The last, unfailed attempt left all 21 boxes in place.
    EXPECT_EQ(Casillas(clave).size(), 21);
}

// The disk under the database is full: the save says so and leaves every
// table as it was.
TEST_F(GrabaTest, UnDiscoLlenoBajoLaBaseLoDiceYNoGrabaNada)
{
    // When the small disk cannot be mounted, the test is skipped instead of failing.
    const SmallDisk disco(paths().root + QStringLiteral("/disco"), 2048);
    if (!disco.mounted())
        GTEST_SKIP() << kNoSmallDisk;
    const QString sCopia = paths().root + QStringLiteral("/disco/VRD.MDB");
    // The open database is dropped before its file is copied to the small disk, and the copy is
    // reopened so that the rest of the test works on it.
    oBaseDatos.reset();
    ASSERT_TRUE(QFile::copy(paths().dbFile, sCopia));
    oBaseDatos = platform::Database::open(sCopia);
    const QStringList antes = Volcado();
    // The disk is filled only after the dump, so reading the starting state needs no free space.
    disco.fillRoom();

    script.answer(Ok);
    EXPECT_FALSE(GrabaFormulario(datos, kTitulo));

    EXPECT_EQ(script.lastText(), "Error Número : 61\nDisco lleno\n\nNo se ha grabado ningún cambio.");
    EXPECT_EQ(db().transactionLevel(), 0);
    EXPECT_EQ(Volcado(), antes);
}

// A saved table declared otherwise than its work table checks every copied
// row: an empty text the work table holds is refused on save.
struct CasoDeclaracionDistinta {
    const char* sRedeclarada; // the table whose column now takes or refuses an empty text
    const char* sTrabajo;     // the work table whose column is emptied
    const char* sColumna;
    bool bPermiteVacio;
};

void PrintTo(const CasoDeclaracionDistinta& c, std::ostream* os)
{
    *os << c.sRedeclarada << "." << c.sColumna;
}

// Reuses the GrabaTest seed data and adds one table and column case per instance.
class DeclaracionDistintaTest : public GrabaTest, public ::testing::WithParamInterface<CasoDeclaracionDistinta> {};

TEST_P(DeclaracionDistintaTest, LaGrabacionRechazaLaFilaQueLaTablaGuardadaNoAdmite)
{
    const CasoDeclaracionDistinta& c = GetParam();
    // The declaration is changed before the work table is emptied, so in the second case the work
    // table itself accepts the empty text that the save must then refuse.
    db().setAllowZeroLength(c.sRedeclarada, c.sColumna, c.bPermiteVacio);
    db().execute(QStringLiteral("UPDATE %1 SET %2 = ''").arg(c.sTrabajo, c.sColumna));
    const QStringList antes = Volcado();
    script.answer(Ok);
    EXPECT_FALSE(GrabaFormulario(datos, kTitulo));
    EXPECT_EQ(Volcado(), antes);
    // Only the message prefix is fixed; the printed text helps when it differs.
    EXPECT_TRUE(script.lastText().startsWith("Error Número : 3315\n")) << script.lastText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Tablas, DeclaracionDistintaTest,
    ::testing::Values(CasoDeclaracionDistinta{"F0913DEUDAS", "TMP_F0913DEUDAS", "mto_act_c", false},
                      CasoDeclaracionDistinta{"TMP_F0913SUSTEN", "TMP_F0913SUSTEN", "des_otros", true}));

TEST_F(GrabaTest, ReintentarTrasUnaTablaBloqueadaRepiteTodaLaGrabacion)
{
    // A second connection to the same file holds an open transaction that changed entity 2's
    // header, so the save finds that data locked.
    const auto otroUsuario = platform::Database::open(paths().dbFile);
    otroUsuario->beginTrans();
    otroUsuario->execute(QStringLiteral("UPDATE CAB SET efectivo = '1' WHERE Semana = 2"));
    int nCuadros = 0;
    // Runs for the retry box, which the script did not expect, and ends the other transaction
    // there, so the default Retry answer lets the save go through.
    script.onUnexpected = [&](const platform::ShownMessage& cuadro) {
        ++nCuadros;
        EXPECT_TRUE(cuadro.title.startsWith("Reintentos de acceso"));
        otroUsuario->commitTrans(); // the other user is done; Retry is the default answer
    };
    ASSERT_TRUE(GrabaFormulario(datos, kTitulo));
    // Exactly one retry box appears, and afterwards the boxes and copied debts are complete, so
    // the retried save was carried out in full.
    EXPECT_EQ(nCuadros, 1);
    EXPECT_EQ(Casillas(clave).size(), 21);
    EXPECT_EQ(NumerosDeDocumento("F0913DEUDAS"), (QStringList{"1", "2"}));
}

TEST_F(GrabaTest, UnProcesoTerminadoEnMedioDeLaGrabacionDejaLaDeclaracionEntera)
{
    const QStringList antes = Volcado();
    // The header, a box, the copied debts and reasons, the initial instalment written after them.
    for (const auto& [sTabla, nFilas] : {std::pair{"CAB", 1}, std::pair{"DET", 5}, std::pair{"F0913DEUDAS", 2},
                                          std::pair{"F0913MOTIVO", 1}, std::pair{"F0913SUSTEN", 1},
                                          std::pair{"DET", 21}}) {
        SCOPED_TRACE(std::string(sTabla) + " " + std::to_string(nFilas));
        const int estado = EjecutaYMuere(paths().dbFile, sTabla, nFilas, [&] { GrabaFormulario(datos, kTitulo); });
        ASSERT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL) << estado;
        EXPECT_EQ(Volcado(), antes);
    }
    // After every killed attempt, a normal save in this process still succeeds and writes all 21
    // boxes.
    ASSERT_TRUE(GrabaFormulario(datos, kTitulo));
    EXPECT_EQ(Casillas(clave).size(), 21);
}

} // namespace
