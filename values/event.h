#pragma once
// An event of one of our controls: the one handler that the container connects, as an
// automation event has one container. Raising an event without a handler does nothing.
#include <functional>
#include <utility>

namespace tessaro {

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    void connect(Handler handler) { handler_ = std::move(handler); }
    void disconnect() { handler_ = nullptr; }
    bool connected() const { return static_cast<bool>(handler_); }

    template <typename... Actual>
    void operator()(Actual&&... args) const {
        if (handler_) handler_(std::forward<Actual>(args)...);
    }

private:
    Handler handler_;
};

}  // namespace tessaro
