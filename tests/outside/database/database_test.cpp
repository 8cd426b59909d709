// The database engine wrapper on real SQLite files.
#include "outside/database/database.h"

#include "values/failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

namespace {

class DatabaseEngine : public ::testing::Test {
protected:
    DatabaseEngine() {
        SQLite::Database db(file.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("CREATE TABLE T (name TEXT, n INTEGER, x REAL, b BLOB)");
        db.exec("INSERT INTO T VALUES ('a', 1, 1.5, x'00ff'), (NULL, 5000000000, NULL, NULL)");
    }
    ~DatabaseEngine() override { setDatabaseBusyTimeoutMs(Database::defaultBusyTimeoutMs); }

    int32_t failureOf(const std::function<void()>& step) {
        try {
            step();
        } catch (const Failure& f) {
            return f.number();
        }
        return 0;
    }

    std::vector<DatabaseRow> rows(Database& db, const char* sql, const std::vector<Variant>& parameters = {}) {
        std::vector<DatabaseRow> result;
        db.query(sql, parameters, [&](const DatabaseRow& r) { result.push_back(r); });
        return result;
    }

    QTemporaryDir dir;
    QString file = dir.filePath("t.mdb");
};

TEST_F(DatabaseEngine, ValuesComeBackAsAutomationValues) {
    Database db(file, Database::Mode::Read);
    const auto r = rows(db, "SELECT rowid, * FROM T ORDER BY rowid");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].value("NAME"), Variant("a"));  // names without regard to case
    EXPECT_EQ(r[0].value("n").kind(), Variant::Kind::Long);
    EXPECT_EQ(r[0].value("x"), Variant(1.5));
    EXPECT_EQ(r[0].value("b"), Variant(VariantArray::ofValues({Variant(uint8_t{0}), Variant(uint8_t{255})})));
    EXPECT_TRUE(r[1].value("name").isNull());
    EXPECT_EQ(r[1].value("n"), Variant(5000000000.0));  // beyond 32 bits: a Double
    EXPECT_EQ(failureOf([&] { r[0].value("missing"); }), 3265);
}

// A row converts its columns when asked: each row in the callback shows its own values, read
// in any order and more than once, also after a query run from inside the callback; a copy
// made in the callback holds every value after the query ended.
TEST_F(DatabaseEngine, RowsInTheCallbackAndTheirCopiesHoldTheirOwnValues) {
    {
        SQLite::Database raw(file.toStdString(), SQLite::OPEN_READWRITE);
        raw.exec("INSERT INTO T (name, n) VALUES ('c', 3), ('d', 4)");
    }
    Database db(file, Database::Mode::Read);
    std::vector<DatabaseRow> kept;
    QStringList seen;
    int inner = 0;
    db.query("SELECT name, n FROM T ORDER BY rowid", {}, [&](const DatabaseRow& r) {
        if (r.value(1) == Variant(int32_t{3})) {
            db.query("SELECT count(*) FROM T", {}, [&](const DatabaseRow& c) { inner = c.value(0).toInteger(); });
            EXPECT_EQ(r.value("name"), Variant("c"));  // the outer row after the inner query
        }
        if (!r.value(0).isNull()) seen << r.value(0).toString();
        if (kept.size() < 3) kept.push_back(r);  // the fourth row is never converted whole
    });
    EXPECT_EQ(seen, QStringList({"a", "c", "d"}));
    EXPECT_EQ(inner, 4);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].value("name"), Variant("a"));
    EXPECT_EQ(kept[1].value("n"), Variant(5000000000.0));
    EXPECT_TRUE(kept[1].value(0).isNull());
    EXPECT_EQ(kept[2].value("n"), Variant(int32_t{3}));
    DatabaseRow assigned = kept[0];
    assigned = kept[2];
    EXPECT_EQ(assigned.value(0), Variant("c"));
}

TEST_F(DatabaseEngine, ValuesAreBoundNeverSpliced) {
    Database db(file, Database::Mode::Write);
    const QString hostile = QStringLiteral("x'); DROP TABLE T; --");
    EXPECT_EQ(db.execute("INSERT INTO T (name) VALUES (?)", {Variant(hostile)}), 1);
    EXPECT_EQ(rows(db, "SELECT name FROM T WHERE name = ?", {Variant(hostile)}).size(), 1u);
    EXPECT_TRUE(db.hasTable("t"));
}

TEST_F(DatabaseEngine, FilesThatCannotBeOpenedAreFailuresAndNothingIsCreated) {
    EXPECT_EQ(failureOf([&] { Database(dir.filePath("none.mdb"), Database::Mode::Read); }), sqliteCantOpenFailure);
    EXPECT_EQ(failureOf([&] { Database(dir.filePath("none.mdb"), Database::Mode::Write); }), sqliteCantOpenFailure);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("none.mdb")));
    EXPECT_EQ(failureOf([&] { Database(QString(), Database::Mode::Read); }), sqliteCantOpenFailure);
    QFile text(dir.filePath("text.mdb"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QByteArray(4096, 'x'));
    text.close();
    EXPECT_EQ(failureOf([&] {
                  Database db(dir.filePath("text.mdb"), Database::Mode::Read);
                  rows(db, "SELECT * FROM T");
              }),
              sqliteNotADbFailure);
}

