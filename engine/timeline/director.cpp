/*
 * Plays a timeline on the objects bound to its tracks. Directors register with one system per
 * context, which steps the playing ones in the order they were started. A step moves the play
 * head, then Advance walks the tracks: activation, transform and camera tracks are sampled at the
 * new time, while signal, animation and audio tracks fire whatever starts in the stretch just
 * crossed. Listeners may stop, seek or restart the director midway, so those calls change run_,
 * and a pass that sees a new value gives up. bindings_ runs parallel to the timeline's tracks.
 */
#include "engine/timeline/director.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"

namespace engine {
namespace {

// Float frame steps add up to a hair either side of an exact time; a marker
// or clip start reached to within this counts as reached on that frame.
constexpr double kSlack = 1e-5;

// Every director of the context, stepped in the tween phase in play order.
class TimelineSystem {
public:
    TimelineSystem() {
        Context::Current().world().AddSystem(Phase::Tweens, [this] { Step(); });
    }
    void Add(PlayableDirector* d) { directors_.emplace_back(d); }
    // Only empties the slot; the next Step erases it.
    void Remove(PlayableDirector* d) {
        for (auto& w : directors_)
            if (w.get() == d) w = nullptr;
    }
    long NextOrder() { return ++order_; }
    void Step() {
        // Empty slots go first, since the loop below dereferences each reference unchecked.
        std::erase_if(directors_, [](const WeakRef<PlayableDirector>& w) { return !w; });
        running_.clear();
        for (auto& w : directors_)
            if (w->playing() && w->isActiveAndEnabled()) running_.push_back(w);
        // directors_ is in order of creation, so the play order has to be sorted in.
        std::stable_sort(running_.begin(), running_.end(),
                         [](const auto& a, const auto& b) { return a->playOrder() < b->playOrder(); });
        const Time& time = Context::Current().time();
        // Listeners of an earlier director may destroy or disable a later one, so each is checked
        // again just before its turn. Looping over running_ leaves directors_ free to grow
        // meanwhile.
        for (auto& w : running_)
            if (PlayableDirector* d = w.get(); d && d->isActiveAndEnabled())
                d->Step(d->unscaledTime ? time.unscaledDeltaTime : time.deltaTime);
    }

private:
    std::vector<WeakRef<PlayableDirector>> directors_;
    std::vector<WeakRef<PlayableDirector>> running_;
    long order_ = 0;
};

SceneObject* ObjectOf(Object* o) {
    if (auto* s = dynamic_cast<SceneObject*>(o)) return s;
    if (auto* c = dynamic_cast<Component*>(o)) return &c->gameObject();
    return nullptr;
}

// A component of the wanted type is used directly and a scene object is searched. Any other
// component gives null: its siblings are not looked at.
template <class T>
T* ComponentOf(Object* o) {
    if (auto* t = dynamic_cast<T*>(o)) return t;
    if (auto* s = dynamic_cast<SceneObject*>(o)) return s->GetComponent<T>();
    return nullptr;
}

bool InRange(double t, double from, double to, bool inclusive) {
    return (inclusive ? t >= from - kSlack : t > from + kSlack) && t <= to + kSlack;
}

glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float u) {
    return a + (b - a) * u;
}

// The offset of a framed key swung round the frame's up axis: angle, radius
// and height move on their own, so the path is an arc, not a chord.
glm::vec3 ArcLerp(const glm::vec3& a, const glm::vec3& b, float u) {
    constexpr float kPi = 3.14159265358979f;
    float angleA = std::atan2(a.x, a.z), angleB = std::atan2(b.x, b.z);
    // Brought into plus or minus half a turn below, so the swing takes the shorter way: from 170
    // to -170 degrees is -340, which becomes 20.
    float turn = angleB - angleA;
    while (turn > kPi) turn -= 2 * kPi;
    while (turn < -kPi) turn += 2 * kPi;
    float radius = glm::mix(std::hypot(a.x, a.z), std::hypot(b.x, b.z), u);
    float angle = angleA + turn * u;
    return {radius * std::sin(angle), glm::mix(a.y, b.y, u), radius * std::cos(angle)};
}

}  // namespace

PlayableDirector::PlayableDirector() {
    Context::Current().Get<TimelineSystem>().Add(this);
}

PlayableDirector::~PlayableDirector() {
    // The context or its system may already be gone at teardown, so both are checked before use.
    if (Context::HasCurrent())
        if (auto* s = Context::Current().Find<TimelineSystem>()) s->Remove(this);
}

void PlayableDirector::SetTimeline(std::shared_ptr<const Timeline> timeline) {
    // Stops first, so stopped listeners run while the old timeline is still set. Bindings and
    // references are then dropped, and have to be set again after this call.
    Stop();
    timeline_ = std::move(timeline);
    bindings_.assign(timeline_ ? timeline_->tracks.size() : 0, nullptr);
    references_.clear();
    time_ = 0;
}

