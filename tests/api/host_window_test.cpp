// The controls in a host's window: a layout keeps their design size, and the library's
// default error display never covers the host's window.
#include "api/TessaroComponents.h"
#include "api/TessaroControls.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

QWidget* errorDisplayWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("errorDisplay")) return w;
    return nullptr;
}

void report(ErrorDisplay& display) {
    double number = 53;
    QString description = QStringLiteral("File not found");
    QString source = QStringLiteral("Tessaro");
    QString procedure = QStringLiteral("HostTest");
    display.ErrMessage(number, description, source, procedure, true);
}

// The layout of a host window neither shrinks the controls nor lets the window collapse.
TEST(HostWindow, ALayoutGivesBothControlsTheirDesignSize) {
    restoreDefaultComponents();
    setInstallationRoot(QStringLiteral(TESSARO_SAMPLE_DIR));
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    QWidget* page = TessaroControls::newTessaro();
    QWidget* list = TessaroControls::newSelection();
    row->addWidget(page);
    row->addWidget(list);
    const QSize pageSize = page->size();
    const QSize listSize = list->size();
    EXPECT_EQ(page->sizeHint(), pageSize);
    EXPECT_EQ(page->minimumSizeHint(), pageSize);
    EXPECT_EQ(list->sizeHint(), listSize);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(page->size(), pageSize);
    EXPECT_EQ(list->size(), listSize);
    EXPECT_GE(window.width(), pageSize.width() + listSize.width());
    EXPECT_GE(window.height(), pageSize.height());
    restoreDefaultComponents();
}

// A host window in the upper part of the screen: the display opens below it.
TEST(HostWindow, TheDefaultErrorDisplayOpensBesideTheHostsWindow) {
    restoreDefaultComponents();
    QWidget host;
    host.setWindowTitle(QStringLiteral("host"));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    host.setGeometry(screen.left(), screen.top(), screen.width(), screen.height() / 2);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    std::unique_ptr<ErrorDisplay> display = componentFactories().errorDisplay();
    report(*display);
    QWidget* shown = errorDisplayWindow();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    EXPECT_FALSE(shown->frameGeometry().intersects(host.frameGeometry()))
        << shown->frameGeometry().y() << " " << host.frameGeometry().bottom();
    EXPECT_TRUE(screen.contains(shown->frameGeometry()));
    display->CloseMe();
}

// A host window that fills the screen leaves no room: the display waits hidden (the report
// is on standard error) instead of covering it.
TEST(HostWindow, TheDefaultErrorDisplayNeverCoversAFullScreenHost) {
    restoreDefaultComponents();
    QWidget host;
    host.setGeometry(QGuiApplication::primaryScreen()->geometry());
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    std::unique_ptr<ErrorDisplay> display = componentFactories().errorDisplay();
    report(*display);
    QCoreApplication::processEvents();
    QWidget* shown = errorDisplayWindow();
    EXPECT_TRUE(!shown || !shown->isVisible());
    display->CloseMe();
}

}  // namespace
