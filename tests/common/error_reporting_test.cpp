/*
 * Runs failing steps through Procedure and checks what becomes of each failure: whether it is
 * reported, under which name and number, and on which display. A display is created for the first
 * report, held for the following ones and released by closeErrorDisplay(), so the order of reports
 * and closings decides the expected flags and counts. Results are read from the recorded log, from
 * a trace, or from the shared errorReportingState(), whose FehlerZaehler is zero when no display
 * is held. Each test sets up its Recorders before anything is reported; some then put their own
 * display factory in place.
 */
#include "common/error_reporting.h"
#include "tests/common/qt_printers.h"
#include "tests/support/recorders.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <stdexcept>

namespace {

// The first two reports share one display, so only the first is flagged. Closing makes the third
// report create a second display and carry the flag again. That one is still held when the log is
// read, hence two displays but one close.
TEST(ErrorReporting, FirstCallFlagFollowsTheDisplayLifetime) {
    Recorders rec;
    Procedure p{"Probe"};
    p([] { throw Failure::overflow(); });
    p([] { throw Failure::typeMismatch(); });
    closeErrorDisplay();
    p([] { throw Failure::divisionByZero(); });
    ASSERT_EQ(rec.log->reports.size(), 3u);
    EXPECT_TRUE(rec.log->reports[0].first);
    EXPECT_FALSE(rec.log->reports[1].first);
    EXPECT_TRUE(rec.log->reports[2].first);
    EXPECT_EQ(rec.log->displaysCreated, 2);
    EXPECT_EQ(rec.log->closeCalls, 1);
}

TEST(ErrorReporting, EachFailingStepIsReportedInOrderAndTheNextRuns) {
    Recorders rec;
    Procedure p{"Drei"};
    int ran = 0;
    p([] { throw Failure::overflow(); });
    p([&] { ++ran; throw Failure::subscriptOutOfRange(); });
    p([] { throw Failure::objectNotSet(); });
    p([&] { ++ran; });
    ASSERT_EQ(rec.log->reports.size(), 3u);
    EXPECT_EQ(rec.log->procedures(), QStringList({"Drei", "Drei", "Drei"}));
    EXPECT_EQ(rec.log->reports[0].number, 6);
    EXPECT_EQ(rec.log->reports[1].number, 9);
    EXPECT_EQ(rec.log->reports[2].number, 91);
    // The second step counts before it throws and the fourth does not fail, which makes two. A
    // failing step ends only itself.
    EXPECT_EQ(ran, 2);
    // A step that should yield a value gives the second argument when it throws. The lambda needs
    // its written return type, because a body that only throws would be deduced as void.
    EXPECT_EQ(p.value([]() -> int { throw Failure::overflow(); }, 0), 0);
}

// With no display held, closing must not create one just to close it.
TEST(ErrorReporting, CloseWithoutReportCallsNothing) {
    Recorders rec;
    closeErrorDisplay();
    EXPECT_EQ(rec.log->closeCalls, 0);
    EXPECT_EQ(rec.log->displaysCreated, 0);
}

TEST(ErrorReporting, ADisplayThatCannotBeCreatedLosesOnlyThatReport) {
    Recorders rec;
    // Keeps the recorder's factory so that the replacement below can hand over to it from the
    // second attempt on.
    auto recording = componentFactories().errorDisplay;
    int attempts = 0;
    componentFactories().errorDisplay = [&]() -> std::unique_ptr<ErrorDisplay> {
        if (++attempts == 1) throw Failure(429, QStringLiteral("ActiveX component can't create object"));
        return recording();
    };
    Procedure p{"Probe"};
    p([] { throw Failure::overflow(); });
    // The count must stay at zero when creation fails. Otherwise the next report would take a
    // display for granted; instead it tries again and is flagged as first. The overflow, number 6,
    // is lost, so the log starts with 13.
    EXPECT_EQ(errorReportingState().FehlerZaehler, 0);
    p([] { throw Failure::typeMismatch(); });
    p([] { throw Failure::objectNotSet(); });
    ASSERT_EQ(rec.log->reports.size(), 2u);
    EXPECT_EQ(rec.log->reports[0].number, 13);
    EXPECT_TRUE(rec.log->reports[0].first);
    EXPECT_FALSE(rec.log->reports[1].first);
}

TEST(ErrorReporting, AFailingDisplayNeverFailsTheReportingProcedure) {
    Recorders rec;
    struct Broken : ErrorDisplay {
        void ErrMessage(double&, QString&, QString&, QString&, bool) override { throw Failure::overflow(); }
        void CloseMe() override { throw Failure::overflow(); }
    };
    componentFactories().errorDisplay = [] { return std::make_unique<Broken>(); };
    Procedure p{"Probe"};
    int ran = 0;
    // The display throws while it handles this report. Neither that failure nor the original may
    // leave the step, which the next step proves by running.
    p([] { throw Failure::overflow(); });
    p([&] { ++ran; });
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(errorReportingState().FehlerZaehler, 1);  // a display is held
    closeErrorDisplay();  // its failing CloseMe still releases it
    EXPECT_EQ(errorReportingState().FehlerZaehler, 0);
    EXPECT_EQ(errorReportingState().FehlerAnzeige, nullptr);
}

TEST(ErrorReporting, TheVariantsOfTheTrap) {
    Recorders rec;
    Procedure outer{"Aussen"};
    // Silent sequence: the failure is dropped, the result tells that there was one.
    EXPECT_TRUE(silently([] { throw Failure::overflow(); }));
    EXPECT_FALSE(silently([] {}));
    // Local handler: the procedure's own handler gets the failure, nothing is reported.
    int handledNumber = 0;
    EXPECT_FALSE(outer.handled([] { throw Failure::typeMismatch(); },
                               [&](const Failure& f) { handledNumber = f.number(); }));
    EXPECT_EQ(handledNumber, 13);
    EXPECT_TRUE(rec.log->reports.empty());
    // Untrapped sequence: a plain call whose failure the calling procedure reports under its name.
    const auto untrapped = [] { throw Failure::subscriptOutOfRange(); };
    outer([&] { untrapped(); });
    // A failure raised inside a handler is not caught by it: it passes to the caller's step.
    outer([&] {
        // The handler's own failure leaves the inner procedure and is caught by the outer step.
        // The log therefore shows Aussen with 91, and neither Innen nor the original overflow
        // appears.
        Procedure inner{"Innen"};
        inner.handled([] { throw Failure::overflow(); }, [](const Failure&) { throw Failure::objectNotSet(); });
    });
    // A foreign exception is reported as an automation error, never let through.
    outer([] { throw std::runtime_error("boom"); });
    ASSERT_EQ(rec.log->reports.size(), 3u);
    EXPECT_EQ(rec.log->procedures(), QStringList({"Aussen", "Aussen", "Aussen"}));
    EXPECT_EQ(rec.log->reports[0].number, 9);
    EXPECT_EQ(rec.log->reports[1].number, 91);
    // Any exception that is not a Failure gets this one number; its what() text is kept in the
    // description, so the cause can still be read.
    EXPECT_EQ(rec.log->reports[2].number, -2147418113);
    EXPECT_TRUE(rec.log->reports[2].description.contains(QLatin1String("boom")));
}

TEST(ErrorReporting, TheCountStaysNonZeroWhileTheDisplayIsHeld) {
    Recorders rec;
    Procedure p{"Probe"};
    p([] { throw Failure::overflow(); });
    // The next report raises the count to 32767, the largest signed 16-bit value, and the one
    // after must leave it there. If it wrapped or returned to zero, the held display would seem to
    // be missing, and a second one would be created and flagged as first.
    errorReportingState().FehlerZaehler = 32766;  // as after that many reports
    p([] { throw Failure::overflow(); });
    p([] { throw Failure::overflow(); });
    EXPECT_EQ(errorReportingState().FehlerZaehler, 32767);
    EXPECT_EQ(rec.log->displaysCreated, 1);
    ASSERT_EQ(rec.log->reports.size(), 3u);
    EXPECT_FALSE(rec.log->reports[2].first);
}

// A display that, while it handles a report, runs an event loop in which a timer tick does
// more (reports again, closes the display), as a host's display that paints or waits does.
// It logs when each call begins and ends; a display destroyed while it runs is logged too.
struct BusyDisplay : ErrorDisplay {
    BusyDisplay(int id, QStringList* trace, std::function<void()> duringFirst)
        : id(id), trace(trace), duringFirst(std::move(duringFirst)) {}
    ~BusyDisplay() override {
        if (running) trace->append(QStringLiteral("destroyed while running"));
        trace->append(QStringLiteral("gone %1").arg(id));
    }
    void ErrMessage(double& n, QString&, QString&, QString&, bool first) override {
        running = true;
        trace->append(QStringLiteral("begin %1 on %2%3").arg(n).arg(id).arg(first ? " first" : ""));
        // The callback is emptied before it runs, so a later report on this display cannot start
        // another event loop.
        if (auto during = std::exchange(duringFirst, {})) during();
        running = false;
        trace->append(QStringLiteral("end %1").arg(n));
    }
    void CloseMe() override { trace->append(QStringLiteral("close %1").arg(id)); }
    int id;
    // Not owned. The destructor still writes to it, so the list must outlive the display.
    QStringList* trace;
    std::function<void()> duringFirst;
    // True only while ErrMessage is at work, which lets the destructor tell a release in the
    // middle of a call.
    bool running = false;
};

// A report or closing that arrives while the display is busy has to wait its turn. In the second
// case report 1 ends first, then report 2 goes to display 1, the closing releases it, and report 3
// creates display 2 and is flagged as first. The closing after the step then releases whichever
// display is left.
TEST(ErrorReporting, AReportDuringAnotherWaitsForItAndGoesToTheSameDisplay) {
    Recorders rec;
    struct Case {
        const char* name;
        std::function<void()> tick;  // what the timer tick inside the display's event loop does
        QStringList expected;
    } cases[] = {
        {"a second report",
         [] { Procedure{"TimerZyklus_Timer"}([] { throw Failure(2, QStringLiteral("tick")); }); },
         {"begin 1 on 1 first", "end 1", "begin 2 on 1", "end 2", "close 1", "gone 1"}},
        {"two reports and a closing between them",
         [] {
             Procedure p{"TimerZyklus_Timer"};
             p([] { throw Failure(2, QStringLiteral("tick")); });
             closeErrorDisplay();
             p([] { throw Failure(3, QStringLiteral("tick")); });
         },
         {"begin 1 on 1 first", "end 1", "begin 2 on 1", "end 2", "close 1", "gone 1", "begin 3 on 2 first",
          "end 3", "close 2", "gone 2"}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList trace;
        int created = 0;
        componentFactories().errorDisplay = [&]() -> std::unique_ptr<ErrorDisplay> {
            ++created;
            std::function<void()> duringFirst;
            // Only the first display runs an event loop; a display created later in the round just
            // logs.
            if (created == 1) {
                duringFirst = [&] {
                    QEventLoop loop;
                    // The timer can fire only once the loop below is running, so the tick happens
                    // while ErrMessage is still on the stack. Quitting afterwards lets that call
                    // finish.
                    QTimer::singleShot(0, &loop, [&] {
                        c.tick();
                        loop.quit();
                    });
                    loop.exec();
                };
            }
            return std::make_unique<BusyDisplay>(created, &trace, std::move(duringFirst));
        };
        Procedure{"UserControl_Show"}([] { throw Failure(1, QStringLiteral("show")); });
        // Releases the last display while the trace and the counter it refers to still exist, and
        // adds the final close and gone entries to the trace.
        closeErrorDisplay();
        EXPECT_EQ(trace, c.expected);
        EXPECT_EQ(errorReportingState().FehlerZaehler, 0);
    }
}

}  // namespace
