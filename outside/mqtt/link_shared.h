#pragma once
// The part of a plant link that its connection thread and the user-interface thread share.
// Not part of the public interface: mqtt_link.cpp (user-interface side) and link_thread.cpp
// (connection side) use it.
//
// Locks, and why no callback of the client library can deadlock against a publish:
//   - handleMutex guards the client handle and "up". The thread holds it only to put a
//     handle in place or take it away, never while talking to the network; the
//     user-interface thread holds it around mosquitto_publish, which only queues.
//   - confirmMutex guards the writes that wait for the broker's acknowledgement; the client
//     library's publish callback takes it, the user-interface thread takes it after publish
//     returned, never around it.
//   - batchMutex guards the news for the user-interface thread and the first gathering.
#include "outside/mqtt/line_contract.h"
#include "outside/mqtt/link_settings.h"
#include "outside/mqtt/mqtt_link.h"
#include "outside/mqtt/payload.h"
#include "outside/mqtt/topics.h"
#include "values/variant.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

struct mosquitto;

namespace plant_link {

// A debug build checks that a member of the user-interface side is called on the thread that
// made the link (its context object's), as mqtt_link.h promises; a release build checks nothing.
inline void requireUiThread([[maybe_unused]] const QObject& context) {
    Q_ASSERT_X(QThread::currentThread() == context.thread(), "plant link",
               "a member of the user-interface side was called on another thread");
}

// One piece of news for the user-interface thread.
struct Update {
    enum class Kind { Variable, Cell, Status, Synced, Report, Party, Answer } kind;
    QString name;          // variable name or sheet key
    uint32_t cellKey = 0;
    Variant value;
    int32_t status = 0;
    QString text;          // for reports; a party's status or an answer as its JSON text
    StateMark mark{};      // for values: the machine's time stamp and quality
};

struct MqttLink::Shared {
    LinkSettings settings;
    Topics topics;
    QByteArray syncTopic;
    QByteArray password;   // read from its file once; never logged
    bool loginReady = true;
    // The link's own status (line_contract.h): online once connected, offline as its will.
    PartyStatus ownStatus;
    QByteArray statusTopic, replyTopic;
    bool takenOver = false;  // the broker gave our client name to another connection
    bool takeoverReported = false;
    std::atomic<bool> nameShared{false};  // another party uses our client name (the UI side saw it)

    // handleMutex
    std::mutex handleMutex;
    mosquitto* handle = nullptr;       // changed by the connection thread only
    std::atomic<bool> up{false};       // connected and the retained values are in
    uint64_t generation = 0;           // one per connection attempt; changed with the handle

    // confirmMutex
    std::mutex confirmMutex;
    uint64_t confirmGeneration = 0;
    std::map<int, QString> unconfirmed;  // message id -> what it wrote
    // Acknowledged before the user-interface thread recorded it: kept only while that thread
    // is inside a publish, and cleared when it leaves. An acknowledgement at any other time is
    // of the connection thread's own messages (the marker, the status), and kept for the whole
    // connection it would count a write that reuses its message id, after libmosquitto's
    // 16-bit ids wrapped, as confirmed at once.
    std::set<int> confirmedEarly;
    bool publishing = false;

    // batchMutex
    std::mutex batchMutex;
    std::condition_variable gathered;
    std::condition_variable wake;
    std::vector<Update> batch;
    bool drainPosted = false;
    bool firstSynced = false;
    bool firstAttemptOver = false;  // the first attempt failed: nobody waits any more
    bool finished = false;          // the connection thread has ended
    std::function<void()> postDrain;  // posts MqttLink::drain to the user-interface thread

    std::atomic<bool> stopping{false};
    // The offline status sent at a stop, and whether the broker confirmed it (link thread only).
    int goodbyeMid = -1;
    bool goodbyeConfirmed = false;
    std::thread thread;

    // --- connection thread (link_thread.cpp) ---------------------------------------------
    void run();
    // One connection from attempt to loss; true when the broker accepted it.
    bool connectOnce();
    void push(Update update);
    void pushReport(const QString& text) { push({Update::Kind::Report, {}, 0, {}, 0, text, {}}); }
    // Called by the client library's callbacks.
    void onConnect(int rc);
    void onSubscribed();
    void onMessage(const QByteArray& topic, const QByteArray& payload);
    void onPublished(int mid);
    void onDisconnect(int reason);
    // Writes may go: status 1 and fresh data for the user-interface thread.
    void declareUp();
    // A state topic whose value is kept: one already known, or a new one while fewer than
    // settings.maxStateValues are (reported once when the bound is reached).
    bool admitted(const QByteArray& topic);
    // A payload refused: reported once per topic until the topic carries a good value again.
    void refuse(const QByteArray& topic, const QString& why);
    // A failure thrown inside a callback of the client library, caught there: reported once
    // per kind of callback.
    void callbackFailed(const char* where, const QString& what) noexcept;

    // State of the current connection, the connection thread only.
    bool accepted = false;
    std::chrono::steady_clock::time_point acceptedAt;
    bool refused = false;
    int subscriptionsAcknowledged = 0;
    QSet<QByteArray> badTopics;  // topics whose last payload was refused (reported once)
    bool badTopicsFull = false;
    // Every state topic whose value the user-interface thread keeps, for the life of the
    // link (its maps keep them that long); at most settings.maxStateValues.
    // With the kind of each one's last value, which a bare number is taken as.
    QHash<QByteArray, Variant::Kind> stateTopics;
    bool stateTopicsFull = false;
    QSet<QString> failedCallbacks;
    QString lastFailure;         // the last attempt's failure, reported once until it changes
};

}  // namespace plant_link