// Returns an empty string when the object fits, or else the reason it does not. Null fits every
// kind, which lets a binding be cleared. The const_cast is there only because the lookup helpers
// take a non-const pointer.
std::string PlayableDirector::BindingFits(TrackKind kind, const Object* object) {
    if (!object) return {};
    auto* o = const_cast<Object*>(object);
    switch (kind) {
        case TrackKind::Animation:
            return ComponentOf<Animator>(o)
                       ? ""
                       : "'" + object->name() + "' has no animator for an animation track";
        case TrackKind::Camera:
            return ComponentOf<Camera>(o) ? "" : "'" + object->name() + "' has no camera for a camera track";
        case TrackKind::Audio:
            return ComponentOf<AudioSource>(o)
                       ? ""
                       : "'" + object->name() + "' has no audio source for an audio track";
        default:
            return ObjectOf(o) ? "" : "'" + object->name() + "' is not a scene object or a component";
    }
}

bool PlayableDirector::SetGenericBinding(std::string_view track, Object* object) {
    int i = timeline_ ? timeline_->FindTrack(track) : -1;
    if (i < 0) {
        LogWarning("Director '" + gameObject().name() + "': the timeline has no track '" +
                   std::string(track) + "'");
        return false;
    }
    std::string why = BindingFits(timeline_->tracks[i].kind, object);
    if (!why.empty()) {
        LogWarning("Director '" + gameObject().name() + "', track '" + std::string(track) + "': " + why);
        // A misfit also clears the earlier binding, whereas an unknown track name changes nothing.
        bindings_[i] = nullptr;
        return false;
    }
    bindings_[i] = object;
    return true;
}

Object* PlayableDirector::GetGenericBinding(std::string_view track) const {
    int i = timeline_ ? timeline_->FindTrack(track) : -1;
    return i < 0 ? nullptr : bindings_[i].get();
}

bool PlayableDirector::SetReferenceValue(std::string_view name, Object* object) {
    if (!timeline_ || !timeline_->Exposes(name)) {
        LogWarning("Director '" + gameObject().name() + "': the timeline exposes no reference '" +
                   std::string(name) + "'");
        return false;
    }
    auto it = references_.find(name);
    if (it == references_.end())
        references_.emplace(std::string(name), object);
    else
        it->second = object;
    return true;
}

Object* PlayableDirector::GetReferenceValue(std::string_view name) const {
    auto it = references_.find(name);
    return it == references_.end() ? nullptr : it->second.get();
}

// Starts from time_, which Stop leaves where it was, so playing again from the beginning needs
// SetTime(0) first. Calling it while already playing does not restart.
void PlayableDirector::Play() {
    if (!timeline_) {
        LogWarning("Director '" + gameObject().name() + "' has no timeline to play");
        return;
    }
    if (playing_) return;
    if (!isActiveAndEnabled()) {
        LogWarning("Director '" + gameObject().name() + "' is inactive and cannot play");
        return;
    }
    playing_ = true;
    elapsed_ = 0;
    playOrder_ = Context::Current().Get<TimelineSystem>().NextOrder();
    ++run_;
    // An empty range with its start included: objects take their pose, and events at exactly this
    // time fire now, not a frame later.
    Advance(time_, time_, true);
}

void PlayableDirector::Stop() {
    if (!playing_) return;
    // State is settled before the listeners run, so one of them may call Play again.
    playing_ = false;
    ++run_;
    stopped.Invoke();
}

// Moves only the play head: events jumped over do not fire, and objects keep their pose until
// Evaluate or the next step.
void PlayableDirector::SetTime(double seconds) {
    time_ = std::clamp(seconds, 0.0, duration());
    ++run_;
}

// Poses objects at the current time without firing signals, animations or sounds, so it can be
// repeated freely after a seek.
void PlayableDirector::Evaluate() {
    if (!timeline_) return;
    for (size_t i = 0; i < timeline_->tracks.size(); ++i) {
        const TimelineTrack& track = timeline_->tracks[i];
        if (track.kind == TrackKind::Activation)
            Activate(track, bindings_[i].get(), time_);
        else if (track.kind == TrackKind::Transform || track.kind == TrackKind::Camera)
            Move(track, bindings_[i].get(), time_);
    }
}

void PlayableDirector::OnDisable() {
    Stop();
}

