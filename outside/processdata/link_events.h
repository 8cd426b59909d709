#pragma once
// The events of a data link, OnNewData and OnNewLinkStatus, raised the same way whatever
// carries the link (the embedded server, a broker):
//   - never inside the call that brought the news: a change only marks the link, and one
//     call posted to the event loop per batch raises the event, however many changes came;
//   - while a modal message box of the library is open, the event waits until the box has
//     closed (outside/host/modal.h), and the status is read when it finally runs, so a
//     held-back status is never stale;
//   - after Disconnect, or with the link destroyed, nothing is raised: posted calls and
//     waiting events are dropped.
#include <QObject>
#include <cstdint>

namespace tessaro { class StaticVantic; }

class DataLinkEvents {
public:
    explicit DataLinkEvents(StaticVantic& link) : link_(link) {}
    ~DataLinkEvents();
    DataLinkEvents(const DataLinkEvents&) = delete;
    DataLinkEvents& operator=(const DataLinkEvents&) = delete;

    bool connected() const { return connected_; }
    // The link is connected: its first status and data follow through the event loop, as
    // they would from a plant server.
    void open(int32_t status);
    // The link is let go of: whatever was announced and not yet raised is dropped.
    void close();

    // Marks new data for this batch.
    void dataChanged();
    // Marks a new status; the event carries the last one given.
    void statusChanged(int32_t status);

private:
    void deliverData();
    void deliverStatus();

    StaticVantic& link_;
    bool connected_ = false;
    bool dataPending_ = false;
    bool statusPending_ = false;
    int32_t status_ = 0;
    // Keys for the events held back behind a modal box, one per event.
    char dataKey_ = 0;
    char statusKey_ = 0;
    // Posted calls go to this object, so that they die with the link.
    QObject context_;
};
