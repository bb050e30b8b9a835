/*
 * Tests the platform Database layer over SQLite with GoogleTest fixtures. The areas covered are
 * opening and creating files, table and key definitions, the checks each write path enforces,
 * statement parameters and error mapping, the dialect's SQL functions, and nested transactions.
 * Every fixture derives from dbtesting::DatabaseTest and uses its db, path(), second() and
 * count(); DbConstraints and DbStatements add a table in SetUp after the base SetUp has run.
 * Failures are caught through errorOf or errorNumber and compared by DbError number and by the
 * exact Spanish description, so both the code and the message text are pinned down. Cases that
 * need a tiny filesystem are reported through GTEST_SKIP when none can be mounted, after the
 * others have run.
 */
#include "db_testing.h"
#include "tests/support/PlantedFile.h"
#include "tests/support/SmallDisk.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

using namespace platform;
using dbtesting::column;
using dbtesting::errorNumber;
using dbtesting::errorOf;

namespace {

class DbOpen : public dbtesting::DatabaseTest {};
class DbTables : public dbtesting::DatabaseTest {};
// The six columns cover each per-column rule: a Byte range, a 5-character text, an Integer range,
// a text that allows zero length (fourth argument), a Memo, and a required 3-character clave
// (fifth argument).
class DbConstraints : public dbtesting::DatabaseTest {
protected:
    void SetUp() override
    {
        // The base SetUp has to run first, because the table is created through db.
        DatabaseTest::SetUp();
        db->createTable(QStringLiteral("F0913DEUDAS"),
                        {column(QStringLiteral("semana"), FieldType::Byte),
                         column(QStringLiteral("doc_id_d"), FieldType::Text, 5),
                         column(QStringLiteral("num_orden"), FieldType::Integer),
                         column(QStringLiteral("mto_act_c"), FieldType::Text, 15, true),
                         column(QStringLiteral("obs"), FieldType::Memo),
                         column(QStringLiteral("clave"), FieldType::Text, 3, false, true)});
    }

    // Values bind by position in column order semana, doc_id_d, num_orden, mto_act_c, obs, clave;
    // an empty QVariant binds NULL, as the FieldRequired case on clave shows.
    void insert(const QVariantList& values)
    {
        db->execute(QStringLiteral("INSERT INTO F0913DEUDAS VALUES (?, ?, ?, ?, ?, ?)"), values);
    }
};
class DbStatements : public dbtesting::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // One column of each common type, so parameter binding and read-back can be checked type
        // by type.
        db->createTable(QStringLiteral("CONT"), {column(QStringLiteral("doc_id"), FieldType::Text, 15),
                                                 column(QStringLiteral("nombre"), FieldType::Text, 60),
                                                 column(QStringLiteral("tipo"), FieldType::Byte),
                                                 column(QStringLiteral("activo"), FieldType::Boolean),
                                                 column(QStringLiteral("fecha"), FieldType::Date),
                                                 column(QStringLiteral("monto"), FieldType::Double)});
    }
};
// Transactions reuse the CONT table that DbStatements creates.
class DbTransactions : public DbStatements {};

// --- Opening -------------------------------------------------------------------

