// Event assets: named signals that any number of listeners hear.
//
// A listener is a receiver plus a handler; two listeners are the same when
// both are, so a handler is removed with a freshly made listener for the same
// receiver and handler. Members are bound as
//     evt->AddListener<&MoneyView::OnMoneyChanged>(this);
// and lambdas under an explicit key:
//     evt->AddListener(this, "refresh", [this] { Refresh(); });
// A receiver that is an engine::Object is held weakly: once it is destroyed
// its listeners are skipped, never called. The list and the receiver watch
// are the engine's signal pieces (engine/core/signal.h); identity by receiver
// and handler, and the once-list, are the event asset's own.
//
// Trigger calls the listeners as they stood when it began (changes made by a
// listener take part from the next trigger), then drops the listeners added
// with `once`. A listener's exception ends the trigger and reaches the caller;
// VUtils::SafeTrigger is the guarded form that logs it as a warning.
#pragma once
#include <array>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/signal.h"

namespace varasset {

class Listener {
public:
    // A member handler of `receiver`, fixed when the code is built so a
    // trigger makes one call straight into it:
    //     Listener::Of<&MoneyView::OnMoneyChanged>(this)
    template <auto Handler, class R>
    static Listener Of(R* receiver) {
        using C = MemberClass<decltype(Handler)>;
        static_assert(std::derived_from<R, C>, "the handler must be a member of the receiver");
        Listener l;
        l.receiver_ = receiver;
        l.type_ = &typeid(C);
        constexpr auto handler = Handler;
        static_assert(sizeof(handler) <= sizeof(l.member_));
        std::memcpy(l.member_.data(), &handler, sizeof(handler));
        l.invoke_ = [](const Listener& self) {
            (static_cast<C*>(static_cast<R*>(const_cast<void*>(self.receiver_)))->*Handler)();
        };
        l.Watch(receiver);
        return l;
    }

    // Any callable, told apart from the receiver's other handlers by `key`.
    // The receiver may be none (a free listener identified by its key alone).
    template <class R, class F>
    requires std::invocable<F&> Listener(R* receiver, std::string key, F&& fn)
        : receiver_(receiver),
          keyed_(std::make_shared<const Keyed>(
              Keyed{std::move(key), std::function<void()>(std::forward<F>(fn))})) {
        invoke_ = [](const Listener& l) { l.keyed_->fn(); };
        Watch(receiver);
    }
    template <class F>
    requires std::invocable<F&> Listener(std::string key, F&& fn)
        : Listener(static_cast<void*>(nullptr), std::move(key), std::forward<F>(fn)) {}

    bool operator==(const Listener& other) const;

    // False once a watched receiver has been destroyed.
    bool Alive() const { return watch_.alive(); }
    // Calls the handler unless the receiver is gone.
    void operator()() const {
        if (Alive()) invoke_(*this);
    }
    const void* receiver() const { return receiver_; }

private:
    Listener() = default;

    template <class M>
    struct MemberOf;
    template <class C>
    struct MemberOf<void (C::*)()> {
        using type = C;
    };
    template <class M>
    using MemberClass = typename MemberOf<M>::type;

    template <class R>
    void Watch(R* receiver) {
        if constexpr (std::derived_from<R, engine::Object>) watch_ = engine::ReceiverWatch(receiver);
    }

    const void* receiver_ = nullptr;
    void (*invoke_)(const Listener&) = nullptr;
    // Identity of a member handler: its bytes and its class.
    std::array<unsigned char, 16> member_{};
    const std::type_info* type_ = nullptr;
    // Identity of a keyed callable, and the callable (shared between copies).
    struct Keyed {
        std::string key;
        std::function<void()> fn;
    };
    std::shared_ptr<const Keyed> keyed_;
    // The receiver when it is an engine object; else nothing to watch.
    engine::ReceiverWatch watch_;
};

class VEvent : public engine::Object {
public:
    VEvent() = default;
    explicit VEvent(std::string name) : engine::Object(std::move(name)) {}

    // Moves the listener to the end of the order (it is never registered
    // twice); with `once` it is also put on the once-list.
    void AddListener(const Listener& listener, bool once = false);
    template <auto Handler, class R>
    void AddListener(R* receiver, bool once = false) {
        AddListener(Listener::Of<Handler>(receiver), once);
    }
    template <class R, class F>
    requires std::invocable<F&>
    void AddListener(R* receiver, std::string key, F&& fn, bool once = false) {
        AddListener(Listener(receiver, std::move(key), std::forward<F>(fn)), once);
    }

    // Removes every registration of the same receiver and handler; the
    // once-list is left as it is.
    void RemoveListener(const Listener& listener);
    template <auto Handler, class R>
    void RemoveListener(R* receiver) {
        RemoveListener(Listener::Of<Handler>(receiver));
    }
    template <class R>
    void RemoveListener(R* receiver, std::string key) {
        RemoveListener(Listener(receiver, std::move(key), [] {}));
    }

    // Inline: a trigger is on every announced change.
    void Trigger() {
        for (const Listener& l : evt_.walk()) l();
        if (!listRemove_.empty()) DropOnceListeners();
    }

    // The listeners in calling order, and the once-list.
    const std::vector<Listener>& listeners() const { return evt_.items(); }
    const std::vector<Listener>& onceList() const { return listRemove_; }

private:
    void DropOnceListeners();

    // Shared with the triggers in progress: each keeps the list it started
    // with, and an edit meanwhile copies the list first.
    engine::SharedList<Listener> evt_;
    std::vector<Listener> listRemove_;
};

namespace VUtils {
// Triggers `evt` (nothing for none); a listener's exception is logged as the
// warning "Exception: " + its text and ends that trigger, the caller goes on.
void SafeTrigger(VEvent* evt);
}  // namespace VUtils

}  // namespace varasset
