// The footer's keys and the switch, touched through Qt Test on real widgets.
#include "values/failure.h"
#include "widgets/host/metafile_picture.h"
#include "widgets/host/picture_loader.h"
#include "widgets/panel/fusszeile.h"
#include "widgets/panel/hint_line.h"
#include "widgets/panel/schalter.h"
#include "widgets/panel/touch_key.h"
#include "tests/widgets/host/picture_files.h"
#include "tests/widgets/kit/temp_files.h"
#include "tests/support/recorders.h"

#include <QTest>
#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

class FooterTest : public ::testing::Test {
protected:
    FooterTest() {
        footer.setTwips(0, 0, 19200, 1620);
        footer.show();
        footer.TasteClick.connect([this](int16_t key) { clicks.push_back(key); });
    }
    void touch(int key) { QTest::mouseClick(footer.key(key), Qt::LeftButton); }
    Recorders recorders;
    TempFiles files;
    Fußzeile footer;
    std::vector<int> clicks;
};

TEST_F(FooterTest, OnlyReleasedKeysRaiseTasteClickWithTheirPosition) {
    for (int key = 1; key <= 11; ++key) touch(key);
    EXPECT_THAT(clicks, ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11));

    clicks.clear();
    for (int key = 1; key <= 11; ++key) footer.setTastenFreigabe(key, key >= 10);
    for (int key = 1; key <= 11; ++key) touch(key);
    EXPECT_THAT(clicks, ElementsAre(10, 11));
    EXPECT_FALSE(footer.TastenFreigabe(4));

    // The key number is the page's business: the event still carries the position.
    footer.setTastenNummer(10, 10000);
    footer.setTastenFreigabe(4, true);
    clicks.clear();
    touch(4);
    touch(10);
    EXPECT_THAT(clicks, ElementsAre(4, 10));
    EXPECT_EQ(footer.TastenNummer(10), 10000);
}

TEST_F(FooterTest, KeepsTheColourLastPutAndRefusesKeysOutsideOneToEleven) {
    footer.setTastenHintergrund(4, 0xFF00);
    EXPECT_EQ(footer.TastenHintergrundLesen(4), 0xFF00);
    EXPECT_EQ(footer.TastenHintergrundLesen(5), 0xC0C0C0);
    EXPECT_EQ(footer.key(4)->background(), QColor(0, 0xFF, 0));  // &H00BBGGRR: green
    for (int key : {0, 12, -1}) {
        SCOPED_TRACE(key);
        try {
            footer.setTastenFreigabe(key, true);
            ADD_FAILURE() << "no failure";
        } catch (const Failure& f) {
            EXPECT_EQ(f.number(), 9);
        }
        EXPECT_THROW(footer.TastenHintergrundLesen(static_cast<int16_t>(key)), Failure);
    }
}

TEST_F(FooterTest, PicturesLoadThroughTheFileServiceAndBadOnesLeaveTheKeyBare) {
    files.write("Standard\\F_Exit_1280.gif", picture_files::gif());
    files.write("Standard\\OK.wmf", picture_files::metafile());
    files.write("Standard\\Broken.gif", picture_files::corruptGif());
    files.write("Standard\\Short.wmf", picture_files::truncatedMetafile());
    files.write("Standard\\Empty.gif", "");

    footer.setTastenBild(11, "Standard\\F_Exit_1280.gif");
    footer.setTastenBild(10, "Standard\\OK.wmf");
    EXPECT_TRUE(footer.hasPicture(11));
    // The metafile renders away from the user-interface thread: the key shows it when done.
    EXPECT_TRUE(QTest::qWaitFor([&] { return footer.hasPicture(10); }, 10000));
    EXPECT_TRUE(recorders.boxes->isEmpty());

    const char* bad[] = {"Standard\\Missing.gif", "Standard\\Broken.gif", "Standard\\Short.wmf",
                         "Standard\\Empty.gif", "Standard"};
    for (const char* name : bad) {
        SCOPED_TRACE(name);
        recorders.boxes->clear();
        footer.setTastenBild(10, "Standard\\OK.wmf");
        footer.setTastenBild(10, QString::fromUtf8(name));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !recorders.boxes->isEmpty(); }, 10000));
        EXPECT_FALSE(footer.hasPicture(10));
        EXPECT_EQ(footer.TastenBild(10), QString::fromUtf8(name));
        const QString full = files.dir.path() + u'/' + QString::fromUtf8(name).replace(u'\\', u'/');
        EXPECT_THAT(*recorders.boxes, ElementsAre("Picture '" + full + "' can not be loaded !"));
    }
    EXPECT_TRUE(recorders.log->reports.empty());  // a message for the operator, no error report
    EXPECT_TRUE(footer.hasPicture(11));           // the other keys keep theirs

    recorders.boxes->clear();
    footer.setTastenBild(11, "");
    EXPECT_FALSE(footer.hasPicture(11));
    EXPECT_TRUE(recorders.boxes->isEmpty());
    touch(10);  // a key without its picture still works
    EXPECT_THAT(clicks, ElementsAre(10));
}