TEST_F(DbOpen, RefusesWhatCannotBeOpened)
{
    const QString missing = path(QStringLiteral("falta.mdb"));
    // errorOf runs the lambda and hands back the DbError it raised, so both number and description
    // can be compared.
    const DbError notFound = errorOf([&] { Database::open(missing); });
    EXPECT_EQ(notFound.number(), dberr::FileNotFound);
    EXPECT_EQ(notFound.description(), QStringLiteral("No se encuentra el archivo '%1'.").arg(missing));
    EXPECT_FALSE(QFile::exists(missing)) << "opening must never create the file";

    OpenOptions withWorkgroup;
    withWorkgroup.workgroupFile = path(QStringLiteral("KOVAL.MDW"));
    // The database file exists here, but naming an absent workgroup file is enough for the open to
    // be refused.
    const DbError workgroup = errorOf([&] { Database::open(path(), withWorkgroup); });
    EXPECT_EQ(workgroup.number(), dberr::WorkgroupFile);
    EXPECT_EQ(workgroup.description(),
              QStringLiteral("No se puede iniciar la aplicación. Falta el archivo de información de grupo de "
                             "trabajo o está abierto exclusivamente por otro usuario."));
    QFile mdw(withWorkgroup.workgroupFile);
    ASSERT_TRUE(mdw.open(QIODevice::WriteOnly));
    mdw.close();
    withWorkgroup.user = QStringLiteral("anyone");
    withWorkgroup.password = QStringLiteral("anything");
    // An empty file at the workgroup path satisfies the check, and any user and password are
    // accepted with it.
    EXPECT_NE(Database::open(path(), withWorkgroup), nullptr);

    withWorkgroup.workgroupFile = path(QStringLiteral("OTRO.MDW"));
    // Both files are absent here, and the workgroup error is the one reported.
    EXPECT_EQ(errorNumber([&] { Database::open(missing, withWorkgroup); }), dberr::WorkgroupFile)
        << "the workgroup file is looked for first";

    QFile text(path(QStringLiteral("texto.mdb")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // The string is 54 bytes, repeated 40 times, which gives 2160 bytes of plain text: big enough
    // for a header, but not a database.
    text.write(QByteArray("esto no es una base de datos, sino un texto cualquiera").repeated(40));
    text.close();
    const DbError format = errorOf([&] { Database::open(text.fileName()); });
    EXPECT_EQ(format.number(), 3343);
    EXPECT_TRUE(format.description().contains(text.fileName()));
}

TEST_F(DbOpen, ExclusiveHolderKeepsOthersOutUntilItCloses)
{
    db.reset();
    // second(true) opens the file exclusively, so a plain second() is refused with
    // AlreadyExclusive and a message naming path().
    auto holder = second(true);
    const DbError refused = errorOf([&] { second(); });
    EXPECT_EQ(refused.number(), dberr::AlreadyExclusive);
    EXPECT_EQ(refused.description(),
              QStringLiteral("El motor de base de datos no puede abrir el archivo '%1'. Ya está abierto en modo "
                             "exclusivo por otro usuario o necesita permiso para ver sus datos.")
                  .arg(path()));
    // The holder writes through its exclusive connection, and that write must not release the
    // lock.
    holder->createTable(QStringLiteral("T"), {column(QStringLiteral("a"), FieldType::Long)});
    EXPECT_EQ(errorNumber([&] { second(); }), dberr::AlreadyExclusive) << "the lock outlives a write";
    holder.reset();
    // Once the holder is destroyed, a shared connection opens and sees the table the exclusive one
    // created.
    auto shared = second();
    EXPECT_TRUE(shared->tableExists(QStringLiteral("T")));
}

TEST_F(DbOpen, CreateMakesAnEmptyDatabaseOnlyOnce)
{
    // A freshly created database already has bytes on disk but lists no tables.
    EXPECT_TRUE(QFileInfo(path()).size() > 0);
    EXPECT_TRUE(db->tableNames().isEmpty());
    // Creating over an existing file is refused with 3204 instead of replacing it, and the file
    // left behind still opens afterwards.
    EXPECT_EQ(errorNumber([&] { Database::create(path()); }), 3204);
    db.reset();
    EXPECT_NE(Database::open(path()), nullptr);
}

TEST_F(DbOpen, ReadOnlyConnectionRefusesWrites)
{
    db->createTable(QStringLiteral("T"), {column(QStringLiteral("a"), FieldType::Long)});
    OpenOptions readOnly;
    readOnly.readOnly = true;
    auto reader = Database::open(path(), readOnly);
    // The insert through the read-only connection is refused with NotUpdatable.
    EXPECT_EQ(errorNumber([&] { reader->execute(QStringLiteral("INSERT INTO T VALUES (1)")); }),
              dberr::NotUpdatable);
    // Reads still work on the read-only connection, and the zero count shows the refused insert
    // wrote nothing.
    EXPECT_EQ(reader->scalar(QStringLiteral("SELECT count(*) FROM T")).toInt(), 0);
}

TEST_F(DbOpen, FilesThatAreNoDatabaseAreRefusedWhenConnecting)
{
    // The QFile closes when the lambda returns, so the content is on disk before Database::open
    // sees it; the full path is returned for the messages.
    const auto write = [&](const QString& name, const QByteArray& content) {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    };
    const struct {
        const char* name;
        QByteArray content;
    } files[] = {{"vacia.mdb", {}}, {"corta.mdb", "abc"}, {"texto.mdb", QByteArray("no es una base ").repeated(100)}};
    for (const auto& f : files) {
        const QString file = write(QString::fromLatin1(f.name), f.content);
        const DbError error = errorOf([&] { Database::open(file); });
        EXPECT_EQ(error.number(), 3343) << f.name;
        EXPECT_EQ(error.description(), QStringLiteral("Formato de base de datos no reconocido '%1'.").arg(file));
        // Comparing sizes shows that a refused open neither truncates nor initialises the file.
        EXPECT_EQ(QFile(file).size(), f.content.size()) << "the file is left as it was";
    }
}

TEST_F(DbOpen, ReadOnlyFileIsRefusedUnlessOpenedForReading)
{
    db.reset();
    // Only read bits are left for owner, group and others, so the file cannot be opened for
    // writing.
    QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const DbError error = errorOf([&] { Database::open(path()); });
    // A file the process may not write is reported with the same number and text as an exclusive
    // lock held elsewhere.
    EXPECT_EQ(error.number(), dberr::AlreadyExclusive);
    EXPECT_EQ(error.description(),
              QStringLiteral("El motor de base de datos no puede abrir el archivo '%1'. Ya está abierto en modo "
                             "exclusivo por otro usuario o necesita permiso para ver sus datos.")
                  .arg(path()));
    OpenOptions reading;
    reading.readOnly = true;
    // With readOnly the same file opens and reports no tables.
    EXPECT_EQ(Database::open(path(), reading)->tableNames(), QStringList());
}

// --- Table definitions ---------------------------------------------------------

TEST_F(DbTables, ColumnsComeBackAsTheyWereDefined)
{
    const QList<ColumnDef> defined = {
        column(QStringLiteral("tip_doc_d"), FieldType::Byte),
        column(QStringLiteral("doc_id_d"), FieldType::Text, 15),
        column(QStringLiteral("mto_act_c"), FieldType::Text, 15, true),
        column(QStringLiteral("num_orden"), FieldType::Integer, 0, false, true),
        column(QStringLiteral("correl"), FieldType::Long),
        column(QStringLiteral("activo"), FieldType::Boolean),
        column(QStringLiteral("importe"), FieldType::Currency),
        column(QStringLiteral("tasa"), FieldType::Single),
        column(QStringLiteral("monto"), FieldType::Double),
        column(QStringLiteral("Fec_des_deu"), FieldType::Date),
        column(QStringLiteral("notas"), FieldType::Memo, 0, true),
        column(QStringLiteral("resumen"), FieldType::Memo),
    };
    db->createTable(QStringLiteral("F0913DEUDAS"), defined);
    // The table name is looked up in lower case, so lookup ignores case, while the names read back
    // keep their defined spelling.
    const QList<ColumnDef> read = db->columns(QStringLiteral("f0913deudas"));
    ASSERT_EQ(read.size(), defined.size());
    // The columns are compared index by index, so the definition order must also survive the round
    // trip, along with type, size and both flags.
    for (int i = 0; i < defined.size(); ++i) {
        SCOPED_TRACE(defined[i].name.toStdString());
        EXPECT_EQ(read[i].name, defined[i].name);
        EXPECT_EQ(read[i].type, defined[i].type);
        EXPECT_EQ(read[i].size, defined[i].size);
        EXPECT_EQ(read[i].allowZeroLength, defined[i].allowZeroLength);
        EXPECT_EQ(read[i].required, defined[i].required);
    }
    // Asking for the columns of a table that does not exist raises NoSuchTable rather than
    // returning an empty list.
    EXPECT_EQ(errorNumber([&] { db->columns(QStringLiteral("NADA")); }), dberr::NoSuchTable);
}

TEST_F(DbTables, DeclaredTypesReadBack)
{
    // size starts at -1 so the test can tell that fieldTypeFromDeclared wrote through the pointer.
    int size = -1;
    // Only Text carries its size into the declared type; the VARCHAR(17) parse gives the size back
    // through the optional out parameter.
    EXPECT_EQ(declaredType(FieldType::Text, 17), QStringLiteral("VARCHAR(17)"));
    EXPECT_EQ(fieldTypeFromDeclared(QStringLiteral("VARCHAR(17)"), &size), FieldType::Text);
    EXPECT_EQ(size, 17);
    // Every other type must map back to itself from its own declared string, whatever size is
    // passed.
    for (FieldType type : {FieldType::Boolean, FieldType::Byte, FieldType::Integer, FieldType::Long,
                           FieldType::Currency, FieldType::Single, FieldType::Double, FieldType::Date,
                           FieldType::Memo})
        EXPECT_EQ(fieldTypeFromDeclared(declaredType(type, 0), &size), type) << declaredType(type, 0).toStdString();
    // Tables made by other programs.
    EXPECT_EQ(fieldTypeFromDeclared(QStringLiteral("integer")), FieldType::Long);
    // REAL maps to Double, and plain TEXT maps to Memo rather than Text, because it has no length.
    EXPECT_EQ(fieldTypeFromDeclared(QStringLiteral("REAL")), FieldType::Double);
    EXPECT_EQ(fieldTypeFromDeclared(QStringLiteral("TEXT")), FieldType::Memo);
    EXPECT_EQ(fieldTypeFromDeclared(QStringLiteral("char(3)"), &size), FieldType::Text);
    EXPECT_EQ(size, 3);
    // An empty declaration also falls back to Memo.
    EXPECT_EQ(fieldTypeFromDeclared(QString()), FieldType::Memo);
    // Byte counts as an integer type; Currency is numeric, but Text and Boolean are not.
    EXPECT_TRUE(isIntegerType(FieldType::Byte));
    EXPECT_FALSE(isIntegerType(FieldType::Double));
    EXPECT_TRUE(isNumericType(FieldType::Currency));
    EXPECT_FALSE(isNumericType(FieldType::Text));
    EXPECT_FALSE(isNumericType(FieldType::Boolean));
}

TEST_F(DbTables, CreateAndDropRefuseWhatExistsOrIsMissing)
{
    db->createTable(QStringLiteral("TMP_F0913MOTIVO"), {column(QStringLiteral("a"), FieldType::Long)});
    // tableExists ignores case: the table was created in capitals and is found in lower case.
    EXPECT_TRUE(db->tableExists(QStringLiteral("tmp_f0913motivo")));
    const DbError exists = errorOf(
        [&] { db->createTable(QStringLiteral("TMP_F0913MOTIVO"), {column(QStringLiteral("b"), FieldType::Long)}); });
    EXPECT_EQ(exists.number(), dberr::TableExists);
    EXPECT_EQ(exists.description(), QStringLiteral("La tabla 'TMP_F0913MOTIVO' ya existe."));
    // The same check applies to raw SQL sent through execute, and a differently cased name still
    // counts as a clash.
    EXPECT_EQ(errorNumber([&] { db->execute(QStringLiteral("CREATE TABLE tmp_f0913motivo (x LONG)")); }),
              dberr::TableExists);
    // tableNames reports the spelling given at creation.
    EXPECT_EQ(db->tableNames(), QStringList{QStringLiteral("TMP_F0913MOTIVO")});

    // Dropping accepts a differently cased name; a second drop, through the API or raw SQL, raises
    // TableNotFoundDrop.
    db->dropTable(QStringLiteral("tmp_f0913motivo"));
    EXPECT_FALSE(db->tableExists(QStringLiteral("TMP_F0913MOTIVO")));
    const DbError missing = errorOf([&] { db->dropTable(QStringLiteral("TMP_F0913MOTIVO")); });
    EXPECT_EQ(missing.number(), dberr::TableNotFoundDrop);
    EXPECT_EQ(missing.description(), QStringLiteral("La tabla 'TMP_F0913MOTIVO' no existe."));
    EXPECT_EQ(errorNumber([&] { db->execute(QStringLiteral("Drop Table TMP_F0913MOTIVO")); }),
              dberr::TableNotFoundDrop);
}

TEST_F(DbTables, PrimaryKeysAreNamedPerTableAndRefuseDuplicates)
{
    const QList<ColumnDef> columns = {column(QStringLiteral("doc_id_d"), FieldType::Text, 15),
                                      column(QStringLiteral("semana"), FieldType::Byte),
                                      column(QStringLiteral("periodo"), FieldType::Text, 6)};
    db->createTable(QStringLiteral("F0913DEUDAS"), columns);
    db->createTable(QStringLiteral("F0913GARANTIA"), columns);
    EXPECT_FALSE(db->hasPrimaryKey(QStringLiteral("F0913DEUDAS")));
    // Key columns are matched without regard to case ("Semana"), but primaryKeyColumns reports
    // them with the spelling from the table definition.
    db->createPrimaryKey(QStringLiteral("F0913DEUDAS"), QStringLiteral("PK_F0913DEUDAS"),
                         {QStringLiteral("doc_id_d"), QStringLiteral("Semana")});
    // The same key name on another table, as the installer gives it.
    db->createPrimaryKey(QStringLiteral("F0913GARANTIA"), QStringLiteral("PK_F0913DEUDAS"),
                         {QStringLiteral("periodo"), QStringLiteral("doc_id_d"), QStringLiteral("semana")});
    EXPECT_TRUE(db->hasPrimaryKey(QStringLiteral("f0913deudas")));
    // The key columns come back in the order they were given, not the table's column order, as the
    // F0913GARANTIA key shows.
    EXPECT_EQ(db->primaryKeyColumns(QStringLiteral("F0913DEUDAS")),
              (QStringList{QStringLiteral("doc_id_d"), QStringLiteral("semana")}));
    EXPECT_EQ(db->primaryKeyColumns(QStringLiteral("F0913GARANTIA")),
              (QStringList{QStringLiteral("periodo"), QStringLiteral("doc_id_d"), QStringLiteral("semana")}));

    const DbError again = errorOf([&] {
        // A table takes only one primary key, whatever name the second one has.
        db->createPrimaryKey(QStringLiteral("F0913DEUDAS"), QStringLiteral("PK2"), {QStringLiteral("periodo")});
    });
    EXPECT_EQ(again.number(), dberr::PrimaryKeyExists);
    EXPECT_EQ(again.description(), QStringLiteral("Ya existe una clave principal."));

    const QString insert = QStringLiteral("INSERT INTO F0913DEUDAS VALUES (?, ?, ?)");
    db->execute(insert, {QStringLiteral("20100066603"), 1, QStringLiteral("201001")});
    const DbError duplicate = errorOf(
        [&] { db->execute(insert, {QStringLiteral("20100066603"), 1, QStringLiteral("201002")}); });
    EXPECT_EQ(duplicate.number(), dberr::DuplicateKey);
    EXPECT_TRUE(duplicate.description().startsWith(
        QStringLiteral("No se realizaron los cambios en la tabla porque se crearían valores duplicados")));
    // periodo is outside this table's key, so NULL is accepted there.
    db->execute(insert, {QStringLiteral("abc"), 1, {}});
    EXPECT_EQ(errorNumber([&] { db->execute(insert, {QStringLiteral("ABC"), 1, {}}); }), dberr::DuplicateKey)
        << "keys compare without regard to case";

    db->dropTable(QStringLiteral("F0913GARANTIA"));
    db->createTable(QStringLiteral("F0913GARANTIA"), columns);
    db->execute(QStringLiteral("INSERT INTO F0913GARANTIA VALUES ('1', 1, 'x')"));
    // Without a key the same row can be stored twice.
    db->execute(QStringLiteral("INSERT INTO F0913GARANTIA VALUES ('1', 1, 'x')"));
    EXPECT_EQ(errorNumber([&] {
                  // Building a key over existing duplicates fails with DuplicateKey, and
                  // hasPrimaryKey stays false, so no partial key is left.
                  db->createPrimaryKey(QStringLiteral("F0913GARANTIA"), QStringLiteral("PK_F0913DEUDAS"),
                                       {QStringLiteral("doc_id_d")});
              }),
              dberr::DuplicateKey);
    EXPECT_FALSE(db->hasPrimaryKey(QStringLiteral("F0913GARANTIA")));
}

TEST_F(DbTables, ZeroLengthPermissionChangesKeepRowsAndKey)
{
    db->createTable(QStringLiteral("HF0913DEUDAS"), {column(QStringLiteral("doc_id_d"), FieldType::Text, 15),
                                                     column(QStringLiteral("Cod_for_dj"), FieldType::Text, 4),
                                                     column(QStringLiteral("semana"), FieldType::Byte)});
    db->createPrimaryKey(QStringLiteral("HF0913DEUDAS"), QStringLiteral("PK_HF0913DEUDAS"),
                         {QStringLiteral("doc_id_d")});
    // NULL is allowed in Cod_for_dj while the zero-length permission is off; only '' is refused.
    db->execute(QStringLiteral("INSERT INTO HF0913DEUDAS VALUES ('A', '0621', 1), ('B', NULL, 2)"));
    EXPECT_EQ(errorNumber([&] { db->execute(QStringLiteral("INSERT INTO HF0913DEUDAS VALUES ('C', '', 3)")); }),
              dberr::ZeroLength);

    // Table and column names are matched without regard to case, and the change must keep every
    // row, the key and the table list as they were.
    db->setAllowZeroLength(QStringLiteral("hf0913deudas"), QStringLiteral("cod_for_dj"), true);
    db->execute(QStringLiteral("INSERT INTO HF0913DEUDAS VALUES ('C', '', 3)"));
    EXPECT_TRUE(db->columns(QStringLiteral("HF0913DEUDAS"))[1].allowZeroLength);
    // The table list still holds only this table, so the change leaves no other table behind.
    EXPECT_EQ(db->tableNames(), QStringList{QStringLiteral("HF0913DEUDAS")});
    EXPECT_EQ(count(QStringLiteral("HF0913DEUDAS")), 3);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT Cod_for_dj FROM HF0913DEUDAS WHERE doc_id_d = 'A'")).toString(),
              QStringLiteral("0621"));
    EXPECT_EQ(db->primaryKeyColumns(QStringLiteral("HF0913DEUDAS")), QStringList{QStringLiteral("doc_id_d")});
    // The key still compares without regard to case after the change: 'a' clashes with 'A'.
    EXPECT_EQ(errorNumber([&] { db->execute(QStringLiteral("INSERT INTO HF0913DEUDAS VALUES ('a', '1', 1)")); }),
              dberr::DuplicateKey);
    db->setAllowZeroLength(QStringLiteral("HF0913DEUDAS"), QStringLiteral("Cod_for_dj"), true); // nothing to do

    // Taking the permission back fails while an empty text is stored, and changes nothing.
    EXPECT_EQ(errorNumber([&] {
                  // Row C holds '' in this column, so taking the permission back is refused with
                  // ZeroLength.
                  db->setAllowZeroLength(QStringLiteral("HF0913DEUDAS"), QStringLiteral("Cod_for_dj"), false);
              }),
              dberr::ZeroLength);
    EXPECT_TRUE(db->columns(QStringLiteral("HF0913DEUDAS"))[1].allowZeroLength);
    // Level 0 after the failure shows that no transaction is left open by the refused change.
    EXPECT_EQ(db->transactionLevel(), 0);
    EXPECT_EQ(count(QStringLiteral("HF0913DEUDAS")), 3);

    EXPECT_EQ(errorNumber([&] {
                  // An unknown column raises ItemNotFound, and an unknown table raises
                  // NoSuchTable.
                  db->setAllowZeroLength(QStringLiteral("HF0913DEUDAS"), QStringLiteral("no_hay"), true);
              }),
              dberr::ItemNotFound);
    EXPECT_EQ(errorNumber([&] { db->setAllowZeroLength(QStringLiteral("NADA"), QStringLiteral("x"), true); }),
              dberr::NoSuchTable);
}

TEST_F(DbTables, AnySQLiteConnectionReadsChangesAndChecksTheTables)
{
    db->createTable(QStringLiteral("F0913DEUDAS"), {column(QStringLiteral("doc_id_d"), FieldType::Text, 5),
                                                    column(QStringLiteral("semana"), FieldType::Byte),
                                                    column(QStringLiteral("obs"), FieldType::Memo),
                                                    column(QStringLiteral("fecha"), FieldType::Date)});
    db->createPrimaryKey(QStringLiteral("F0913DEUDAS"), QStringLiteral("PK_F0913DEUDAS"),
                         {QStringLiteral("doc_id_d"), QStringLiteral("semana")});
    db->setAllowZeroLength(QStringLiteral("F0913DEUDAS"), QStringLiteral("obs"), true);
    db.reset();

    sqlite3* plain = nullptr; // without this layer's functions and collation
    // The rules must hold for a plain connection too, so they are stored in the schema itself, as
    // the named CHECK and UNIQUE failures below show.
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path()).constData(), &plain, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    // The callback appends the first column of every row; when the engine reports an error, its
    // message replaces the result, so a refused statement returns the engine text.
    const auto run = [&](const char* sql) {
        char* error = nullptr;
        QString result;
        sqlite3_exec(
            plain, sql,
            [](void* text, int, char** values, char**) {
                *static_cast<QString*>(text) += QString::fromUtf8(values[0]);
                return 0;
            },
            &result, &error);
        if (error)
            result = QString::fromUtf8(error);
        // sqlite3_free does nothing when given a null pointer, so it can run whether or not an
        // error was set.
        sqlite3_free(error);
        return result;
    };
    // obs was allowed zero length above, so '' is accepted there on the plain connection.
    EXPECT_EQ(run("INSERT INTO F0913DEUDAS VALUES ('ñandú', 1, '', '2010-03-15 00:00:00'), ('Abc', 2, NULL, NULL)"),
              QString());
    // 'abc' matches the stored 'Abc', so column comparison ignores case without this layer.
    EXPECT_EQ(run("UPDATE F0913DEUDAS SET semana = 3 WHERE doc_id_d = 'abc'"), QString());
    EXPECT_EQ(run("SELECT doc_id_d || semana || ' ' FROM F0913DEUDAS WHERE doc_id_d > 'A' ORDER BY doc_id_d"),
              QStringLiteral("Abc3 ñandú1 "));
    const struct {
        const char* sql;
        const char* error;
    } refused[] = {
        {"UPDATE F0913DEUDAS SET doc_id_d = '123456'", "CHECK constraint failed: len$doc_id_d"},
        {"UPDATE F0913DEUDAS SET doc_id_d = ''", "CHECK constraint failed: zl$doc_id_d"},
        {"UPDATE F0913DEUDAS SET semana = 256", "CHECK constraint failed: rng$semana"},
        {"INSERT INTO F0913DEUDAS (doc_id_d, semana) VALUES ('ABC', 3)",
         "UNIQUE constraint failed: F0913DEUDAS.doc_id_d, F0913DEUDAS.semana"},
    };
    for (const auto& r : refused)
        EXPECT_EQ(run(r.sql), QString::fromUtf8(r.error)) << r.sql;
    EXPECT_EQ(run("PRAGMA integrity_check"), QStringLiteral("ok"));
    sqlite3_close(plain);

    db = Database::open(path());
    // Reopened through the layer, 'ÑANDU' finds the row stored as 'ñandú', and the date text
    // written by the plain connection reads back as a QDateTime.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT fecha FROM F0913DEUDAS WHERE doc_id_d = 'ÑANDU'")).toDateTime(),
              QDateTime(QDate(2010, 3, 15), QTime(0, 0)));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT semana FROM F0913DEUDAS WHERE doc_id_d = 'ABC'")), QVariant(3));
}

