/*
 * Defers a link's events to the event loop and merges repeats. A change sets a pending flag and
 * posts a deliver call unless one is already due. The deliver call clears the flag and passes the
 * event to runWhenNoModalBox, whose callback tests connected_ again because the link may have
 * closed during the wait.
 */
#include "outside/processdata/link_events.h"

#include "outside/host/modal.h"
#include "outside/processdata/data_link.h"

#include <QMetaObject>

DataLinkEvents::~DataLinkEvents() {
    forgetDeferred(&dataKey_);
    forgetDeferred(&statusKey_);
    // Calls still posted to context_ are dropped with it.
}

void DataLinkEvents::open(int32_t status) {
    connected_ = true;
    statusChanged(status);
    dataChanged();
}

void DataLinkEvents::close() {
    connected_ = false;
    // A call already posted stays queued; the cleared flag makes it return without effect.
    dataPending_ = false;
    statusPending_ = false;
    forgetDeferred(&dataKey_);
    forgetDeferred(&statusKey_);
}

void DataLinkEvents::dataChanged() {
    if (dataPending_) return;  // already announced for this batch
    dataPending_ = true;
    QMetaObject::invokeMethod(&context_, [this] { deliverData(); }, Qt::QueuedConnection);
}

void DataLinkEvents::statusChanged(int32_t status) {
    // Stored before the pending check, so 1 followed by 0 raises one event carrying 0.
    status_ = status;
    if (statusPending_) return;
    statusPending_ = true;
    QMetaObject::invokeMethod(&context_, [this] { deliverStatus(); }, Qt::QueuedConnection);
}

void DataLinkEvents::deliverData() {
    if (!dataPending_) return;  // disconnected meanwhile, or already delivered
    dataPending_ = false;
    if (!connected_) return;
    runWhenNoModalBox(&dataKey_, [this] {
        if (connected_) link_.OnNewData();
    });
}

void DataLinkEvents::deliverStatus() {
    if (!statusPending_) return;
    statusPending_ = false;
    if (!connected_) return;
    runWhenNoModalBox(&statusKey_, [this] {
        if (connected_) link_.OnNewLinkStatus(status_);
    });
}
