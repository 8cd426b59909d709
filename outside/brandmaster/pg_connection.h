#pragma once
// One connection to the brand master's PostgreSQL server through libpq, for one thread.
//
// Rules of use, as for the panel's own database:
//   - SQL text is fixed in the code; every value goes in as a bound parameter (PQexecParams),
//     so nothing that a panel, a file or the server sends can change what a statement does;
//   - every failure becomes a Failure with number masterFailure, a description that says what
//     failed and the server's or client library's message (never a password), source
//     "BrandMaster";
//   - the connection goes to the first host of the list that takes writes
//     (target_session_attrs=read-write), so that a standby promoted after the primary's loss
//     serves the panels without a change of their settings.
#include "outside/brandmaster/master_settings.h"
#include "values/failure.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct pg_conn;

namespace brand_master {

// Failures of the brand master: a connection, a statement or the server refusing one.
inline constexpr int32_t masterFailure = 31000;
// The server refused a statement for lack of rights (SQLSTATE 42501).
inline constexpr int32_t masterRefusedFailure = 31001;

// A NULL column arrives as an unset optional.
using MasterRow = std::vector<std::optional<QString>>;
using MasterRows = std::vector<MasterRow>;

class PgConnection {
public:
    // Connects, or raises masterFailure with the reason. `password` empty: libpq's own
    // password file answers, if the server asks.
    PgConnection(const MasterSettings& settings, const QByteArray& password);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Runs one statement with its parameters (an unset optional is NULL) and returns its rows.
    MasterRows exec(const char* sql, const std::vector<std::optional<QString>>& params = {});
    // Runs a script of several statements that is fixed in the code (no parameters).
    void execScript(const char* sql);
    // The same, inside BEGIN … COMMIT, rolled back when `work` raises.
    template <typename Work>
    void transaction(Work&& work) {
        exec("BEGIN");
        try {
            work();
        } catch (...) {
            try {
                exec("ROLLBACK");
            } catch (...) {
            }
            throw;
        }
        exec("COMMIT");
    }

    // The socket to watch for notifications, and the notifications of channel names arrived so
    // far (their payloads), consumed.
    int socket() const;
    QStringList takeNotifications(const QString& channel);
    bool ok() const;
    // "host:port" that the connection went to, and whether it runs TLS.
    QString server() const;
    bool tls() const;

private:
    pg_conn* conn_ = nullptr;
};

}  // namespace brand_master
