/*
 * Wraps one libpq connection: the constructor connects or raises, the destructor closes, and the
 * calls between turn libpq's results into rows or a Failure. Every libpq function is reached
 * through pq(), so the first connection attempt is what loads the library. exec sends one
 * statement with bound values, while execScript sends several at once without any. Each result has
 * to be cleared by hand on both the failing and the succeeding path, and texts that belong to it
 * are copied or compared before that.
 */
#include "outside/brandmaster/pg_connection.h"

#include "outside/brandmaster/libpq_library.h"

#include <QByteArrayList>

namespace brand_master {

namespace {

const QString kSource = QStringLiteral("BrandMaster");

// The server's notices (NOTICE, WARNING of a statement that succeeded) are no failure; libpq
// would print them to standard error.
void quietNotice(void*, const char*) {}

// The client library's functions; the first call loads it (or raises why it cannot).
const LibPq& pq() { return libPq(); }

// The text belongs to the connection, so it must be copied like this before PQfinish.
QString clientMessage(const pg_conn* conn) {
    return QString::fromUtf8(pq().PQerrorMessage(conn)).trimmed();
}

}  // namespace

PgConnection::PgConnection(const MasterSettings& settings, const QByteArray& password) {
    QByteArrayList hosts, ports;
    // libpq pairs the two comma-separated lists by position, so each host adds exactly one port.
    // "a:5433" and "b" become host "a,b" and port "5433,5432".
    for (const QString& h : settings.hosts) {
        const qsizetype colon = h.lastIndexOf(QLatin1Char(':'));
        hosts << (colon < 0 ? h : h.left(colon)).toUtf8();
        ports << (colon < 0 ? QByteArray("5432") : h.mid(colon + 1).toUtf8());
    }
    // Keywords and values as libpq takes them: no connection string is put together, so a
    // setting cannot smuggle in another keyword.
    const QByteArray host = hosts.join(','), port = ports.join(','), db = settings.database.toUtf8(),
                     user = settings.user.toUtf8(), ssl = settings.sslMode.toUtf8(), ca = settings.caFile.toUtf8(),
                     timeout = QByteArray::number(settings.connectTimeoutS),
                     application = ("tessaro " + settings.panel).left(63).toUtf8();
    // keys and values run in parallel and must stay in the same order. The values only point into
    // the byte arrays above, which therefore have to live until the connect call returns.
    std::vector<const char*> keys{"host", "port", "dbname", "sslmode", "connect_timeout", "target_session_attrs",
                                  "application_name"};
    std::vector<const char*> values{host.constData(), port.constData(),    db.constData(),
                                    ssl.constData(),  timeout.constData(), "read-write",
                                    application.constData()};
    // User, password and CA file are passed only when set, so that libpq's own defaults, such as
    // its password file, apply otherwise.
    if (!user.isEmpty()) {
        keys.push_back("user");
        values.push_back(user.constData());
    }
    if (!password.isEmpty()) {
        keys.push_back("password");
        values.push_back(password.constData());
    }
    if (!ca.isEmpty()) {
        keys.push_back("sslrootcert");
        values.push_back(ca.constData());
    }
    // libpq finds the end of the arrays by the null keyword.
    keys.push_back(nullptr);
    values.push_back(nullptr);
    // The final 0 turns off the expansion of dbname: a database name that looks like a connection
    // string stays a plain name.
    conn_ = pq().PQconnectdbParams(keys.data(), values.data(), 0);
    // A failed connection still yields an object that must be finished; null means that libpq
    // could not allocate one. As the constructor raises, the destructor will not run, so the
    // cleanup happens here.
    if (!conn_ || pq().PQstatus(conn_) != CONNECTION_OK) {
        const QString why = conn_ ? clientMessage(conn_) : QStringLiteral("out of memory");
        if (conn_) pq().PQfinish(conn_);
        conn_ = nullptr;
        throw Failure(masterFailure,
                      QStringLiteral("The brand master (%1, database %2) cannot be reached: %3")
                          .arg(settings.hosts.join(QStringLiteral(", ")), settings.database, why),
                      kSource);
    }
    pq().PQsetNoticeProcessor(conn_, quietNotice, nullptr);
}

PgConnection::~PgConnection() {
    if (conn_) pq().PQfinish(conn_);
}

// PQexecParams accepts a single statement only. Parameters go as text without declared types, so
// the server infers them or the SQL casts them, as in $1::integer.
MasterRows PgConnection::exec(const char* sql, const std::vector<std::optional<QString>>& params) {
    if (!conn_) throw Failure(masterFailure, QStringLiteral("The brand master is not connected"), kSource);
    const LibPq& lib = pq();
    std::vector<QByteArray> bytes;
    bytes.reserve(params.size());
    std::vector<const char*> values;
    for (const auto& p : params) {
        bytes.push_back(p ? p->toUtf8() : QByteArray());
        // A null pointer is SQL NULL, while an empty string still has a valid pointer and arrives
        // as empty text.
        values.push_back(p ? bytes.back().constData() : nullptr);
    }
    PGresult* r = lib.PQexecParams(conn_, sql, static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                               nullptr, 0);
    // libpq returns no result at all when it runs out of memory or cannot send the statement; that
    // counts as a fatal error, and the reason then comes from the connection.
    const ExecStatusType status = r ? lib.PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        // The state points into the result, so it is compared before PQclear frees it.
        const char* state = r ? lib.PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        const bool refused = state && qstrcmp(state, "42501") == 0;
        const QString why = r && *lib.PQresultErrorMessage(r) ? QString::fromUtf8(lib.PQresultErrorMessage(r)).trimmed()
                                                           : clientMessage(conn_);
        if (r) lib.PQclear(r);
        throw Failure(refused ? masterRefusedFailure : masterFailure,
                      QStringLiteral("The brand master refuses a statement: %1").arg(why), kSource);
    }
    // A command that returns no rows, such as BEGIN, gives an empty list. Values are in text
    // format, so a boolean reads "t" or "f".
    MasterRows rows;
    const int n = lib.PQntuples(r), columns = lib.PQnfields(r);
    rows.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        MasterRow row;
        row.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            // PQgetvalue gives an empty string for NULL as well; only this test tells the two
            // apart.
            if (lib.PQgetisnull(r, i, c))
                row.emplace_back(std::nullopt);
            else
                row.emplace_back(QString::fromUtf8(lib.PQgetvalue(r, i, c), lib.PQgetlength(r, i, c)));
        }
        rows.push_back(std::move(row));
    }
    lib.PQclear(r);
    return rows;
}