TEST_F(DbTables, KeysFoldTheCapitalsOfPlainLettersOnly)
{
    db->createTable(QStringLiteral("CONT"), {column(QStringLiteral("nombre"), FieldType::Text, 20)});
    db->createPrimaryKey(QStringLiteral("CONT"), QStringLiteral("PK_CONT"), {QStringLiteral("nombre")});
    const QString insert = QStringLiteral("INSERT INTO CONT VALUES (?)");
    db->execute(insert, {QStringLiteral("jose")});
    // For plain letters, 'JOSE' clashes with 'jose'.
    EXPECT_EQ(errorNumber([&] { db->execute(insert, {QStringLiteral("JOSE")}); }), dberr::DuplicateKey);
    db->execute(insert, {QStringLiteral("josé")}); // SQLite's own NOCASE keeps accents apart
    // The accented 'josé' and 'JOSÉ' do not clash with 'jose' or with each other, so the key holds
    // three rows.
    db->execute(insert, {QStringLiteral("JOSÉ")});
    // 'Jose' in a statement matches jose, josé and JOSÉ, giving 3, so statement comparison ignores
    // accents as well as case, unlike the key.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM CONT WHERE nombre = 'Jose'")).toInt(), 3)
        << "statements still compare in the old engine's order";
}

// --- Checks on every write path -------------------------------------------------

