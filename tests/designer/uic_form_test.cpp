// The example form compiled by uic into this test, as a host compiles its forms: only the
// installed headers' names (TessaroForms.h), none of the library's own classes.
#include "tests/designer/sample_copy.h"
#include "tests/support/recorders.h"
#include "ui_panel_form.h"

#include <TessaroComponents.h>
#include <TessaroForms.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(DesignerPlugin, ExampleFormBuiltByUicHoldsWorkingControls) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.filePath(QStringLiteral("installation"));
    ASSERT_TRUE(copySampleTree(QStringLiteral(TESSARO_SAMPLE_DIR), root));
    Recorders recorders;
    setInstallationRoot(root);
    releaseSharedComponents();
    embeddedServer().seedFromFile(root + QStringLiteral("/Parameter/Simulation.seed"));

    QWidget window;
    Ui::PanelForm ui;
    ui.setupUi(&window);
    EXPECT_STREQ(ui.presets->control()->metaObject()->className(), "Tessaro");
    EXPECT_STREQ(ui.brands->control()->metaObject()->className(), "Selection");
    EXPECT_EQ(ui.presets->size(), QSize(1024, 768));
    EXPECT_EQ(ui.brands->size(), QSize(509, 453));
    EXPECT_EQ(ui.brands->sizeHint(), QSize(509, 453));
    TessaroControls::SelectionControl brands(ui.brands);
    ASSERT_TRUE(brands.valid());
    brands.Start_S(TessaroControls::libraryName(), {}, {}, {}, {}, true);
    EXPECT_TRUE(brands.Start());
    EXPECT_TRUE(recorders.log->reports.empty()) << recorders.log->procedures().join(u' ').toStdString();
}

}  // namespace
