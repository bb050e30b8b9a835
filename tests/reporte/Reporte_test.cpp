// Quenbo run as the host runs it: a process of its own on a fixture host,
// with the command line of a saved declaration.

#include "platform/database.h"
#include "platform/profile.h"
#include "platform/textfile.h"
#include "reporte/Reporte.h"
#include "tests/support/HostTest.h"
#include "tests/support/OtherUser.h"
#include "tests/support/PlantedFile.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SmallDisk.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace platform::mb;

namespace {

// The declarant's document number, used by every stored box, expected header and spool row.
const QString kRuc = QStringLiteral("20100070970"); // COMERCIAL PEÑA HERMANOS S.A.C.
// The rule line that frames the concepts table in every summary.
const QString kRegla = QStringLiteral("====================================");

// n spaces. The markup indents each summary line by 26 and the title by 32.
QString blancos(int n)
{
    return QString(n, u' ');
}

// Runs the built Quenbo binary as a separate process against HostTest's fixture database and
// folders. The constructor turns withFormTables off.
class QuenboTest : public HostTest {
protected:
    QuenboTest() { withFormTables = false; }

    // The boxes of a saved declaration of the sample declarant, period 200508.
    void guardaCasillas(int nEntidad, const QList<QPair<QString, QVariant>>& casillas)
    {
        // Rows go into DET with document type 6, period 200508 and form 0913. These are the same
        // values the command line and output names carry: entity 2 and suffix ABCDEFGH give
        // 09132005082ABCDEFGH.
        for (const auto& [sCasilla, vValor] : casillas) {
            db().execute(QStringLiteral("INSERT INTO DET (tip_doc_d, doc_id_d, periodo, formulario, Semana, Casilla, "
                                        "i_valor) VALUES (6, ?, '200508', '0913', ?, ?, ?)"),
                         {kRuc, nEntidad, sCasilla, vValor});
        }
    }

    // Builds the host's command line for period 200508 and suffix ABCDEFGH, so outputs are named
    // 0913200508, then the entity, then ABCDEFGH.
    ProgramRun ejecuta(int nEntidad, const QString& sDocumento = kRuc, Screen pantalla = Screen::Offscreen,
                       RunAs usuario = RunAs::TestUser)
    {
        return ejecutaLinea(hostkit::quenboCommandLine(sDocumento, QStringLiteral("200508"), nEntidad,
                                                       QStringLiteral("ABCDEFGH")),
                            pantalla, usuario);
    }
    ProgramRun ejecutaLinea(const QString& sLinea, Screen pantalla = Screen::Offscreen,
                            RunAs usuario = RunAs::TestUser)
    {
        // The whole command line is passed as one argument. nLimiteArchivo, when set, caps the
        // size of the files the run writes.
        return runProgram(paths(), QStringLiteral(QUENBO_BIN), {sLinea}, QString(), pantalla, usuario,
                          nLimiteArchivo);
    }
    // The limit on the size of a file the runs write, when set.
    std::optional<qint64> nLimiteArchivo;

    // Success means exit status 0 and no message box at all. Each box shown is reported with its
    // title and text.
    void esperaExito(const ProgramRun& corrida)
    {
        EXPECT_EQ(corrida.exitCode, 0);
        for (const RunBox& caja : corrida.boxes)
            ADD_FAILURE() << "Unexpected box \"" << caja.title.toStdString() << "\": " << caja.text.toStdString();
    }
    // A failed run: one critical box of that title, a non-zero status.
    RunBox esperaFalla(const ProgramRun& corrida, const QString& sTitulo)
    {
        EXPECT_NE(corrida.exitCode, 0);
        EXPECT_EQ(corrida.boxes.size(), 1);
        const RunBox caja = corrida.boxes.value(0);
        EXPECT_EQ(caja.title, sTitulo);
        // Buttons and icon are ORed, so one comparison checks both.
        EXPECT_EQ(caja.buttons | caja.icon, Critical | OkOnly);
        return caja;
    }