TEST_F(DbConstraints, TextLongerThanItsColumnIsRefusedEverywhere)
{
    const QString tooSmall = QStringLiteral("El campo es demasiado pequeño para aceptar la cantidad de datos que "
                                            "intentó agregar. Intente insertar o pegar menos datos.");
    const DbError direct = errorOf([&] { insert({1, QStringLiteral("123456"), 1, {}, {}, QStringLiteral("k")}); });
    EXPECT_EQ(direct.number(), dberr::FieldTooSmall);
    EXPECT_EQ(direct.description(), tooSmall);
    insert({1, QStringLiteral("12345"), 1, {}, {}, QStringLiteral("k")});
    // 'ñandú' is 5 characters but 7 bytes in UTF-8, and it fits the size of 5.
    insert({1, QStringLiteral("ñandú"), 1, {}, {}, QStringLiteral("k")}); // characters, not bytes, count
    // Appending 'x' makes each stored 5-character value 6 long, so the UPDATE is refused too.
    EXPECT_EQ(errorNumber([&] { db->execute(QStringLiteral("UPDATE F0913DEUDAS SET doc_id_d = doc_id_d || 'x'")); }),
              dberr::FieldTooSmall);

    db->createTable(QStringLiteral("ORIGEN"), {column(QStringLiteral("doc"), FieldType::Memo)});
    db->execute(QStringLiteral("INSERT INTO ORIGEN VALUES ('corto'), ('demasiado largo')"));
    // 'corto' (5) would fit, but 'demasiado largo' (15) does not, and INSERT…SELECT is checked row
    // by row.
    EXPECT_EQ(errorNumber([&] {
                  db->execute(QStringLiteral("INSERT INTO F0913DEUDAS (semana, doc_id_d, clave) "
                                             "SELECT 1, doc, 'k' FROM ORIGEN"));
              }),
              dberr::FieldTooSmall);
    // The two rows are the ones inserted before the INSERT…SELECT; its 'corto' row was not kept.
    EXPECT_EQ(count(QStringLiteral("F0913DEUDAS")), 2) << "a failed statement keeps none of its rows";
}

