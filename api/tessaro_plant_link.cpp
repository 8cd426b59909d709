// The host's way to the plant link: the address and the installation's settings in, the link
// in the registry out. The link's own classes stay out of the public headers.
#include "api/TessaroPlantLink.h"

#include "common/plant_link_reports.h"
#include "outside/mqtt/link_settings.h"
#include "outside/mqtt/mqtt_adapters.h"
#include "outside/mqtt/mqtt_link.h"

#include <cstdio>
#include <memory>

bool tessaro::installPlantLink(const QString& address, QStringList& problems, const PlantLinkOptions& options) {
    // The address first: a bad one installs nothing, whatever the settings file says.
    plant_link::LinkSettings settings;
    QString why;
    if (!plant_link::parseLinkAddress(address, settings, why)) {
        problems << why;
        return false;
    }
    settings = plant_link::readLinkSettings(&problems);
    plant_link::parseLinkAddress(address, settings, why);

    auto reported = options.reported;
    if (!reported) reported = plantLinkReporter(QStringLiteral("plant link"));
    auto link = std::make_shared<plant_link::MqttLink>(settings, std::move(reported));
    for (auto it = options.localVariables.cbegin(); it != options.localVariables.cend(); ++it) {
        link->setLocalVariable(it.key(), it.value());
    }
    plant_link::installPlantLink(link);
    return true;
}
