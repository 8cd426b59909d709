#pragma once
// A child widget of the page that is created when it is first used, not with the page: the
// page's overlays (keyboard, input line, input mask, INI input) are hidden on the first
// frame, and building them with the page delays that frame.
//
// It reads like the plain pointer it replaces: `->`, and the conversion to the pointer,
// create the widget on their first call through the owner's creating function, which makes
// it a child of the owner (Qt's parent chain owns it). `existing()` gives the widget only
// when it was created already, for the page's own checks (an input widget never created is
// not open), so that asking does not build it.
template <class Widget, class Owner>
class OnFirstUse {
public:
    using Create = Widget* (Owner::*)();
    OnFirstUse(Owner* owner, Create create) : owner_(owner), create_(create) {}
    OnFirstUse(const OnFirstUse&) = delete;
    OnFirstUse& operator=(const OnFirstUse&) = delete;
    OnFirstUse(OnFirstUse&&) = delete;
    OnFirstUse& operator=(OnFirstUse&&) = delete;
    ~OnFirstUse() = default;

    // The widget, created now if it was not yet. Creating does not change what the page
    // shows, hence const.
    Widget* get() const {
        if (widget_ == nullptr) widget_ = (owner_->*create_)();
        return widget_;
    }
    Widget* operator->() const { return get(); }
    // NOLINTNEXTLINE(google-explicit-constructor,hicpp-explicit-conversions): reads as the pointer
    operator Widget*() const { return get(); }

    // The widget if it was created, else null.
    Widget* existing() const { return widget_; }

private:
    Owner* owner_;
    Create create_;
    mutable Widget* widget_ = nullptr;
};
