// Taps: the game's only input. A mouse button or a finger going down, moving
// and coming up becomes a Tap in the 540x960 screen space (origin bottom-left,
// y up: the same space the UI lays rect transforms out in); a turn of the
// mouse wheel is a Wheel tap at the pointer, which only scrolling lists hear
// (it never presses or clicks anything). The backend
// queues taps as its events arrive, tests Inject them; every frame's input
// phase hands the queued taps, in order, to the handlers (the UI's event
// system first of all) and keeps them readable for the rest of the frame.
//
// Desktop keys arrive by name ("space", "1", "escape", "f1"), never as the
// platform's codes. A key mapped to a tap becomes a whole tap at its point,
// delivered with the frame's taps; the others go to the key handlers after
// the taps.
#pragma once
#include <functional>
#include <glm/vec2.hpp>
#include <map>
#include <string>
#include <vector>

namespace engine {

enum class TapPhase { Down, Move, Up, Wheel };

struct Tap {
    TapPhase phase = TapPhase::Down;
    glm::vec2 position{0};
    int pointer = 0;  // 0: the mouse; fingers count from 1
    float wheel = 0;  // Wheel: notches turned, positive away from the player (scrolls the view up)
};

class Input {
public:
    static Input& Current();

    // Installs its input-phase step in the current context's world.
    Input();

    void Inject(const Tap& tap) { queued_.push_back(tap); }
    // A whole tap (down and up at one place), delivered in the next frame.
    void InjectClick(glm::vec2 position);
    // A turn of the mouse wheel over `position`, delivered in the next frame.
    void InjectWheel(glm::vec2 position, float notches) { Inject({TapPhase::Wheel, position, 0, notches}); }

    // This frame's taps, in the order they happened.
    const std::vector<Tap>& taps() const { return frame_; }
    bool pointerDown() const { return down_; }
    glm::vec2 pointerPosition() const { return position_; }

    using Handler = std::function<void(const Tap&)>;
    int AddHandler(Handler handler);
    void RemoveHandler(int id);

    // A key press (no repeats), delivered in the next frame.
    void InjectKey(std::string key) { queuedKeys_.push_back(std::move(key)); }
    // Pressing `key` taps at `position` (down and up) through the tap path.
    void MapKeyToTap(std::string key, glm::vec2 position) { keyTaps_[std::move(key)] = position; }
    // This frame's key presses, mapped ones included.
    const std::vector<std::string>& keys() const { return frameKeys_; }
    using KeyHandler = std::function<void(const std::string&)>;
    int AddKeyHandler(KeyHandler handler);
    void RemoveKeyHandler(int id);

    // Filled by the backend: pulls the platform's events into the queue.
    void SetPump(std::function<void(Input&)> pump) { pump_ = std::move(pump); }

    // The input phase: pump, then deliver the queue.
    void Frame();

private:
    struct Entry {
        int id;
        Handler handler;
    };
    std::vector<Tap> queued_;
    std::vector<Tap> frame_;
    std::vector<Entry> handlers_;
    struct KeyEntry {
        int id;
        KeyHandler handler;
    };
    std::vector<std::string> queuedKeys_;
    std::vector<std::string> frameKeys_;
    std::map<std::string, glm::vec2> keyTaps_;
    std::vector<KeyEntry> keyHandlers_;
    std::function<void(Input&)> pump_;
    int nextId_ = 1;
    bool down_ = false;
    glm::vec2 position_{0};
};

}  // namespace engine