    QStringList archivos(const QString& sCarpeta)
    {
        // The folder name is appended straight to dbPath, which ends in a separator.
        return QDir(paths().dbPath + sCarpeta).entryList(QDir::Files, QDir::Name);
    }
    QStringList lineas(const QString& sArchivo)
    {
        QStringList resultado;
        // When the file cannot be read, the test fails naming the file, and an empty list is
        // returned.
        EXPECT_TRUE(platform::readTextLines(paths().dbPath + sArchivo, &resultado)) << sArchivo.toStdString();
        return resultado;
    }
    QStringList spool()
    {
        QStringList filas;
        // Each row's fields are joined by '|' in column order and the rows are sorted by file
        // name, for example F36008|000001|00000001.PRN|ADMIN|6|20100070970.
        auto rs = db().openRecordset(QStringLiteral("SELECT CodRep, Secuencia, Archivo, Usuario, tip_doc_d, doc_id_d "
                                                    "FROM SPOOL ORDER BY Archivo"));
        for (; !rs->eof(); rs->moveNext()) {
            QStringList valores;
            for (int i = 0; i < rs->fieldCount(); ++i)
                valores.append(rs->field(i).text());
            filas.append(valores.join(u'|'));
        }
        return filas;
    }
    // The failure cases use this to check that neither folder got a file and that no spool row was
    // added.
    void esperaNadaEscrito()
    {
        EXPECT_EQ(archivos("RPT"), QStringList());
        EXPECT_EQ(archivos("TMP"), QStringList());
        EXPECT_EQ(spool(), QStringList());
    }
};

// Entity 2's boxes as printed in the first test: 507 = 15000 prints 15,000; 508 = 1 prints
// APLAZAMIENTO; 509 = 3 is the months; 510 = 12 is the instalments; 511 = 1250.6 rounds to 1,251;
// 513 = 1 prints SI.
const QList<QPair<QString, QVariant>> kCasillasEssalud = {
    {"507", "15000"}, {"508", "1"}, {"509", "3"}, {"510", "12"}, {"511", "1250.6"}, {"513", "1"},
};

TEST_F(QuenboTest, WritesTheSummaryTwiceAndRegistersIt)
{
    guardaCasillas(2, kCasillasEssalud);

    esperaExito(ejecuta(2));

    // RPT holds both the numbered spool file and the copy named after the declaration.
    EXPECT_EQ(archivos("RPT"), (QStringList{"00000001.PRN", "09132005082ABCDEFGH.PRN"}));
    // The temporary text file is gone; its copy stays.
    EXPECT_EQ(archivos("TMP"), QStringList{"09132005082ABCDEFGH.txt"});
    EXPECT_EQ(lineas("TMP/09132005082ABCDEFGH.txt"),
              (QStringList{
                  "DOCUMENTO     :20100070970    ",
                  "RAZON SOCIAL  :COMERCIAL PEÑA HERMA",
                  "FORMULARIO    :0913-VRD Refinanc.",
                  "PERIODO       :08/2005",
                  "ENTIDAD       :ESSALUD",
                  " ",
                  kRegla,
                  "      CONCEPTOS           ESSALUD",
                  kRegla,
                  "Monto deuda acogida:         15,000",
                  "Forma de pago      :    APLAZAMIENTO",
                  "Nº de cuotas fracc.:             12",
                  "Nº de meses aplaz. :              3",
                  "Monto cuota fracc. :          1,251",
                  "Garantía de deudas :             SI",
                  kRegla,
              }));
    // Windows-1252 text with CR LF.
    QFile texto(paths().dbPath + "TMP/09132005082ABCDEFGH.txt");
    ASSERT_TRUE(texto.open(QIODevice::ReadOnly));
    const QByteArray bytes = texto.readAll();
    // Ñ and í must each appear as a single byte, 0xD1 and 0xED, with every line ending in CR LF.
    EXPECT_TRUE(bytes.startsWith("DOCUMENTO     :20100070970    \r\nRAZON SOCIAL  :COMERCIAL PE\xD1" "A HERMA\r\n"));
    EXPECT_TRUE(bytes.endsWith("Garant\xED" "a de deudas :             SI\r\n====================================\r\n"));
    // The spool file and the named copy hold the same markup.
    EXPECT_EQ(lineas("RPT/00000001.PRN"), lineas("RPT/09132005082ABCDEFGH.PRN"));
    // One spool row with report code F36008, sequence 000001 and the document number.
    EXPECT_EQ(spool(), QStringList{"F36008|000001|00000001.PRN|ADMIN|6|20100070970"});
    // The run also writes SystemDB into the settings, as dbPath followed by KOVAL.MDW.
    EXPECT_EQ(platform::readProfileString("Options", "SystemDB", QString(), paths().iniFile),
              paths().dbPath + "KOVAL.MDW");
}

TEST_F(QuenboTest, MarkupPlacesEveryLineOnePositionBelowTheLast)
{
    guardaCasillas(2, kCasillasEssalud);
    const QDate hoy = QDate::currentDate();

    esperaExito(ejecuta(2));

    QStringList marcado = lineas("RPT/00000001.PRN");
    ASSERT_EQ(marcado.size(), 31);
    // The header's date and time are the run's.
    const QRegularExpression fecha(QStringLiteral("^pPos\\|10\\|1050\\|          (\\d\\d/\\d\\d/\\d{4}) {56}Pag\\. 01/01\\|False\\|8\\|0\\|$"));
    const auto encontrada = fecha.match(marcado[9]);
    ASSERT_TRUE(encontrada.hasMatch()) << marcado[9].toStdString();
    // GE rather than EQ, because the run may cross midnight after hoy was taken.
    EXPECT_GE(QDate::fromString(encontrada.captured(1), "dd/MM/yyyy"), hoy);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^pPos\\|10\\|1225\\|          \\d\\d:\\d\\d:\\d\\d\\|False\\|8\\|0\\|$"))
                    .match(marcado[10])
                    .hasMatch())
        << marcado[10].toStdString();
    // The date and time lines sit at 1050 and 1225, right after 875, and they vary between runs.
    // With them removed, the rest compares literally. Every pPos steps by 175, for example 875,
    // 1050, 1225, 1400.
    marcado.remove(9, 2);
    // Summary lines are indented by 26 spaces after the position field.
    const QString s = blancos(26);
    EXPECT_EQ(marcado, (QStringList{
                           "<!font!>Courier New<!/font!>",
                           "<!nHojas!>1<!/nHojas!>",
                           "pPos|10|175||False|8|0|",
                           "<!Orientacion!>V<!/Orientacion!>",
                           "<!Color!>&H80000005&<!/Color!>",
                           "pPos|10|350||False|8|0|",
                           "pPos|10|525||False|8|0|",
                           "pPos|10|700||False|8|0|",
                           "pPos|10|875||False|8|0|",
                           "pPos|10|1400||False|8|0|",
                           "pPos|10|1575|" + blancos(32) + "Resumen de Envío - VRD 0913|False|8|0|",
                           "pPos|10|1750||False|8|0|",
                           "pPos|10|1925||False|8|0|",
                           "pPos|10|2100|" + s + "DOCUMENTO     :20100070970    |False|8|0|",
                           "pPos|10|2275|" + s + "RAZON SOCIAL  :COMERCIAL PEÑA HERMA|False|8|0|",
                           "pPos|10|2450|" + s + "FORMULARIO    :0913-VRD Refinanc.|False|8|0|",
                           "pPos|10|2625|" + s + "PERIODO       :08/2005|False|8|0|",
                           "pPos|10|2800|" + s + "ENTIDAD       :ESSALUD|False|8|0|",
                           "pPos|10|2975||False|8|0|",
                           "pPos|10|3150|" + s + kRegla + "|False|8|0|",
                           "pPos|10|3325|" + s + "      CONCEPTOS           ESSALUD|False|8|0|",
                           "pPos|10|3500|" + s + kRegla + "|False|8|0|",
                           "pPos|10|3675|" + s + "Monto deuda acogida:         15,000|False|8|0|",
                           "pPos|10|3850|" + s + "Forma de pago      :    APLAZAMIENTO|False|8|0|",
                           "pPos|10|4025|" + s + "Nº de cuotas fracc.:             12|False|8|0|",
                           "pPos|10|4200|" + s + "Nº de meses aplaz. :              3|False|8|0|",
                           "pPos|10|4375|" + s + "Monto cuota fracc. :          1,251|False|8|0|",
                           "pPos|10|4550|" + s + "Garantía de deudas :             SI|False|8|0|",
                           "pPos|10|4725|" + s + kRegla + "|False|8|0|",
                       }));
}

