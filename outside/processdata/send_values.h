#pragma once
// The values of a SendData request, checked the same way by every data link: an array (one
// dimension, or rows x 1) of single values, one per cell that the items name. Anything else
// is refused with badValues before a cell is written.
#include "values/variant.h"

#include <QString>
#include <cstddef>
#include <vector>

// The values in cell order; raises badValues saying what does not fit.
const std::vector<Variant>& checkedSendValues(const QString& items, const Variant& values, std::size_t cellCount);