void PgConnection::execScript(const char* sql) {
    if (!conn_) throw Failure(masterFailure, QStringLiteral("The brand master is not connected"), kSource);
    // PQexec stops at the first statement that fails and otherwise returns the result of the last
    // one, so rows of earlier statements are lost.
    PGresult* r = pq().PQexec(conn_, sql);
    const ExecStatusType status = r ? pq().PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const char* state = r ? pq().PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        const bool refused = state && qstrcmp(state, "42501") == 0;
        const QString why = r ? QString::fromUtf8(pq().PQresultErrorMessage(r)).trimmed() : clientMessage(conn_);
        if (r) pq().PQclear(r);
        throw Failure(refused ? masterRefusedFailure : masterFailure,
                      QStringLiteral("The brand master refuses a statement: %1").arg(why), kSource);
    }
    pq().PQclear(r);
}

int PgConnection::socket() const { return conn_ ? pq().PQsocket(conn_) : -1; }

// This is the state libpq last noticed; nothing is sent to the server to find out.
bool PgConnection::ok() const { return conn_ && pq().PQstatus(conn_) == CONNECTION_OK; }

QStringList PgConnection::takeNotifications(const QString& channel) {
    QStringList payloads;
    if (!conn_) return payloads;
    // PQnotifies only looks at input already read, so what waits on the socket must be taken in
    // first. Neither call waits for a notification to arrive.
    pq().PQconsumeInput(conn_);
    while (PGnotify* n = pq().PQnotifies(conn_)) {
        // Notifications of other channels are taken off the queue too and dropped. Each one is
        // allocated by libpq and must go back through PQfreemem.
        if (QString::fromUtf8(n->relname) == channel) payloads << QString::fromUtf8(n->extra);
        pq().PQfreemem(n);
    }
    return payloads;
}

QString PgConnection::server() const {
    if (!conn_) return {};
    return QStringLiteral("%1:%2").arg(QString::fromUtf8(pq().PQhost(conn_)), QString::fromUtf8(pq().PQport(conn_)));
}

bool PgConnection::tls() const { return conn_ && pq().PQsslInUse(conn_) != 0; }

}  // namespace brand_master
