// The Designer plugin: both controls in the widget box under the panel's group at their
// design size, of the classes the widget box names; placed on a form in Designer they stay
// quiet; a form saved with them keeps them, loads through QUiLoader into working controls
// and compiles with uic.
#include "api/TessaroComponents.h"
#include "api/TessaroControls.h"
#include "widgets/kit/vws_index.h"
#include "presets/tessaro.h"
#include "selection/picture_button.h"
#include "selection/selection.h"
#include "tests/designer/sample_copy.h"
#include "tests/support/recorders.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFormBuilder>
#include <QPluginLoader>
#include <QProcess>
#include <QTemporaryDir>
#include <QUiLoader>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtTest/QTest>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <gmock/gmock.h>

#include <memory>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const QString kPluginDir = QStringLiteral(TESSARO_DESIGNER_PLUGIN_DIR);

// The plugin's widget box entries, loaded as Designer loads a plugin.
QList<QDesignerCustomWidgetInterface*> loadEntries(QString& error) {
    QDir dir(kPluginDir);
    const QStringList plugins = dir.entryList({QStringLiteral("*.so")}, QDir::Files);
    if (plugins.size() != 1) {
        error = QStringLiteral("not one plugin in ") + kPluginDir;
        return {};
    }
    QPluginLoader loader(dir.filePath(plugins.first()));
    auto* collection = qobject_cast<QDesignerCustomWidgetCollectionInterface*>(loader.instance());
    if (!collection) {
        error = loader.errorString();
        return {};
    }
    return collection->customWidgets();
}

// Designer's own check of a custom widget: the class that the factory made names the entry.
bool classMatches(const QWidget* widget, const QString& name) {
    for (const QMetaObject* mo = widget->metaObject(); mo; mo = mo->superClass())
        if (QLatin1String(mo->className()) == name) return true;
    return false;
}

// The form as Designer writes it: QFormBuilder's XML with the custom widget section that
// Designer adds from the widget box entries (class, base class, header).
QByteArray saveAsDesigner(QWidget& form, const QList<QDesignerCustomWidgetInterface*>& entries) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QFormBuilder().save(&buffer, &form);
    QByteArray xml = buffer.data();
    if (!xml.contains("<customwidgets>")) {
        QByteArray section = "<customwidgets>";
        for (const QDesignerCustomWidgetInterface* entry : entries) {
            section += "<customwidget><class>" + entry->name().toUtf8() + "</class><extends>QWidget</extends><header>" +
                       entry->includeFile().toUtf8() + "</header></customwidget>";
        }
        section += "</customwidgets>";
        xml.replace("</ui>", section + "</ui>");
    }
    return xml;
}

TEST(DesignerPlugin, WidgetBoxHasBothControlsInThePanelsGroupAtTheirDesignSize) {
    QString error;
    const QList<QDesignerCustomWidgetInterface*> widgets = loadEntries(error);
    ASSERT_EQ(widgets.size(), 2) << error.toStdString();
    struct Entry {
        QString name;
        QString size;
    } expected[] = {{"Tessaro", "<width>1024</width><height>768</height>"},
                    {"Selection", "<width>509</width><height>453</height>"}};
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

// Designer initializes the plugin with its core and creates each control on the form: the
// class it names, at the documented size, with readable texts; in the first two cycles of
// the page's timer nothing starts, opens or reports.
TEST(DesignerPlugin, ControlsPlacedInDesignerAreTheirClassesAtTheirDesignSizeAndStayQuiet) {
    QString error;
    const QList<QDesignerCustomWidgetInterface*> entries = loadEntries(error);
    ASSERT_EQ(entries.size(), 2) << error.toStdString();
    QDesignerFormEditorInterface core;
    for (QDesignerCustomWidgetInterface* entry : entries) entry->initialize(&core);
    ASSERT_TRUE(entries[0]->isInitialized());
    // What the controls would do on their own is recorded from here on.
    Recorders recorders;
    ComponentFactories& f = componentFactories();
    ASSERT_TRUE(f.designMode);
    auto links = std::make_shared<int>(0);
    f.dataLink = [links, make = f.dataLink] {
        ++*links;
        return make();
    };

    QWidget form;
    form.resize(1600, 800);
    QWidget* placed[2] = {entries[0]->createWidget(&form), entries[1]->createWidget(&form)};
    const QSize sizes[2] = {{1024, 768}, {509, 453}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(entries[i]->name().toStdString());
        ASSERT_NE(placed[i], nullptr);
        EXPECT_TRUE(classMatches(placed[i], entries[i]->name())) << placed[i]->metaObject()->className();
        EXPECT_EQ(placed[i]->size(), sizes[i]);
        EXPECT_EQ(placed[i]->sizeHint(), sizes[i]);
        EXPECT_EQ(placed[i]->minimumSizeHint(), sizes[i]);
    }
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::qWait(1100);

    auto* page = qobject_cast<Tessaro*>(placed[0]);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->TimerZyklus.Enabled());
    EXPECT_EQ(*links, 0);
    EXPECT_TRUE(recorders.log->reports.empty()) << recorders.log->procedures().join(u' ').toStdString();
    EXPECT_TRUE(recorders.boxes->isEmpty()) << recorders.boxes->join(u'\n').toStdString();
    // The heading and the row labels in the sample's first language, not their text keys.
    for (VWSIndex* label : {page->Überschrift, page->Beschriftung(1), page->Beschriftung(5)}) {
        EXPECT_FALSE(label->Text().isEmpty());
        EXPECT_FALSE(label->Text().startsWith(u'@')) << label->Text().toStdString();
    }
}

