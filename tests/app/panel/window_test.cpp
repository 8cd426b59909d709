// The panel's window as an operator meets it, on a copy of the sample installation: message
// boxes of the first Show come over the shown page, and the error display keeps clear of the
// page's heading, rows, footer and open input widgets at every panel width.
#include "app/panel/panel_demo.h"
#include "app/panel/panel_options.h"
#include "app/panel/panel_setup.h"
#include "app/panel/panel_window.h"
#include "common/error_reporting.h"
#include "widgets/common/module_state.h"
#include "outside/components.h"
#include "outside/files/installed_file_service.h"
#include "widgets/kit/language_table.h"
#include "widgets/kit/vws_index.h"
#include "widgets/kit/vws_var_in.h"
#include "widgets/panel/eingabemaske.h"
#include "widgets/panel/feld.h"
#include "widgets/panel/fusszeile.h"
#include "widgets/panel/schalter.h"
#include "widgets/panel/tastatur.h"
#include "outside/processdata/embedded_server.h"
#include "presets/tessaro.h"
#include "selection/selection.h"

#include <QApplication>
#include <QDirIterator>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <gmock/gmock.h>
#include <memory>

namespace {

// A copy of the built sample installation (the page may write into it).
bool copyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(file, target)) return false;
    }
    return true;
}

QRect globalRect(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

QWidget* errorWindow() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("errorDisplay")) return w;
    }
    return nullptr;
}

class PanelWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        const QString sample = defaultInstallationFolder(QStringLiteral("/nonexistent"));
        ASSERT_FALSE(sample.isEmpty());
        ASSERT_TRUE(copyTree(sample, root.path()));
        embeddedServer().reset();
        language::reset();
        setUpComponents(root.path(), false);
    }
    void TearDown() override {
        window.reset();
        closeErrorDisplay();
        embeddedServer().reset();
        language::reset();
        resetInstalledFileServiceSettings();
        restoreDefaultComponents();
        resetCommonState();
    }
    // A window of that width with its page created, not shown yet.
    PanelWindow& create(int16_t width, bool arabic = false) {
        PanelOptions options;
        options.width = width;
        options.rtl = arabic;
        if (arabic) {
            EXPECT_TRUE(chooseLanguage(QStringLiteral("ar"), nullptr));
        }
        EXPECT_THAT(prepareServer(options), ::testing::IsEmpty());
        window = std::make_unique<PanelWindow>();
        placeErrorDisplayOn(*window);
        window->createPage();
        return *window;
    }

    QTemporaryDir root;
    std::unique_ptr<PanelWindow> window;
};

TEST_F(PanelWindowTest, BoxesOfTheFirstShowComeOverTheShownPage) {
    struct Seen {
        bool windowOnScreen;
        bool pageShown;
    };
    std::vector<Seen> seen;
    componentFactories().messageBox = [&](const QString&) {
        seen.push_back({window->windowHandle() && window->windowHandle()->isExposed(), window->page()->isVisible()});
    };
    embeddedServer().failConnect(true);  // the data link fails while the page is shown
    create(1024).showPanel();
    settlePanel();
    ASSERT_FALSE(seen.empty());
    for (const Seen& s : seen) {
        EXPECT_TRUE(s.windowOnScreen);
        EXPECT_TRUE(s.pageShown);
    }
}

TEST_F(PanelWindowTest, ThePanelsMessageBoxIsOverItsWindowAndRightToLeftInArabic) {
    for (const bool arabic : {false, true}) {
        SCOPED_TRACE(arabic);
        window.reset();
        create(800, arabic).showPanel();
        settlePanel();
        QWidget* parent = nullptr;
        Qt::LayoutDirection direction{};
        QString text;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            parent = box->parentWidget();
            direction = box->layoutDirection();
            text = box->text();
            box->accept();
        });
        showPanelMessageBox(QStringLiteral("<b>plain</b>"));
        EXPECT_EQ(parent, window.get());
        EXPECT_EQ(direction, arabic ? Qt::RightToLeft : Qt::LeftToRight);
        EXPECT_EQ(text, QStringLiteral("<b>plain</b>"));
    }
}

// At every width, on the page as shown and with each input widget open: a report brings the
// display up where it covers neither the heading, nor a row, nor a footer key, nor what is open.
TEST_F(PanelWindowTest, TheErrorDisplayKeepsClearOfThePage) {
    ::testing::internal::CaptureStderr();
    for (const int16_t width : {800, 1024, 1280}) {
        for (const char* demo : {"page", "brands", "timer", "keyboard"}) {
            SCOPED_TRACE(std::to_string(width) + " " + demo);
            window.reset();
            closeErrorDisplay();
            create(width).showPanel();
            Tessaro& page = *window->page();
            // Reported before the input widget opens, then again after: it moves clear of it.
            Procedure{"WerteLesen"}([] { throw Failure::overflow(); });
            ASSERT_TRUE(runDemo(page, QString::fromLatin1(demo), nullptr));
            Procedure{"WerteLesen"}([] { throw Failure::typeMismatch(); });
            settlePanel();
            QWidget* display = errorWindow();
            ASSERT_NE(display, nullptr);
            if (std::string(demo) == "page") {
                EXPECT_TRUE(display->isVisible());
            }
            if (!display->isVisible()) continue;  // no room while an input widget fills the band
            const QRect at = display->geometry();
            EXPECT_TRUE(globalRect(window.get()).contains(at));
            std::vector<const QWidget*> clear = {page.Überschrift, page.Fußzeile, page.Feld(1), page.Schalter(5),
                                                 page.SollwertZahl(7), page.Eingabemaske, page.Selection,
                                                 page.Tastatur};
            for (int i = 1; i <= 7; ++i) clear.push_back(page.Beschriftung(i));
            for (int i = 1; i <= 4; ++i) clear.push_back(page.Sollwert(i));
            for (const QWidget* w : clear) {
                if (!w->isVisible()) continue;
                EXPECT_FALSE(at.intersects(globalRect(w))) << w->metaObject()->className() << " "
                                                           << w->objectName().toStdString();
            }
        }
    }
    ::testing::internal::GetCapturedStderr();
}

}  // namespace
