#pragma once
// Checks of the preset definition table: what a definition must satisfy for the page to use it
// (abs_min ≤ Min ≤ Max ≤ abs_max, an access level of 0 to 5), and the whole table as the
// maintenance command checks it (columns, their types, every row, the page's three definitions
// for every machine type). Checking changes nothing: the loader still takes what it takes.
#include "settings/preset_defs.h"

#include <QString>
#include <QStringList>
#include <vector>

class Procedure;

// The definitions the page uses, each with offset_or_bitno 0: the brand rows, the switch, the
// timer.
QStringList pagePresetNames();

// The rules that one definition breaks, each as a short, language-neutral formula with the
// values ("Min 10.5 < abs_min 20", "Pass 7 ∉ 0…5"); empty when it keeps them all.
QStringList presetRuleBreaks(const PresetDef& definition);

// Reports, under the loader's procedure, a loaded definition that breaks the rules: once per
// definition and content while the library is loaded, naming it and its row, so that a table
// that is loaded at every Show does not repeat the same report.
void reportPresetRuleBreaks(const Procedure& p, const PresetDef& definition);

// Forgets which definitions were reported (with the table's reset).
void resetPresetRuleReports();

// One finding of the whole check: the row it concerns (0 for the table as a whole), what is
// wrong, in English, and the definition of that row ("machine type 0, var_name 'timer',
// offset 1"; empty for the table as a whole).
struct DefsFinding {
    DefsFinding(int64_t row, QString text, QString definition = {})
        : row(row), text(std::move(text)), definition(std::move(definition)) {}
    int64_t row = 0;
    QString text;
    QString definition{};  // left out where a finding names no definition
};

// Checks the table PRESET_DEFS of a definitions database (full file name): the columns that
// the loader reads are there with a fitting type; in every row, each value can be read as
// the loader reads it and the rules hold; for machine type 0 and every machine type in the
// table, each of the page's definitions is there, once. Raises a Failure when the file or
// the table cannot be read at all.
std::vector<DefsFinding> checkPresetDefsTable(const QString& fullFileName);