// Each entity reads its own block of boxes and shows its own name.
TEST_F(QuenboTest, EachEntityShowsItsOwnBlock)
{
    // Each entity's amount box and guarantee box are the first and last of its block of seven.
    // Entity 1 uses 500 to 506, entity 2 uses 507 to 513.
    const struct { int nEntidad; const char* sNombre; const char* sMonto; const char* sGarantia; } casos[] = {
        {1, "TESORO", "500", "506"},   {2, "ESSALUD", "507", "513"}, {3, "ONP", "514", "520"},
        {5, "FONAVI", "521", "527"},   {8, "FONCOMUN", "528", "534"},
    };
    for (const auto& caso : casos) {
        // DET is not cleared between cases. Each entity reads only its own block, so earlier rows
        // do not show.
        guardaCasillas(caso.nEntidad, {{caso.sMonto, "1234567"}, {caso.sGarantia, "0"}});

        esperaExito(ejecuta(caso.nEntidad));

        const QString sTexto = QStringLiteral("TMP/0913200508%1ABCDEFGH.txt").arg(caso.nEntidad);
        const QStringList texto = lineas(sTexto);
        ASSERT_EQ(texto.size(), 16) << caso.sNombre;
        EXPECT_EQ(texto[4], QStringLiteral("ENTIDAD       :") + caso.sNombre);
        EXPECT_EQ(texto[7], QStringLiteral("      CONCEPTOS           ") + caso.sNombre);
        // 1234567 is printed with thousands separators, right-aligned to the same width as 15,000
        // in the first test.
        EXPECT_EQ(texto[9], "Monto deuda acogida:      1,234,567");
        // With no modality box stored, the payment form is left blank. Guarantee 0 reads NO.
        EXPECT_EQ(texto[10], "Forma de pago      :");
        EXPECT_EQ(texto[14], "Garantía de deudas :             NO");
    }
    // One spool row for each of the five runs.
    EXPECT_EQ(spool().size(), 5);
}

