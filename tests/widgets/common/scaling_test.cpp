/*
 * Checks how the screen width read from the process-data server becomes layout factors, and how
 * these factors place controls and size their fonts. A test seeds the server, HoleAufloesung reads
 * it into the module-wide layoutValues(), and only then can PosObjekt and KorrekturTwipPix work
 * with that layout. Errors in these functions do not reach the caller: they arrive as reports in
 * the recorders, and the steps after them still run. So the tests check both the values and the
 * list of reports.
 */
#include "widgets/common/module_state.h"
#include "widgets/common/scaling.h"
#include "widgets/host/child_control.h"
#include "widgets/kit/vws_index.h"
#include "widgets/kit/vws_var_in.h"
#include "outside/processdata/embedded_server.h"
#include "tests/support/recorders.h"
#include "tests/common/qt_printers.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

// HoleAufloesung reads these two variables by name; where the server does not know them, it
// reports unknownVariable and the design layout results.
const QString kWidth = QStringLiteral("parameter<.aufloesung>");
const QString kArabic = QStringLiteral("Ch-1.param_client<.arabisch>");

// A child control with a font; as "VWSIndex" it has FontClass and Alignment too.
class Probe : public QWidget, public ChildControl {
public:
    // With hasFont false the font size members fall through to ChildControl, which is how a test
    // gets a control that has no font.
    explicit Probe(const QString& className, bool hasFont = true)
        : ChildControl(this, className), hasFont_(hasFont) {}
    float fontSize() const override { return hasFont_ ? size_ : ChildControl::fontSize(); }
    // The cast to void gives both branches of the conditional the same type, as the base call
    // returns nothing.
    void setFontSize(float points) override { hasFont_ ? void(size_ = points) : ChildControl::setFontSize(points); }
    QString fontClass() const override { return isIndex() ? fontClass_ : ChildControl::fontClass(); }
    void setFontClass(const QString& c) override { isIndex() ? void(fontClass_ = c) : ChildControl::setFontClass(c); }
    int alignment() const override { return isIndex() ? alignment_ : ChildControl::alignment(); }
    void setAlignment(int a) override { isIndex() ? void(alignment_ = a) : ChildControl::setAlignment(a); }

    float size_ = 10;
    QString fontClass_;
    int alignment_ = 0;

private:
    bool isIndex() const { return className().toUpper() == QLatin1String("VWSINDEX"); }
    bool hasFont_;
};

// The layout reads go to the embedded process-data server, seeded per test.
class Scaling : public ::testing::Test {
protected:
    // The layout values and the server outlive a test, so both are cleared before and after it;
    // otherwise a FaktorY or a failing read of one test would show up in the next.
    Scaling() {
        resetCommonState();
        server.reset();
    }
    ~Scaling() override {
        server.reset();
        resetCommonState();
    }
    void atWidth(const Variant& width, bool arabic = false) {
        server.setVariable(kWidth, width);
        server.setVariable(kArabic, arabic);
        HoleAufloesung(1280);
    }
    void place(Probe& probe, int16_t fontToo = 0, int16_t minFont = 0, int16_t keepAlignment = 0,
               float h = 0, float l = 0, float t = 0, float w = 0) {
        // PosObjekt takes the pointer by reference and sets it to null, so each call needs a
        // pointer variable of its own. The four lengths come first there, but last in place().
        ChildControl* o = &probe;
        PosObjekt(o, h, l, t, w, fontToo, minFont, 1280, 15, 15, keepAlignment);
        EXPECT_EQ(o, nullptr);
    }
    Recorders rec;
    EmbeddedServer& server = embeddedServer();
};

