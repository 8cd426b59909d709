/*
 * Checks the values of a write request against the cells it names, first the shape, then the
 * count, then each value, and throws at the first misfit.
 */
#include "outside/processdata/send_values.h"

#include "outside/processdata/server_failure.h"

// The result is a reference, not a copy, so use it only while values is alive and unchanged.
const std::vector<Variant>& checkedSendValues(const QString& items, const Variant& values,
                                             std::size_t cellCount) {
    if (!values.isArray())
        throw serverFailure(ServerError::badValues,
                            QStringLiteral("The values for '%1' must be an array; a %2 was sent")
                                .arg(items, values.typeName()));
    const VariantArray& a = values.array();
    // Equal bounds mean one column, whatever number it starts at; the dimension test comes first
    // so that a list is not asked for a second bound.
    const bool oneColumn = a.dimensions() == 2 && a.ubound(2) == a.lbound(2);
    if (a.dimensions() != 1 && !oneColumn)
        throw serverFailure(ServerError::badValues,
                            QStringLiteral("The values for '%1' must be a list; an array of %2 dimensions was sent")
                                .arg(items)
                                .arg(a.dimensions()));
    // "_pp!b13-b15,b1" names 3 + 1 = 4 cells and so needs four values.
    if (a.count() != cellCount)
        throw serverFailure(ServerError::badValues,
                            QStringLiteral("'%1' names %2 cells, but %3 values were sent")
                                .arg(items)
                                .arg(cellCount)
                                .arg(a.count()));
    for (const Variant& v : a.items()) {
        if (v.isArray())
            throw serverFailure(ServerError::badValues,
                                QStringLiteral("The values for '%1' hold an array; a cell holds one value").arg(items));
    }
    return a.items();
}