TEST_F(QuenboTest, ModalityAndGuaranteeTexts)
{
    // Modalities 0, 1 and 2 have texts, while 7 and empty print none. Guarantee 1 prints SI and 0
    // prints NO. Empty, 2 and X leave only spaces.
    const struct { const char* sModalidad; const char* sForma; const char* sGarantia; const char* sTextoGarantia; } casos[] = {
        {"0", "Forma de pago      : FRACCIONAMIENTO", "1", "             SI"},
        {"1", "Forma de pago      :    APLAZAMIENTO", "0", "             NO"},
        {"2", "Forma de pago      :APLAZ. CON FRACC.", "", "             "},
        {"7", "Forma de pago      :", "2", "             "},
        {"", "Forma de pago      :", "X", "             "},
    };
    int nCorrida = 0;
    for (const auto& caso : casos) {
        // Cleared each time, so only this case's two boxes are read.
        db().execute(QStringLiteral("DELETE FROM DET"));
        guardaCasillas(1, {{"501", caso.sModalidad}, {"506", caso.sGarantia}});

        esperaExito(ejecuta(1));

        const QStringList texto = lineas("TMP/09132005081ABCDEFGH.txt");
        ASSERT_EQ(texto.size(), 16);
        EXPECT_EQ(texto[10], caso.sForma) << caso.sModalidad;
        EXPECT_EQ(texto[14], QStringLiteral("Garantía de deudas :") + caso.sTextoGarantia) << caso.sGarantia;
        ++nCorrida;
    }
    // The copies are overwritten; every run has a spool file of its own.
    EXPECT_EQ(archivos("RPT").size(), nCorrida + 1);
}