TEST_F(Scaling, FactorTableForTheServersWidth) {
    struct Row { int16_t server; int16_t width; const char* text; float fx; float fy; };
    // 900 is no panel that exists: FaktorY keeps the value before it (here 0.75 from 1024).
    const Row rows[] = {{800, 800, "800", 0.625f, 0.5859375f}, {1024, 1024, "1024", 0.8f, 0.75f},
                        {900, 900, "900", 0.703125f, 0.75f},   {1280, 1280, "1280", 1.0f, 1.0f},
                        {1600, 1280, "1280", 1.0f, 1.0f},      {640, 1280, "1280", 1.0f, 1.0f}};
    for (const Row& r : rows) {
        // Nothing is reset between the rows, so their order counts: as the first row, 900 would
        // find FaktorY still 0. The widths 640 and 1600 fall back to 1280.
        atWidth(r.server);
        const LayoutValues& v = layoutValues();
        EXPECT_EQ(v.Aufloesung, r.width) << r.server;
        EXPECT_EQ(v.AufloesungText, QLatin1String(r.text)) << r.server;
        EXPECT_FLOAT_EQ(v.FaktorX, r.fx) << r.server;
        EXPECT_FLOAT_EQ(v.FaktorY, r.fy) << r.server;
        EXPECT_EQ(v.TwipsProPixelX, 15.0f);
        EXPECT_EQ(v.TwipsProPixelY, 15.0f);
    }
    EXPECT_TRUE(rec.log->reports.empty());
}

TEST_F(Scaling, WidthNineHundredOnTheFirstCallLeavesFaktorYAtZero) {
    atWidth(int16_t(900), true);
    EXPECT_EQ(layoutValues().FaktorY, 0.0f);
    EXPECT_TRUE(layoutValues().Arabisch);
}

TEST_F(Scaling, FailingReadsKeepTheirValueAndTheRestRuns) {
    atWidth(int16_t(1024), true);
    // The first call left valid values behind. Now the width fails in its conversion (13) and the
    // second variable in its read; two reports prove that the second read was still tried.
    server.setVariable(kWidth, QStringLiteral("wide"));
    server.failRead(kArabic);
    HoleAufloesung(1280);
    const LayoutValues& v = layoutValues();
    EXPECT_EQ(v.Aufloesung, 1024);
    EXPECT_FLOAT_EQ(v.FaktorX, 0.8f);
    EXPECT_TRUE(v.Arabisch);
    ASSERT_EQ(rec.log->reports.size(), 2u);
    EXPECT_EQ(rec.log->reports[0].number, 13);
    EXPECT_EQ(rec.log->reports[1].number, ServerError::readFailed);
    EXPECT_EQ(rec.log->procedures(), QStringList({"HoleAufloesung", "HoleAufloesung"}));
}

TEST_F(Scaling, AServerWithoutTheLayoutVariablesGivesTheDesignLayout) {
    // There is no earlier width to keep here, so the layout becomes that of 1280 instead of
    // staying at 0.
    HoleAufloesung(1280);
    const LayoutValues& v = layoutValues();
    EXPECT_EQ(v.Aufloesung, 1280);
    EXPECT_EQ(v.AufloesungText, QLatin1String("1280"));
    EXPECT_FLOAT_EQ(v.FaktorX, 1.0f);
    EXPECT_FLOAT_EQ(v.FaktorY, 1.0f);
    EXPECT_FALSE(v.Arabisch);
    ASSERT_EQ(rec.log->reports.size(), 2u);
    EXPECT_EQ(rec.log->reports[0].number, ServerError::unknownVariable);
    EXPECT_EQ(rec.log->reports[1].number, ServerError::unknownVariable);
}

TEST_F(Scaling, UnknownDesignWidthReportsTheDivisionAndKeepsFaktorY) {
    atWidth(int16_t(1024));
    server.setVariable(kWidth, int16_t(800));
    // The new width 800 is taken over before the failure, while FaktorY still holds the 0.75 of
    // the 1024 layout.
    HoleAufloesung(1000);
    EXPECT_EQ(layoutValues().Aufloesung, 800);
    EXPECT_FLOAT_EQ(layoutValues().FaktorX, 0.8f);
    EXPECT_FLOAT_EQ(layoutValues().FaktorY, 0.75f);
    ASSERT_EQ(rec.log->reports.size(), 1u);
    EXPECT_EQ(rec.log->reports[0].number, 11);
    EXPECT_EQ(rec.log->reports[0].procedure, "HoleAufloesung");
}