// A metafile whose rendering crashes (the helper that plays it is replaced by one that does)
// leaves its key bare with the operator's message; the footer and its other keys go on.
TEST_F(FooterTest, AMetafileThatCrashesItsRendererLeavesTheKeyBare) {
    files.write("Standard\\F_Exit_1280.gif", picture_files::gif());
    files.write("Standard\\OK.wmf", picture_files::metafile());
    const QString crashing = files.write("crashing-helper", "#!/bin/sh\nkill -SEGV $$\n");
    QFile::setPermissions(crashing, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QString previous = setMetafileHelper(crashing);
    footer.setTastenBild(11, "Standard\\F_Exit_1280.gif");
    footer.setTastenBild(10, "Standard\\OK.wmf");
    setMetafileHelper(previous);  // the rendering took the helper of its start
    EXPECT_TRUE(QTest::qWaitFor([&] { return !recorders.boxes->isEmpty(); }, 10000));
    EXPECT_FALSE(footer.hasPicture(10));
    EXPECT_THAT(*recorders.boxes, ElementsAre("Picture '" + files.dir.path() + "/Standard/OK.wmf' can not be loaded !"));
    EXPECT_TRUE(footer.hasPicture(11));
    touch(10);
    touch(11);
    EXPECT_THAT(clicks, ElementsAre(10, 11));
}

// A metafile that runs into the helper's time limit: the footer goes on meanwhile (the key
// without its picture, the other keys working), the operator is told once, and arming the key
// again while the file stays as it is neither waits for the helper again nor tells again.
TEST_F(FooterTest, AMetafileOverTheHelpersLimitHoldsNothingAndIsReportedOnceUntilItChanges) {
    files.write("Standard\\OK.wmf", picture_files::metafile());
    const QString runs = files.dir.path() + QStringLiteral("/runs");
    const QString slow = files.write("slow-helper", "#!/bin/sh\necho run >> '" + runs.toUtf8() + "'\nexec sleep 600\n");
    QFile::setPermissions(slow, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QString previous = setMetafileHelper(slow);
    const MetafileLimits limits = setMetafileLimits({.time = std::chrono::milliseconds(700)});
    const auto settle = setPictureCacheSettleTime(std::chrono::milliseconds(0));
    clearPictureCache();
    const auto helperRuns = [&] {
        QFile f(runs);
        return f.open(QIODevice::ReadOnly) ? f.readAll().count('\n') : 0;
    };

    footer.setTastenBild(10, "Standard\\OK.wmf");
    touch(11);  // the footer takes touches while the helper runs
    EXPECT_THAT(clicks, ElementsAre(11));
    EXPECT_FALSE(footer.hasPicture(10));
    EXPECT_TRUE(recorders.boxes->isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorders.boxes->isEmpty(); }, 10000));
    EXPECT_THAT(*recorders.boxes, ElementsAre("Picture '" + files.dir.path() + "/Standard/OK.wmf' can not be loaded !"));
    EXPECT_EQ(helperRuns(), 1);

    for (int arming = 0; arming < 3; ++arming) {
        footer.setTastenBild(10, "Standard\\F_Exit.gif");
        footer.setTastenBild(10, "Standard\\OK.wmf");
    }
    QTest::qWait(50);
    EXPECT_EQ(recorders.boxes->size(), 1 + 3);  // only the missing gif, each time
    EXPECT_EQ(helperRuns(), 1);

    // A new file is rendered anew, by the real helper: the key shows it.
    setMetafileHelper(previous);
    QTest::qWait(20);
    files.write("Standard\\OK.wmf", picture_files::metafile());  // rewritten: a new stamp
    footer.setTastenBild(10, "Standard\\OK.wmf");
    EXPECT_TRUE(QTest::qWaitFor([&] { return footer.hasPicture(10); }, 10000));
    setMetafileLimits(limits);
    setPictureCacheSettleTime(settle);
    clearPictureCache();
}

