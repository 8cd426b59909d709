#pragma once
// VariableAccess and the data link StaticVantic over a plant link, and their place in the
// registry of outside components. They behave as the embedded server's do (the same item
// texts, reply shapes, failures and events), with the machine on the far side of a broker:
//   - a data link's first OnNewLinkStatus and OnNewData follow Connect through the event
//     loop; later OnNewData come once per batch in which a watched cell changed, and once
//     after every reconnection; OnNewLinkStatus(0) when the link is lost, (1) when it is back;
//   - GetData answers from the cells as last reported (also while the link is down);
//   - SendData publishes one command for the whole request, cells in order.
#include "outside/mqtt/mqtt_link.h"

#include <memory>

namespace tessaro { class VariableAccess; class StaticVantic; }

namespace plant_link {

std::unique_ptr<VariableAccess> makeMqttVariableAccess(std::shared_ptr<MqttLink> link);
std::unique_ptr<StaticVantic> makeMqttDataLink(std::shared_ptr<MqttLink> link);

// Puts the link in the registry: VariableAccess and data links are created on it from now
// on (a shared VariableAccess of before is dropped), and its parties are lineParties(). The registry keeps the link alive
// until restoreDefaultComponents() or another install.
void installPlantLink(const std::shared_ptr<MqttLink>& link);

}  // namespace plant_link
