// The Designer plugin: both controls in the widget box under the panel's group at their
// design size, and a form that places them loads through QUiLoader into working controls.
#include "api/TessaroComponents.h"
#include "api/TessaroControls.h"
#include "outside/kit/vws_index.h"
#include "presets/tessaro.h"
#include "selection/picture_button.h"
#include "selection/selection.h"
#include "tests/support/recorders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPluginLoader>
#include <QTemporaryDir>
#include <QUiLoader>
#include <QtTest/QTest>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <gmock/gmock.h>

#include <memory>

using ::testing::HasSubstr;

namespace {

const QString kPluginDir = QStringLiteral(TESSARO_DESIGNER_PLUGIN_DIR);

// A copy of the built sample installation in a temporary folder.
bool copyTree(const QString& from, const QString& to) {
    // Only files are listed, so an empty folder isn't copied; the others are created on the way by
    // mkpath. QFile::copy doesn't overwrite, so the target must be new, and the first failure ends
    // the copy with false.
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(file);
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(file, target)) return false;
    }
    return true;
}

TEST(DesignerPlugin, WidgetBoxHasBothControlsInThePanelsGroupAtTheirDesignSize) {
    QDir dir(kPluginDir);
    const QStringList plugins = dir.entryList({QStringLiteral("*.so")}, QDir::Files);
    // Exactly one library must be there, since first() below would otherwise pick one of several
    // or fail on an empty list.
    ASSERT_EQ(plugins.size(), 1) << kPluginDir.toStdString();
    QPluginLoader loader(dir.filePath(plugins.first()));
    // If the library can't be loaded, instance() is null, the cast gives null too, and
    // errorString() says why.
    auto* collection = qobject_cast<QDesignerCustomWidgetCollectionInterface*>(loader.instance());
    ASSERT_NE(collection, nullptr) << loader.errorString().toStdString();
    struct Entry {
        QString name;
        QString size;
    } expected[] = {{"Tessaro", "<width>1024</width><height>768</height>"},
                    {"Selection", "<width>509</width><height>453</height>"}};
    const QList<QDesignerCustomWidgetInterface*> widgets = collection->customWidgets();
    ASSERT_EQ(widgets.size(), 2);
    // Widgets are compared by position, so the plugin must list Tessaro before Selection. The size
    // check above keeps the index in range.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(expected[i].name.toStdString());
        EXPECT_EQ(widgets[i]->name(), expected[i].name);
        EXPECT_EQ(widgets[i]->group(), QStringLiteral("Tessaro panel"));
        EXPECT_EQ(widgets[i]->includeFile(), QStringLiteral("TessaroForms.h"));
        EXPECT_FALSE(widgets[i]->isContainer());
        EXPECT_THAT(widgets[i]->domXml().toStdString(), HasSubstr(expected[i].size.toStdString()));
        EXPECT_THAT(widgets[i]->domXml().toStdString(),
                    HasSubstr(("class=\"" + expected[i].name + "\"").toStdString()));
    }
}

TEST(DesignerPlugin, FormLoadsThroughQUiLoaderIntoWorkingControls) {
    // Declared first and therefore destroyed last: the folder still exists while the window and
    // its controls are torn down.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.filePath(QStringLiteral("installation"));
    ASSERT_TRUE(copyTree(QStringLiteral(TESSARO_SAMPLE_DIR), root));
    Recorders recorders;
    // The root, the released shared components and the seeded server must be in place before
    // loader.load() creates the controls. The seed is read from the copy, not from the built
    // sample.
    setInstallationRoot(root);
    releaseSharedComponents();
    embeddedServer().seedFromFile(root + QStringLiteral("/Parameter/Simulation.seed"));

    QUiLoader loader;
    loader.addPluginPath(kPluginDir);
    EXPECT_TRUE(loader.availableWidgets().contains(QStringLiteral("Tessaro")));
    EXPECT_TRUE(loader.availableWidgets().contains(QStringLiteral("Selection")));
    QFile form(QStringLiteral(PANEL_FORM));
    ASSERT_TRUE(form.open(QIODevice::ReadOnly));
    // Loaded without a parent, the window belongs to the caller, so the unique_ptr deletes it
    // together with the controls inside it.
    std::unique_ptr<QWidget> window(loader.load(&form));
    ASSERT_NE(window, nullptr) << loader.errorString().toStdString();

    // findChild goes by the object name given in the form. The dynamic_cast then proves that the
    // plugin made the real control class and not some other widget of that name.
    auto* page = dynamic_cast<Tessaro*>(window->findChild<QWidget*>(QStringLiteral("presets")));
    auto* list = dynamic_cast<Selection*>(window->findChild<QWidget*>(QStringLiteral("brands")));
    ASSERT_NE(page, nullptr);
    ASSERT_NE(list, nullptr);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Work queued while the window was being shown has to run before the page's contents are read.
    QCoreApplication::processEvents();

    // The page reads the machine's brand through its data link and shows it.
    EXPECT_EQ(page->size(), QSize(1024, 768));
    EXPECT_EQ(page->Sollwert(1)->Text(), QStringLiteral("Calder Gold"));

    // The brand list, started by the host, takes the operator's pick and Ok.
    TessaroControls::SelectionControl brands(list);
    ASSERT_TRUE(brands.valid());
    QStringList events;
    // The handler receives l before k, but the recorded line puts k first. The checks at the end
    // expect the picked entry's text directly after the event name. The lambdas hold events by
    // reference, so it must outlive the clicks.
    brands.onAnzeigen([&](const QString& l, const QString& k, const QString&, const QString&) {
        events << QStringLiteral("Anzeigen %1 / %2").arg(k, l);
    });
    brands.onFertig([&](const QString& l, const QString& k, const QString&, const QString&) {
        events << QStringLiteral("Fertig %1 / %2").arg(k, l);
    });
    // Start_S hands over the settings and comes before Start, which shows by its result whether
    // the list is running. Only then are there entries to read and click.
    brands.Start_S(TessaroControls::libraryName(), {}, {}, {}, {}, true);
    ASSERT_TRUE(brands.Start());
    const QString first = list->Auswahl(1)->Text();
    // An empty text would turn the later comparison into a search for the bare event name, which
    // would match any pick.
    ASSERT_FALSE(first.isEmpty());
    QTest::mouseClick(list->Auswahl(1), Qt::LeftButton);
    QTest::mouseClick(list->Ok, Qt::LeftButton);
    // One click on an entry gives one Anzeigen and Ok gives one Fertig. Asserting exactly two also
    // guards the indexing below and rules out repeated events.
    ASSERT_EQ(events.size(), 2) << events.join(u'\n').toStdString();
    EXPECT_THAT(events[0].toStdString(), HasSubstr(("Anzeigen " + first).toStdString()));
    EXPECT_THAT(events[1].toStdString(), HasSubstr(("Fertig " + first).toStdString()));
    // Failures inside the controls are logged or shown in a box rather than thrown, so both
    // recorders must be empty for the run to count as good.
    EXPECT_TRUE(recorders.log->reports.empty()) << recorders.log->procedures().join(u' ').toStdString();
    EXPECT_TRUE(recorders.boxes->isEmpty());
}

}  // namespace