TEST_F(DbConstraints, NumbersOutsideTheirTypeOverflow)
{
    const QString overflow = QStringLiteral("Desbordamiento del campo numérico.");
    // Byte accepts 0 to 255, so 256 and -1 overflow.
    EXPECT_EQ(errorOf([&] { insert({256, {}, 1, {}, {}, QStringLiteral("k")}); }).description(), overflow);
    EXPECT_EQ(errorNumber([&] { insert({-1, {}, 1, {}, {}, QStringLiteral("k")}); }), dberr::NumericOverflow);
    // Integer accepts -32768 to 32767, so 32768 overflows while -32768 is accepted.
    EXPECT_EQ(errorNumber([&] { insert({1, {}, 32768, {}, {}, QStringLiteral("k")}); }), dberr::NumericOverflow);
    // Text that is not a number, put into a numeric column, is reported as an overflow rather than
    // a type error.
    EXPECT_EQ(errorNumber([&] { insert({QStringLiteral("abc"), {}, 1, {}, {}, QStringLiteral("k")}); }),
              dberr::NumericOverflow);
    insert({255, {}, -32768, {}, {}, QStringLiteral("k")});
    insert({QStringLiteral("8"), {}, {}, {}, {}, QStringLiteral("k")}); // numeric text becomes the number
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM F0913DEUDAS WHERE semana = 8")).toInt(), 1);
}

TEST_F(DbConstraints, EmptyTextAndNullFollowTheColumnRules)
{
    // '' is refused in doc_id_d and in the Memo obs, but accepted in mto_act_c, which was defined
    // to allow zero length.
    const DbError zeroLength = errorOf([&] { insert({1, QString(""), 1, {}, {}, QStringLiteral("k")}); });
    EXPECT_EQ(zeroLength.number(), dberr::ZeroLength);
    EXPECT_EQ(zeroLength.description(),
              QStringLiteral("El campo 'doc_id_d' no puede ser una cadena de longitud cero."));
    EXPECT_EQ(errorNumber([&] { insert({1, {}, 1, {}, QString(""), QStringLiteral("k")}); }), dberr::ZeroLength);
    insert({1, {}, 1, QString(""), {}, QStringLiteral("k")});
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM F0913DEUDAS WHERE mto_act_c = ''")).toInt(), 1);

    // clave is the only required column; the NULLs in the other columns pass, and the message
    // names clave.
    const DbError required = errorOf([&] { insert({1, {}, 1, {}, {}, {}}); });
    EXPECT_EQ(required.number(), dberr::FieldRequired);
    EXPECT_EQ(required.description(),
              QStringLiteral("El campo 'clave' no puede contener un valor Null porque la propiedad Requerido para "
                             "este campo está establecida a True. Escriba un valor en este campo."));
}

TEST_F(DbConstraints, SizeCountsTheWholeValueNulIncluded)
{
    // 5 characters, a NUL and 9 more make 15, exactly the size of mto_act_c, and the value reads
    // back whole, NUL and all.
    const QString fifteen = QStringLiteral("12345") + QChar(0) + QStringLiteral("789012345");
    insert({1, {}, 1, fifteen, {}, QStringLiteral("A")});
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT mto_act_c FROM F0913DEUDAS")).toString(), fifteen);
    // 1 + NUL + 40 nines make 42 characters, so the value is too long even though only one
    // character comes before the NUL.
    const QString longer = QStringLiteral("1") + QChar(0) + QString(40, QLatin1Char('9'));
    EXPECT_EQ(errorNumber([&] { insert({1, {}, 2, longer, {}, QStringLiteral("B")}); }), dberr::FieldTooSmall);
    EXPECT_EQ(errorNumber([&] {
                  // fifteen plus '0' is 16 characters, one over, so the UPDATE path is refused as
                  // well.
                  db->execute(QStringLiteral("UPDATE F0913DEUDAS SET mto_act_c = ?"), {fifteen + QStringLiteral("0")});
              }),
              dberr::FieldTooSmall);
}

TEST(DbControlCharacters, FoundInCodesAndAmounts)
{
    const struct {
        QString text;
        bool found;
    } cases[] = {
        {QStringLiteral("20100066603"), false},
        {QStringLiteral("1,234.50"), false},
        {QStringLiteral("Ñandú S.A.C."), false},
        {QString(), false},
        {QStringLiteral("12") + QChar(0) + QStringLiteral("3"), true},
        {QStringLiteral("12\t3"), true},
        {QStringLiteral("123\r"), true},
        {QStringLiteral("1") + QChar(0x7F), true},
        {QStringLiteral("1") + QChar(0x85), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hasControlCharacter(c.text), c.found) << qPrintable(c.text.toUtf8().toHex());
}

// --- Statements ----------------------------------------------------------------

TEST_F(DbStatements, ParametersKeepQuotesTypesAndDates)
{
    // Quotes, a percent sign, a semicolon and SQL in the value must come back exactly, and CONT
    // must still exist, which shows parameters are bound rather than spliced into the statement.
    const QString name = QStringLiteral("O'Brien \"el\" 100% ñandú; DROP TABLE CONT");
    const QDateTime when(QDate(2010, 3, 15), QTime(8, 30, 5));
    db->execute(QStringLiteral("INSERT INTO CONT VALUES (?, ?, ?, ?, ?, ?)"),
                {QStringLiteral("20100066603"), name, 6, true, when, 12.5});
    EXPECT_EQ(db->recordsAffected(), 1);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT nombre FROM CONT WHERE nombre = ?"), {name}).toString(), name);
    // A true Boolean is stored as the integer -1.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT typeof(activo) || activo FROM CONT")).toString(),
              QStringLiteral("integer-1"));
    // A QDateTime parameter is stored as the text 'YYYY-MM-DD HH:MM:SS', so QDate bounds compare
    // with it as a range.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT fecha || '' FROM CONT")).toString(),
              QStringLiteral("2010-03-15 08:30:05"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT fecha FROM CONT")).toDateTime(), when);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM CONT WHERE fecha >= ? AND fecha < ?"),
                         {QDate(2010, 3, 15), QDate(2010, 3, 16)})
                  .toInt(),
              1);
    // scalar returns a typed QVariant per column: bool for Boolean, int for Byte, double for
    // Double.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT activo FROM CONT")), QVariant(true));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT tipo FROM CONT")), QVariant(6));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT monto FROM CONT")), QVariant(12.5));
    // A query that yields no row gives a null QVariant, not an error.
    EXPECT_TRUE(db->scalar(QStringLiteral("SELECT tipo FROM CONT WHERE 0")).isNull());

    db->execute(QStringLiteral("UPDATE CONT SET tipo = ? WHERE doc_id = ?"), {1, QStringLiteral("nadie")});
    // recordsAffected reports the last statement only: 0 when nothing matched, 1 after the next
    // update.
    EXPECT_EQ(db->recordsAffected(), 0);
    db->execute(QStringLiteral("UPDATE CONT SET tipo = ?, nombre = NULL"), {1});
    EXPECT_EQ(db->recordsAffected(), 1);
    EXPECT_TRUE(db->scalar(QStringLiteral("SELECT nombre FROM CONT")).isNull());
}

TEST_F(DbStatements, TextComparesAndSortsWithoutRegardToCase)
{
    for (const char* name : {"beta", "Alfa", "GAMMA", "alfa2"})
        db->execute(QStringLiteral("INSERT INTO CONT (nombre) VALUES (?)"), {QString::fromUtf8(name)});
    // 'ALFA' matches 'Alfa' but not 'alfa2', so the comparison ignores case but still uses the
    // whole value.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM CONT WHERE nombre = 'ALFA'")).toInt(), 1);
    EXPECT_EQ(
        db->scalar(QStringLiteral("SELECT count(*) FROM CONT WHERE nombre = ?"), {QStringLiteral("gamma")}).toInt(), 1);
    // Binary order would give Alfa, GAMMA, alfa2, beta; case-insensitive order puts GAMMA last.
    auto rs = db->openRecordset(QStringLiteral("SELECT nombre FROM CONT ORDER BY nombre"));
    QStringList order;
    // The recordset is read forward: field(0) holds the current row until moveNext passes the last
    // row and eof turns true.
    for (; !rs->eof(); rs->moveNext())
        order.append(rs->field(0).text());
    EXPECT_EQ(order, (QStringList{QStringLiteral("Alfa"), QStringLiteral("alfa2"), QStringLiteral("beta"),
                                  QStringLiteral("GAMMA")}));
}

