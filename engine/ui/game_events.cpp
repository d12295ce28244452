/*
 * Keeps one ordered list of listeners and hands each event to them in turn. Send logs and wraps
 * the name, then goes through Deliver, which also clears out entries whose receiver has died.
 */
#include "engine/ui/game_events.h"

#include <algorithm>

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/object.h"

namespace engine {

GameEvents& GameEvents::Current() {
    return Context::Current().Get<GameEvents>();
}

void GameEvents::Send(std::string_view name) {
    LogInfo("Game event: " + std::string(name));
    GameEvent e{std::string(name)};
    Deliver(&e);
}

void GameEvents::Deliver(const GameEvent* event) {
    // Handlers may call Listen or Unlisten, which would upset a loop over listeners_ itself.
    auto copy = listeners_;
    for (auto& l : copy) {
        // The slot and generation are asked, never the receiver pointer, which may dangle by now.
        if (l.receiver && !Object::IsAlive(l.slot, l.generation)) continue;
        if (l.handler) l.handler(event);
    }
    std::erase_if(listeners_,
                  [](const Entry& e) { return e.receiver && !Object::IsAlive(e.slot, e.generation); });
}

int GameEvents::Listen(Handler handler) {
    listeners_.push_back({nextId_, nullptr, 0, 0, std::move(handler)});
    return nextId_++;
}

void GameEvents::Listen(const Object& receiver, Handler handler) {
    Unlisten(receiver);
    listeners_.push_back({nextId_++, &receiver, receiver.slot(), receiver.generation(), std::move(handler)});
}

void GameEvents::Unlisten(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
}

void GameEvents::Unlisten(const Object& receiver) {
    std::erase_if(listeners_, [&](const Entry& e) { return e.receiver == &receiver; });
}

}  // namespace engine
