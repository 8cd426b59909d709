// The library's own error display: the real Qt window on the offscreen platform, reached the
// way every procedure reaches it (a failing step, then closing the display).
#include "common/error_reporting.h"
#include "widgets/common/module_state.h"
#include "outside/components.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include "outside/errordisplay/error_display.h"
#include "widgets/errordisplay/qt_error_display.h"
#include <QRegularExpression>
#include <QTest>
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

// Lets the window system's answers to a show (activation, focus) arrive and be answered.
void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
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

TEST_F(QtErrorDisplay, AWindowClosedByTheOperatorComesBackWithANewFailureNotWithARepeat) {
    Procedure p{"TimerZyklus_Timer"};
    ::testing::internal::CaptureStderr();
    p([] { throw Failure::overflow(); });
    errorWindow()->close();
    p([] { throw Failure::overflow(); });
    EXPECT_FALSE(errorWindow()->isVisible());
    p([] { throw Failure::typeMismatch(); });
    ::testing::internal::GetCapturedStderr();
    ASSERT_NE(errorWindow(), nullptr);
    EXPECT_TRUE(errorWindow()->isVisible());
}

// A server that is down fails the same statements at every tick: the window folds each into
// its line, which tells how often and until when; standard error still has every report.
TEST_F(QtErrorDisplay, ARepeatedFailureIsOneLineWithItsCountAndLatestTime) {
    ::testing::internal::CaptureStderr();
    const auto down = [](const QString& variable) {
        Procedure{"WerteLesen"}([&] { throw Failure(-2147220990, variable + QStringLiteral(" not available"), QStringLiteral("ProcessDataServer")); });
    };
    for (int tick = 0; tick < 5; ++tick) {
        down(QStringLiteral("Ch-1.a"));
        Procedure{"WerteLesen"}([] { throw Failure::overflow(); });  // another failure in the same tick
    }
    Procedure{"TimerZyklus_Timer"}([] { throw Failure(-2147220990, QStringLiteral("x"), QStringLiteral("ProcessDataServer")); });
    down(QStringLiteral("Ch-1.b"));  // the same number, source and procedure: the same line
    const QString logged = QString::fromStdString(::testing::internal::GetCapturedStderr());
    EXPECT_EQ(logged.count(QLatin1String("error_display_tests error: ")), 12);

    const QStringList lines = listed(errorWindow());
    ASSERT_EQ(lines.size(), 3) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral(
                    "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d  -2147220990  Ch-1.b not available  ProcessDataServer  "
                    "WerteLesen  \\(6 times since \\d\\d:\\d\\d:\\d\\d\\)$"))
                    .match(lines[0]).hasMatch()) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(QLatin1String("  6  Overflow  ")));
    EXPECT_TRUE(lines[1].endsWith(QLatin1String("  WerteLesen  (5 times since ") + lines[1].mid(11, 8) + u')'))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[2].endsWith(QLatin1String("  x  ProcessDataServer  TimerZyklus_Timer"))) << lines[2].toStdString();
}

// A repeat that stopped (the link came back) says until when it came, and a later report of
// the same kind is a new incident on a line of its own, not a continuation of the old count.
TEST_F(QtErrorDisplay, ARepeatThatStoppedSaysUntilWhenAndALaterOneStartsAFreshLine) {
    ::testing::internal::CaptureStderr();
    const auto down = [] {
        Procedure{"WerteLesen"}([] { throw Failure(-2147220990, QStringLiteral("link down"), QStringLiteral("ProcessDataServer")); });
    };
    for (int tick = 0; tick < 3; ++tick) down();
    QWidget* window = errorWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(listed(window)[0].contains(QLatin1String("(3 times since ")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed(window)[0].contains(QLatin1String(" until ")); }, 4000));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("  link down  ProcessDataServer  WerteLesen  "
                                                  "\\(3 times, \\d\\d:\\d\\d:\\d\\d until \\d\\d:\\d\\d:\\d\\d\\)$"))
                    .match(listed(window)[0]).hasMatch())
        << listed(window)[0].toStdString();
    down();
    const QStringList lines = listed(window);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains(QLatin1String(" until ")));
    EXPECT_TRUE(lines[1].endsWith(QLatin1String("  link down  ProcessDataServer  WerteLesen"))) << lines[1].toStdString();
    ::testing::internal::GetCapturedStderr();
}

// The operator works on the page while reports arrive: the display comes up where it is told
// (below the page's rows), above its window, and neither takes the focus nor comes back to
// the front for the next report.
// A description may carry what the window's document takes for a new paragraph (a brand
// name from the database with a paragraph separator): the report stays one line, and a
// later repeat updates its own line, not a piece of another.
TEST_F(QtErrorDisplay, AReportWithAParagraphSeparatorStaysOneLine) {
    ::testing::internal::CaptureStderr();
    Procedure{"Ok_Click"}([] { throw Failure(30019, QStringLiteral("brand 'A\u2029B' refused")); });
    Procedure{"WerteLesen"}([] { throw Failure::overflow(); });
    Procedure{"WerteLesen"}([] { throw Failure::overflow(); });
    ::testing::internal::GetCapturedStderr();
    const QStringList lines = listed(errorWindow());
    ASSERT_EQ(lines.size(), 2) << lines.join(u'|').toStdString();
    EXPECT_TRUE(lines[0].contains(QLatin1String("brand 'A B' refused  "))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(QLatin1String("  6  Overflow  "))) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(QLatin1String("(2 times since "))) << lines[1].toStdString();
}

TEST_F(QtErrorDisplay, ComesUpAtItsPlaceWithoutTakingTheFocus) {
    QWidget panel;
    panel.setGeometry(0, 0, 800, 600);
    auto* input = new QLineEdit(&panel);
    panel.show();
    panel.activateWindow();
    input->setFocus();
    settle();
    ASSERT_EQ(QApplication::focusWidget(), input);
    const QRect area(4, 420, 792, 110);
    int asked = 0;
    componentFactories().errorDisplay = [&] {
        return makeQtErrorDisplay([&] {
            ++asked;
            return ErrorDisplayPlace{&panel, area};
        });
    };

    ::testing::internal::CaptureStderr();
    Procedure{"WerteLesen"}([] { throw Failure::overflow(); });
    settle();
    QWidget* window = errorWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->geometry(), area);
    EXPECT_EQ(window->parentWidget(), &panel);  // stays above the page's window
    EXPECT_TRUE(window->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_EQ(QApplication::focusWidget(), input);
    EXPECT_NE(QApplication::activeWindow(), window);

    window->move(10, 10);  // wherever it is now, a further report leaves it there
    Procedure{"WerteLesen"}([] { throw Failure::typeMismatch(); });
    Procedure{"WerteLesen"}([] { throw Failure::overflow(); });
    settle();
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(window->pos(), QPoint(10, 10));
    EXPECT_EQ(QApplication::focusWidget(), input);
    EXPECT_NE(QApplication::activeWindow(), window);
    EXPECT_EQ(listed(window).size(), 2);
    closeErrorDisplay();
    EXPECT_GE(asked, 1);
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
