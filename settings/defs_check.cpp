/*
 * Checks preset definitions in two ways: one loaded definition, whose broken rules are reported
 * through a Procedure, and a whole table, whose faults come back as a list of findings. Both take
 * the rules from presetRuleBreaks(), so a report and a table check agree. The table check looks at
 * the columns first, then passes once over the rows, checking each and noting which ones hold a
 * page definition, and last looks for missing and repeated ones. The only state kept between calls
 * is the set of definitions already reported, which lasts until resetPresetRuleReports().
 */
#include "settings/defs_check.h"

#include "common/error_reporting.h"
#include "outside/database/database.h"

#include <QLocale>
#include <QSet>

#include <map>

namespace {

// The shortest text that reads back as the same double: 20.0 gives "20" and 10.5 gives "10.5".
// machineTypeKey() relies on this for its keys.
QString number(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

// Which loaded definitions were reported, by row and content: a changed row is reported anew.
QSet<QString>& reported() {
    static QSet<QString> keys;
    return keys;
}

// The columns that the loader reads, and whether each holds a number.
struct Column {
    const char* name;
    bool numeric;
};
constexpr Column loaderColumns[] = {{"machine_type", false}, {"var_name", false}, {"offset_or_bitno", true},
                                    {"abs_min", true},       {"abs_max", true},   {"Min", true},
                                    {"Max", true},           {"Pass", true}};

// SQLite's type affinity of a declared column type: text and numbers are told apart as SQLite
// itself does (a type naming CHAR, CLOB or TEXT holds text; one without a name holds anything).
bool declaredAsText(const QString& type) {
    const QString t = type.toUpper();
    // INT is tested first because SQLite ranks it above the text names: a type "CHARINT" counts as
    // a number there, and so here.
    if (t.contains(QLatin1String("INT"))) return false;
    return t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT"));
}

bool declaredAsBlob(const QString& type) { return type.toUpper().contains(QLatin1String("BLOB")); }

// The machine type as the loader compares it: a number by its value, text as it is.
QString machineTypeKey(const Variant& v) {
    // The number 0 and the text "0" both give the key "0" and count as one machine type, while the
    // text "00" stays a type of its own. The conversion can fail, so callers wrap this in
    // silently().
    if (v.kind() == Variant::Kind::String) return v.toString();
    return number(v.toDouble());
}

void checkColumns(Database& db, std::vector<DefsFinding>& findings) {
    std::map<QString, QString> declared;  // upper-cased name -> declared type
    db.query("PRAGMA table_info(PRESET_DEFS)", {}, [&](const DatabaseRow& row) {
        // SQLite takes column names without regard to case, so both sides of the lookup are
        // upper-cased.
        declared[row.value(QStringLiteral("name")).toString().toUpper()] = row.value(QStringLiteral("type")).toString();
    });
    if (declared.empty()) throw Failure(sqliteErrorFailure, QStringLiteral("no table PRESET_DEFS"), QStringLiteral("SQLite"));
    for (const Column& c : loaderColumns) {
        const QString name = QString::fromLatin1(c.name);
        const auto it = declared.find(name.toUpper());
        if (it == declared.end()) {
            findings.push_back({0, QStringLiteral("column %1 is missing").arg(name)});
        } else if (declaredAsBlob(it->second) || (c.numeric && declaredAsText(it->second)) ||
                   (name == QLatin1String("var_name") && !it->second.isEmpty() && !declaredAsText(it->second))) {
            // Reached for a BLOB column, a number column declared as text, and a var_name declared
            // as something other than text. A column without a declared type passes. machine_type
            // may be declared as number or text, since machineTypeKey() takes both.
            findings.push_back({0, QStringLiteral("column %1 is declared %2; it should hold %3")
                                       .arg(name, it->second, c.numeric ? QStringLiteral("numbers") : QStringLiteral("text"))});
        }
    }
}

// The definition that a row holds, as an integrator finds it in the table, which shows no row
// numbers: "machine type 0, var_name 'timer', offset 1".
QString definitionOf(const DatabaseRow& row) {
    const auto text = [&](const char* column) {
        const QString name = QString::fromLatin1(column);
        if (!row.has(name)) return QStringLiteral("?");
        const Variant& v = row.value(name);
        if (v.isNull()) return QStringLiteral("NULL");
        QString out = QStringLiteral("?");
        // A value that has no text form leaves the "?", so that the row can still be named in its
        // findings.
        silently([&] { out = v.toString(); });
        return out;
    };
    return QStringLiteral("machine type %1, var_name '%2', offset %3")
        .arg(text("machine_type"), text("var_name"), text("offset_or_bitno"));
}

// One row: every value read as the loader reads it, then the rules.
void checkRow(const DatabaseRow& row, int64_t rowid, std::vector<DefsFinding>& findings) {
    // An index, not a pointer, because push_back may move the list. With 3 findings on entry and 2
    // added for this row, the destructor of label names the definition in findings 3 and 4 and
    // leaves the earlier ones alone.
    const std::size_t first = findings.size();
    struct Label {  // every finding of the row names its definition, however checkRow returns
        std::vector<DefsFinding>& findings;
        std::size_t first;
        QString definition;
        ~Label() {
            for (std::size_t i = first; i < findings.size(); ++i) findings[i].definition = definition;
        }
    } label{findings, first, definitionOf(row)};
    PresetDef d;
    bool complete = true;
    auto read = [&](const char* column, auto& field) {
        const QString name = QString::fromLatin1(column);
        // No finding here: checkColumns() has already reported the missing column once for the
        // whole table.
        if (!row.has(name)) {
            complete = false;
            return;
        }
        const Variant& v = row.value(name);
        // silently() returns true when the call failed. The type of the field picks the
        // conversion, so a double field and a 16-bit field are each tested as their own kind, and
        // NULL counts as unreadable for both.
        const bool ok = !silently([&] {
            if constexpr (std::is_same_v<std::decay_t<decltype(field)>, double>) {
                if (v.isNull()) throw Failure::invalidUseOfNull();
                field = v.toDouble();
            } else {
                if (v.isNull()) throw Failure::invalidUseOfNull();
                field = v.toInteger();
            }
        });
        if (!ok) {
            complete = false;
            findings.push_back({rowid, QStringLiteral("%1 '%2' can not be read as %3")
                                           .arg(name, v.isNull() ? QStringLiteral("NULL") : v.toString(),
                                                std::is_same_v<std::decay_t<decltype(field)>, double>
                                                    ? QStringLiteral("a number")
                                                    : QStringLiteral("a 16-bit integer"))});
        }
    };
    // Every field is tried even after one has failed, so that one check names all unreadable
    // values of the row.
    read("abs_max", d.abs_max);
    read("abs_min", d.abs_min);
    read("offset_or_bitno", d.offset_or_bitno);
    read("Max", d.Max);
    read("Min", d.Min);
    read("Pass", d.Pass);
    // Findings on var_name and machine_type leave `complete` as it is, so the limits and Pass of
    // such a row are still checked against the rules.
    if (row.has(QStringLiteral("var_name"))) {
        const Variant& name = row.value(QStringLiteral("var_name"));
        if (name.isNull() || name.kind() != Variant::Kind::String || name.toString().isEmpty()) {
            findings.push_back({rowid, QStringLiteral("var_name is empty")});
        }
    }
    if (row.has(QStringLiteral("machine_type"))) {
        const Variant& type = row.value(QStringLiteral("machine_type"));
        if (type.isNull()) {
            findings.push_back({rowid, QStringLiteral("machine_type is empty: the loader never takes this row")});
        } else if (silently([&] { machineTypeKey(type); })) {
            findings.push_back({rowid, QStringLiteral("machine_type can not be compared with a machine type")});
        }
    }
    if (!complete) return;  // rules only between values that could be read
    for (const QString& broken : presetRuleBreaks(d)) findings.push_back({rowid, broken});
}

}  // namespace

QStringList pagePresetNames() {
    return {QStringLiteral("wechsel"), QStringLiteral("manuell"), QStringLiteral("timer")};
}

// Equal neighbours keep the rules, and each broken pair gives a text of its own. With abs_min 0,
// Min 5, Max 120, abs_max 100 and Pass 6 the result is "abs_max 100 < Max 120" and "Pass 6 ∉ 0…5".
QStringList presetRuleBreaks(const PresetDef& d) {
    QStringList broken;
    if (d.abs_min > d.Min) broken << QStringLiteral("Min %1 < abs_min %2").arg(number(d.Min), number(d.abs_min));
    if (d.Min > d.Max) broken << QStringLiteral("Max %1 < Min %2").arg(number(d.Max), number(d.Min));
    if (d.Max > d.abs_max) broken << QStringLiteral("abs_max %1 < Max %2").arg(number(d.abs_max), number(d.Max));
    if (d.Pass < 0 || d.Pass > 5) broken << QStringLiteral("Pass %1 ∉ 0…5").arg(d.Pass);
    return broken;
}

void reportPresetRuleBreaks(const Procedure& p, const PresetDef& d) {
    const QStringList broken = presetRuleBreaks(d);
    if (broken.isEmpty()) return;
    QString row;
    // When the row can not be found from the bookmark, its number stays empty and the report is
    // still made.
    silently([&] { row = QString::number(presetBookmarkRow(d.Bookmark)); });
    // The broken formulas carry their values, so Max going from 120 to 130 above an abs_max of 100
    // makes a new key and a new report. A definition that is corrected and later broken in the
    // same way stays silent until the reset.
    const QString key = QStringList{row, d.var_name, QString::number(d.offset_or_bitno), broken.join(QLatin1Char(';'))}
                            .join(QLatin1Char('\n'));
    if (reported().contains(key)) return;
    reported().insert(key);
    p.report(Failure(380, QStringLiteral("Preset definition '%1' (offset %2, row %3) breaks its rules: %4")
                              .arg(d.var_name, QString::number(d.offset_or_bitno), row, broken.join(QStringLiteral("; ")))));
}

void resetPresetRuleReports() { reported().clear(); }

std::vector<DefsFinding> checkPresetDefsTable(const QString& fullFileName) {
    std::vector<DefsFinding> findings;
    Database db(fullFileName, Database::Mode::Read);
    // Runs before the rows are read, so that a missing table ends the check with its own message.
    checkColumns(db, findings);

    // Machine type -> page definition name -> rows that the page's lookup would find.
    std::map<QString, std::map<QString, std::vector<int64_t>>> found;
    // Filled during the pass, because the rows are no longer at hand when repeated definitions are
    // reported.
    std::map<int64_t, QString> definitions;  // rowid -> its definition
    // Creates the entry for type 0 without any names, so that even an empty table gets its three
    // "missing" findings.
    found[QStringLiteral("0")];
    db.query("SELECT PRESET_DEFS.rowid, PRESET_DEFS.* FROM PRESET_DEFS ORDER BY PRESET_DEFS.rowid", {},
             [&](const DatabaseRow& row) {
                 const auto rowid = static_cast<int64_t>(row.value(0).toDouble());
                 checkRow(row, rowid, findings);
                 definitions[rowid] = definitionOf(row);
                 // Without either column no row is counted, and type 0 then shows all three page
                 // definitions as missing besides the finding on the column.
                 if (!row.has(QStringLiteral("machine_type")) || !row.has(QStringLiteral("var_name"))) return;
                 const Variant& type = row.value(QStringLiteral("machine_type"));
                 const Variant& name = row.value(QStringLiteral("var_name"));
                 if (type.isNull() || type.isEmpty()) return;
                 QString typeKey;
                 if (silently([&] { typeKey = machineTypeKey(type); })) return;  // checkRow reported it
                 // The entry is made before the name is looked at: a type whose rows have no
                 // usable name still has its missing definitions reported.
                 auto& names = found[typeKey];
                 if (name.isNull() || name.isEmpty()) return;
                 // An offset that can not be read stays -1 and so never passes for the 0 that a
                 // page definition needs.
                 int16_t offset = -1;
                 silently([&] { offset = row.value(QStringLiteral("offset_or_bitno")).toInteger(); });
                 for (const QString& page : pagePresetNames()) {
                     if (offset == 0 && name.toString().toUpper() == page.toUpper()) names[page].push_back(rowid);
                 }
             });
    // The keys are ordered as text, so findings for type "10" come before those for type "2".
    for (const auto& [type, names] : found) {
        for (const QString& page : pagePresetNames()) {
            const auto it = names.find(page);
            if (it == names.end()) {
                findings.push_back({0, QStringLiteral("machine type %1: definition '%2' (offset 0) is missing").arg(type, page)});
            } else if (it->second.size() > 1) {
                QStringList rows;
                for (int64_t r : it->second) rows << QString::number(r);
                // The rows were collected in rising rowid order, so back() is the highest. For
                // rows 4 and 9 the finding stands at row 9, lists "4, 9" and carries the
                // definition of row 9.
                findings.push_back({it->second.back(), QStringLiteral("machine type %1: definition '%2' (offset 0) is there %3 "
                                                                      "times (rows %4); the page takes the last")
                                                           .arg(type, page)
                                                           .arg(it->second.size())
                                                           .arg(rows.join(QStringLiteral(", "))),
                                    definitions[it->second.back()]});
            }
        }
    }
    return findings;
}