TEST(SchalterTest, RaisesItsIndexOnlyWhileOperableAndLeavesTheStateToThePage) {
    Schalter sw(5);
    sw.setTwips(0, 0, 1245, 1350);
    sw.show();
    std::vector<int> presses;
    sw.SchalterGedrückt.connect([&](int16_t index) { presses.push_back(index); });

    sw.setBedienbar(false);
    QTest::mouseClick(&sw, Qt::LeftButton);
    EXPECT_TRUE(presses.empty());

    sw.setBedienbar(true);
    QTest::mouseClick(&sw, Qt::LeftButton);
    EXPECT_THAT(presses, ElementsAre(5));
    EXPECT_FALSE(sw.Zustand());  // a press only raises the event

    // Pressed while operable, released after it became inoperable: nothing.
    QTest::mousePress(&sw, Qt::LeftButton);
    sw.setBedienbar(false);
    QTest::mouseRelease(&sw, Qt::LeftButton);
    // A finger sliding off before it lifts, and a disabled switch: nothing either.
    sw.setBedienbar(true);
    QTest::mousePress(&sw, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(&sw, Qt::LeftButton, {}, QPoint(500, 10));
    sw.setEnabled(false);
    QTest::mouseClick(&sw, Qt::LeftButton);
    EXPECT_THAT(presses, ElementsAre(5));

    sw.setZustand(true);
    EXPECT_TRUE(sw.Zustand());
}

// A key keeps its scaled picture and fitted caption between paints: after a change of caption,
// picture or size it must look exactly like a key made that way from the start.
QImage rendered(TouchKey& key) {
    QImage image(key.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    key.render(&image);
    return image;
}

QPixmap filled(QSize size, Qt::GlobalColor colour) {
    QPixmap pixmap(size);
    pixmap.fill(colour);
    return pixmap;
}

TEST(TouchKeyTest, AfterAChangeAKeyLooksLikeANewKeyMadeThatWay) {
    TouchKey key;
    key.resize(90, 60);
    key.setCaption(QStringLiteral("W"));
    key.setPicture(filled({40, 20}, Qt::red));
    const QImage first = rendered(key);

    const QString caption = QStringLiteral("Wwwwwwwwwwwwww");
    const QPixmap picture = filled({20, 40}, Qt::blue);
    key.setCaption(caption);
    key.setPicture(picture);
    TouchKey fresh;
    fresh.resize(90, 60);
    fresh.setCaption(caption);
    fresh.setPicture(picture);
    EXPECT_EQ(rendered(key), rendered(fresh));
    EXPECT_NE(rendered(key), first);

    key.resize(140, 40);
    TouchKey wide;
    wide.resize(140, 40);
    wide.setCaption(caption);
    wide.setPicture(picture);
    EXPECT_EQ(rendered(key), rendered(wide));
    key.setPicture(picture);  // the same picture again
    EXPECT_EQ(rendered(key), rendered(wide));
}

}  // namespace

namespace {

// The hint line: shown with its text, gone by itself after its time or at a touch, a new hint
// replacing the old one and starting its time afresh; it never takes the focus.
TEST(HintLineTest, ShowsItsTextAndGoesByItselfOrAtATouch) {
    QWidget host;
    host.resize(400, 100);
    host.show();
    HintLine hint(&host);
    hint.setGeometry(0, 0, 400, 30);
    EXPECT_TRUE(hint.shownText().isEmpty());
    hint.showHint(QStringLiteral("first"), 5000);
    hint.showHint(QStringLiteral("second"), 150);
    EXPECT_EQ(hint.shownText(), QStringLiteral("second"));
    EXPECT_EQ(hint.focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(QTest::qWaitFor([&] { return hint.shownText().isEmpty(); }, 2000));

    hint.showHint(QStringLiteral("third"), 60000);
    QTest::mouseClick(&hint, Qt::LeftButton);
    EXPECT_TRUE(hint.shownText().isEmpty());
}

}  // namespace