// A form with both controls as Designer saves it keeps their classes and sizes, loads
// through QUiLoader into the controls themselves, and uic makes them of those classes.
TEST(DesignerPlugin, SavedFormKeepsBothControlsThroughQUiLoaderAndUic) {
    QString error;
    const QList<QDesignerCustomWidgetInterface*> entries = loadEntries(error);
    ASSERT_EQ(entries.size(), 2) << error.toStdString();
    QDesignerFormEditorInterface core;
    for (QDesignerCustomWidgetInterface* entry : entries) entry->initialize(&core);
    Recorders recorders;

    QWidget form;
    form.setObjectName(QStringLiteral("PanelForm"));
    QWidget* page = entries[0]->createWidget(&form);
    page->setObjectName(QStringLiteral("presets"));
    QWidget* list = entries[1]->createWidget(&form);
    list->setObjectName(QStringLiteral("brands"));
    list->move(1032, 8);
    const QByteArray xml = saveAsDesigner(form, entries);
    EXPECT_THAT(xml.toStdString(), HasSubstr("<widget class=\"Tessaro\" name=\"presets\">"));
    EXPECT_THAT(xml.toStdString(), HasSubstr("<widget class=\"Selection\" name=\"brands\">"));
    EXPECT_THAT(xml.toStdString(), HasSubstr("<width>1024</width>"));
    EXPECT_THAT(xml.toStdString(), HasSubstr("<width>509</width>"));
    EXPECT_THAT(xml.toStdString(), Not(HasSubstr("<widget class=\"QWidget\" name=\"presets\"")));

    QBuffer buffer;
    buffer.setData(xml);
    QUiLoader loader;
    loader.addPluginPath(kPluginDir);
    std::unique_ptr<QWidget> loaded(loader.load(&buffer));
    ASSERT_NE(loaded, nullptr) << loader.errorString().toStdString();
    auto* loadedPage = qobject_cast<Tessaro*>(loaded->findChild<QWidget*>(QStringLiteral("presets")));
    auto* loadedList = qobject_cast<Selection*>(loaded->findChild<QWidget*>(QStringLiteral("brands")));
    ASSERT_NE(loadedPage, nullptr);
    ASSERT_NE(loadedList, nullptr);
    EXPECT_EQ(loadedList->geometry(), QRect(1032, 8, 509, 453));
    EXPECT_TRUE(TessaroControls::SelectionControl(loadedList).valid());

    // uic's code creates the classes of TessaroForms.h (ui_panel_form.h of this test shows
    // they build and work).
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("saved.ui")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(xml);
    file.close();
    QProcess uic;
    uic.start(QStringLiteral(UIC_PROGRAM), {file.fileName()});
    ASSERT_TRUE(uic.waitForFinished(30000));
    ASSERT_EQ(uic.exitCode(), 0) << uic.readAllStandardError().toStdString();
    const std::string code = uic.readAllStandardOutput().toStdString();
    EXPECT_THAT(code, HasSubstr("#include \"TessaroForms.h\""));
    EXPECT_THAT(code, HasSubstr("presets = new Tessaro(PanelForm);"));
    EXPECT_THAT(code, HasSubstr("brands = new Selection(PanelForm);"));
}

