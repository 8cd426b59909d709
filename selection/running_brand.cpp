/*
 * Decides whether deleting or overwriting a list entry may go on, and asks the operator only if
 * the entry equals the start brand. The cases that need no question return true first; the list's
 * state is only read.
 */
#include "selection/running_brand.h"

#include "common/error_reporting.h"
#include "outside/host/message_box.h"
#include "selection/library_text.h"
#include "selection/selection.h"

namespace {

// Text numbers of the library's own keys ("@Tessaro.201").
constexpr int kDeleteQuestion = 201;
constexpr int kOverwriteQuestion = 202;
constexpr int kYes = 203;
constexpr int kNo = 204;

bool isEmpty(const BrandRecord& b) {
    return b.NameKurz.isEmpty() && b.NameLang.isEmpty() && b.FirmenName.isEmpty() && b.Code.isEmpty();
}

}  // namespace

bool runningBrandEditConfirmed(const Selection& list, int16_t position, bool overwrite) {
    const SelectionState& s = list.state();
    // The range check must come before Liste(position) is read.
    if (!s.Bearbeiten || position < 1 || position > s.Anzahl) return true;
    // An empty start brand names no running brand; without this test it would match an empty entry
    // and raise the question.
    const BrandRecord& brand = s.Liste(position);
    // The same comparison as the preselection: all four fields, exactly.
    if (isEmpty(s.StartWerte) || !(brand == s.StartWerte)) return true;
    if (overwrite && s.NeuerSatz == brand) return true;
    const QString question =
        overwrite ? libraryText(kOverwriteQuestion, QStringLiteral("'%1' is the brand that the machine is running. "
                                                            "Overwrite it with '%2'?"))
                        .arg(brand.NameKurz, s.NeuerSatz.NameKurz)
                  : libraryText(kDeleteQuestion, QStringLiteral("'%1' is the brand that the machine is running. "
                                                         "Delete it from the list?"))
                        .arg(brand.NameKurz);
    // No is the starting value, so a box that fails before it gives an answer leaves the edit
    // refused.
    bool yes = false;
    silently([&] { yes = MsgBoxYesNo(question, libraryText(kYes, QStringLiteral("Yes")), libraryText(kNo, QStringLiteral("No"))); });
    return yes;
}
