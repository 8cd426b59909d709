// The library's own error display: the real Qt window on the offscreen platform, reached the
// way every procedure reaches it (a failing step, then closing the display).
#include "common/error_reporting.h"
#include "common/module_state.h"
#include "outside/components.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

QWidget* errorWindow() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("errorDisplay")) return w;
    }
    return nullptr;
}

QStringList listed(QWidget* window) {
    return window->findChild<QPlainTextEdit*>()->toPlainText().split(QLatin1Char('\n'));
}

class QtErrorDisplay : public ::testing::Test {
protected:
    QtErrorDisplay() {
        restoreDefaultComponents();
        resetCommonState();
    }
    ~QtErrorDisplay() override {
        if (closeAtEnd) closeErrorDisplay();
    }
    bool closeAtEnd = true;
};

TEST_F(QtErrorDisplay, ListsEachReportAndLogsOneLinePerReport) {
    Procedure p{"WerteLesen"};
    ::testing::internal::CaptureStderr();
    p([] { throw Failure::overflow(); });
    p([] { throw Failure(-2147220990, QStringLiteral("Variable not available\nline two"), QStringLiteral("ProcessDataServer")); });
    // The display's lines, among whatever else the platform writes there.
    const QStringList logged = QString::fromStdString(::testing::internal::GetCapturedStderr())
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                   .filter(QRegularExpression(QStringLiteral("^error_display_tests error: ")));

    ASSERT_EQ(logged.size(), 2);
    EXPECT_TRUE(logged[0].contains(QLatin1String("  6  Overflow  "))) << logged[0].toStdString();
    EXPECT_TRUE(logged[0].endsWith(QLatin1String("  WerteLesen")));
    EXPECT_TRUE(logged[1].contains(QLatin1String("-2147220990  Variable not available line two  ProcessDataServer  WerteLesen")))
        << logged[1].toStdString();

    QWidget* window = errorWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    const QStringList lines = listed(window);
    ASSERT_EQ(lines.size(), 2);
    // Each line: time, number, description, source, procedure.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d  6  Overflow  .*  WerteLesen$"))
                    .match(lines[0]).hasMatch()) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QLatin1String("  -2147220990  Variable not available line two  ProcessDataServer  WerteLesen")));
}

TEST_F(QtErrorDisplay, CloseMeClosesTheWindowAndTheNextReportStartsAFreshOne) {
    Procedure p{"UserControl_Show"};
    ::testing::internal::CaptureStderr();
    p([] { throw Failure::subscriptOutOfRange(); });
    p([] { throw Failure::typeMismatch(); });
    ASSERT_NE(errorWindow(), nullptr);

    closeErrorDisplay();
    EXPECT_EQ(errorWindow(), nullptr);
    EXPECT_EQ(errorReportingState().FehlerZaehler, 0);

    p([] { throw Failure::objectNotSet(); });
    ::testing::internal::GetCapturedStderr();
    QWidget* window = errorWindow();
    ASSERT_NE(window, nullptr);
    const QStringList lines = listed(window);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QLatin1String("  91  Object variable or With block variable not set  ")))
        << lines[0].toStdString();
}

TEST_F(QtErrorDisplay, AWindowClosedByTheOperatorComesBackWithTheNextReport) {
    Procedure p{"TimerZyklus_Timer"};
    ::testing::internal::CaptureStderr();
    p([] { throw Failure::overflow(); });
    errorWindow()->close();
    p([] { throw Failure::overflow(); });
    ::testing::internal::GetCapturedStderr();
    ASSERT_NE(errorWindow(), nullptr);
    EXPECT_TRUE(errorWindow()->isVisible());
}

TEST_F(QtErrorDisplay, AFailureRepeatedForLongKeepsTheLatestThousandLinesInTheWindow) {
    Procedure p{"TimerZyklus_Timer"};
    ::testing::internal::CaptureStderr();
    for (int i = 1; i <= 1200; ++i) p([i] { throw Failure(i, QStringLiteral("tick")); });
    const QString logged = QString::fromStdString(::testing::internal::GetCapturedStderr());
    EXPECT_EQ(logged.count(QLatin1String("  tick  ")), 1200);  // standard error keeps them all
    const QStringList lines = listed(errorWindow());
    ASSERT_EQ(lines.size(), 1000);
    EXPECT_TRUE(lines.first().contains(QLatin1String("  201  tick  "))) << lines.first().toStdString();
    EXPECT_TRUE(lines.last().contains(QLatin1String("  1200  tick  "))) << lines.last().toStdString();
}

// A display still held when the program ends goes with the application object, not after
// it: this program's own exit is the check (it would crash on the way out otherwise).
TEST_F(QtErrorDisplay, ADisplayLeftOpenAtExitIsDestroyedWithTheApplication) {
    ::testing::internal::CaptureStderr();
    Procedure{"Probe"}([] { throw Failure::overflow(); });
    ::testing::internal::GetCapturedStderr();
    ASSERT_NE(errorWindow(), nullptr);
    closeAtEnd = false;  // what a host leaves that ends without terminating its controls
}

}  // namespace
