#pragma once
// The change log's record of one store of the brand list: made just before the list is written
// back, it is handed to the store (seen()), which notes the table's brands before and after its
// change in its own transaction. When the record goes out of scope it appends one record, old and
// new as the short names in list order, taken when the table holds exactly the list (followed by
// the rows beyond the list's reach, which the store leaves as they were). What the store did not
// note (it failed before, or its change was not committed) the record reads from the table, as
// it now is: the store left it as it was. Every read is silent: the store itself is never touched.
#include "selection/brand_store.h"
#include "settings/change_log.h"

#include <QDateTime>

#include <QList>
#include <QString>
#include <QStringList>

class Selection;

class BrandListRecord {
public:
    BrandListRecord(const Selection& list, const QString& fullFileName);
    ~BrandListRecord();
    BrandListRecord(const BrandListRecord&) = delete;
    BrandListRecord& operator=(const BrandListRecord&) = delete;
    BrandTableSeen& seen() { return seen_; }
    // The record's time, when it must be one given before (an edit's intent at the brand
    // master, master_copy.h); unset, the time of its append.
    void setTime(const QDateTime& when) { when_ = when; }

    // The record that a store of the list as it is now would make, read before the store (the
    // table as it is, the list in memory): what the store's own record says, but whether the
    // table took the list, which is not known yet.
    static change_log::Record intended(const Selection& list, const QString& fullFileName);

private:
    QDateTime when_;
    const Selection& list_;
    QString file_;
    BrandTableSeen seen_;
};