TEST_F(DatabaseEngine, ReadModeRefusesChanges) {
    Database db(file, Database::Mode::Read);
    EXPECT_NE(failureOf([&] { db.execute("DELETE FROM T"); }), 0);
    EXPECT_EQ(rows(db, "SELECT * FROM T").size(), 2u);
}

TEST_F(DatabaseEngine, FailedTransactionKeepsNothing) {
    Database db(file, Database::Mode::Write);
    EXPECT_EQ(failureOf([&] {
                  db.transaction([&] {
                      db.execute("UPDATE T SET n = 7");
                      db.execute("UPDATE NoSuchTable SET n = 7");
                  });
              }),
              sqliteErrorFailure);
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(rows(db, "SELECT * FROM T WHERE n = 7").size(), 0u);
    db.transaction([&] { db.execute("UPDATE T SET n = 8"); });
    EXPECT_EQ(rows(db, "SELECT * FROM T WHERE n = 8").size(), 2u);
}

// Statements are kept per connection: a kept one starts each use fresh (no binding of an
// earlier use left, none still running after a refused change), and one used again from a
// row of its own query runs beside it.
TEST_F(DatabaseEngine, KeptStatementsStartEachUseFresh) {
    Database db(file, Database::Mode::Write);
    db.execute("CREATE TABLE U (k TEXT UNIQUE, v TEXT)");
    const char* insert = "INSERT INTO U VALUES (?, ?)";
    EXPECT_EQ(db.execute(insert, {Variant("a"), Variant("1")}), 1);
    EXPECT_NE(failureOf([&] { db.execute(insert, {Variant("a"), Variant("2")}); }), 0);
    EXPECT_EQ(db.execute(insert, {Variant("b")}), 1);  // v unbound this time: NULL, not "2"
    EXPECT_TRUE(rows(db, "SELECT v FROM U WHERE k = ?", {Variant("b")})[0].value(0).isNull());
    const char* all = "SELECT k FROM U ORDER BY k";
    QStringList pairs;
    db.query(all, {}, [&](const DatabaseRow& outer) {
        db.query(all, {}, [&](const DatabaseRow& inner) {
            pairs << outer.value(0).toString() + inner.value(0).toString();
        });
    });
    EXPECT_EQ(pairs, (QStringList{"aa", "ab", "ba", "bb"}));
    db.execute("DROP TABLE U");  // no kept statement still holds the table
    EXPECT_FALSE(db.hasTable("U"));
}

TEST_F(DatabaseEngine, LockedDatabaseIsWaitedForABoundedTime) {
    setDatabaseBusyTimeoutMs(100);
    SQLite::Database other(file.toStdString(), SQLite::OPEN_READWRITE);
    other.exec("BEGIN EXCLUSIVE");
    Database db(file, Database::Mode::Write);
    EXPECT_EQ(failureOf([&] { db.transaction([] {}); }), sqliteBusyFailure);
    Database reader(file, Database::Mode::Read);
    EXPECT_EQ(failureOf([&] { rows(reader, "SELECT * FROM T"); }), sqliteBusyFailure);
    other.exec("ROLLBACK");
    EXPECT_EQ(rows(reader, "SELECT * FROM T").size(), 2u);
}

// A save cut short by a crash leaves a hot journal beside the file. The next load, opened for
// reading, must roll it back and see the table as it was, not fail.
TEST_F(DatabaseEngine, LoadAfterACrashedSaveSeesTheOldTable) {
    {
        SQLite::Database big(file.toStdString(), SQLite::OPEN_READWRITE);
        big.exec("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 5000) "
                 "INSERT INTO T (name, n) SELECT 'row', i FROM c");
    }
    const QString crashed = dir.filePath("crashed.mdb");
    {
        SQLite::Database writer(file.toStdString(), SQLite::OPEN_READWRITE);
        writer.exec("PRAGMA cache_size = 2");  // the change spills into the file before the commit
        writer.exec("BEGIN IMMEDIATE");
        writer.exec("UPDATE T SET n = -1");
        ASSERT_TRUE(QFileInfo::exists(file + "-journal"));
        // The state a kill leaves: the file half-changed and its journal, no lock held.
        ASSERT_TRUE(QFile::copy(file, crashed));
        ASSERT_TRUE(QFile::copy(file + "-journal", crashed + "-journal"));
        writer.exec("ROLLBACK");
    }
    Database db(crashed, Database::Mode::Read);
    EXPECT_EQ(rows(db, "SELECT * FROM T WHERE n = -1").size(), 0u);
    EXPECT_EQ(rows(db, "SELECT * FROM T").size(), 5002u);
}

}  // namespace
