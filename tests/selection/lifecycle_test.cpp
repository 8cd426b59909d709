// Creation, the two start calls with their layouts, NeueWerte, the frame, resizing, showing
// and termination of the brand list.
#include "outside/errordisplay/error_display.h"
#include "tests/selection/selection_fixture.h"

using namespace selection_test;

namespace {

using Lifecycle = SelectionTest;

class LifecycleAt1024 : public SelectionTest {
protected:
    // The width has to be known before the control exists, so it goes through the fixture's
    // constructor, which gives it to the process-data server and uses it in the picture file
    // names.
    LifecycleAt1024() : SelectionTest(1024) {}
};

TEST_F(Lifecycle, AFreshControlIsIdleWithItsClosingPictures) {
    Selection& s = control();
    EXPECT_FALSE(s.Start());
    EXPECT_FALSE(s.Ok->Picture().isNull());
    EXPECT_FALSE(s.Esc->Picture().isNull());
    EXPECT_TRUE(s.Up->Picture().isNull());  // loaded when shown
    EXPECT_FALSE(s.TimerUpDown.Enabled());
    EXPECT_EQ(s.TimerUpDown.Interval(), 200);
    EXPECT_EQ(s.Auswahl(1)->fontClass(), QStringLiteral("18LSU"));
    EXPECT_TRUE(s.Auswahl(1)->bold());
    EXPECT_FALSE(s.NeuAufnehmen->Visible());
    // The two closing pictures are loaded at creation; a missing file would have shown up in one
    // of these recorders.
    EXPECT_TRUE(recorders.log->reports.empty());
    EXPECT_TRUE(recorders.boxes->isEmpty());
}

TEST_F(Lifecycle, AStartWithFalseOnlyEndsTheActivation) {
    install.writeBrands(brands(25));
    startChoose(brand(20));
    // The press gets the repeat timer running, so that the start call below has something to stop.
    control().Up_MouseDown();
    control().Start_S(QString(), QString(), QString(), QString(), QString(), false);
    EXPECT_FALSE(control().Start());
    EXPECT_FALSE(control().TimerUpDown.Enabled());
    // List, choice and page outlive the end of the activation; the start values and the edit mode
    // do not. Versatz is 15 because the last page of 25 limits it, although brand 20 alone would
    // ask for 19.
    EXPECT_EQ(list(), brands(25));
    EXPECT_EQ(state().Gewaehlt, 20);
    EXPECT_EQ(state().Versatz, 15);
    EXPECT_EQ(state().StartWerte, BrandRecord{});
    EXPECT_FALSE(state().Bearbeiten);

    // A start with True while started begins a new activation from the table.
    startEdit(brand(3));
    startEdit(brand(4));
    EXPECT_TRUE(control().Start());
    EXPECT_EQ(state().Gewaehlt, 4);
}

TEST_F(Lifecycle, NeueWerteWithTrueReplacesTheProposalEvenWhenIdle) {
    propose(brand(1));
    EXPECT_EQ(state().NeuerSatz, brand(1));
    // With false as the last argument the four values are ignored and the earlier proposal stays.
    control().NeueWerte("x", "y", "z", "w", false);
    EXPECT_EQ(state().NeuerSatz, brand(1));
    install.writeBrands(brands(3));
    startEdit(brand(2));  // no start call touches the proposal
    EXPECT_EQ(state().NeuerSatz, brand(1));
}

// The two button layouts at a panel's width; the editing buttons keep their pictures when
// choose mode hides them.
void expectLayouts(Selection& s, float f, const std::function<void(bool)>& start) {
    // Taken before the first start, because neither layout may move the left edge of Ok.
    const float okLeft = s.Ok->Left();
    start(true);
    EXPECT_TRUE(s.NeuAufnehmen->Visible() && s.Loeschen->Visible() && s.Uebernehmen->Visible());
    EXPECT_FALSE(s.NeuAufnehmen->Picture().isNull());
    EXPECT_FALSE(s.Loeschen->Picture().isNull());
    EXPECT_FALSE(s.Uebernehmen->Picture().isNull());
    // Both layouts end at the same right edge. In design units Esc reaches 7665 + 1755 = 9420 when
    // editing and 4920 + 4500 = 9420 when choosing, which is 120 short of the control's width of
    // 9540, the same margin as on the left of Ok.
    EXPECT_FLOAT_EQ(s.Ok->Width(), f * 1755);
    EXPECT_FLOAT_EQ(s.Esc->Left(), f * 7665);
    EXPECT_FLOAT_EQ(s.Esc->Width(), f * 1755);
    start(false);
    EXPECT_FALSE(s.NeuAufnehmen->Visible() || s.Loeschen->Visible() || s.Uebernehmen->Visible());
    EXPECT_FALSE(s.NeuAufnehmen->Picture().isNull());
    EXPECT_FLOAT_EQ(s.Ok->Width(), f * 4500);
    EXPECT_FLOAT_EQ(s.Esc->Left(), f * 4920);
    EXPECT_FLOAT_EQ(s.Esc->Width(), f * 4500);
    EXPECT_FLOAT_EQ(s.Ok->Left(), okLeft);
}

TEST_F(Lifecycle, EditAndChooseLayoutsAtTheDesignWidth) {
    install.writeBrands(brands(3));
    expectLayouts(control(), 1.0f, [&](bool edit) { edit ? startEdit() : startChoose(); });
    EXPECT_FLOAT_EQ(control().Ok->Left(), 120);
    EXPECT_FLOAT_EQ(control().NeuAufnehmen->Left(), 1995);
    EXPECT_FLOAT_EQ(control().Uebernehmen->Left(), 5775);
}

TEST_F(LifecycleAt1024, ButtonLayoutAtFaktorX08) {
    install.writeBrands(brands(3));
    // The factor must be checked before control() is first called: it is 0 after the fixture's
    // reset and becomes 1024 / 1280 = 0.8 when the control is created.
    ASSERT_FLOAT_EQ(layoutValues().FaktorX, 0.0f);
    Selection& s = control();
    ASSERT_FLOAT_EQ(layoutValues().FaktorX, 0.8f);
    startChoose();
    // Positions set by a start call keep their fractions: 4920 × 0.8 = 3936 is 262.4 pixels at 15
    // units each. The children's places from creation, checked below, are whole pixels.
    EXPECT_EQ(s.Ok->Width(), 3600.0f);
    EXPECT_EQ(s.Esc->Left(), 3936.0f);
    EXPECT_EQ(s.Esc->Width(), 3600.0f);
    expectLayouts(s, 0.8f, [&](bool edit) { edit ? startEdit() : startChoose(); });
    // The children were scaled to whole pixels at creation: 120 × 0.8 is 6.4 pixels.
    EXPECT_FLOAT_EQ(s.Ok->Left(), 90);
    EXPECT_FLOAT_EQ(s.Auswahl(2)->Top(), 375);  // 510 × 0.75 is 25.5 pixels
    EXPECT_TRUE(recorders.boxes->isEmpty());
}

TEST_F(Lifecycle, AMissingEditingPictureIsShownAndTheStartGoesOn) {
    install.writeBrands(brands(3));
    // The first argument picks the picture set by name. The installation holds the Tessaro set
    // alone, so each of the three editing buttons misses its file and shows one box.
    control().Start_E(QStringLiteral("Other"), QString(), QString(), QString(), QString(), true);
    ASSERT_EQ(recorders.boxes->size(), 3);
    EXPECT_TRUE(recorders.boxes->at(0).contains("Other_Neu_1280.gif"));
    EXPECT_TRUE(control().NeuAufnehmen->Picture().isNull());
    EXPECT_TRUE(control().Start());
    EXPECT_EQ(state().Anzahl, 3);
    EXPECT_TRUE(control().NeuAufnehmen->Visible());
    // A missing picture goes to the message boxes and not to the error display.
    EXPECT_TRUE(recorders.log->reports.empty());
}

// The expected frame, in the order of drawing, which the comparisons depend on. One pixel is 15
// units: a white strip on top and two white lines on the left, a grey strip of 30 below and two
// grey lines on the right.
std::vector<DrawCall> frame(float w, float h) {
    const QColor white = colorFromBgr(0xFFFFFF), grey = colorFromBgr(0x808080);
    return {{DrawCall::Shape::FilledBox, 0, 0, w, 15, white},
            {DrawCall::Shape::FilledBox, 0, h - 30, w, h, grey},
            {DrawCall::Shape::Line, 0, 0, 0, h - 15, white},
            {DrawCall::Shape::Line, 15, 0, 15, h - 30, white},
            {DrawCall::Shape::Line, w - 15, 15, w - 15, h, grey},
            {DrawCall::Shape::Line, w - 30, 30, w - 30, h, grey}};
}

TEST_F(Lifecycle, AResizeIsAnsweredWithTheControlsSizeAndANewFrame) {
    Selection& s = control();
    // Qt holds back the resize event of a hidden widget until it is shown, so the control has to
    // be visible first.
    s.show();
    // One size is smaller than the control and one larger; both must be turned back to 9540 / 15 =
    // 636 by 8490 / 15 = 566 pixels. The surface must then hold exactly one frame, so the calls of
    // the frame before have to be gone.
    for (QSize size : {QSize(300, 200), QSize(1000, 900)}) {
        s.resize(size);
        EXPECT_FLOAT_EQ(s.Width(), 9540);
        EXPECT_FLOAT_EQ(s.Height(), 8490);
        EXPECT_EQ(s.size(), QSize(636, 566));
        EXPECT_EQ(s.surface().calls(), frame(9540, 8490));
    }
}

TEST_F(LifecycleAt1024, AResizeAt1024KeepsTheScaledSize) {
    Selection& s = control();
    s.show();
    s.resize(10, 10);
    EXPECT_FLOAT_EQ(s.Width(), 7632);
    // The control's height takes the horizontal factor, 8490 × 0.8 = 6792, while its children's
    // tops are scaled by 0.75.
    EXPECT_FLOAT_EQ(s.Height(), 6792);
    EXPECT_EQ(s.surface().calls(), frame(7632, 6792));
}

// y2 − 15 and y2 − 30 are 16-bit sums, and each call converts its own coordinates: an
// overflow, or a value that is no number, skips the calls that need it and no other.
TEST_F(Lifecycle, FrameCallsThatFailAreReportedAndSkipped) {
    struct Case {
        Variant x1;
        int16_t y2;
        std::size_t calls;
        int reports;
        int number;  // of every report
    };
    const Variant zero(int16_t{0});
    const Variant noNumber(QStringLiteral("left"));
    // The lowest 16-bit value is −32768. From −32738 both sums fit. From −32739, y2 − 30
    // overflows, which costs the bottom strip and the second left line. From −32768, y2 − 15
    // overflows too and the first left line goes as well. A bad x1 costs the four calls that use
    // it. This case must stay last, because the checks after the loop read its calls.
    for (const Case& c : {Case{zero, -32738, 6, 0, 0}, Case{zero, -32739, 4, 2, 6}, Case{zero, -32768, 3, 3, 6},
                          Case{noNumber, 100, 2, 4, 13}}) {
        SCOPED_TRACE(c.y2);
        recorders.log->reports.clear();
        // Rahmen adds to the calls already on the surface, so the difference is what counts.
        const std::size_t before = control().surface().calls().size();
        control().Rahmen(c.x1, Variant(0.0), Variant(QStringLiteral("90")), c.y2);
        EXPECT_EQ(control().surface().calls().size() - before, c.calls);
        EXPECT_EQ(static_cast<int>(recorders.log->reports.size()), c.reports);
        for (const auto& r : recorders.log->reports) {
            EXPECT_EQ(r.procedure, "Rahmen");
            EXPECT_EQ(r.number, c.number);
        }
    }
    const auto& calls = control().surface().calls();
    // The right edges need no x1: they are drawn at x2 = 90 as always.
    EXPECT_EQ(calls[calls.size() - 2], (DrawCall{DrawCall::Shape::Line, 75, 15, 75, 100, colorFromBgr(0x808080)}));
    EXPECT_EQ(calls.back(), (DrawCall{DrawCall::Shape::Line, 60, 30, 60, 100, colorFromBgr(0x808080)}));
}

TEST_F(Lifecycle, EveryShowLoadsTheScrollPicturesAgain) {
    Selection& s = control();
    s.show();
    EXPECT_FALSE(s.Up->Picture().isNull());
    EXPECT_FALSE(s.Down->Picture().isNull());
    EXPECT_TRUE(recorders.boxes->isEmpty());
    // The file for Down is still there, yet Down must end up without a picture: the failure on Up
    // ends the loading, hence also the single box.
    QFile::remove(install.dir.filePath("Standard/F_up_1280.gif"));
    s.hide();
    s.show();
    ASSERT_EQ(recorders.boxes->size(), 1);
    EXPECT_TRUE(recorders.boxes->at(0).contains("F_up_1280.gif"));
    EXPECT_TRUE(s.Down->Picture().isNull());
}

// The error display closes only after the scroll timer has stopped.
TEST_F(Lifecycle, TerminationStopsAHeldScrollBeforeClosingTheErrorDisplay) {
    struct Display : ErrorDisplay {
        std::function<void()> onClose;
        void ErrMessage(double&, QString&, QString&, QString&, bool) override {}
        void CloseMe() override { onClose(); }
    };
    std::vector<bool> timerAtClose;
    Selection& s = control();
    // Set before the first report, because the display is made when one is needed.
    componentFactories().errorDisplay = [&] {
        auto d = std::make_unique<Display>();
        // This runs inside control_.reset(), so it reads the timer of a control that is being
        // destroyed; the timer must still exist when the display closes.
        d->onClose = [&] { timerAtClose.push_back(s.TimerUpDown.Enabled()); };
        return d;
    };
    s.Up_MouseDown();
    ASSERT_TRUE(s.TimerUpDown.Enabled());
    s.Rahmen(Variant(0), Variant(0), Variant(0), -32768);  // one report opens the display
    control_.reset();
    // One entry means the display was closed exactly once.
    EXPECT_EQ(timerAtClose, std::vector<bool>{false});
}

}  // namespace
