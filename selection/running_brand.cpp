#include "selection/running_brand.h"

#include "common/error_reporting.h"
#include "outside/host/message_box.h"
#include "outside/kit/vws_lang_select.h"
#include "selection/selection.h"
#include "values/library_name.h"

namespace {

// Text numbers of the library's own keys ("@Tessaro.201").
constexpr int kDeleteQuestion = 201;
constexpr int kOverwriteQuestion = 202;
constexpr int kYes = 203;
constexpr int kNo = 204;

// The text of one of the library's own keys, or the English text where the panel's table has none.
QString text(int number, const QString& english) {
    const QString key = QStringLiteral("@%1.%2").arg(libraryBaseName()).arg(number);
    const QString found = VWSLangSelect().GetText(key);
    return found.isEmpty() || found == key ? english : found;
}

bool isEmpty(const BrandRecord& b) {
    return b.NameKurz.isEmpty() && b.NameLang.isEmpty() && b.FirmenName.isEmpty() && b.Code.isEmpty();
}

}  // namespace

bool runningBrandEditConfirmed(const Selection& list, int16_t position, bool overwrite) {
    const SelectionState& s = list.state();
    if (!s.Bearbeiten || position < 1 || position > s.Anzahl) return true;
    const BrandRecord& brand = s.Liste(position);
    // The same comparison as the preselection: all four fields, exactly.
    if (isEmpty(s.StartWerte) || !(brand == s.StartWerte)) return true;
    if (overwrite && s.NeuerSatz == brand) return true;
    const QString question =
        overwrite ? text(kOverwriteQuestion, QStringLiteral("'%1' is the brand that the machine is running. "
                                                            "Overwrite it with '%2'?"))
                        .arg(brand.NameKurz, s.NeuerSatz.NameKurz)
                  : text(kDeleteQuestion, QStringLiteral("'%1' is the brand that the machine is running. "
                                                         "Delete it from the list?"))
                        .arg(brand.NameKurz);
    bool yes = false;
    silently([&] { yes = MsgBoxYesNo(question, text(kYes, QStringLiteral("Yes")), text(kNo, QStringLiteral("No"))); });
    return yes;
}
