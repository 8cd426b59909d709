// The brand rows' replies checked for the operator: when the machine leaves a brand cell
// empty, or replies with something that is not one brand, the rows stay blank as the data
// link's rule has it, and the error display says once which cell it was. The next usable
// reply of both groups ends the incident, so that a later one is reported again.
#include "presets/tessaro.h"

#include "common/error_reporting.h"
#include "widgets/kit/language_table.h"
#include "values/failure.h"

namespace {

// The first cell of each reply group: group 0 the company name, group 1 the long name.
const char* const kFirstCell[] = {"_pp!b4", "_pp!b13"};

// What is wrong with a reply that did not fill its rows; empty when it is no reply at all
// (the link failed: its own message box said so).
QString fault(const Variant& reply) {
    QString text;
    // A reply of another form (no array, one dimension, other bounds) failed the data link's
    // own test, whose message box came up: only a reply of the link's form is judged here.
    silently([&] {
        if (reply.isEmpty() || !reply.isArray() || reply.array().dimensions() != 2) return;
        const VariantArray& a = reply.array();
        const bool firstEmpty = a.at({0, 0}).isEmpty();
        if (a.ubound(1) != 0 && a.ubound(2) != 0)
            text = QStringLiteral("%1 x %2").arg(a.ubound(1) + 1).arg(a.ubound(2) + 1);
        else if (firstEmpty)
            text = QStringLiteral("empty");
        // Otherwise the reply itself is one brand: it failed because of a group before it.
    });
    return text;
}

}  // namespace

void Tessaro::noteBrandReply(int group, const Variant& reply, bool usable) {
    if (group == 0) brandFaultCell_.clear();
    if (usable) {
        // Both groups usable: the incident, if any, is over.
        if (group == 1 && brandFaultCell_.isEmpty()) brandFaultReported_ = false;
        return;
    }
    // After an unusable first group the second is always unusable: only the first is named.
    if (!brandFaultCell_.isEmpty() || group < 0 || group > 1) return;
    const QString what = fault(reply);
    if (what.isEmpty()) return;
    brandFaultCell_ = QString::fromLatin1(kFirstCell[group]);
    if (brandFaultReported_) return;
    brandFaultReported_ = true;
    const QString key = QLatin1Char('@') + OCXName + QStringLiteral(".306");
    const QString text =
        what == QStringLiteral("empty")
            ? language::textOr(key, QStringLiteral("The machine left cell %1 empty: the brand rows stay blank until it "
                                                   "reports a brand."))
                  .arg(brandFaultCell_)
            : language::textOr(QLatin1Char('@') + OCXName + QStringLiteral(".307"),
                               QStringLiteral("The machine's reply for cell %1 holds %2 values, not one brand: the "
                                              "brand rows stay blank until it reports a brand."))
                  .arg(brandFaultCell_, what);
    Procedure p{"StaticVantic_OnNewData"};
    p([&] { throw Failure(94, text, QStringLiteral("StaticVantic")); });
}
