/*
 * Compares the page's limits with the loaded ones when constructed and checks them against the
 * database when destroyed. The constructor queues one change per differing column, with its old
 * and new value as text, and the destructor completes the queue and hands it to the change log. It
 * must be constructed before Defs is overwritten, because the old values come from there. Failures
 * while comparing or reading back are swallowed, so they cost log detail and leave the save alone.
 */
#include "presets/definition_records.h"

#include "common/error_reporting.h"
#include "outside/components.h"
#include "outside/database/database.h"
#include "outside/files/file_service.h"
#include "presets/page_layout.h"
#include "presets/tessaro.h"
#include "settings/preset_defs.h"

#include <QLocale>

namespace {

// Shortest digits that read back as the same double, so equal texts mean equal values; the check
// after the save relies on this.
QString number(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

}  // namespace

DefinitionRecords::DefinitionRecords(const Tessaro& page) {
    const TessaroState& s = page.state();
    // The page's rows and the definitions behind them.
    const std::pair<int, const char*> rows[] = {{1, "wechsel"}, {5, "manuell"}, {7, "timer"}};
    silently([&] { database_ = sharedFileService().ResolveFileName(page_layout::libraryFile(s.OCXName, "mdb")); });
    for (const auto& row : rows) {
        // Plain names, not a structured binding: clang before 16 cannot capture one in a lambda.
        const int r = row.first;
        const char* const name = row.second;
        silently([&] {
            const int16_t k = INI_Daten_Lesen(QString::fromLatin1(name), 0);
            if (k <= 0) return;
            const PresetDef& before = Defs(k);
            const PresetDef& after = s.Definitionen(r);
            const qint64 rowid = presetBookmarkRow(before.Bookmark);
            const std::pair<const char*, std::pair<double, double>> columns[] = {
                {"abs_min", {before.abs_min, after.abs_min}}, {"abs_max", {before.abs_max, after.abs_max}},
                {"Min", {before.Min, after.Min}},             {"Max", {before.Max, after.Max}},
                {"Pass", {double(before.Pass), double(after.Pass)}}};
            for (const auto& [column, values] : columns) {
                // Exact comparison suffices, as an untouched definition is a plain copy of its
                // Defs entry. Max changed from 30 to 45 under var_name "timer" gives "timer.Max",
                // "30" and "45".
                if (values.first == values.second) continue;
                Change c;
                c.record.what = change_log::what::limits;
                c.record.value = QStringLiteral("%1.%2").arg(before.var_name, QString::fromLatin1(column));
                c.record.machine = s.AktuelleMaschine;
                c.record.level = s.PasswortStufe;
                c.record.oldValue = number(values.first);
                c.record.newValue = number(values.second);
                c.record.sent = true;
                c.row = rowid;
                c.column = column;
                changes_.push_back(c);
            }
        });
    }
}

DefinitionRecords::~DefinitionRecords() {
    if (changes_.empty()) return;
    // What the database holds now, column by column.
    silently([&] {
        Database db(database_, Database::Mode::Read);
        for (Change& c : changes_) {
            // Guarded singly: one unreadable column leaves its own record unconfirmed and the
            // others are still read.
            silently([&] {
                // A placeholder can bind only values, so the column name is joined in; it comes
                // from the constructor's literals.
                const std::string sql = std::string("SELECT ") + c.column + " FROM PRESET_DEFS WHERE rowid = ?";
                db.query(sql.c_str(), {Variant(static_cast<double>(c.row))}, [&](const DatabaseRow& row) {
                    c.record.reported = number(row.value(0).toDouble());
                });
                c.record.taken = c.record.reported == c.record.newValue;
            });
        }
    });
    // Outside the guard, so the changes are logged even when the database could not be opened.
    std::vector<change_log::Record> records;
    for (const Change& c : changes_) records.push_back(c.record);
    change_log::append(std::move(records));
}
