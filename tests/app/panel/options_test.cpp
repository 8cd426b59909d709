// The command line of tessaro-panel: what each good line asks for, and that every bad one is
// refused with a sentence naming the offending option.
#include "app/panel/panel_options.h"

#include <gmock/gmock.h>

using ::testing::HasSubstr;

namespace {

QStringList split(const char* line) { return QString::fromUtf8(line).split(u' ', Qt::SkipEmptyParts); }

TEST(PanelOptions, EmptyLineAsksForTheDefaults) {
    const ParsedOptions p = parsePanelOptions({});
    ASSERT_TRUE(p.ok());
    EXPECT_TRUE(p.options.root.isEmpty());
    EXPECT_FALSE(p.options.width || p.options.level || p.options.machine);
    EXPECT_FALSE(p.options.rtl || p.options.help);
    EXPECT_TRUE(p.options.screenshot.isEmpty() && p.options.language.isEmpty());
}

TEST(PanelOptions, EveryOptionInBothSpellings) {
    for (const char* line : {
             "--root /srv/panel --width 1024 --level 5 --machine 2 --language ar --rtl --demo timer --screenshot a.png",
             "--root=/srv/panel --width=1024 --level=5 --machine=2 --language=ar --rtl --demo=timer --screenshot=a.png",
         }) {
        SCOPED_TRACE(line);
        const ParsedOptions p = parsePanelOptions(split(line));
        ASSERT_TRUE(p.ok()) << p.error.toStdString();
        EXPECT_EQ(p.options.root, "/srv/panel");
        EXPECT_EQ(p.options.width, 1024);
        EXPECT_EQ(p.options.level, 5);
        EXPECT_EQ(p.options.machine, 2);
        EXPECT_EQ(p.options.language, "ar");
        EXPECT_TRUE(p.options.rtl);
        EXPECT_EQ(p.options.screenshot, "a.png");
        EXPECT_EQ(p.options.demo, "timer");
    }
}

TEST(PanelOptions, RangesAndRepeats) {
    struct Case {
        const char* line;
        int width, level, machine;
    } cases[] = {
        {"--width 800 --level 0 --machine 0", 800, 0, 0},
        {"--width 1280 --level 5 --machine 99", 1280, 5, 99},
        {"--width 800 --width 1280 --level 1 --level 3 --machine 3", 1280, 3, 3},  // the last one wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ParsedOptions p = parsePanelOptions(split(c.line));
        ASSERT_TRUE(p.ok()) << p.error.toStdString();
        EXPECT_EQ(p.options.width, c.width);
        EXPECT_EQ(p.options.level, c.level);
        EXPECT_EQ(p.options.machine, c.machine);
    }
    EXPECT_TRUE(parsePanelOptions({QStringLiteral("--help")}).options.help);
}

TEST(PanelOptions, BadLinesNameTheOption) {
    struct Case {
        QStringList line;
        const char* says;
    } cases[] = {
        {{"--width", "900"}, "--width must be 800, 1024 or 1280, not '900'"},
        {{"--width", "1024px"}, "not '1024px'"},
        {{"--width", "+1024"}, "--width must be"},
        {{"--width", " 1024"}, "--width must be"},
        {{"--level", "6"}, "--level must be a level from 0 to 5, not '6'"},
        {{"--level", "-1"}, "--level must be"},
        {{"--level", "2.5"}, "--level must be"},
        {{"--machine", "100"}, "--machine must be a machine number from 0 to 99, not '100'"},
        {{"--machine", "two"}, "--machine must be"},
        {{"--width"}, "option '--width' needs a value"},
        {{"--root="}, "option '--root' needs a value"},
        {{"--screenshot"}, "option '--screenshot' needs a value"},
        {{"--rtl=yes"}, "option '--rtl' takes no value"},
        {{"--help=1"}, "option '--help' takes no value"},
        {{"--colour", "red"}, "unknown option '--colour'"},
        {{"--demo", "dance"}, "--demo must be one of page, brands, pending, timer, editing, keyboard, keyboard-long, keyboard-company, keyboard-code, refusal, failed, not 'dance'"},
        {{"-width", "800"}, "unexpected argument '-width'"},
        {{"--width", "800", "extra"}, "unexpected argument 'extra'"},
        {{"--link", "mqtt://broker:1883"}, "--link: the topic root is missing"},
        {{"--link", "mqtt://op:secret@broker/line"}, "--link: the broker address takes no login"},
        {{"--link", "tcp://broker/line"}, "--link: 'tcp://broker/line' is not a broker address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.join(u' ').toStdString());
        const ParsedOptions p = parsePanelOptions(c.line);
        EXPECT_FALSE(p.ok());
        EXPECT_THAT(p.error.toStdString(), HasSubstr(c.says));
    }
}

TEST(PanelOptions, ALinkTakesABrokerAddress) {
    const ParsedOptions p = parsePanelOptions({"--link", "mqtt://127.0.0.1:1884/plant/line1"});
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    EXPECT_EQ(p.options.link, "mqtt://127.0.0.1:1884/plant/line1");
    EXPECT_TRUE(parsePanelOptions({}).options.link.isEmpty());  // the embedded server
}

TEST(PanelOptions, HelpNamesEveryOption) {
    const std::string help = panelHelpText().toStdString();
    EXPECT_EQ(panelHelpText().split(u'\n').first(), panelUsageLine());
    for (const char* option : {"--root", "--width", "--level", "--machine", "--language", "--rtl", "--demo",
                               "--screenshot", "--first-frame", "--link", "--help"}) {
        EXPECT_THAT(panelUsageLine().toStdString(), HasSubstr(option));
        EXPECT_THAT(help, HasSubstr(std::string("  ") + option));
    }
}

}  // namespace