TEST_F(QuenboTest, SecondRunNumbersTheNextSpoolFile)
{
    // Seeded rows for two report codes. The new file number follows 42, the largest present. The
    // sequence follows F36008's 000003, not F36005's 000007.
    db().execute(QStringLiteral("INSERT INTO SPOOL (CodRep, Secuencia, Archivo, Usuario, tip_doc_d, doc_id_d) VALUES "
                                "('F36005', '000007', '00000041.PRN', 'ADMIN', 6, '1'), "
                                "('F36008', '000003', '00000042.PRN', 'ADMIN', 6, '1')"));
    guardaCasillas(1, {{"500", "100"}});

    esperaExito(ejecuta(1));
    esperaExito(ejecuta(1));

    // mid(2) skips the two seeded rows. The second run takes file 44 and sequence 000005.
    EXPECT_EQ(spool().mid(2), (QStringList{"F36008|000004|00000043.PRN|ADMIN|6|20100070970",
                                           "F36008|000005|00000044.PRN|ADMIN|6|20100070970"}));
    // The seeded names have no files, so RPT lists only this test's two spool files and the one
    // named copy.
    EXPECT_EQ(archivos("RPT"), (QStringList{"00000043.PRN", "00000044.PRN", "09132005081ABCDEFGH.PRN"}));
}

// The host pads the document number: the header keeps it whole, the queries
// and the spool row use it trimmed.
TEST_F(QuenboTest, PaddedDocumentIsTrimmedForTheQueriesAndKeptInTheHeader)
{
    guardaCasillas(1, {{"500", "2500"}});

    esperaExito(ejecuta(1, kRuc + "    "));

    const QStringList texto = lineas("TMP/09132005081ABCDEFGH.txt");
    EXPECT_EQ(texto.value(0), "DOCUMENTO     :20100070970    ");
    // The amount stored under the trimmed number was found, so the queries matched it.
    EXPECT_EQ(texto.value(9), "Monto deuda acogida:          2,500");
    EXPECT_EQ(spool(), QStringList{"F36008|000001|00000001.PRN|ADMIN|6|20100070970"});
}

TEST_F(QuenboTest, BoxesOutsideTheSummaryAndNullValuesAreIgnored)
{
    // Boxes outside the summary's range or not numeric are stored alongside a null amount and 503
    // = 6.
    guardaCasillas(1, {{"000", "1"}, {"650", "1"}, {"721", "1"}, {"790", "1"}, {"999", "1"}, {"ABC", "1"},
                       {"500", QVariant()}, {"503", "6"}});

    esperaExito(ejecuta(1));

    const QStringList texto = lineas("TMP/09132005081ABCDEFGH.txt");
    ASSERT_EQ(texto.size(), 16);
    // A null amount leaves the value blank after a single space.
    EXPECT_EQ(texto[9], "Monto deuda acogida: ");
    // In entity 1's block, 503 is the instalment count, as 510 is in entity 2's.
    EXPECT_EQ(texto[11], "Nº de cuotas fracc.:              6");
}

TEST_F(QuenboTest, NullNameReadsAsEmpty)
{
    // The declarant stays registered, so the run succeeds and prints an empty name.
    db().execute(QStringLiteral("UPDATE CONT SET nombre = NULL WHERE doc_id_d = ?"), {kRuc});

    esperaExito(ejecuta(3));

    EXPECT_EQ(lineas("TMP/09132005083ABCDEFGH.txt").value(1), "RAZON SOCIAL  :");
}

TEST_F(QuenboTest, EmptyUserRegistersAsAdminist)
{
    // A blank user setting is replaced by ADMINIST in the spool row.
    ASSERT_TRUE(platform::writeProfileString("Options", "SysUser", " ", paths().iniFile));

    esperaExito(ejecuta(1));

    EXPECT_EQ(spool(), QStringList{"F36008|000001|00000001.PRN|ADMINIST|6|20100070970"});
}

TEST_F(QuenboTest, DatabaseFolderWithoutFinalSeparatorStillHoldsTheReports)
{
    // dbPath loses its final separator and DBName gains a leading slash. The run must still reach
    // the same RPT and TMP folders.
    QString sCarpeta = paths().dbPath;
    sCarpeta.chop(1);
    ASSERT_TRUE(platform::writeProfileString("Options", "DBPath", sCarpeta, paths().iniFile));
    ASSERT_TRUE(platform::writeProfileString("Options", "DBName", "/" + paths().dbName, paths().iniFile));

    esperaExito(ejecuta(1));

    EXPECT_EQ(archivos("RPT"), (QStringList{"00000001.PRN", "09132005081ABCDEFGH.PRN"}));
    EXPECT_EQ(archivos("TMP"), QStringList{"09132005081ABCDEFGH.txt"});
    EXPECT_EQ(platform::readProfileString("Options", "SystemDB", QString(), paths().iniFile),
              paths().dbPath + "KOVAL.MDW");
}