TEST_F(DbStatements, EngineFailuresCarryTheirNumbers)
{
    const DbError table = errorOf([&] { db->execute(QStringLiteral("DELETE FROM CAB WHERE 1")); });
    EXPECT_EQ(table.number(), dberr::NoSuchTable);
    EXPECT_EQ(table.description(),
              QStringLiteral("El motor de base de datos no puede encontrar la tabla o consulta de entrada 'CAB'. "
                             "Asegúrese de que existe y de que su nombre está escrito correctamente."));
    // errors() holds just the description, while engineText keeps SQLite's own message.
    EXPECT_EQ(table.errors(), QStringList{table.description()});
    EXPECT_EQ(table.engineText(), QStringLiteral("no such table: CAB"));
    // A bracket-quoted table name gets the same mapping as a bare one.
    EXPECT_EQ(errorNumber([&] { db->openRecordset(QStringLiteral("SELECT * FROM [CAB]")); }), dberr::NoSuchTable);

    const DbError column = errorOf([&] { db->execute(QStringLiteral("UPDATE CONT SET nada = 1")); });
    // An unknown column name is reported as a missing parameter, with the same text as binding one
    // value to two placeholders.
    EXPECT_EQ(column.number(), 3061);
    EXPECT_EQ(column.description(), QStringLiteral("Pocos parámetros. Se esperaba 1."));
    EXPECT_EQ(errorOf([&] { db->execute(QStringLiteral("UPDATE CONT SET tipo = ? WHERE doc_id = ?"), {1}); })
                  .description(),
              QStringLiteral("Pocos parámetros. Se esperaba 1."));

    const DbError syntax = errorOf([&] { db->execute(QStringLiteral("UPDATE CONT SET WHERE")); });
    EXPECT_EQ(syntax.number(), dberr::SyntaxError);
    EXPECT_TRUE(syntax.description().startsWith(QStringLiteral("Error de sintaxis en la expresión de consulta '")));

    // execute refuses a SELECT with 3065 and two statements with 3142, yet one statement with a
    // trailing semicolon is accepted.
    EXPECT_EQ(errorNumber([&] { db->execute(QStringLiteral("SELECT * FROM CONT")); }), 3065);
    EXPECT_EQ(errorNumber([&] { db->execute(QStringLiteral("DELETE FROM CONT; DELETE FROM CONT")); }), 3142);
    db->execute(QStringLiteral("DELETE FROM CONT;"));
    // Calling an unknown function raises 3085.
    EXPECT_EQ(errorNumber([&] { db->execute(QStringLiteral("UPDATE CONT SET tipo = Sinfuncion(1)")); }), 3085);

    // -9223372036854775807 - 1 is the smallest 64-bit integer, and abs of it overflows; that
    // SQLite failure has no mapping of its own, so it gets the reserved-error text with the engine
    // message kept.
    const DbError reserved = errorOf([&] { db->scalar(QStringLiteral("SELECT abs(-9223372036854775807 - 1)")); });
    EXPECT_EQ(reserved.description(), QStringLiteral("Error reservado (1); no hay mensaje para este error."));
    EXPECT_EQ(reserved.engineText(), QStringLiteral("integer overflow"));
}

// What the disk under the database does to a statement, told as the old
// engine told it: never as a reserved error without a message. Each fault
// has a small disk of its own.
TEST_F(DbStatements, TheDisksFailuresAreToldInSpanish)
{
    // Eight rows of 3000 characters, about 24000 bytes, so the file holds several pages before
    // each fault.
    const auto filled = [](Database& base) {
        base.execute(QStringLiteral("CREATE TABLE t (v TEXT)"));
        for (int i = 0; i < 8; ++i)
            base.execute(QStringLiteral("INSERT INTO t VALUES (?)"), {QString(3000, u'x')});
    };
    // Bytes of the file written over behind the engine's back.
    const auto overwrite = [](const QString& file, qint64 offset, const QByteArray& bytes) {
        QFile damaged(file);
        ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
        ASSERT_TRUE(damaged.seek(offset));
        ASSERT_EQ(damaged.write(bytes), bytes.size());
    };
    // The file lives under the directory that SmallDisk is built on below, so the small-disk cases
    // write to that disk.
    const QString onDisk = path(QStringLiteral("disco/base.db"));
    const QString diskFull = QStringLiteral("Disco lleno");
    const struct {
        const char* fault;
        bool onSmallDisk;
        std::function<void(const SmallDisk&)> failing;
        int number;
        QString description;
    } cases[] = {
        {"full disk", true,
         [&](const SmallDisk& disk) {
             auto base = Database::create(onDisk);
             filled(*base);
             disk.fillRoom();
             // Room runs out after filling, so the 20000-character insert cannot be written.
             base->execute(QStringLiteral("INSERT INTO t VALUES (?)"), {QString(20000, u'y')});
         },
         61, diskFull},
        {"no inode left for the journal", true,
         [&](const SmallDisk& disk) {
             auto base = Database::create(onDisk);
             filled(*base);
             disk.fillInodes();
             // Only the inodes are used up, so even a tiny insert fails once the engine needs a
             // new file.
             base->execute(QStringLiteral("INSERT INTO t VALUES ('y')"));
         },
         61, diskFull},
        {"no room for the shared memory of a write-ahead log", true, // as another SQLite tool may leave the file
         [&](const SmallDisk& disk) {
             // The file is switched to write-ahead logging and the connection dropped; reopening
             // on a full disk then has no room for the shared memory.
             ASSERT_EQ(Database::create(onDisk)->scalar(QStringLiteral("PRAGMA journal_mode = WAL")),
                       QVariant(QStringLiteral("wal")));
             disk.fillRoom();
             Database::open(onDisk);
         },
         61, diskFull},
        {"a write the system refuses", false,
         [&](const SmallDisk&) {
             filled(*db);
             // FileSizeLimit takes the file's present size, so the 20000-character insert has to
             // write beyond it.
             const FileSizeLimit limit(QFileInfo(path()).size());
             db->execute(QStringLiteral("INSERT INTO t VALUES (?)"), {QString(20000, u'y')});
         },
         3043, QStringLiteral("Error de disco o de red.")},
        {"the file deleted under the connection", false,
         [&](const SmallDisk&) {
             filled(*db);
             // The file is removed while db still has it open, and the next write reports it as
             // not found, naming path().
             ASSERT_TRUE(QFile::remove(path()));
             db->execute(QStringLiteral("INSERT INTO t VALUES ('y')"));
         },
         3024, QStringLiteral("No se encuentra el archivo '%1'.").arg(path())},
        {"a damaged page", false,
         [&](const SmallDisk&) {
             filled(*db);
             db.reset();
             // The first 4096 bytes stay intact while the next 4096 are overwritten, so opening
             // succeeds and the damage shows when the rows are read.
             overwrite(path(), 4096, QByteArray(4096, '\x5a'));
             Database::open(path())->scalar(QStringLiteral("SELECT count(*) FROM t WHERE v <> ''"));
         },
         3049,
         QStringLiteral("No se puede abrir la base de datos '%1'. Puede que no sea una base de datos que su "
                        "aplicación reconozca o que el archivo esté dañado.")
             .arg(path())},
        {"a header that is no database's", false,
         [&](const SmallDisk&) {
             filled(*db);
             // The first 100 bytes are SQLite's file header; overwriting them under an open
             // connection shows up on the next read as an unrecognised format.
             overwrite(path(), 0, QByteArray(100, '\x5a'));
             db->scalar(QStringLiteral("SELECT count(*) FROM t"));
         },
         3343, QStringLiteral("Formato de base de datos no reconocido '%1'.").arg(path())},
    };
    QStringList notRun;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        // Each case gets its own SmallDisk, so one fault's filled room or inodes never carries
        // over to the next.
        const SmallDisk disk(path(QStringLiteral("disco")));
        // A case that needs the small disk is noted and passed over when none is mounted, so the
        // other cases still run.
        if (c.onSmallDisk && !disk.mounted()) {
            notRun.append(QString::fromLatin1(c.fault));
            continue;
        }
        const DbError error = errorOf([&] { c.failing(disk); });
        EXPECT_EQ(error.number(), c.number);
        EXPECT_EQ(error.description(), c.description);
        // errors() must hold exactly one entry, so the engine text is not added as a second
        // message.
        EXPECT_EQ(error.errors(), QStringList{c.description});
        // The cases damage or delete the database, so each iteration starts the next one from a
        // freshly created file at path().
        QFile::remove(path());
        db = Database::create(path());
    }
    // The skip comes after the loop, so the cases that could run are still checked before the
    // unrun ones are reported.
    if (!notRun.isEmpty())
        GTEST_SKIP() << noSmallDiskFor(notRun);
}