TEST_F(Scaling, PosObjektScalesZeroLengthsToWholePixels) {
    atWidth(int16_t(1024));
    Probe probe("VWSKey");
    probe.setTwips(1500, 600, 3000, 1000);
    // A length of 0 means that the control's own length is scaled: the width is 3000 × 0.8 = 2400
    // twips, or 160 pixels at 15 twips each, and the top is 600 × 0.75 = 450 twips, or 30 pixels.
    place(probe);
    EXPECT_EQ(probe.Width(), 2400);
    EXPECT_EQ(probe.Height(), 750);
    EXPECT_EQ(probe.Left(), 1200);
    EXPECT_EQ(probe.Top(), 450);
    EXPECT_EQ(probe.geometry(), QRect(80, 30, 160, 50));
    place(probe, 0, 0, 0, 500, 7, 11, 1234);  // given lengths are set as they are
    EXPECT_EQ(probe.Height(), 500);
    EXPECT_EQ(probe.Left(), 7);
    EXPECT_EQ(probe.Top(), 11);
    EXPECT_EQ(probe.Width(), 1234);
}

TEST_F(Scaling, PosObjektAtTheDesignWidthKeepsLengthsButStillSetsTheFont) {
    atWidth(int16_t(1280), true);
    Probe label("VWSIndex");
    label.setTwips(1501, 602, 3007, 1003);
    label.size_ = 10.5f;
    label.alignment_ = 1;
    // Lengths such as 1501 are no multiple of 15 and stay as they are, so nothing is snapped at
    // the design width. The font size is rounded half to even here (10.5 to 10, 11.5 to 12),
    // whereas a scaled size is cut down.
    place(label, -1, 8);
    EXPECT_EQ(label.Left(), 1501);
    EXPECT_EQ(label.Top(), 602);
    EXPECT_EQ(label.Width(), 3007);
    EXPECT_EQ(label.Height(), 1003);
    EXPECT_EQ(label.fontClass_, "10LSU");  // 10.5 rounds half to even
    EXPECT_EQ(label.alignment_, 4);
    place(label, -1, 8);
    EXPECT_EQ(label.alignment_, 4);  // already right-to-left
    Probe key("VWSKey");
    key.size_ = 11.5f;
    place(key, -1, 8);
    EXPECT_EQ(key.size_, 12);  // any other control takes the rounded size itself
    EXPECT_TRUE(rec.log->reports.empty());
}

TEST_F(Scaling, AlignmentKeptWhenAskedOrNotArabic) {
    struct Row { bool arabic; int16_t keep; int before; int after; };
    // Right-to-left adds 3 to an alignment of 0 to 2, giving 3 to 5, and only for a keep of 0. The
    // lower-case class name shows that case does not matter.
    for (const Row r : {Row{true, -1, 1, 1}, Row{false, 0, 2, 2}, Row{true, 0, 0, 3}, Row{true, 0, 2, 5}}) {
        atWidth(int16_t(1280), r.arabic);
        Probe label("vwsindex");
        label.alignment_ = r.before;
        place(label, -1, 0, r.keep);
        EXPECT_EQ(label.alignment_, r.after) << r.arabic << " " << r.keep << " " << r.before;
    }
}

