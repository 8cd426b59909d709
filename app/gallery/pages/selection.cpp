// The brand list on the sample installation's 25 brands: the choose layout on its first page
// and with a chosen brand, the edit layout with a chosen brand, and the end of the list with
// its last brand picked. Each control scales itself for the sheet's panel width when it is
// created, as it does on the panel.
#include "app/gallery/gallery.h"
#include "widgets/common/scaling.h"
#include "outside/components.h"
#include "outside/processdata/embedded_server.h"
#include "outside/processdata/variable_names.h"
#include "selection/selection.h"

namespace {

// A brand of the sample table, in the order of the control's arguments.
struct Start {
    const char* lang;
    const char* kurz;
    const char* firma;
    const char* code;
};
constexpr Start kNone{"", "", "", ""};
constexpr Start kGranit{"Granit Strong Filter", "Granit", "Lindqvist", "300303"};

}  // namespace

GALLERY_PAGE(selection, "Selection (brand list)") {
    embeddedServer().setVariable(ProcessVariable::aufloesung(), Variant(static_cast<int16_t>(sheet.panelWidth())));
    embeddedServer().setVariable(ProcessVariable::arabisch(), Variant(false));
    releaseSharedComponents();

    const auto place = [&](const char* caption) {
        auto* s = new Selection;
        const float f = layoutValues().FaktorX;
        sheet.place(QString::fromUtf8(caption), s, f * 9540, f * 8490, gallery::Scale::None);
        sheet.note([s, caption] {
            return QStringLiteral("%1: %2 x %3 pixels").arg(QString::fromUtf8(caption)).arg(s->width()).arg(s->height());
        });
        return s;
    };
    const auto start = [](Selection* s, bool edit, const Start& b) {
        const QString lang = QString::fromUtf8(b.lang), kurz = QString::fromUtf8(b.kurz);
        if (edit) {
            s->Start_E(QStringLiteral("Tessaro"), lang, kurz, QString::fromUtf8(b.firma), QString::fromUtf8(b.code), true);
        } else {
            s->Start_S(QString(), lang, kurz, QString::fromUtf8(b.firma), QString::fromUtf8(b.code), true);
        }
    };

    sheet.newRow(QStringLiteral("Choose mode (Start_S)"));
    start(place("first page, nothing chosen"), false, kNone);
    start(place("start brand Granit: first row, chosen"), false, kGranit);

    sheet.newRow(QStringLiteral("Edit mode (Start_E)"));
    start(place("start brand Granit chosen"), true, kGranit);
    auto* end = place("end of the list, last brand picked");
    start(end, true, kNone);
    for (int i = 0; i < 15; ++i) end->Up_Click();
    end->Auswahl_Click(10);
}
