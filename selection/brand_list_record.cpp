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
    Database db(fileName, Database::Mode::Read);
    return readBrandTableRows(db);
}

QString shortNames(const Brands& brands) {
    QStringList names;
    for (const QStringList& b : brands) names << b[0];
    return QStringLiteral("%1: %2").arg(brands.size()).arg(names.join(QStringLiteral(", ")));
}

}  // namespace

BrandListRecord::BrandListRecord(const Selection& list, const QString& fullFileName) : list_(list), file_(fullFileName) {}

namespace {

// What every record of a store of the list says: the list's short names as the new value and
// the operator's level; old value and outcome are the caller's.
change_log::Record recordOfTheList(const Selection& list, Brands& wanted) {
    change_log::Record r;
    r.what = change_log::what::brandList;
    r.value = QStringLiteral("Parameter\\Brand.mdb");
    silently([&] { r.level = sharedVariableAccess().ReadVariable(ProcessVariable::passwort()).toInteger(); });
    silently([&] {
        const SelectionState& s = list.state();
        for (int i = 1; i <= s.Anzahl; ++i) {
            const BrandRecord& b = s.Liste(i);
            wanted << QStringList{b.NameKurz, b.NameLang, b.FirmenName, b.Code};
        }
    });
    r.newValue = shortNames(wanted);
    r.sent = true;
    return r;
}

}  // namespace

change_log::Record BrandListRecord::intended(const Selection& list, const QString& fullFileName) {
    Brands wanted;
    change_log::Record r = recordOfTheList(list, wanted);
    Brands before;
    if (!silently([&] { before = tableBrands(fullFileName); })) r.oldValue = shortNames(before);
    return r;
}

BrandListRecord::~BrandListRecord() {
    Brands wanted;
    change_log::Record r = recordOfTheList(list_, wanted);
    r.when = when_;
    Brands before;
    bool read = true;
    if (seen_.before) {
        before = *seen_.before;
    } else {
        read = !silently([&] { before = tableBrands(file_); });
    }
    r.oldValue = read ? shortNames(before) : QString();
    // A table of more than the list's capacity keeps the rows that the list never held, after
    // the list's own (the store appends nothing then: the list is full or shorter).
    Brands expected = wanted;
    if (read) expected += before.mid(kListCapacity);
    Brands stored;
    bool storedRead = true;
    if (seen_.after) {
        stored = *seen_.after;
    } else {
        storedRead = !silently([&] { stored = tableBrands(file_); });
    }
    if (storedRead) {
        r.taken = stored == expected;
        if (!*r.taken) r.reported = shortNames(stored);
    }
    change_log::append(r);
}
