/*
 * Offers two controls to Qt Designer, each through an entry that pairs descriptive data with a
 * function creating the widget. The plugin's constructor builds the entries, and customWidgets
 * hands them out. initialize has to run before the first createWidget, since the controls read the
 * machine while they are created.
 */
#include "designer/tessaro_designer.h"

#include "api/TessaroControls.h"
#include "designer/design_mode.h"

#include <QIcon>

TessaroWidgetEntry::TessaroWidgetEntry(const QString& name, const QString& objectName, const QString& tip,
                                       QSize designSize, std::function<QWidget*(QWidget*)> create,
                                       QObject* parent)
    : QObject(parent), name_(name), objectName_(objectName), tip_(tip), designSize_(designSize),
      create_(std::move(create)) {}

QString TessaroWidgetEntry::group() const { return QStringLiteral("Tessaro panel"); }

QString TessaroWidgetEntry::includeFile() const { return QStringLiteral("TessaroForms.h"); }

QIcon TessaroWidgetEntry::icon() const { return {}; }

void TessaroWidgetEntry::initialize(QDesignerFormEditorInterface* core) {
    if (initialized_) return;
    // Set even when core is null, so a later call with a real core no longer enters design mode.
    initialized_ = true;
    // Only Designer itself passes its core; a host's QUiLoader keeps the components it set
    // and gets working controls.
    if (core) tessaro_designer::enterDesignMode();
}

QString TessaroWidgetEntry::domXml() const {
    // The two names go in through one arg call, which fills %1 and %2 in a single pass; width and
    // height then take the lowest markers left. The first entry gives class Tessaro and name
    // tessaro.
    return QStringLiteral(
               "<ui language=\"c++\"><widget class=\"%1\" name=\"%2\">"
               "<property name=\"geometry\"><rect><x>0</x><y>0</y><width>%3</width><height>%4</height></rect>"
               "</property></widget></ui>")
        .arg(name_, objectName_)
        .arg(designSize_.width())
        .arg(designSize_.height());
}

TessaroDesignerPlugin::TessaroDesignerPlugin(QObject* parent) : QObject(parent) {
    // With this as parent, QObject deletes the entries together with the plugin; entries_ holds
    // plain pointers and frees nothing.
    entries_ << new TessaroWidgetEntry(QStringLiteral("Tessaro"), QStringLiteral("tessaro"),
                                       QStringLiteral("The presets page: brand, manual downtime reasons and timer"),
                                       TessaroControls::tessaroSize(1024),
                                       [](QWidget* parent) { return TessaroControls::newTessaro(parent); }, this);
    entries_ << new TessaroWidgetEntry(QStringLiteral("Selection"), QStringLiteral("selection"),
                                       QStringLiteral("The paged brand list of the brand database"),
                                       TessaroControls::selectionSize(1024),
                                       [](QWidget* parent) { return TessaroControls::newSelection(parent); }, this);
}
