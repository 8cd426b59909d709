// The host framework's pieces that every control stands on: the modal message box and what
// waits while it is open, twips geometry, colour values.
#include "values/failure.h"
#include "values/library_name.h"
#include "outside/components.h"
#include "widgets/host/child_control.h"
#include "outside/host/message_box.h"
#include "outside/host/modal.h"
#include "widgets/host/surface.h"
#include "outside/host/timer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(MessageBox, IsModalPlainTextWithOneOkButtonAndHoldsBackWhatWouldRunInside) {
    restoreDefaultComponents();
    QStringList ran;
    QString seenText, seenTitle;
    Qt::TextFormat seenFormat = Qt::AutoText;
    int buttons = -1;
    bool modal = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seenText = box->text();
        seenTitle = box->windowTitle();
        seenFormat = box->textFormat();
        buttons = box->buttons().size();
        modal = box->isModal();
        // A timer tick (twice) and a data-link event arrive while the box is open.
        const int tick = 0, link = 0;
        runWhenNoModalBox(&tick, [&] { ran << "tick"; });
        runWhenNoModalBox(&tick, [&] { ran << "tick again"; });
        runWhenNoModalBox(&link, [&] { ran << "link"; });
        EXPECT_TRUE(ran.isEmpty());
        box->button(QMessageBox::Ok)->click();
    });
    MsgBox(QStringLiteral("File '<b>Brand.mdb</b>' can not be loaded !"));
    EXPECT_EQ(seenText, QStringLiteral("File '<b>Brand.mdb</b>' can not be loaded !"));
    EXPECT_EQ(seenFormat, Qt::PlainText);
    EXPECT_EQ(seenTitle, libraryBaseName());
    EXPECT_EQ(buttons, 1);
    EXPECT_TRUE(modal);
    // Not inside the procedure that opened the box: they wait until it returned to the loop.
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_FALSE(modalBoxOpen());
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, QStringList({"tick", "link"}));  // once each, in arrival order
}

TEST(MessageBox, ABoxOpenedByWhatWaitedHoldsBackTheRestAgain) {
    QStringList ran;
    const int first = 0, second = 0;
    {
        ModalBoxScope outer;
        runWhenNoModalBox(&first, [&] {
            ran << "first";
            ModalBoxScope inner;  // the first one opens a box of its own
            runWhenNoModalBox(&first, [&] { ran << "first, queued inside"; });
            EXPECT_EQ(ran, QStringList({"first"}));
        });
        runWhenNoModalBox(&second, [&] { ran << "second"; });
    }
    EXPECT_TRUE(ran.isEmpty());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, QStringList({"first", "second", "first, queued inside"}));
}

// Runs the event loop long enough for a 5 ms timer to elapse many times.
void letTimerElapse() {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 150) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST(ControlTimer, TicksWaitBehindABoxOnceAndADisabledTimerDropsItsWaitingTick) {
    Timer timer;
    int ticks = 0;
    timer.Timer_.connect([&] { ++ticks; });
    timer.setEnabled(true);  // an interval of 0 keeps it off
    letTimerElapse();
    EXPECT_EQ(ticks, 0);

    timer.setInterval(5);
    letTimerElapse();
    EXPECT_GT(ticks, 0);

    ticks = 0;
    {
        ModalBoxScope box;
        letTimerElapse();
        EXPECT_EQ(ticks, 0);
        timer.setInterval(100000);  // no new tick while the waiting one is looked at
    }
    EXPECT_EQ(ticks, 0);  // not inside the scope that closed the box
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 1);  // the ticks that elapsed meanwhile run once
    timer.setInterval(5);

    timer.setEnabled(false);
    ticks = 0;
    {
        ModalBoxScope box;
        timer.setEnabled(true);
        letTimerElapse();
        timer.setEnabled(false);  // as WerteSchreiben stops the refresh while it writes
    }
    letTimerElapse();
    EXPECT_EQ(ticks, 0);
}

class Control : public QWidget, public ChildControl {
public:
    Control() : ChildControl(this, QStringLiteral("Frame")) {}
};

TEST(ChildControlGeometry, KeepsTwipsAsSetAndPlacesTheWidgetOnPixels) {
    Control c;
    c.setTwips(1507, 22, 3000, 1009);
    EXPECT_EQ(c.Left(), 1507);
    EXPECT_EQ(c.Top(), 22);
    EXPECT_EQ(c.Height(), 1009);
    EXPECT_EQ(c.geometry(), QRect(100, 1, 200, 67));
    c.setWidth(-30);  // a negative size places an empty widget, the twips stay as set
    EXPECT_EQ(c.Width(), -30);
    EXPECT_EQ(c.geometry().width(), 0);
    EXPECT_EQ(c.className(), QLatin1String("Frame"));
    EXPECT_THROW(c.fontSize(), Failure);
    EXPECT_THROW(c.setFontClass(QStringLiteral("12LSU")), Failure);
}

TEST(ColourValues, AreBlueGreenRed) {
    EXPECT_EQ(colorFromBgr(0x000000FF), QColor(255, 0, 0));
    EXPECT_EQ(colorFromBgr(0x0000FF00), QColor(0, 255, 0));
    EXPECT_EQ(colorFromBgr(0x00C08000), QColor(0, 128, 192));
    EXPECT_EQ(bgrFromColor(QColor(0, 128, 192)), 0x00C08000);
}

}  // namespace
