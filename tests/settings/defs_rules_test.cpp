// The loader's report of a definition that breaks its rules (abs_min <= Min <= Max <= abs_max,
// Pass 0 to 5): once per definition and content, with its name, while the rows are still taken.
#include "settings/defs_check.h"
#include "settings/preset_defs.h"
#include "tests/settings/defs_fixture.h"

namespace {

class DefsRules : public DefsFixture {
protected:
    int16_t load() { return INI_Datenbank_Einlesen(defsName, "0", "alle"); }
};

TEST_F(DefsRules, ABrokenDefinitionIsReportedOnceWithItsNameAndStillLoaded) {
    add({"0", "good"});
    const int64_t bad = add({"0", "timer", 0, 0, 300, 200, 120, 7});  // Min > Max, Pass 7
    ASSERT_EQ(load(), 2);
    EXPECT_EQ(Defs(2).Min, 200);  // taken as it stands: the check changes nothing
    ASSERT_EQ(recorders.log->reports.size(), 1u);
    const auto& r = recorders.log->reports[0];
    EXPECT_EQ(r.procedure, "INI_Datenbank_Einlesen");
    EXPECT_TRUE(r.description.contains("'timer'")) << r.description.toStdString();
    EXPECT_TRUE(r.description.contains("Max 120 < Min 200")) << r.description.toStdString();
    EXPECT_TRUE(r.description.contains("Pass 7")) << r.description.toStdString();

    // Loaded again at the next Show: no second report of the same row.
    ASSERT_EQ(load(), 2);
    EXPECT_EQ(recorders.log->reports.size(), 1u);
    // A changed row is a new finding.
    connection().exec("UPDATE PRESET_DEFS SET Pass = 1 WHERE rowid = " + std::to_string(bad));
    ASSERT_EQ(load(), 2);
    ASSERT_EQ(recorders.log->reports.size(), 2u);
    EXPECT_FALSE(recorders.log->reports[1].description.contains("Pass"));
}

TEST_F(DefsRules, EachRuleAndItsBoundary) {
    struct Case {
        PresetDef d;
        QStringList broken;
    };
    const auto def = [](double absMin, double absMax, double min, double max, int16_t pass) {
        PresetDef d;
        d.abs_min = absMin;
        d.abs_max = absMax;
        d.Min = min;
        d.Max = max;
        d.Pass = pass;
        return d;
    };
    const Case cases[] = {
        {def(0, 0, 0, 0, 0), {}},          // all equal: allowed
        {def(-5, 5, -5, 5, 5), {}},
        {def(1, 10, 0, 5, 1), {"Min 0 < abs_min 1"}},
        {def(0, 10, 6, 5, 1), {"Max 5 < Min 6"}},
        {def(0, 10, 1, 11, 1), {"abs_max 10 < Max 11"}},
        {def(0, 10, 1, 5, -1), {"Pass -1 ∉ 0…5"}},
        {def(0, 10, 1, 5, 6), {"Pass 6 ∉ 0…5"}},
        {def(3, 1, 2.5, 0.5, 9), {"Min 2.5 < abs_min 3", "Max 0.5 < Min 2.5", "Pass 9 ∉ 0…5"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(presetRuleBreaks(c.d), c.broken) << c.d.abs_min << " " << c.d.Min << " " << c.d.Max << " " << c.d.abs_max;
    }
}

}  // namespace
