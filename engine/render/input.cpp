/*
 * Collects taps and key presses in queues and hands them out once per frame, taps first and
 * unmapped keys last. What a handler injects during delivery lands in the emptied queue and waits
 * for the next frame.
 */
#include "engine/render/input.h"

#include <algorithm>

#include "engine/core/context.h"
#include "engine/core/world.h"

namespace engine {

Input& Input::Current() {
    return Context::Current().Get<Input>();
}

Input::Input() {
    // The world dies before the context's slots, so the step never outlives this object.
    Context::Current().world().AddSystem(Phase::Input, [this] { Frame(); });
}

void Input::InjectClick(glm::vec2 position) {
    Inject({TapPhase::Down, position});
    Inject({TapPhase::Up, position});
}

int Input::AddHandler(Handler handler) {
    handlers_.push_back({nextId_, std::move(handler)});
    return nextId_++;
}

void Input::RemoveHandler(int id) {
    std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
}

int Input::AddKeyHandler(KeyHandler handler) {
    keyHandlers_.push_back({nextId_, std::move(handler)});
    return nextId_++;
}

void Input::RemoveKeyHandler(int id) {
    std::erase_if(keyHandlers_, [id](const KeyEntry& e) { return e.id == id; });
}

void Input::Frame() {
    if (pump_) pump_(*this);
    // Keys are taken before the taps are, because a mapped key queues a click that has to be in
    // queued_ when that is moved out below.
    frameKeys_ = std::move(queuedKeys_);
    queuedKeys_.clear();
    for (const std::string& key : frameKeys_)
        if (auto it = keyTaps_.find(key); it != keyTaps_.end()) InjectClick(it->second);
    frame_ = std::move(queued_);
    queued_.clear();
    for (const Tap& tap : frame_) {
        if (tap.phase != TapPhase::Wheel) position_ = tap.position;
        if (tap.phase == TapPhase::Down) down_ = true;
        if (tap.phase == TapPhase::Up) down_ = false;
        // Since the loop runs on a copy, a handler removed during this tap still hears it, and an
        // added one starts with the next.
        auto handlers = handlers_;  // a handler may add or remove handlers
        for (auto& e : handlers) e.handler(tap);
    }
    for (const std::string& key : frameKeys_) {
        if (keyTaps_.count(key)) continue;
        auto handlers = keyHandlers_;
        for (auto& e : handlers) e.handler(key);
    }
}

}  // namespace engine
