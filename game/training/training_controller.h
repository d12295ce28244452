// What every training (the run, the shoot) offers the training manager: its
// id, loading its world and controls once, and being shown or hidden. The
// manager itself only asks for id, Play and Pause.
#pragma once
#include <string>

namespace game {

class ITrainingController {
public:
    virtual ~ITrainingController() = default;

    // "run" or "shoot".
    virtual const std::string& id() const = 0;
    // Loads the world and control modules and finds their elements; once.
    virtual void SetUp() = 0;
    // SetUp first while no world is loaded, then SetStatus(true).
    virtual void Play() = 0;
    // SetStatus(false).
    virtual void Pause() = 0;
    // Its camera, lights, per-frame driver and the tap area's input canvas
    // follow `show`; shown, the world's environment settings apply.
    virtual void SetStatus(bool show) = 0;
    // The world standing still behind another screen: SetUp first while no
    // world is loaded, then its camera, lights and environment, but neither
    // its per-frame driver nor its tap area (nothing moves, no tap counts).
    // Play starts it from there; Pause hides it again.
    virtual void ShowStill() = 0;

    // One training alone in a test scene.
    void StandardAlone() {
        SetUp();
        Play();
        SetStatus(true);
    }
    void SetOn() { SetStatus(true); }
    void SetOff() { SetStatus(false); }
};

}  // namespace game
