// Game events: named moments ("GE_Mainbase", "GE_Search", ...) sent by
// string and heard by every listener, the navigation graph among them. One
// hub per Context: GameEvents::Current(). Every event sent is logged as an
// information line "Game event: NAME". Delivery walks a copy of the listener
// list taken when it starts (a listener removed or added meanwhile is still,
// or not yet, called), skips listeners whose receiver object is gone, and reaches
// listeners in the order they were added. A listener added for a receiver
// replaces that receiver's earlier one.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;

struct GameEvent {
    std::string name;
};

class GameEvents {
public:
    static GameEvents& Current();

    // The event may be absent; handlers check.
    using Handler = std::function<void(const GameEvent*)>;

    void Send(std::string_view name);
    // Hands `event` (possibly none) to every listener, without logging.
    void Deliver(const GameEvent* event);

    int Listen(Handler handler);
    void Listen(const Object& receiver, Handler handler);
    void Unlisten(int id);
    void Unlisten(const Object& receiver);
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

private:
    struct Entry {
        int id;
        const Object* receiver;
        uint32_t slot, generation;
        Handler handler;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

}  // namespace engine
