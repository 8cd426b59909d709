#include "selection/master_copy.h"

#include "common/error_reporting.h"
#include "common/file_names.h"
#include "outside/brandmaster/brand_master.h"
#include "outside/brandmaster/copy_mark.h"
#include "outside/components.h"
#include "outside/database/database.h"
#include "outside/files/file_service.h"
#include "selection/brand_store.h"
#include "selection/selection_state.h"
#include "settings/change_log.h"
#include "settings/log_shipping.h"

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>
#include <QUuid>
#include <memory>

namespace master_copy {

namespace {

using namespace brand_master;

constexpr int kRetryMs = 5000;
// How often the change log goes to the master: a record waits at most this long.
constexpr int kShipMs = 10000;

struct State {
    std::unique_ptr<PgConnection> db;        // refreshes and edits
    std::unique_ptr<PgConnection> listener;  // LISTEN only
    std::unique_ptr<QSocketNotifier> notifier;
    std::unique_ptr<QTimer> retry;
    std::unique_ptr<QTimer> shipping;
    bool listening = false;
    QDateTime quietUntil;  // a master that did not answer is not asked again before this
    Failure lastFailure{0, QString()};
};

State& state() {
    static State s;
    return s;
}

MasterSettings settings() { return readMasterSettings(nullptr); }

// The module's connection. A connection that was lost (a master restarted or switched to its
// standby) is made anew once, so that costs one failed statement, not the panel's restart; a
// statement the master refuses is not tried again. A master that does not answer at all costs
// the connect timeout on the user-interface thread: after such a wait it is not asked again
// for kQuietMs, and the panel goes on from its copy meanwhile.
constexpr int kQuietMs = 10000;

template <typename Work>
auto withMaster(const MasterSettings& ms, Work&& work) {
    State& st = state();
    if (st.quietUntil.isValid() && QDateTime::currentDateTimeUtc() < st.quietUntil) throw st.lastFailure;
    for (int attempt = 0;; ++attempt) {
        const bool fresh = !st.db || !st.db->ok();
        try {
            if (fresh) {
                QElapsedTimer waited;
                waited.start();
                try {
                    st.db = connectMaster(ms);
                } catch (const Failure& f) {
                    if (waited.elapsed() >= 500) {
                        st.lastFailure = f;
                        st.quietUntil = QDateTime::currentDateTimeUtc().addMSecs(kQuietMs);
                    }
                    throw;
                }
                st.quietUntil = QDateTime();
            }
            return work(*st.db);
        } catch (const Failure&) {
            const bool lost = st.db && !st.db->ok();
            if (lost || fresh) st.db.reset();
            if (attempt > 0 || fresh || !lost) throw;
        }
    }
}

QString sinceText(const CopyMark& mark) {
    return mark.takenAt.isValid()
               ? QStringLiteral("the panel's copy of %1").arg(mark.takenAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
               : QStringLiteral("the panel's own list, never taken from the master");
}

void refreshNow() {
    const QString fileName = HoleDateiNamen(kBrandDatabase);
    refresh(fileName, Procedure{"BrandMaster"});
}

void scheduleRetry();

// The change log's new records to the master. While the master is away they wait in the log
// (the list's report says that the master cannot be reached); any other failure is reported.
void shipNow() {
    const MasterSettings ms = settings();
    if (!ms.configured()) return;
    Procedure p{"BrandMaster"};
    p.handled(
        [&] {
            // Resolved without HoleDateiNamen's box: a panel that logged nothing yet has no log.
            const QString logFile = sharedFileService().ResolveFileName(change_log::kFile);
            withMaster(ms, [&](PgConnection& db) { return log_shipping::ship(logFile, ms.panel, db); });
        },
        [&](const Failure& f) {
            if (f.number() != masterFailure || !f.description().contains(QLatin1String("cannot be reached")))
                p.report(f);
        });
}

void listenerLost() {
    State& st = state();
    st.notifier.reset();
    st.listener.reset();
    scheduleRetry();
}

void onNotified() {
    State& st = state();
    if (!st.listener) return;
    const QStringList groups = st.listener->takeNotifications(kChannel);
    if (!st.listener->ok()) {
        listenerLost();
        return;
    }
    if (groups.contains(settings().group)) refreshNow();
}

bool connectListener() {
    State& st = state();
    const MasterSettings ms = settings();
    if (!ms.configured()) return false;
    try {
        st.listener = connectMaster(ms);
        listen(*st.listener);
    } catch (const Failure&) {
        st.listener.reset();
        return false;
    }
    st.notifier = std::make_unique<QSocketNotifier>(st.listener->socket(), QSocketNotifier::Read);
    QObject::connect(st.notifier.get(), &QSocketNotifier::activated, [] { onNotified(); });
    return true;
}

void scheduleRetry() {
    State& st = state();
    if (!st.retry) {
        st.retry = std::make_unique<QTimer>();
        st.retry->setSingleShot(true);
        QObject::connect(st.retry.get(), &QTimer::timeout, [] {
            if (!state().listening) return;
            if (connectListener())
                refreshNow();  // what changed while the master was away
            else
                scheduleRetry();
        });
    }
    st.retry->start(kRetryMs);
}

}  // namespace

bool configured() { return settings().configured(); }

qint64 refresh(const QString& fileName, const Procedure& p) {
    const MasterSettings ms = settings();
    if (!ms.configured()) return 0;
    const CopyMark mark = readCopyMark(fileName, ms.group);
    MasterList list;
    const bool reached = p.handled(
        [&] {
            list = withMaster(ms, [&](PgConnection& db) {
                // Only the version first: an unchanged list costs one small query, not its rows.
                MasterList unchanged;
                unchanged.version = listVersion(db, ms.group);
                if (unchanged.version == mark.version && mark.takenAt.isValid()) return unchanged;
                return fetchList(db, ms.group);
            });
        },
        [&](const Failure& f) {
            p.report(Failure(f.number(), f.description() + QStringLiteral("; the brand list shows ") + sinceText(mark),
                             f.source()));
        });
    if (!reached || (list.version == mark.version && mark.takenAt.isValid())) return mark.version;
    SelectionState copy;
    copy.listReadComplete = true;
    for (const MasterBrand& b : list.brands) {
        if (copy.Anzahl >= kListCapacity) break;
        ++copy.Anzahl;
        copy.Liste(copy.Anzahl) = BrandRecord{b.longName, b.shortName, b.company, b.code};
    }
    // The version commits with the rows. A copy that took only part of the list keeps its old
    // version, so the next refresh tries again; what it refused is reported by the write-back.
    bool whole = false;
    writeBrandTable(fileName, copy, p, nullptr, [&](Database& db, const BrandTableWrite& outcome) {
        whole = outcome.refused.isEmpty() && outcome.kept.isEmpty();
        if (whole) writeCopyMark(db, ms.group, list.version);
    });
    return whole ? list.version : mark.version;
}

qint64 copyVersion(const QString& fileName) {
    const MasterSettings ms = settings();
    return ms.configured() ? readCopyMark(fileName, ms.group).version : 0;
}

EditIntent keepEditIntent(const SelectionState& s, change_log::Record record) {
    EditIntent intent;
    const MasterSettings ms = settings();
    QString why;
    const QString log = change_log::openForRecord(why);
    if (log.isEmpty()) {
        intent.why = why;
        return intent;
    }
    intent.when = record.when = QDateTime::currentDateTimeUtc();
    const master_write_intent::Intent written{ms.panel + QStringLiteral(" edit"),
                                              QUuid::createUuid().toString(QUuid::WithoutBraces), ms.group,
                                              s.masterVersion, std::move(record)};
    intent.writer = master_write_intent::writerOf(written);
    intent.held = std::make_unique<master_write_intent::Held>(log, written);
    if (!intent.held->ok()) {
        intent.why = intent.held->why();
        intent.held.reset();
    }
    return intent;
}

EditResult storeEdit(const SelectionState& s, const QString& writer) {
    EditResult result;
    const MasterSettings ms = settings();
    if (!ms.configured()) return result;
    std::vector<MasterBrand> brands;
    for (int i = 1; i <= s.Anzahl; ++i) {
        const BrandRecord& b = s.Liste(i);
        brands.push_back({b.NameKurz, b.NameLang, b.FirmenName, b.Code});
    }
    try {
        const WriteResult w = withMaster(ms, [&](PgConnection& db) {
            result.asked = true;
            WriteResult written = writeList(db, ms.group, s.masterVersion, brands, writer);
            if (!written.stored && fetchList(db, ms.group).changedBy.startsWith(writer + QLatin1Char(' ')))
                written.stored = true;
            return written;
        });
        result.outcome = w.stored ? Outcome::Stored : Outcome::Moved;
        result.version = w.version;
    } catch (const Failure& f) {
        result.outcome = Outcome::Unreachable;
        result.reason = f.description();
    }
    return result;
}

void settleLeftWrites() {
    const MasterSettings ms = settings();
    if (!ms.configured()) return;
    QString log;
    if (silently([&] { log = sharedFileService().ResolveFileName(change_log::kFile); })) return;
    master_write_intent::Left left(log);
    for (std::size_t i = 0; i < left.intents().size(); ++i) {
        const master_write_intent::Intent& intent = left.intents()[i];
        MasterList now;
        if (silently([&] { now = withMaster(ms, [&](PgConnection& db) { return fetchList(db, intent.group); }); })) return;
        const auto outcome = master_write_intent::outcomeOf(intent, now.version, now.changedBy);
        if (outcome != master_write_intent::Outcome::NotStored &&
            !master_write_intent::appendOnce(log, master_write_intent::recordFor(intent, outcome, now.version)))
            continue;  // kept for a later settlement
        left.settled(i);
    }
}

void noteStored(const QString& fileName, qint64 version) {
    const MasterSettings ms = settings();
    if (ms.configured()) writeCopyMark(fileName, ms.group, version);
}

void startListening() {
    State& st = state();
    if (st.listening || !configured()) return;
    st.listening = true;
    st.shipping = std::make_unique<QTimer>();
    QObject::connect(st.shipping.get(), &QTimer::timeout, [] { shipNow(); });
    st.shipping->start(kShipMs);
    settleLeftWrites();  // before the shipping: a record that a kill left goes with the others
    shipNow();
    if (connectListener())
        refreshNow();  // the panel's start: the copy catches up at once
    else
        scheduleRetry();
}

void reset() {
    State& st = state();
    st.listening = false;
    st.notifier.reset();
    st.listener.reset();
    st.retry.reset();
    st.shipping.reset();
    st.db.reset();
    st.quietUntil = QDateTime();
}

}  // namespace master_copy