// --- SQL functions -----------------------------------------------------------

TEST_F(DbStatements, FunctionsOfTheOldDialect)
{
    const auto eval = [&](const QString& expression, const QVariantList& params = {}) {
        return db->scalar(QStringLiteral("SELECT ") + expression, params);
    };
    // Val skips leading spaces and reads digits up to the first character it cannot use: '
    // 12.5abc' gives 12.5.
    EXPECT_EQ(eval(QStringLiteral("Val('  12.5abc')")).toDouble(), 12.5);
    // Spaces between digits are ignored, so ' 1 2 3' reads as 123.
    EXPECT_EQ(eval(QStringLiteral("Val(' 1 2 3')")).toDouble(), 123);
    EXPECT_EQ(eval(QStringLiteral("Val('')")).toDouble(), 0);
    EXPECT_EQ(eval(QStringLiteral("Val('abc')")).toDouble(), 0);
    EXPECT_EQ(eval(QStringLiteral("Val('-0913')")).toDouble(), -913);
    // A comma ends the number, so '1,234' gives 1, while an exponent is read, so '1e3x' gives
    // 1000.
    EXPECT_EQ(eval(QStringLiteral("Val('1,234')")).toDouble(), 1);
    EXPECT_EQ(eval(QStringLiteral("Val('1e3x')")).toDouble(), 1000);
    EXPECT_EQ(eval(QStringLiteral("Val('7.x')")).toDouble(), 7);
    // A second sign stops the reading at once, giving 0, and a NULL argument gives NULL.
    EXPECT_EQ(eval(QStringLiteral("Val('--5')")).toDouble(), 0);
    EXPECT_TRUE(eval(QStringLiteral("Val(NULL)")).isNull());
    EXPECT_EQ(eval(QStringLiteral("Val(?) + 1"), {QStringLiteral("41")}).toDouble(), 42);

    // Mid counts from 1; a start past the end gives an empty string, and a start of 0 raises 3001.
    EXPECT_EQ(eval(QStringLiteral("Mid('abcdef', 2, 3)")).toString(), QStringLiteral("bcd"));
    EXPECT_EQ(eval(QStringLiteral("Mid('abcdef', 3)")).toString(), QStringLiteral("cdef"));
    EXPECT_EQ(eval(QStringLiteral("Mid('abc', 5)")).toString(), QString());
    EXPECT_TRUE(eval(QStringLiteral("Mid(NULL, 1)")).isNull());
    EXPECT_EQ(errorNumber([&] { eval(QStringLiteral("Mid('abc', 0)")); }), 3001);
    // Function names ignore case and may have a space before the parenthesis, and 'left(x)' inside
    // a string literal stays as written.
    EXPECT_EQ(eval(QStringLiteral("Left('0913', 2) || RIGHT ('0913', 1) || 'left(x)'")).toString(),
              QStringLiteral("093left(x)"));
    // Len counts characters, so 'ñandú' is 5 even though it is 7 bytes in UTF-8.
    EXPECT_EQ(eval(QStringLiteral("Len('ñandú')")).toInt(), 5);
    EXPECT_EQ(eval(QStringLiteral("Trim('  a b  ') || LTrim(' c') || RTrim('d ')")).toString(),
              QStringLiteral("a bcd"));
    EXPECT_EQ(eval(QStringLiteral("UCase('ñandú árbol')")).toString(), QStringLiteral("ÑANDÚ ÁRBOL"));
    EXPECT_EQ(eval(QStringLiteral("LCase('ÑANDÚ')")).toString(), QStringLiteral("ñandú"));
    EXPECT_EQ(eval(QStringLiteral("IIf(1 > 2, 'si', 'no')")).toString(), QStringLiteral("no"));
    // Nz(NULL) with no fallback gives an empty string rather than NULL; otherwise the
    // concatenation would be NULL instead of "xy".
    EXPECT_EQ(eval(QStringLiteral("Nz(NULL, 'x') || Nz(NULL) || Nz('y')")).toString(), QStringLiteral("xy"));
    // InStr counts from 1 and ignores case, so 'C' is found at 3; starting at 4, 'c' is found in
    // 'ABC' at 6.
    EXPECT_EQ(eval(QStringLiteral("InStr('abcABC', 'C')")).toInt(), 3);
    EXPECT_EQ(eval(QStringLiteral("InStr(4, 'abcABC', 'c')")).toInt(), 6);
    EXPECT_EQ(eval(QStringLiteral("InStr('abc', 'z')")).toInt(), 0);
    EXPECT_TRUE(eval(QStringLiteral("InStr(NULL, 'z')")).isNull());

    // CStr writes 3.0 as "3", with no decimals.
    EXPECT_EQ(eval(QStringLiteral("CStr(12.5) || '|' || CStr(3.0) || '|' || CStr(7)")).toString(),
              QStringLiteral("12.5|3|7"));
    // CInt and CLng round halves to even: 2.5 gives 2, 3.5 gives 4, '-2.5' gives -2.
    EXPECT_EQ(eval(QStringLiteral("CInt(2.5)")).toInt(), 2);
    EXPECT_EQ(eval(QStringLiteral("CInt(3.5)")).toInt(), 4);
    EXPECT_EQ(eval(QStringLiteral("CLng('-2.5')")).toInt(), -2);
    // CDbl accepts a comma as a thousands separator, unlike Val.
    EXPECT_EQ(eval(QStringLiteral("CDbl('1,234.5')")).toDouble(), 1234.5);
    // 40000 is above the Integer range, so it overflows; non-numeric text is a type mismatch
    // instead.
    EXPECT_EQ(errorNumber([&] { eval(QStringLiteral("CInt(40000)")); }), dberr::NumericOverflow);
    EXPECT_EQ(errorNumber([&] { eval(QStringLiteral("CLng('abc')")); }), dberr::TypeMismatch);
}

