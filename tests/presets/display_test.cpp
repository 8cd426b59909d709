// The page's display: which rows may be changed and how they are coloured
// (EingabeDarstellen), the footer locked and released (FußzeileFreigabe), the frame (Rahmen).
#include "widgets/host/surface.h"
#include "widgets/kit/vws_index.h"
#include "widgets/kit/vws_var_in.h"
#include "widgets/panel/fusszeile.h"
#include "widgets/panel/schalter.h"
#include "tests/presets/page_fixture.h"

#include <QImage>
#include <set>

using namespace presets_test;

namespace {

// Checks what the operator sees for a given level and set of definitions, by writing the page's
// state directly and then calling the display method under test. EingabeDarstellen turns level,
// time-entry flag and definitions into enabling and text colours. FußzeileFreigabe(false) stores
// the key colours and greys the footer, and FußzeileFreigabe(true) gives them back, so the two
// belong together in that order. Rahmen is checked through the drawing calls that the page's
// surface records. Colour numbers hold blue in the highest byte and red in the lowest.
constexpr int32_t kBlack = 0x000000;
constexpr int32_t kGrey = 0x808080;
constexpr int32_t kGreen = 0x008000;
constexpr int32_t kLightGrey = 0xC0C0C0;

// A definition as loaded from the database (it has a bookmark), requiring `pass`.
PresetDef loaded(int16_t pass) {
    PresetDef d;
    // Having a bookmark is what marks the definition as loaded; the same one serves all rows here.
    d.Bookmark = presetBookmark(1);
    d.Pass = pass;
    return d;
}

class Display : public PageFixture {
protected:
    // The page as created, with the three definitions and the operator's context set.
    Tessaro& pageWith(int16_t level, bool uhrzeit, std::optional<int16_t> pass1, std::optional<int16_t> pass5,
                      std::optional<int16_t> pass7) {
        // The page is created on the first call and kept in page_; a later call would reuse it and
        // change its state.
        Tessaro& page = page_ ? *page_ : *(page_ = &createPage());
        TessaroState& s = page.state();
        s.PasswortStufe = level;
        s.Uhrzeiteingabe = uhrzeit;
        // No value means an empty PresetDef without a bookmark, as if the row had not been loaded.
        s.Definitionen(1) = pass1 ? loaded(*pass1) : PresetDef{};
        s.Definitionen(5) = pass5 ? loaded(*pass5) : PresetDef{};
        s.Definitionen(7) = pass7 ? loaded(*pass7) : PresetDef{};
        return page;
    }
    Tessaro* page_ = nullptr;
};

struct AccessCase {
    const char* name;
    int16_t level;
    bool uhrzeit;
    std::optional<int16_t> pass;  // nullopt: the definition was never loaded
    bool brandRows, switchRow, timerRow;
};

class DisplayAccess : public Display, public ::testing::WithParamInterface<AccessCase> {};

// The three definitions get the same level, so differences between the groups come from their own
// rules: the brand rows also need the time-entry flag, as the case at level 4 without it shows.
TEST_P(DisplayAccess, RowsAreEnabledAndColouredForTheLevel) {
    const AccessCase c = GetParam();
    Tessaro& page = pageWith(c.level, c.uhrzeit, c.pass, c.pass, c.pass);
    page.EingabeDarstellen(false);
    for (int j = 1; j <= 4; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(page.Sollwert(j)->isEnabled(), c.brandRows);
        EXPECT_EQ(page.Sollwert(j)->ForeColor(), c.brandRows ? kBlack : kGrey);
        EXPECT_EQ(page.Beschriftung(j)->ForeColor(), c.brandRows ? kBlack : kGrey);
    }
    EXPECT_EQ(page.Schalter(5)->Bedienbar(), c.switchRow);
    EXPECT_EQ(page.Beschriftung(5)->ForeColor(), c.switchRow ? kBlack : kGrey);
    EXPECT_EQ(page.SollwertZahl(7)->isEnabled(), c.timerRow);
    EXPECT_EQ(page.SollwertZahl(7)->ForeColor(), c.timerRow ? kBlack : kGrey);
    EXPECT_EQ(page.Beschriftung(7)->ForeColor(), c.timerRow ? kBlack : kGrey);
    EXPECT_TRUE(reports().empty());
}

// The cases sit on both sides of the boundary: level 3 against 4 is refused, 4 against 4 is
// enough. For a definition that was not loaded, 4 is refused and 5 accepted.
INSTANTIATE_TEST_SUITE_P(
    Levels, DisplayAccess,
    ::testing::Values(AccessCase{"BelowPass", 3, true, 4, false, false, false},
                      AccessCase{"AtPassWithoutTimeEntry", 4, false, 4, false, true, true},
                      AccessCase{"AtPassWithTimeEntry", 4, true, 4, true, true, true},
                      AccessCase{"AbovePass", 5, true, 0, true, true, true},
                      // A definition that never came from the database needs the highest level.
                      AccessCase{"NeverLoadedLevel0", 0, true, std::nullopt, false, false, false},
                      AccessCase{"NeverLoadedLevel4", 4, true, std::nullopt, false, false, false},
                      AccessCase{"NeverLoadedLevel5", 5, true, std::nullopt, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Display, EachRowFollowsItsOwnDefinition) {
    // Level 3 against 2, 4 and 3: open, locked, open.
    Tessaro& page = pageWith(3, true, 2, 4, 3);
    page.EingabeDarstellen(false);
    EXPECT_TRUE(page.Sollwert(1)->isEnabled());
    EXPECT_FALSE(page.Schalter(5)->Bedienbar());
    EXPECT_TRUE(page.SollwertZahl(7)->isEnabled());
}

TEST_F(Display, GreenValuesStayGreenOnlyWhenAsked) {
    Tessaro& page = pageWith(5, true, 0, 0, 0);
    page.EingabeDarstellen(false);
    // Coloured after the first call, since EingabeDarstellen(false) would turn green back to
    // black.
    page.Sollwert(2)->setForeColor(kGreen);
    page.SollwertZahl(7)->setForeColor(kGreen);

    page.EingabeDarstellen(true);
    EXPECT_EQ(page.Sollwert(2)->ForeColor(), kGreen);
    EXPECT_EQ(page.SollwertZahl(7)->ForeColor(), kGreen);
    EXPECT_EQ(page.Sollwert(1)->ForeColor(), kBlack);

    page.EingabeDarstellen(false);
    EXPECT_EQ(page.Sollwert(2)->ForeColor(), kBlack);
    EXPECT_EQ(page.SollwertZahl(7)->ForeColor(), kBlack);
}

// Being asked to keep green must not freeze other colours: the row is grey at level 1, and once
// level 3 meets the required 3 it has to turn black even with true.
TEST_F(Display, AGreyRowTurnsBlackWhenItBecomesChangeableWhateverMitGruen) {
    Tessaro& page = pageWith(1, true, 3, 3, 3);
    page.EingabeDarstellen(true);
    ASSERT_EQ(page.Sollwert(3)->ForeColor(), kGrey);
    page.state().PasswortStufe = 3;
    page.EingabeDarstellen(true);
    EXPECT_EQ(page.Sollwert(3)->ForeColor(), kBlack);
    EXPECT_EQ(page.SollwertZahl(7)->ForeColor(), kBlack);
    EXPECT_TRUE(page.Sollwert(3)->isEnabled());
}

// --- the footer ------------------------------------------------------------------------------

class Footer : public PageFixture {
protected:
    Tessaro& pageWithKeys(int16_t level, std::initializer_list<int> allowed) {
        Tessaro& page = createPage();
        page.state().PasswortStufe = level;
        // Clears what creation set for keys 1 to 10, so that just the listed ones count as
        // allowed.
        for (int i = 1; i <= 10; ++i) page.state().FußTasten(i).Aktiv = false;
        for (int i : allowed) page.state().FußTasten(i).Aktiv = true;
        return page;
    }
};

TEST_F(Footer, LockThenReleaseGivesKeysOneToTenTheirColoursBack) {
    // Key 4 isn't in the list, yet it is released at the end: at level 5 it doesn't need the flag.
    Tessaro& page = pageWithKeys(5, {1, 2, 3, 5, 6, 7, 8, 9, 10});
    page.Fußzeile->setTastenHintergrund(4, kGreen);  // the engine key while its mode is on
    page.Fußzeile->setTastenHintergrund(7, 0x00FFFF);
    page.Fußzeile->setTastenHintergrund(11, 0x0000FF);

    // Locking must store the colours before it paints the keys light grey, or the release would
    // have nothing but grey to give back.
    page.FußzeileFreigabe(false);
    for (int i = 1; i <= 11; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(page.Fußzeile->TastenFreigabe(i));
        EXPECT_EQ(page.Fußzeile->TastenHintergrundLesen(static_cast<int16_t>(i)), kLightGrey);
    }
    EXPECT_EQ(page.state().TastenFarbe(4), kGreen);

    page.FußzeileFreigabe(true);
    EXPECT_EQ(page.Fußzeile->TastenHintergrundLesen(4), kGreen);
    EXPECT_EQ(page.Fußzeile->TastenHintergrundLesen(7), 0x00FFFF);
    EXPECT_EQ(page.Fußzeile->TastenHintergrundLesen(1), kLightGrey);
    // Key 11 is enabled again but keeps the light grey of the lock.
    EXPECT_TRUE(page.Fußzeile->TastenFreigabe(11));
    EXPECT_EQ(page.Fußzeile->TastenHintergrundLesen(11), kLightGrey);
    for (int i = 1; i <= 10; ++i) EXPECT_TRUE(page.Fußzeile->TastenFreigabe(i)) << i;
}

struct ReleaseCase {
    const char* name;
    int16_t level;
    bool engine;
    bool key6Allowed;
    bool key4, key6;  // enabled after lock and release
};

class FooterRelease : public Footer, public ::testing::WithParamInterface<ReleaseCase> {};

// Key 4 follows the level and needs 5. Key 6 is released if its flag is set, or at level 5 while
// EngineModus is off: at level 5 without the flag it comes back, with EngineModus on it doesn't,
// and with the flag it does even then.
TEST_P(FooterRelease, KeysFourAndSixFollowTheLevel) {
    const ReleaseCase c = GetParam();
    Tessaro& page = c.key6Allowed ? pageWithKeys(c.level, {1, 6}) : pageWithKeys(c.level, {1});
    page.state().EngineModus = c.engine;
    page.FußzeileFreigabe(false);
    page.FußzeileFreigabe(true);
    EXPECT_EQ(page.Fußzeile->TastenFreigabe(4), c.key4);
    EXPECT_EQ(page.Fußzeile->TastenFreigabe(6), c.key6);
    EXPECT_TRUE(page.Fußzeile->TastenFreigabe(1));
    EXPECT_FALSE(page.Fußzeile->TastenFreigabe(2));  // not allowed: stays locked
}

INSTANTIATE_TEST_SUITE_P(Levels, FooterRelease,
                         ::testing::Values(ReleaseCase{"Level5", 5, false, false, true, true},
                                           ReleaseCase{"Level5EngineOn", 5, true, false, true, false},
                                           // Key 6 stays locked while limits editing is on, even where the machine allows it.
                                           ReleaseCase{"Level5EngineOnKey6Allowed", 5, true, true, true, false},
                                           ReleaseCase{"Level4", 4, false, false, false, false},
                                           ReleaseCase{"Level4Key6Allowed", 4, false, true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Release adds to what is enabled and takes nothing away: key 2 has no flag and the level is 0,
// yet the key stays on because no lock came before.
TEST_F(Footer, ReleaseNeverDisablesAKey) {
    Tessaro& page = pageWithKeys(0, {});
    page.Fußzeile->setTastenFreigabe(2, true);
    page.FußzeileFreigabe(true);
    EXPECT_TRUE(page.Fußzeile->TastenFreigabe(2));
}

// --- the frame -------------------------------------------------------------------------------

// The page's own painting (its back colour and its drawings), without the children on it.
QImage ownPainting(Tessaro& page) {
    QImage image(page.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    page.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return image;
}

TEST_F(Display, TheRaisedFrameIsTwoPixelsWhiteAboveAndLeftAndGreyBelowAndRight) {
    Tessaro& page = createPage();
    ASSERT_EQ(page.size(), QSize(1280, 1024));
    page.Rahmen(Variant(int16_t{0}), Variant(int16_t{0}), Variant(int16_t{19200}), 15360);
    const QImage image = ownPainting(page);
    const QColor white = colorFromBgr(0xFFFFFF), grey = colorFromBgr(kGrey), back = colorFromBgr(0xC0C0C0);
    for (const int x : {2, 200, 640, 1277}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(image.pixelColor(x, 0), white);    // the top band
        EXPECT_EQ(image.pixelColor(x, 1023), grey);  // the bottom band
        EXPECT_EQ(image.pixelColor(x, 512), back);   // inside
    }
    for (const int y : {3, 300, 512, 1020}) {
        SCOPED_TRACE(y);
        EXPECT_EQ(image.pixelColor(0, y), white);  // two white columns on the left
        EXPECT_EQ(image.pixelColor(1, y), white);
        EXPECT_EQ(image.pixelColor(2, y), back);
        EXPECT_EQ(image.pixelColor(1279, y), grey);  // two grey columns on the right
        EXPECT_EQ(image.pixelColor(1278, y), grey);
        EXPECT_EQ(image.pixelColor(1277, y), back);
    }
    // Nothing but the frame: every pixel is the back colour, white or grey, and white only on
    // the top row and the left columns, grey only on the bottom row and the right columns.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c == back) continue;
            if (c == white) {
                ASSERT_TRUE(y <= 1 || x <= 1) << x << "," << y << " white";
            } else {
                ASSERT_EQ(c, grey) << x << "," << y;
                ASSERT_TRUE(y >= 1022 || x >= 1278) << x << "," << y << " grey";
            }
        }
    }
}

// The shapes and places of the drawings that one call made, without regard to their order.
struct Drawn {
    std::multiset<float> whiteLinesX, greyLinesX;
    int whiteBoxes = 0, greyBoxes = 0;
};
Drawn drawnSince(const Tessaro& page, std::size_t before) {
    Drawn d;
    const auto& calls = page.surface().calls();
    for (std::size_t i = before; i < calls.size(); ++i) {
        const DrawCall& c = calls[i];
        const bool white = c.color == colorFromBgr(0xFFFFFF);
        if (c.shape == DrawCall::Shape::Line) {
            EXPECT_EQ(c.x1, c.x2) << "the frame's lines are upright";
            (white ? d.whiteLinesX : d.greyLinesX).insert(c.x1);
        } else {
            ++(white ? d.whiteBoxes : d.greyBoxes);
        }
    }
    return d;
}

TEST_F(Display, FrameFailuresSkipOnlyTheirDrawing) {
    Tessaro& page = createPage();
    // y2 - 15 overflows 16 bits: the two drawings that need it (the grey bottom band and the
    // inner white line) are reported and skipped; the other four are drawn.
    std::size_t before = page.surface().calls().size();
    page.Rahmen(Variant(int16_t{0}), Variant(int16_t{0}), Variant(int16_t{100}), -32760);
    Drawn d = drawnSince(page, before);
    EXPECT_EQ(d.whiteBoxes, 1);
    EXPECT_EQ(d.greyBoxes, 0);
    EXPECT_EQ(d.whiteLinesX, (std::multiset<float>{0}));
    EXPECT_EQ(d.greyLinesX, (std::multiset<float>{85, 70}));
    ASSERT_EQ(reports().size(), 2u);
    EXPECT_EQ(reports()[0].number, 6);
    EXPECT_EQ(reports()[0].procedure, QStringLiteral("Rahmen"));
    // Sums on the values: numeric text adds (x1 + 15 = 25, not "1015"), other text is a type
    // mismatch.
    clearRecords();
    before = page.surface().calls().size();
    page.Rahmen(Variant(QStringLiteral("10")), Variant(int16_t{0}), Variant(int16_t{100}), 200);
    d = drawnSince(page, before);
    EXPECT_EQ(d.whiteLinesX, (std::multiset<float>{10, 25}));
    EXPECT_EQ(d.greyLinesX, (std::multiset<float>{85, 70}));
    EXPECT_EQ(d.whiteBoxes + d.greyBoxes, 2);
    EXPECT_TRUE(reports().empty());
    before = page.surface().calls().size();
    page.Rahmen(Variant(QStringLiteral("abc")), Variant(int16_t{0}), Variant(int16_t{100}), 200);
    EXPECT_EQ(reports().size(), 4u);  // the four drawings that use x1
    for (const RecordedReport& r : reports()) EXPECT_EQ(r.number, 13);
    d = drawnSince(page, before);
    EXPECT_EQ(d.greyLinesX, (std::multiset<float>{85, 70}));  // the two that need only x2
}

}  // namespace
