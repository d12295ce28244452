// The timeline player: a PlayableDirector plays one Timeline (timeline.h) on
// game time, stepped once per frame in the frame's tween phase, so an
// animation track's Play is seen by the animators in the same frame.
//
// What it promises:
// - Play() evaluates the timeline at once at the current time (clip starts
//   and markers at that time included), so the first frame already shows
//   the scene's first pose; every later step covers (previous, now].
// - Each track drives the object bound to it (SetGenericBinding); framed
//   moves read the exposed references (SetReferenceValue) every step, so a
//   binding or reference changed at run time takes effect at the next step.
//   A track or reference bound to none, or to an object gone since, does
//   nothing.
// - Stop() stops where it is; SetTime() moves the play head (nothing fires
//   for the skipped part). A director that is disabled (its object hidden)
//   stops.
// - Directors step in the order they were last played: when two drive the
//   same camera, the one started later has the last word.
// - A signal listener may stop, restart or hide the director: the step that
//   delivered the signal ends there.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/signal.h"
#include "engine/timeline/timeline.h"

namespace engine {

class Animator;
class Camera;

// Implemented by components that want the signals of the timelines whose
// signal track is bound to their object.
class TimelineSignalReceiver {
public:
    virtual ~TimelineSignalReceiver() = default;
    virtual void OnTimelineSignal(const std::string& name) = 0;
};

enum class PlayState { Stopped, Playing };

class PlayableDirector : public Component {
public:
    PlayableDirector();
    ~PlayableDirector() override;

    // Forgets the bindings of the previous timeline.
    void SetTimeline(std::shared_ptr<const Timeline> timeline);
    const Timeline* timeline() const { return timeline_.get(); }
    bool unscaledTime = false;  // false: game time

    // Why `object` cannot drive a track of that kind ("" when it can): an
    // animation track takes an animator, a camera track a camera, an audio
    // track an audio source, the others any scene object or component.
    static std::string BindingFits(TrackKind kind, const Object* object);
    // False (with a warning) for a track the timeline does not have, or an
    // object that does not fit it (the track is then bound to none).
    bool SetGenericBinding(std::string_view track, Object* object);
    Object* GetGenericBinding(std::string_view track) const;
    // False (with a warning) for a name the timeline does not expose.
    bool SetReferenceValue(std::string_view name, Object* object);
    Object* GetReferenceValue(std::string_view name) const;

    void Play();
    void Stop();
    void SetTime(double seconds);
    // Writes the moves and activations for the current time; fires nothing.
    void Evaluate();

    double time() const { return time_; }
    double duration() const { return timeline_ ? timeline_->duration : 0; }
    // Seconds advanced since the last Play, loops and the held end included.
    double elapsed() const { return elapsed_; }
    PlayState state() const { return playing_ ? PlayState::Playing : PlayState::Stopped; }
    bool playing() const { return playing_; }

    // Every marker fired, with its name and its track's name.
    Signal<const std::string&, const std::string&> onSignal;
    // The director stopped: Stop(), hidden, or the end of a "none" timeline.
    Signal<> stopped;

    // One step; the timeline system calls it every frame.
    void Step(float dt);
    long playOrder() const { return playOrder_; }

    void OnDisable() override;

private:
    // Fires what lies in [from, to] (from excluded unless `inclusive`) and
    // evaluates the moves at `to`. False when a listener changed the run.
    bool Advance(double from, double to, bool inclusive);
    bool Fire(const TimelineTrack& track, Object* bound, double from, double to, bool inclusive);
    void Move(const TimelineTrack& track, Object* bound, double t);
    void Activate(const TimelineTrack& track, Object* bound, double t);
    glm::vec3 FramePoint(const TimelineTrack& track, float along, const glm::vec3& offset,
                         const glm::vec3& span, bool& ok) const;

    std::shared_ptr<const Timeline> timeline_;
    std::vector<WeakRef<Object>> bindings_;  // by track index
    std::map<std::string, WeakRef<Object>, std::less<>> references_;
    double time_ = 0;
    double elapsed_ = 0;
    bool playing_ = false;
    long playOrder_ = 0;
    unsigned run_ = 0;  // changes whenever the run is restarted, stopped or moved
};

}  // namespace engine