TEST_F(QuenboTest, WhatLiesAtTheNextSpoolNamesIsPassedOverAndLeftAlone)
{
    QTemporaryDir fuera;
    // outsideFile lies in another temporary folder and holds "fuera\r\n", as the last check
    // expects.
    const QString sFuera = outsideFile(fuera.path());
    const QString sRpt = paths().dbPath + "RPT/";
    // The link takes spool name 00000001 and the FIFO takes 00000002, so the run must use
    // 00000003.
    ASSERT_TRUE(plant(Planted::Link, sRpt + "00000001.PRN", sFuera));
    ASSERT_TRUE(plant(Planted::Fifo, sRpt + "00000002.PRN"));

    esperaExito(ejecuta(1));

    EXPECT_EQ(spool(), QStringList{"F36008|000001|00000003.PRN|ADMIN|6|20100070970"});
    EXPECT_EQ(lineas("RPT/00000003.PRN"), lineas("RPT/09132005081ABCDEFGH.PRN"));
    // Neither planted entry is replaced, and nothing is written through them.
    EXPECT_TRUE(stillPlanted(Planted::Link, sRpt + "00000001.PRN", sFuera));
    EXPECT_TRUE(stillPlanted(Planted::Fifo, sRpt + "00000002.PRN"));
    EXPECT_EQ(plainBytes(sFuera), QByteArray("fuera\r\n"));
}