TEST_F(Scaling, FontIsScaledButNotBelowTheMinimum) {
    atWidth(int16_t(800));
    Probe key("VWSKey");
    key.size_ = 10;
    place(key, -1, 8);
    EXPECT_EQ(key.size_, 8);  // Int(10 × 0.5859375) = 5, raised to 8
    // place() has overwritten the size with 8, so it is set anew: 24 × 0.5859375 = 14.06, cut to
    // 14 and above the minimum.
    key.size_ = 24;
    place(key, -1, 8);
    EXPECT_EQ(key.size_, 14);
    Probe label("VWSIndex");
    label.size_ = 24;
    place(label, -1, 8);
    EXPECT_EQ(label.fontClass_, "14LSU");
    EXPECT_EQ(label.size_, 24);  // a language-keyed label takes its size through its font class
}

// The kit's own controls, as the pages place them: twips kept as set, widgets on whole pixels.
TEST_F(Scaling, PosObjektPlacesTheKitsControlsAt800RightToLeft) {
    atWidth(int16_t(800), true);
    VWSIndex label;
    label.setTwips(1500, 600, 3000, 1000);
    label.setFontSize(18);
    label.setAlignment(1);
    ChildControl* o = &label;
    PosObjekt(o, 0, 0, 0, 0, -1, 8, 1280, 15, 15, 0);
    EXPECT_EQ(label.fontClass(), QLatin1String("10LSU"));  // Int(18 × 0.5859375)
    EXPECT_EQ(label.alignment(), 4);
    EXPECT_EQ(label.Left(), 930);   // Int(1500 × 0.625 / 15) × 15
    EXPECT_EQ(label.Top(), 345);    // Int(600 × 0.5859375 / 15) × 15
    // 3000 × 0.625 = 1875 is exactly 125 pixels; the height 585.94 is cut to 39 pixels, which is
    // 585 twips.
    EXPECT_EQ(label.Width(), 1875);
    EXPECT_EQ(label.Height(), 585);
    EXPECT_EQ(label.geometry(), QRect(62, 23, 125, 39));

    VWSVarIn field;
    field.setTwips(0, 0, 1500, 450);
    field.setFontSize(12);
    // The call before has set o to null; without a new target the next one would only report 91.
    o = &field;
    PosObjekt(o, 0, 0, 0, 0, -1, 8, 1280, 15, 15, 0);
    EXPECT_EQ(field.fontSize(), 8);  // Int(12 × 0.5859375) = 7, raised to 8
    EXPECT_EQ(field.geometry(), QRect(0, 0, 62, 17));
    EXPECT_TRUE(rec.log->reports.empty());
}

TEST_F(Scaling, AControlWithoutFontReportsThatStepAndIsStillPlaced) {
    atWidth(int16_t(1024));
    Probe frame("Frame", false);
    frame.setTwips(0, 0, 3000, 1000);
    place(frame, -1, 8);
    EXPECT_EQ(frame.Width(), 2400);
    EXPECT_EQ(frame.Height(), 750);
    // The loop below would pass on an empty list, so at least one report is required first.
    ASSERT_FALSE(rec.log->reports.empty());
    for (const auto& r : rec.log->reports) {
        EXPECT_EQ(r.number, 438);
        EXPECT_EQ(r.procedure, "PosObjekt");
    }
}

TEST_F(Scaling, PosObjektWithoutControlReportsEachStep) {
    atWidth(int16_t(1024));
    // The null must sit in a variable, because PosObjekt takes the pointer by reference. Four
    // reports show that a failing step does not end the call.
    ChildControl* nothing = nullptr;
    PosObjekt(nothing, 0, 0, 0, 0, 0, 0, 1280, 15, 15, 0);
    ASSERT_EQ(rec.log->reports.size(), 4u);
    EXPECT_EQ(rec.log->reports[0].number, 91);
}

