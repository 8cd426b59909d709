#include "common/error_reporting.h"
#include "tests/common/qt_printers.h"
#include "tests/support/recorders.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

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
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(p.value([]() -> int { throw Failure::overflow(); }, 0), 0);
}

TEST(ErrorReporting, CloseWithoutReportCallsNothing) {
    Recorders rec;
    closeErrorDisplay();
    EXPECT_EQ(rec.log->closeCalls, 0);
    EXPECT_EQ(rec.log->displaysCreated, 0);
}

TEST(ErrorReporting, ADisplayThatCannotBeCreatedLosesOnlyThatReport) {
    Recorders rec;
    auto recording = componentFactories().errorDisplay;
    int attempts = 0;
    componentFactories().errorDisplay = [&]() -> std::unique_ptr<ErrorDisplay> {
        if (++attempts == 1) throw Failure(429, QStringLiteral("ActiveX component can't create object"));
        return recording();
    };
    Procedure p{"Probe"};
    p([] { throw Failure::overflow(); });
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
        Procedure inner{"Innen"};
        inner.handled([] { throw Failure::overflow(); }, [](const Failure&) { throw Failure::objectNotSet(); });
    });
    // A foreign exception is reported as an automation error, never let through.
    outer([] { throw std::runtime_error("boom"); });
    ASSERT_EQ(rec.log->reports.size(), 3u);
    EXPECT_EQ(rec.log->procedures(), QStringList({"Aussen", "Aussen", "Aussen"}));
    EXPECT_EQ(rec.log->reports[0].number, 9);
    EXPECT_EQ(rec.log->reports[1].number, 91);
    EXPECT_EQ(rec.log->reports[2].number, -2147418113);
    EXPECT_TRUE(rec.log->reports[2].description.contains(QLatin1String("boom")));
}

TEST(ErrorReporting, TheCountStaysNonZeroWhileTheDisplayIsHeld) {
    Recorders rec;
    Procedure p{"Probe"};
    p([] { throw Failure::overflow(); });
    errorReportingState().FehlerZaehler = 32766;  // as after that many reports
    p([] { throw Failure::overflow(); });
    p([] { throw Failure::overflow(); });
    EXPECT_EQ(errorReportingState().FehlerZaehler, 32767);
    EXPECT_EQ(rec.log->displaysCreated, 1);
    ASSERT_EQ(rec.log->reports.size(), 3u);
    EXPECT_FALSE(rec.log->reports[2].first);
}

}  // namespace