void PlayableDirector::Step(float dt) {
    if (!playing_ || !timeline_) return;
    double from = time_, to = time_ + dt, end = duration();
    // Keeps counting through loops and holds, where time_ wraps or stands still.
    elapsed_ += dt;
    if (to < end - kSlack) {
        // Set before Advance, so that a SetTime made by a listener is not overwritten.
        time_ = to;
        Advance(from, to, false);
        return;
    }
    switch (timeline_->wrap) {
        case TimelineWrap::Hold:
            time_ = end;
            // A held director goes on playing. Once at the end it only poses, so events there do
            // not fire again.
            if (from >= end)
                Evaluate();  // the frame's references may have moved
            else
                Advance(from, end, false);
            break;
        case TimelineWrap::None:
            time_ = end;
            // An interrupted pass means a listener has already stopped, moved or restarted the
            // director, and stopping it here would undo that.
            if (Advance(from, end, false)) Stop();
            break;
        case TimelineWrap::Loop: {
            time_ = end;
            if (!Advance(from, end, false)) return;
            // The old round is finished before the new one starts. With a length of 2, a step from
            // 1.9 to 2.2 fires what lies after 1.9 up to 2, then 0 to 0.2 with 0 included. The max
            // covers a step that ends a hair short of the end.
            time_ = std::fmod(std::max(0.0, to - end), end);
            Advance(0, time_, true);
            break;
        }
    }
}

// Returns false if the run changed on the way; the caller must then leave the director's state
// alone. Track order matters: an object switched on by one track is already active for the tracks
// after it.
bool PlayableDirector::Advance(double from, double to, bool inclusive) {
    const unsigned run = run_;
    for (size_t i = 0; i < timeline_->tracks.size(); ++i) {
        const TimelineTrack& track = timeline_->tracks[i];
        Object* bound = bindings_[i].get();
        switch (track.kind) {
            case TrackKind::Activation:
                Activate(track, bound, to);
                break;
            case TrackKind::Transform:
            case TrackKind::Camera:
                Move(track, bound, to);
                break;
            default:
                if (!Fire(track, bound, from, to, inclusive)) return false;
        }
        // Activating can interrupt too, for instance by switching off the director's own object,
        // which stops it through OnDisable.
        if (run_ != run) return false;
    }
    return true;
}

bool PlayableDirector::Fire(const TimelineTrack& track, Object* bound, double from, double to,
                            bool inclusive) {
    const unsigned run = run_;
    if (track.kind == TrackKind::Signal) {
        for (const TimelineMarker& m : track.markers) {
            if (!InRange(m.time, from, to, inclusive)) continue;
            // Receivers on the bound object hear the signal first. onSignal follows even when
            // nothing is bound.
            if (SceneObject* o = ObjectOf(bound))
                for (auto* r : o->GetComponents<TimelineSignalReceiver>()) {
                    r->OnTimelineSignal(m.name);
                    // Checked straight after each call, because a listener may have replaced the
                    // timeline that m and track belong to.
                    if (run_ != run) return false;
                }
            onSignal.Invoke(m.name, track.name);
            if (run_ != run) return false;
        }
        return true;
    }
    for (const TimelineClip& c : track.clips) {
        // Only the start of a clip counts, so a seek into its middle does not start it.
        if (!InRange(c.start, from, to, inclusive)) continue;
        if (track.kind == TrackKind::Animation) {
            // Without restart, an animator already in the state is left to run on instead of
            // jumping back to its beginning.
            if (auto* a = ComponentOf<Animator>(bound); a && (c.restart || !a->IsInState(c.state)))
                a->Play(c.state);
        } else if (track.kind == TrackKind::Audio) {
            // An unknown clip is logged and skipped; a known one with no audio source bound still
            // plays, through PlayClipOnce.
            AudioClip* clip = AudioSystem::Current().FindClip(c.clip);
            if (!clip)
                LogWarning("Timeline " + timeline_->source + ", track '" + track.name + "': no sound clip '" +
                           c.clip + "'");
            else if (auto* source = ComponentOf<AudioSource>(bound))
                source->PlayOneShot(*clip, c.volume);
            else
                PlayClipOnce(*clip, c.volume);
        }
        if (run_ != run) return false;
    }
    return true;
}

// The object is on while some clip covers t and off otherwise. In a timeline of length 10, a clip
// from 3 to 5 is off at 5, but one from 8 to 10 is still on at 10.
void PlayableDirector::Activate(const TimelineTrack& track, Object* bound, double t) {
    SceneObject* o = ObjectOf(bound);
    if (!o) return;
    const double end = duration();
    bool active = false;
    for (const TimelineClip& c : track.clips)
        // A clip that runs to the timeline's end holds its object on there.
        if (t >= c.start - kSlack && (t < c.end() - kSlack || c.end() >= end - kSlack)) active = true;
    if (o->activeSelf() != active) o->SetActive(active);
}

