#pragma once
// The change log's record of one store of the brand list: made just before the list is written
// back, it notes the table's brands; when it goes out of scope it reads the table again and
// appends one record, old and new as the short names in list order, taken when the table holds
// exactly the list. Every read is silent: the store itself is never touched.
#include <QString>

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
    QString before_;
    bool read_ = false;
};
