// VariableAccess on the embedded server: single process variables by name.
#include "outside/processdata/server_state.h"
#include "outside/processdata/variable_access.h"

namespace {

class EmbeddedVariableAccess final : public VariableAccess {
public:
    explicit EmbeddedVariableAccess(EmbeddedServer& server) : server_(server), state_(server.state()) {}

    void WriteVariable(const QString& name, Variant& value) override {
        state_.requireAvailable();
        if (!state_.failWrite.isEmpty() && state_.failWrite.contains(name))
            throw serverFailure(ServerError::writeFailed,
                                QStringLiteral("Variable '%1' cannot be written").arg(name));
        // Writing defines the variable: the embedded server stands in for whatever the plant
        // defines, and keeps what the library publishes (its name, the timers).
        state_.variables[name] = value;
        if (server_.variableWritten) server_.variableWritten(name, value);
    }

    Variant ReadVariable(const QString& name) override {
        state_.requireAvailable();
        if (!state_.failRead.isEmpty() && state_.failRead.contains(name))
            throw serverFailure(ServerError::readFailed,
                                QStringLiteral("Variable '%1' cannot be read").arg(name));
        const auto found = state_.variables.constFind(name);
        if (found == state_.variables.cend())
            throw serverFailure(ServerError::unknownVariable,
                                QStringLiteral("Variable '%1' is not defined").arg(name));
        return *found;
    }

private:
    EmbeddedServer& server_;
    EmbeddedServer::State& state_;
};

}  // namespace

std::unique_ptr<VariableAccess> tessaro::makeEmbeddedVariableAccess() {
    EmbeddedServer& server = embeddedServer();
    server.state().requireAvailable();
    return std::make_unique<EmbeddedVariableAccess>(server);
}
