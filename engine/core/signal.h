// Signals: the one way the engine and the game tell several listeners that
// something happened (a click, a view's moment, a switcher's change of state;
// event assets keep their own identity rules on the same list and watch).
// - A listener bound to a receiver (an engine::Object) replaces that
//   receiver's earlier listener, and is never called once the receiver is
//   destroyed: it is skipped, then dropped.
// - A listener without a receiver stays until its Connection is
//   disconnected; a ScopedConnection held by the listener's owner does that
//   when the owner goes. A connection may outlive its signal.
// - Invoking walks the list as it stood when the call began: a listener added
//   or removed meanwhile takes part from the next call. Whether a receiver
//   lives and a connection holds is asked at each listener's turn, so one
//   that goes during a call is not called later in it.
// Main thread only.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/object.h"

namespace engine {

// Whether an object still lives, told by one read of its generation cell.
// One made from no object watches nothing and always reads alive.
class ReceiverWatch {
public:
    ReceiverWatch() = default;
    explicit ReceiverWatch(const Object* receiver) {
        if (receiver) {
            cell_ = Object::GenerationCell(receiver->slot());
            generation_ = receiver->generation();
        }
    }
    bool alive() const { return *cell_ == generation_; }

private:
    static constexpr uint32_t kUnwatched = 0;
    const uint32_t* cell_ = &kUnwatched;
    uint32_t generation_ = 0;
};

// A list shared with the walks in progress: each walk keeps the list it
// started with, and an edit meanwhile copies the list first, so walking
// allocates nothing.
template <class T>
class SharedList {
    struct Block {
        int users = 1;
        std::vector<T> items;
    };

public:
    SharedList() = default;
    SharedList(const SharedList&) = delete;
    SharedList& operator=(const SharedList&) = delete;
    ~SharedList() { Release(block_); }

    class Walk {
    public:
        explicit Walk(Block* block) : block_(block) {
            if (block_) ++block_->users;
        }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;
        ~Walk() { Release(block_); }
        const T* begin() const { return block_ ? block_->items.data() : nullptr; }
        const T* end() const { return block_ ? block_->items.data() + block_->items.size() : nullptr; }

    private:
        Block* block_;
    };

    // The items as they are now, held as they are for as long as the walk lives.
    Walk walk() const { return Walk(block_); }
    const std::vector<T>& items() const {
        static const std::vector<T> none;
        return block_ ? block_->items : none;
    }
    bool empty() const { return !block_ || block_->items.empty(); }
    // The items to change; copied first when a walk holds them.
    std::vector<T>& Edit() {
        if (!block_) {
            block_ = new Block;
        } else if (block_->users > 1) {
            Block* copy = new Block{1, block_->items};
            Release(block_);
            block_ = copy;
        }
        return block_->items;
    }

private:
    static void Release(Block* block) {
        if (block && --block->users == 0) delete block;
    }
    Block* block_ = nullptr;
};

// A handle to one listener of a signal.
class Connection {
public:
    Connection() = default;
    // Removes the listener; nothing when it, or its signal, is already gone.
    void Disconnect() {
        if (auto on = on_.lock()) *on = false;
    }
    bool connected() const {
        auto on = on_.lock();
        return on && *on;
    }

private:
    template <class...>
    friend class Signal;
    explicit Connection(std::weak_ptr<bool> on) : on_(std::move(on)) {}
    std::weak_ptr<bool> on_;
};

// Disconnects its listener when it goes: a member of the listener's owner.
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(Connection connection) : connection_(std::move(connection)) {}
    ScopedConnection(ScopedConnection&& other) noexcept : connection_(std::exchange(other.connection_, {})) {}
    ScopedConnection& operator=(ScopedConnection&& other) noexcept {
        if (this != &other) {
            connection_.Disconnect();
            connection_ = std::exchange(other.connection_, {});
        }
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ~ScopedConnection() { connection_.Disconnect(); }

    void Disconnect() { connection_.Disconnect(); }
    bool connected() const { return connection_.connected(); }

private:
    Connection connection_;
};

template <class... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;

    Connection AddListener(const Object* receiver, Handler handler) {
        auto& list = list_.Edit();
        std::erase_if(
            list, [receiver](const Entry& e) { return !e.live() || (receiver && e.receiver == receiver); });
        // Shared, so a walk and the list call the same callable (a stateful
        // lambda keeps its state from call to call).
        auto slot = std::make_shared<Slot>(Slot{true, std::move(handler)});
        Connection connection(std::shared_ptr<bool>(slot, &slot->on));
        list.push_back({receiver, ReceiverWatch(receiver), std::move(slot)});
        return connection;
    }
    Connection AddListener(Handler handler) { return AddListener(nullptr, std::move(handler)); }
    // Every listener of `receiver`; nothing for none.
    void RemoveListener(const Object* receiver) {
        if (!receiver || list_.empty()) return;
        std::erase_if(list_.Edit(), [receiver](const Entry& e) { return e.receiver == receiver; });
    }
    void RemoveAllListeners() {
        if (!list_.empty()) list_.Edit().clear();
    }
    // The listeners a call would reach now.
    int listenerCount() const {
        int n = 0;
        for (const Entry& e : list_.items()) n += e.live();
        return n;
    }

    void Invoke(Args... args) {
        Each([&](const Handler& h) { h(args...); });
    }

protected:
    // Calls `call` with every live listener's handler, in the order added.
    template <class F>
    void Each(F&& call) {
        bool stale = false;
        {
            auto walk = list_.walk();
            for (const Entry& e : walk) {
                if (!e.live())
                    stale = true;
                else if (e.slot->handler)
                    call(e.slot->handler);
            }
        }
        if (stale) std::erase_if(list_.Edit(), [](const Entry& e) { return !e.live(); });
    }

private:
    struct Slot {
        bool on;
        Handler handler;
    };
    struct Entry {
        const Object* receiver;
        ReceiverWatch watch;
        std::shared_ptr<Slot> slot;
        bool live() const { return watch.alive() && slot->on; }
    };
    SharedList<Entry> list_;
};

}  // namespace engine