TEST_F(Scaling, KorrekturTwipPixSnapsDownToWholePixels) {
    atWidth(int16_t(1024));
    struct Row { float value; int16_t result; };
    // 12350 / 15 = 823.3 is cut to 823 pixels, or 12345 twips. Cutting goes down, not towards
    // zero, so -1 becomes -15. The layout's factors play no part.
    for (const Row r : {Row{12345, 12345}, Row{12350, 12345}, Row{14, 0}, Row{15, 15}, Row{-1, -15}}) {
        EXPECT_EQ(KorrekturTwipPix(r.value, -1, 1280, 15, 15), r.result) << r.value;
        EXPECT_EQ(KorrekturTwipPix(r.value, 0, 1280, 15, 15), r.result) << r.value;
    }
    EXPECT_TRUE(rec.log->reports.empty());
}

// A design of 10 twips per pixel horizontally against the display's 15: the pixel of the
// formulas is 15 × 15 / 10 = 22.5 on that side only, and KorrekturTwipPix multiplies by Int(22.5).
TEST_F(Scaling, TheDesignsTwipsPerPixelEnterEachSideOnItsOwn) {
    atWidth(int16_t(1024));
    struct Row { float value; int16_t waagrecht; int16_t result; };
    // 12345 / 22.5 = 548.7, cut to 548, times 22 gives 12056; 22 is still less than one pixel and
    // gives 0. With waagrecht 0 the vertical 15 applies and 12345 stays.
    for (const Row r : {Row{12345, -1, 12056}, Row{12345, 0, 12345}, Row{22, -1, 0}, Row{23, -1, 22}}) {
        EXPECT_EQ(KorrekturTwipPix(r.value, r.waagrecht, 1280, 10, 15), r.result) << r.value << " " << r.waagrecht;
    }
    Probe probe("VWSKey");
    probe.setTwips(1500, 600, 3000, 1000);
    ChildControl* o = &probe;
    PosObjekt(o, 0, 0, 0, 0, 0, 0, 1280, 10, 15, 0);
    // Unlike KorrekturTwipPix, PosObjekt multiplies by the display's 15: 2400 / 22.5 is cut to
    // 106, giving 1590.
    EXPECT_EQ(probe.Width(), 1590);   // Int(3000 × 0.8 / 22.5) × 15
    EXPECT_EQ(probe.Left(), 795);     // Int(1500 × 0.8 / 22.5) × 15
    EXPECT_EQ(probe.Height(), 750);   // Int(1000 × 0.75 / 15) × 15
    EXPECT_EQ(probe.Top(), 450);
    EXPECT_TRUE(rec.log->reports.empty());
}

TEST_F(Scaling, KorrekturTwipPixOverflowIsReportedAndGivesZero) {
    atWidth(int16_t(1024));
    // 40000 snaps to 39990, more than an int16_t holds, hence 6. The second call accounts for the
    // other two reports, as it goes on after its division fails.
    EXPECT_EQ(KorrekturTwipPix(40000, -1, 1280, 15, 15), 0);
    EXPECT_EQ(KorrekturTwipPix(100, 0, 1280, 15, 0), 0);
    ASSERT_EQ(rec.log->reports.size(), 3u);
    EXPECT_EQ(rec.log->reports[0].number, 6);
    EXPECT_EQ(rec.log->reports[1].number, 11);  // a design of 0 twips per pixel
    EXPECT_EQ(rec.log->procedures(), QStringList({"KorrekturTwipPix", "KorrekturTwipPix", "KorrekturTwipPix"}));
}

TEST_F(Scaling, ResetBringsBackTheLoadTimeValues) {
    // Width 800 with right-to-left moves every value checked below away from its initial state, so
    // the zeros can only come from the reset.
    atWidth(int16_t(800), true);
    resetCommonState();
    const LayoutValues& v = layoutValues();
    EXPECT_EQ(v.Aufloesung, 0);
    EXPECT_TRUE(v.AufloesungText.isEmpty());
    EXPECT_EQ(v.FaktorX, 0.0f);
    EXPECT_EQ(v.FaktorY, 0.0f);
    EXPECT_FALSE(v.Arabisch);
}

}  // namespace
