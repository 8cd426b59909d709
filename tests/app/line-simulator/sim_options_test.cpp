#include "app/line-simulator/sim_options.h"

#include <gtest/gtest.h>

namespace {

TEST(LineSimOptions, GoodAndBadCommandLines) {
    const ParsedSimOptions good = parseSimOptions(
        {"--root", "/srv/line", "--link=mqtt://b:1883/plant/l1", "--slow", "250", "--ignore-takeover", "--away", "M2",
         "--away=M3", "--busy", "M1", "--client", "sim-2", "--verbose"});
    ASSERT_TRUE(good.ok()) << good.error.toStdString();
    EXPECT_EQ(good.options.root, "/srv/line");
    EXPECT_EQ(good.options.link, "mqtt://b:1883/plant/l1");
    EXPECT_EQ(good.options.slowMs, 250);
    EXPECT_TRUE(good.options.ignoreTakeover);
    EXPECT_EQ(good.options.away, QStringList({"M2", "M3"}));
    EXPECT_EQ(good.options.busy, QStringList({"M1"}));
    EXPECT_EQ(good.options.client, "sim-2");
    EXPECT_TRUE(parseSimOptions({"--help"}).ok());

    const std::vector<std::pair<QStringList, const char*>> bad = {
        {{}, "--root and --link are needed"},
        {{"--root", "/x"}, "--root and --link are needed"},
        {{"--root", "/x", "--link"}, "option '--link' needs a value"},
        {{"--root", "/x", "--link", "mqtt://b/l", "--slow", "-1"}, "--slow must be milliseconds from 0 to 600000, not '-1'"},
        {{"--root", "/x", "--link", "mqtt://b/l", "--slow", "soon"}, "--slow must be milliseconds from 0 to 600000, not 'soon'"},
        {{"--root", "/x", "--link", "mqtt://b/l", "--fast"}, "unknown option '--fast'"},
        {{"--root", "/x", "--link", "mqtt://b/l", "extra"}, "unexpected argument 'extra'"},
        {{"--verbose=yes"}, "option '--verbose' takes no value"},
    };
    for (const auto& [args, error] : bad) {
        const ParsedSimOptions p = parseSimOptions(args);
        EXPECT_EQ(p.error.toStdString(), error) << args.join(' ').toStdString();
    }
}

}  // namespace