// examples/host/panel_form.ui opened and saved again keeps both controls where they were.
TEST(DesignerPlugin, ExampleFormSurvivesOpenAndSave) {
    QString error;
    const QList<QDesignerCustomWidgetInterface*> entries = loadEntries(error);
    ASSERT_EQ(entries.size(), 2) << error.toStdString();
    QDesignerFormEditorInterface core;
    for (QDesignerCustomWidgetInterface* entry : entries) entry->initialize(&core);
    Recorders recorders;

    QFile source(QStringLiteral(PANEL_FORM));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QFormBuilder builder;
    builder.addPluginPath(kPluginDir);
    std::unique_ptr<QWidget> opened(builder.load(&source));
    ASSERT_NE(opened, nullptr) << builder.errorString().toStdString();
    const QByteArray xml = saveAsDesigner(*opened, entries);
    EXPECT_THAT(xml.toStdString(), HasSubstr("<widget class=\"Tessaro\" name=\"presets\">"));
    EXPECT_THAT(xml.toStdString(), HasSubstr("<widget class=\"Selection\" name=\"brands\">"));
    EXPECT_THAT(xml.toStdString(),
                HasSubstr("<rect>\n     <x>1032</x>\n     <y>8</y>\n     <width>509</width>\n     <height>453</height>"));
    EXPECT_THAT(xml.toStdString(), HasSubstr("<header>TessaroForms.h</header>"));
}

TEST(DesignerPlugin, FormLoadsThroughQUiLoaderIntoWorkingControls) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.filePath(QStringLiteral("installation"));
    ASSERT_TRUE(copySampleTree(QStringLiteral(TESSARO_SAMPLE_DIR), root));
    Recorders recorders;
    setInstallationRoot(root);
    releaseSharedComponents();
    embeddedServer().seedFromFile(root + QStringLiteral("/Parameter/Simulation.seed"));

    QUiLoader loader;
    loader.addPluginPath(kPluginDir);
    EXPECT_TRUE(loader.availableWidgets().contains(QStringLiteral("Tessaro")));
    EXPECT_TRUE(loader.availableWidgets().contains(QStringLiteral("Selection")));
    QFile form(QStringLiteral(PANEL_FORM));
    ASSERT_TRUE(form.open(QIODevice::ReadOnly));
    std::unique_ptr<QWidget> window(loader.load(&form));
    ASSERT_NE(window, nullptr) << loader.errorString().toStdString();

    auto* page = qobject_cast<Tessaro*>(window->findChild<QWidget*>(QStringLiteral("presets")));
    auto* list = qobject_cast<Selection*>(window->findChild<QWidget*>(QStringLiteral("brands")));
    ASSERT_NE(page, nullptr);
    ASSERT_NE(list, nullptr);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QCoreApplication::processEvents();

    // The page reads the machine's brand through its data link and shows it.
    EXPECT_EQ(page->size(), QSize(1024, 768));
    EXPECT_EQ(page->Sollwert(1)->Text(), QStringLiteral("Calder Gold"));

    // The brand list, started by the host, takes the operator's pick and Ok.
    TessaroControls::SelectionControl brands(list);
    ASSERT_TRUE(brands.valid());
    QStringList events;
    brands.onAnzeigen([&](const QString& l, const QString& k, const QString&, const QString&) {
        events << QStringLiteral("Anzeigen %1 / %2").arg(k, l);
    });
    brands.onFertig([&](const QString& l, const QString& k, const QString&, const QString&) {
        events << QStringLiteral("Fertig %1 / %2").arg(k, l);
    });
    brands.Start_S(TessaroControls::libraryName(), {}, {}, {}, {}, true);
    ASSERT_TRUE(brands.Start());
    const QString first = list->Auswahl(1)->Text();
    ASSERT_FALSE(first.isEmpty());
    QTest::mouseClick(list->Auswahl(1), Qt::LeftButton);
    QTest::mouseClick(list->Ok, Qt::LeftButton);
    ASSERT_EQ(events.size(), 2) << events.join(u'\n').toStdString();
    EXPECT_THAT(events[0].toStdString(), HasSubstr(("Anzeigen " + first).toStdString()));
    EXPECT_THAT(events[1].toStdString(), HasSubstr(("Fertig " + first).toStdString()));
    EXPECT_TRUE(recorders.log->reports.empty()) << recorders.log->procedures().join(u' ').toStdString();
    EXPECT_TRUE(recorders.boxes->isEmpty());
}

}  // namespace