// A copy's name holding a link or a FIFO is refused as a folder there is.
TEST_F(QuenboTest, ACopyIsNeverWrittenThroughALinkNorIntoAFifo)
{
    QTemporaryDir fuera;
    const QString sFuera = outsideFile(fuera.path());
    // The link is planted at the markup copy and the FIFO at the text copy.
    const struct {
        Planted tipo;
        const char* sCopia;
    } casos[] = {
        {Planted::Link, "RPT/09132005081ABCDEFGH.PRN"},
        {Planted::Fifo, "TMP/09132005081ABCDEFGH.txt"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(plantedName(caso.tipo));
        const QString sCopia = paths().dbPath + caso.sCopia;
        ASSERT_TRUE(plant(caso.tipo, sCopia, sFuera));

        // Each plant makes the run fail with one critical box citing error 75.
        const RunBox caja = esperaFalla(ejecuta(1), "Mensaje");

        EXPECT_EQ(caja.text, "Error tecnico:  75\\nError de acceso a la ruta o el archivo\\nIntente nuevamente por favor.");
        EXPECT_TRUE(stillPlanted(caso.tipo, sCopia, sFuera));
        EXPECT_EQ(plainBytes(sFuera), QByteArray("fuera\r\n"));
        // Removed so that the next case starts with no copy in place.
        ASSERT_TRUE(QFile::remove(sCopia));
    }
}

// The user may write the folders but not an earlier copy: it is refused as
// a link there is, and stays as it was.
TEST_F(QuenboTest, ACopyTheUserMayNotWriteIsLeftAsItIs)
{
    // Lets the other user write the folders under root.
    openToEveryone(paths().root);
    for (const char* sCopia : {"RPT/09132005081ABCDEFGH.PRN", "TMP/09132005081ABCDEFGH.txt"}) {
        SCOPED_TRACE(sCopia);
        const QString sRuta = paths().dbPath + sCopia;
        ASSERT_TRUE(platform::writeTextLines(sRuta, {QStringLiteral("anterior")}));
        // When another user exists, the owner keeps write access and the other user may only read.
        // Otherwise the file is made read-only for everyone, owner included.
        QFile::setPermissions(sRuta, hasOtherUser() ? QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther
                                                    : QFile::ReadOwner | QFile::ReadOther);

        const RunBox caja = esperaFalla(ejecuta(1, kRuc, Screen::Offscreen, RunAs::OtherUser), "Mensaje");

        EXPECT_EQ(caja.text, "Error tecnico:  75\\nError de acceso a la ruta o el archivo\\nIntente nuevamente por favor.");
        EXPECT_EQ(lineas(sCopia), QStringList{"anterior"});
        // The copy still belongs to the test user, so the run did not delete and recreate it.
        EXPECT_EQ(QFileInfo(sRuta).ownerId(), ::getuid());
        ASSERT_TRUE(QFile::remove(sRuta));
    }
}

TEST_F(QuenboTest, UnregisteredDeclarantWritesNothing)
{
    // A document number the fixture does not hold.
    const RunBox caja = esperaFalla(ejecuta(1, "20999999991"), "Error");

    EXPECT_EQ(caja.text, "No existe data para Generar Reporte de Envio!!!\r\\n\\n");
    esperaNadaEscrito();
}

TEST_F(QuenboTest, UnknownEntityWritesNothing)
{
    const ProgramRun corrida = ejecuta(4);

    const RunBox caja = esperaFalla(corrida, "Error");
    EXPECT_EQ(caja.text, "El código de entidad \"4\" no es válido. No se generó el Reporte de Envio.");
    // An unknown entity exits with 3, apart from 2 for an unopenable database and 4 for a failed
    // write.
    EXPECT_EQ(corrida.exitCode, 3);
    esperaNadaEscrito();
}

TEST_F(QuenboTest, SuffixThatNamesAnotherFolderWritesNothing)
{
    // A suffix containing slashes is refused before anything is written, and the whole file name
    // is quoted back.
    const RunBox caja = esperaFalla(ejecutaLinea(hostkit::quenboCommandLine(kRuc, "200508", 1, "/../../x")), "Error");

    EXPECT_EQ(caja.text, "El nombre de archivo \"09132005081/../../x\" no es válido. No se generó el Reporte de Envio.");
    esperaNadaEscrito();
}

TEST_F(QuenboTest, UnopenableDatabaseWritesNothing)
{
    // DBName names a database file that does not exist.
    ASSERT_TRUE(platform::writeProfileString("Options", "DBName", "NOHAY.MDB", paths().iniFile));

    const ProgramRun corrida = ejecuta(1);

    const RunBox caja = esperaFalla(corrida, "Mensaje");
    EXPECT_TRUE(caja.text.startsWith("\\nNo se encuentra el archivo")) << caja.text.toStdString();
    EXPECT_TRUE(caja.text.endsWith("\\nIntente nuevamente por favor.")) << caja.text.toStdString();
    EXPECT_EQ(corrida.exitCode, 2);
    esperaNadaEscrito();
}

TEST_F(QuenboTest, AMarkupThatCannotBeWrittenIsNotRegisteredAndLeavesNoTemporaryFile)
{
    // Without RPT the markup cannot be written. TMP must end empty and no row may be registered.
    ASSERT_TRUE(QDir(paths().dbPath + "RPT").removeRecursively());

    const RunBox caja = esperaFalla(ejecuta(1), "Mensaje");

    EXPECT_TRUE(caja.text.startsWith("Error tecnico:  76\\n")) << caja.text.toStdString();
    EXPECT_EQ(archivos("TMP"), QStringList());
    EXPECT_EQ(spool(), QStringList());
}

// The text summary goes to TMP, the markup to RPT: whichever disk is full,
// of data or of files, the run says so and registers nothing.
TEST_F(QuenboTest, AFullDiskIsToldAsSuch)
{
    // Each folder is filled once with data and once with inodes, and every case must report error
    // 61.
    const struct {
        const char* sCarpeta;
        bool bSinInodos;
    } casos[] = {{"TMP", false}, {"TMP", true}, {"RPT", false}, {"RPT", true}};
    QStringList sinMontar;
    for (const auto& caso : casos) {
        const QString sCaso =
            caso.sCarpeta + QString::fromLatin1(caso.bSinInodos ? ", no inode left" : ", no room left");
        SCOPED_TRACE(sCaso.toStdString());
        // The small disk is mounted over one folder only, while the other stays on the normal
        // disk.
        const SmallDisk disco(paths().dbPath + caso.sCarpeta);
        if (!disco.mounted()) {
            sinMontar.append(sCaso);
            continue;
        }
        caso.bSinInodos ? disco.fillInodes() : disco.fillRoom();

        const RunBox caja = esperaFalla(ejecuta(1), "Mensaje");

        EXPECT_EQ(caja.text, "Error tecnico:  61\\nDisco lleno\\nIntente nuevamente por favor.");
        EXPECT_EQ(spool(), QStringList());
    }
    if (!sinMontar.isEmpty())
        GTEST_SKIP() << noSmallDiskFor(sinMontar);
}

// The first write past the limit on a file's size fails as a refused write:
// the run says so and ends, and leaves nothing it had written.
TEST_F(QuenboTest, AWritePastTheFileSizeLimitIsToldAndLeavesNothingBehind)
{
    const struct {
        const char* sCaso;
        qint64 nLimite;
        const char* sTexto;
    } casos[] = {
        // The settings' update is let go, as ever; the text summary is refused.
        {"nothing the run writes fits", 100,
         "Error tecnico:  57\\nError de E/S de dispositivo\\nIntente nuevamente por favor."},
        // The journal of the new row and both summaries fit; the table's own
        // page, written as the row is committed, lies beyond.
        {"the registration cannot be committed", 16384,
         "Error tecnico:  3043\\nError de disco o de red.\\nIntente nuevamente por favor."},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.sCaso);
        // The limit stays set on the fixture, and each case sets its own value before running.
        nLimiteArchivo = caso.nLimite;

        const ProgramRun corrida = ejecuta(1);

        // Status 4 rather than -1 shows the program was not killed by the signal that a write past
        // the file size limit raises by default. It reported the refused write instead.
        ASSERT_EQ(corrida.exitCode, 4) << "-1: ended by a signal";
        EXPECT_EQ(esperaFalla(corrida, "Mensaje").text, caso.sTexto);
        esperaNadaEscrito();
        // The database still passes SQLite's integrity check after the failed commit.
        EXPECT_EQ(db().scalar("PRAGMA integrity_check").toString(), "ok");
    }
}

