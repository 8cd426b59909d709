#pragma once
// The change log's record of one store of the brand list: made just before the list is written
// back, it notes the table's brands; when it goes out of scope it reads the table again and
// appends one record, old and new as the short names in list order, taken when the table holds
// exactly the list (followed by the rows beyond the list's reach, which the store leaves as
// they were). Every read is silent: the store itself is never touched.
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

private:
    const Selection& list_;
    QString file_;
    QList<QStringList> before_;  // the table's brands before the store
    bool read_ = false;
};