TEST_F(DbStatements, LikeJetFollowsTheOldPatterns)
{
    const auto like = [&](const QVariant& text, const QString& pattern) {
        return db->scalar(QStringLiteral("SELECT LIKEJET(?, ?)"), {text, pattern});
    };
    // The whole text must match and letters ignore case, so '*c' fails on 'abcd'.
    EXPECT_EQ(like(QStringLiteral("ABC"), QStringLiteral("a*")).toInt(), 1);
    EXPECT_EQ(like(QStringLiteral("abc"), QStringLiteral("*C")).toInt(), 1);
    EXPECT_EQ(like(QStringLiteral("abcd"), QStringLiteral("*c")).toInt(), 0);
    // ? takes exactly one character and # exactly one digit.
    EXPECT_EQ(like(QStringLiteral("abc"), QStringLiteral("a?c")).toInt(), 1);
    EXPECT_EQ(like(QStringLiteral("ac"), QStringLiteral("a?c")).toInt(), 0);
    EXPECT_EQ(like(QStringLiteral("a1c"), QStringLiteral("a#c")).toInt(), 1);
    EXPECT_EQ(like(QStringLiteral("abc"), QStringLiteral("a#c")).toInt(), 0);
    // Brackets give a set or range, ! negates it, and [*] stands for a literal asterisk.
    EXPECT_EQ(like(QStringLiteral("B"), QStringLiteral("[a-c]")).toInt(), 1);
    EXPECT_EQ(like(QStringLiteral("d"), QStringLiteral("[!a-c]")).toInt(), 1);
    EXPECT_EQ(like(QStringLiteral("b"), QStringLiteral("[!a-c]")).toInt(), 0);
    EXPECT_EQ(like(QStringLiteral("x*y"), QStringLiteral("x[*]y")).toInt(), 1);
    EXPECT_EQ(like(QStringLiteral("xzy"), QStringLiteral("x[*]y")).toInt(), 0);
    EXPECT_EQ(like(QStringLiteral("100%"), QStringLiteral("100%")).toInt(), 1);
    EXPECT_EQ(like(QStringLiteral("1000"), QStringLiteral("100%")).toInt(), 0) << "% is no wildcard";
    // Case folding in patterns also covers Ñ and Ú.
    EXPECT_EQ(like(QStringLiteral("Ñandú"), QStringLiteral("ñ*Ú")).toInt(), 1);
    EXPECT_EQ(like(QString(""), QStringLiteral("*")).toInt(), 1);
    EXPECT_EQ(like(QStringLiteral("a*b*c"), QStringLiteral("*b*")).toInt(), 1);
    // A NULL text gives NULL rather than 0.
    EXPECT_TRUE(like(QVariant(), QStringLiteral("*")).isNull());

    for (const char* argumento : {"1001", "1002", "2001", "10"})
        db->execute(QStringLiteral("INSERT INTO CONT (doc_id) VALUES (?)"), {QString::fromLatin1(argumento)});
    // Each # takes one digit, so '1###' matches 1001 and 1002 but neither 2001 nor the two-digit
    // 10.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM CONT WHERE LIKEJET(doc_id, ?)"),
                         {QStringLiteral("1###")})
                  .toInt(),
              2);
}

// --- Transactions --------------------------------------------------------------

TEST_F(DbTransactions, NestedTransactionsCommitAndRollBackTheirOwnPart)
{
    const QString insert = QStringLiteral("INSERT INTO CONT (doc_id) VALUES (?)");
    db->beginTrans();
    db->execute(insert, {QStringLiteral("A")});
    db->beginTrans();
    EXPECT_EQ(db->transactionLevel(), 2);
    db->execute(insert, {QStringLiteral("B")});
    // Rolling back level 2 drops B only; A stays pending at level 1.
    db->rollback();
    db->beginTrans();
    db->execute(insert, {QStringLiteral("C")});
    // Committing level 2 folds C into level 1 and leaves it uncommitted there.
    db->commitTrans();
    // 999 is outside the Byte range of tipo.
    EXPECT_EQ(errorNumber([&] { db->execute(QStringLiteral("INSERT INTO CONT (tipo) VALUES (999)")); }),
              dberr::NumericOverflow);
    EXPECT_EQ(db->transactionLevel(), 1) << "a failed statement leaves the transaction open";
    db->commitTrans();
    EXPECT_EQ(db->transactionLevel(), 0);
    // A second connection sees only A and C, which shows what the outer commit kept.
    auto other = second();
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT group_concat(doc_id, '') FROM CONT")).toString(),
              QStringLiteral("AC"));

    db->beginTrans();
    db->beginTrans();
    db->execute(insert, {QStringLiteral("D")});
    db->commitTrans();
    db->rollback();
    EXPECT_EQ(count(QStringLiteral("CONT")), 2) << "rolling back the outer level undoes the committed inner one";

    // Commit and rollback with no open level both raise NoTransaction.
    const DbError none = errorOf([&] { db->commitTrans(); });
    EXPECT_EQ(none.number(), dberr::NoTransaction);
    EXPECT_EQ(none.description(), QStringLiteral("Ha intentado confirmar o deshacer una transacción sin comenzar "
                                                 "antes una transacción."));
    EXPECT_EQ(errorNumber([&] { db->rollback(); }), dberr::NoTransaction);
}

TEST_F(DbTransactions, ATransactionTheEngineUndidCannotBeCommitted)
{
    const QString insert = QStringLiteral("INSERT INTO CONT (doc_id) VALUES (?)");
    db->beginTrans();
    db->execute(insert, {QStringLiteral("A")});
    db->beginTrans();
    db->execute(insert, {QStringLiteral("B")});
    // What the engine does by itself after a full disk or an I/O error.
    ASSERT_EQ(sqlite3_exec(db->handle(), "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);

    // Each commit then raises NoTransaction but still takes one level off, so two calls bring the
    // level from 2 to 0, and neither row is kept.
    EXPECT_EQ(errorNumber([&] { db->commitTrans(); }), dberr::NoTransaction);
    EXPECT_EQ(db->transactionLevel(), 1);
    EXPECT_EQ(errorNumber([&] { db->commitTrans(); }), dberr::NoTransaction);
    EXPECT_EQ(db->transactionLevel(), 0);
    EXPECT_EQ(count(QStringLiteral("CONT")), 0);

    db->beginTrans();
    db->beginTrans();
    ASSERT_EQ(sqlite3_exec(db->handle(), "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    // The same two levels, undone by the engine, are closed by rollback calls without error.
    db->rollback(); // rolling back what is already undone is no failure
    db->rollback();
    EXPECT_EQ(db->transactionLevel(), 0);
    // After the levels are cleared, a new transaction commits as usual.
    db->beginTrans();
    db->execute(insert, {QStringLiteral("C")});
    db->commitTrans();
    EXPECT_EQ(count(QStringLiteral("CONT")), 1);
}

TEST_F(DbTransactions, AnotherWriterGivesLockedTableUntilItEnds)
{
    auto other = second();
    other->beginTrans();
    // other holds an uncommitted write, so the database stays locked for other writers until it
    // ends.
    other->execute(QStringLiteral("INSERT INTO CONT (doc_id) VALUES ('otro')"));

    auto mine = second();
    const QString insert = QStringLiteral("INSERT INTO CONT (doc_id) VALUES ('mio')");
    const DbError locked = errorOf([&] { mine->execute(insert); });
    // A write from another connection is refused with TableLocked, and the description starts with
    // "S1000".
    EXPECT_EQ(locked.number(), dberr::TableLocked);
    EXPECT_TRUE(locked.description().startsWith(QStringLiteral("S1000"))) << locked.description().toStdString();
    // beginTrans is refused the same way and leaves the level at 0, so it takes the write lock as
    // it starts.
    EXPECT_EQ(errorNumber([&] { mine->beginTrans(); }), dberr::TableLocked);
    EXPECT_EQ(mine->transactionLevel(), 0);
    // Reading still works, and the count of 0 shows that the other connection's uncommitted row is
    // not visible.
    EXPECT_EQ(mine->scalar(QStringLiteral("SELECT count(*) FROM CONT")).toInt(), 0) << "readers go on";

    other->commitTrans();
    mine->execute(insert); // the retry succeeds once the other writer is done
    mine->beginTrans();
    mine->execute(insert);
    mine->commitTrans();
    // Three rows: the other writer's row and the two from mine.
    EXPECT_EQ(count(QStringLiteral("CONT")), 3);
}

} // namespace