TEST_F(QuenboTest, RunsWithoutADisplay)
{
    // Screen::None gives the run no display at all.
    esperaExito(ejecuta(1, kRuc, Screen::None));
    EXPECT_EQ(archivos("TMP"), QStringList{"09132005081ABCDEFGH.txt"});

    // A failure is told on the error output and the run still ends.
    const ProgramRun corrida = ejecuta(4, kRuc, Screen::None);
    EXPECT_EQ(corrida.exitCode, 3);
    // The failure is still captured as one box.
    EXPECT_EQ(corrida.boxes.size(), 1);
}

TEST(CreaArchivoTemporal, DrawsAgainRatherThanOverwriteAFile)
{
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    // The name the first draw gives is taken already.
    QRandomGenerator mismaSemilla(41);
    // A generator seeded with 41 draws the same first value as the one handed to
    // CreaArchivoTemporal, an eight-digit number in [10000000, 100000000). That name is created
    // beforehand.
    QFile ocupado(carpeta.filePath(QString::number(mismaSemilla.bounded(10000000, 100000000))));
    ASSERT_TRUE(ocupado.open(QIODevice::WriteOnly));
    ocupado.write("ocupado");
    ocupado.close();

    QRandomGenerator generador(41);
    // CreaArchivoTemporal must find the name taken, draw again, and return a new empty file.
    const QString sRuta = reporte::CreaArchivoTemporal(carpeta.path(), generador);

    EXPECT_NE(sRuta, ocupado.fileName());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/\\d{8}$")).match(sRuta).hasMatch()) << sRuta.toStdString();
    EXPECT_EQ(QFileInfo(sRuta).size(), 0);
    ASSERT_TRUE(ocupado.open(QIODevice::ReadOnly));
    // The existing file keeps its content.
    EXPECT_EQ(ocupado.readAll(), "ocupado");
}

TEST(CreaArchivoTemporal, MissingFolderIsAPathError)
{
    QRandomGenerator generador(7);
    try {
        // A missing folder raises DbError number 76, the same number the run reports when RPT is
        // missing.
        reporte::CreaArchivoTemporal(QStringLiteral("/no/existe/TMP"), generador);
        ADD_FAILURE() << "a file was made in a missing folder";
    } catch (const platform::DbError& e) {
        EXPECT_EQ(e.number(), 76);
    }
}

} // namespace
