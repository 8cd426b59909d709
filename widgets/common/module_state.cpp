#include "widgets/common/module_state.h"

#include "common/error_reporting.h"
#include "widgets/common/scaling.h"
#include "outside/components.h"
#include "outside/errordisplay/error_display.h"
#include "widgets/host/picture_loader.h"

void resetCommonState() {
    ErrorReportingState& errors = errorReportingState();
    errors.FehlerAnzeige.reset();
    errors.FehlerZaehler = 0;
    resetLayoutValues();
    releaseSharedComponents();
    // A new start also decodes its pictures afresh (a test may lay out another tree).
    clearPictureCache();
}
