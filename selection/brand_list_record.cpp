#include "selection/brand_list_record.h"

#include "common/error_reporting.h"
#include "outside/components.h"
#include "outside/database/database.h"
#include "outside/processdata/variable_access.h"
#include "outside/processdata/variable_names.h"
#include "selection/selection.h"
#include "settings/change_log.h"

#include <QStringList>

namespace {

using Brands = QList<QStringList>;  // short name, long name, company, code; in list order

Brands tableBrands(const QString& fileName) {
    Brands brands;
    Database db(fileName, Database::Mode::Read);
    db.query("SELECT BrandNameShort, BrandNameLong, CompanyName, BrandCode FROM Brand ORDER BY rowid", {},
             [&](const DatabaseRow& row) {
                 QStringList fields;
                 for (int i = 0; i < 4; ++i) fields << (row.value(i).isNull() ? QString() : row.value(i).toString());
                 brands << fields;
             });
    return brands;
}

QString shortNames(const Brands& brands) {
    QStringList names;
    for (const QStringList& b : brands) names << b[0];
    return QStringLiteral("%1: %2").arg(brands.size()).arg(names.join(QStringLiteral(", ")));
}

}  // namespace

BrandListRecord::BrandListRecord(const Selection& list, const QString& fullFileName) : list_(list), file_(fullFileName) {
    read_ = !silently([&] { before_ = tableBrands(file_); });
}

BrandListRecord::~BrandListRecord() {
    change_log::Record r;
    r.what = change_log::what::brandList;
    r.value = QStringLiteral("Parameter\\Brand.mdb");
    r.oldValue = read_ ? shortNames(before_) : QString();
    silently([&] { r.level = sharedVariableAccess().ReadVariable(ProcessVariable::passwort()).toInteger(); });
    Brands wanted;
    silently([&] {
        const SelectionState& s = list_.state();
        for (int i = 1; i <= s.Anzahl; ++i) {
            const BrandRecord& b = s.Liste(i);
            wanted << QStringList{b.NameKurz, b.NameLang, b.FirmenName, b.Code};
        }
    });
    r.newValue = shortNames(wanted);
    r.sent = true;
    // A table of more than the list's capacity keeps the rows that the list never held, after
    // the list's own (the store appends nothing then: the list is full or shorter).
    Brands expected = wanted;
    if (read_) expected += before_.mid(kListCapacity);
    Brands stored;
    if (!silently([&] { stored = tableBrands(file_); })) {
        r.taken = stored == expected;
        if (!*r.taken) r.reported = shortNames(stored);
    }
    change_log::append(r);
}
