/*
 * Supplies the widget-box entries through which Qt Designer or a form loader creates the library's
 * two controls. The plugin's constructor builds one entry per control from a name, a tip, a size
 * and a creating function. An entry describes its control with that data, and calls the function
 * when a widget is requested. Initializing an entry with Designer's core also redirects the
 * library's shared error display and message box to standard error.
 */
#include "designer/tessaro_designer.h"

#include "api/TessaroComponents.h"
#include "api/TessaroControls.h"

#include <QIcon>
#include <cstdio>

namespace {

// Reports of a control inside Designer go to standard error: a modal error window or message
// box on every placed control would stand in the way of editing the form.
class LoggingErrorDisplay : public ErrorDisplay {
public:
    // ErsterAufruf is ignored, so repeated calls for one error print a line each time; the
    // arguments are left unchanged.
    void ErrMessage(double& Nummer, QString& Beschreibung, QString& Quelle, QString& Prozedur,
                    bool ErsterAufruf) override {
        std::fprintf(stderr, "Tessaro in Designer: %s: error %g: %s (%s)\n", qUtf8Printable(Prozedur), Nummer,
                     qUtf8Printable(Beschreibung), qUtf8Printable(Quelle));
    }
    void CloseMe() override {}
};

}  // namespace

TessaroWidgetEntry::TessaroWidgetEntry(const QString& name, const QString& objectName, const QString& tip,
                                       QSize designSize, std::function<QWidget*(QWidget*)> create,
                                       QObject* parent)
    : QObject(parent), name_(name), objectName_(objectName), tip_(tip), designSize_(designSize),
      create_(std::move(create)) {}

QString TessaroWidgetEntry::group() const { return QStringLiteral("Tessaro panel"); }

QString TessaroWidgetEntry::includeFile() const { return QStringLiteral("TessaroForms.h"); }

QIcon TessaroWidgetEntry::icon() const { return {}; }

void TessaroWidgetEntry::initialize(QDesignerFormEditorInterface* core) {
    // The flag is set before the core is tested, so a first call with a null core also counts and
    // later calls do nothing.
    if (initialized_) return;
    initialized_ = true;
    // Only Designer itself passes its core; a host's QUiLoader keeps the components it set.
    if (!core) return;
    // The registry is shared, so the second entry to be initialized replaces these functions with
    // equal ones.
    ComponentFactories& f = componentFactories();
    f.errorDisplay = [] { return std::make_unique<LoggingErrorDisplay>(); };
    f.messageBox = [](const QString& text) {
        std::fprintf(stderr, "Tessaro in Designer: message: %s\n", qUtf8Printable(text));
    };
}

// The two-argument arg() fills %1 and %2 in one pass; the next calls each fill the lowest marker
// left, so width must precede height.
QString TessaroWidgetEntry::domXml() const {
    return QStringLiteral(
               "<ui language=\"c++\"><widget class=\"%1\" name=\"%2\">"
               "<property name=\"geometry\"><rect><x>0</x><y>0</y><width>%3</width><height>%4</height></rect>"
               "</property></widget></ui>")
        .arg(name_, objectName_)
        .arg(designSize_.width())
        .arg(designSize_.height());
}

TessaroDesignerPlugin::TessaroDesignerPlugin(QObject* parent) : QObject(parent) {
    // Passing this as parent makes the plugin own its entries; entries_ only points to them. The
    // size is computed here, the control only when the lambda runs.
    entries_ << new TessaroWidgetEntry(QStringLiteral("Tessaro"), QStringLiteral("tessaro"),
                                       QStringLiteral("The presets page: brand, manual downtime reasons and timer"),
                                       TessaroControls::tessaroSize(1024),
                                       [](QWidget* parent) { return TessaroControls::newTessaro(parent); }, this);
    entries_ << new TessaroWidgetEntry(QStringLiteral("Selection"), QStringLiteral("selection"),
                                       QStringLiteral("The paged brand list of the brand database"),
                                       TessaroControls::selectionSize(1024),
                                       [](QWidget* parent) { return TessaroControls::newSelection(parent); }, this);
}