// Finds a point relative to two referenced objects: along goes from 0 at the first to 1 at the
// second, offset is in world units, and span is in multiples of their distance. With objects at
// (0,0,0) and (0,0,10), along 0.5, offset (1,2,0) and span (0,0.1,0), the result is (1,3,5). ok is
// only ever set to false, so the caller must start it as true.
glm::vec3 PlayableDirector::FramePoint(const TimelineTrack& track, float along, const glm::vec3& offset,
                                       const glm::vec3& span, bool& ok) const {
    Transform* from = nullptr;
    Transform* to = nullptr;
    for (auto [name, out] : {std::pair{&track.frameFrom, &from}, std::pair{&track.frameTo, &to}}) {
        Object* o = GetReferenceValue(*name);
        SceneObject* s = ObjectOf(o);
        *out = s ? &s->transform() : nullptr;
    }
    if (!from || !to) {
        ok = false;
        return {};
    }
    glm::vec3 a = from->position(), b = to->position();
    glm::vec3 forward(b.x - a.x, 0, b.z - a.z);
    float length = glm::length(forward);
    // The direction is kept level. If one object stands right above the other it has no length,
    // and a fixed axis avoids dividing by zero.
    forward = length > 1e-4f ? forward / length : glm::vec3(0, 0, 1);
    const glm::vec3 up(0, 1, 0);
    glm::vec3 right = glm::cross(up, forward);
    glm::vec3 o = offset + span * glm::length(b - a);
    return a + (b - a) * along + right * o.x + up * o.y + forward * o.z;
}

// Before the first clip starts the object is left alone. In a gap or after the last clip it keeps
// the end pose of the clip it left.
void PlayableDirector::Move(const TimelineTrack& track, Object* bound, double t) {
    SceneObject* o = ObjectOf(bound);
    if (!o || track.clips.empty() || t < track.clips.front().start - kSlack) return;
    // The clip the play head is in, or the last one it has left.
    const TimelineClip* clip = &track.clips.front();
    // Takes the last match, so clips must be in order of start time.
    for (const TimelineClip& c : track.clips)
        if (c.start <= t + kSlack) clip = &c;
    // For a clip that starts at 2 and lasts 3, t=6 gives 3, its end.
    float local = static_cast<float>(std::clamp(t - clip->start, 0.0, static_cast<double>(clip->duration)));
    const auto& keys = clip->keys;
    size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].time <= local) ++i;
    // Read without a check, so each clip here needs at least one key. Past the last key b is a
    // itself, the span is 0 and u becomes 1.
    const TimelineKey& a = keys[i];
    const TimelineKey& b = i + 1 < keys.size() ? keys[i + 1] : a;
    float span = b.time - a.time;
    // The easing belongs to the key being approached: with keys at 1 and 3, a local time of 2
    // eases 0.5 by the second key's curve.
    float u = span > 0 ? EaseValue(b.ease, (local - a.time) / span) : 1.0f;

    Transform& tr = o->transform();
    if (track.framed()) {
        bool ok = true;
        glm::vec3 offset = track.arc ? ArcLerp(a.offset, b.offset, u) : Lerp(a.offset, b.offset, u);
        glm::vec3 span = track.arc ? ArcLerp(a.span, b.span, u) : Lerp(a.span, b.span, u);
        glm::vec3 position = FramePoint(track, glm::mix(a.at, b.at, u), offset, span, ok);
        // If either frame object is missing, the object stays where it is.
        if (!ok) return;
        tr.SetPosition(position);
        // Without a look on both keys the rotation is left untouched.
        if (a.hasLook && b.hasLook) {
            glm::vec3 look = FramePoint(track, glm::mix(a.look, b.look, u),
                                        Lerp(a.lookOffset, b.lookOffset, u), glm::vec3(0), ok);
            glm::vec3 dir = look - position;
            // A look point on top of the object gives no direction, and normalizing it would
            // divide by zero.
            if (glm::length(dir) > 1e-4f)
                tr.SetRotation(glm::quatLookAtLH(glm::normalize(dir), glm::vec3(0, 1, 0)));
        }
    } else {
        tr.localPosition = Lerp(a.position, b.position, u);
        // Angles are in degrees. slerp takes the shorter way round, so a turn of more than half a
        // circle needs keys in between.
        if (a.hasRotation && b.hasRotation)
            tr.localRotation =
                glm::slerp(glm::quat(glm::radians(a.rotation)), glm::quat(glm::radians(b.rotation)), u);
    }
    if (track.kind == TrackKind::Camera)
        if (auto* cam = o->GetComponent<Camera>()) {
            // With a value only on the key just passed, that value is held; with one only on the
            // next key, nothing changes until that key is reached.
            if (a.hasFov && b.hasFov)
                cam->fieldOfView = glm::mix(a.fov, b.fov, u);
            else if (a.hasFov)
                cam->fieldOfView = a.fov;
        }
}

}  // namespace engine
