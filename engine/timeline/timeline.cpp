/*
 * Turns timeline JSON into a read-only Timeline, or into one error message that names the spot.
 * Get answers from a per-context list and otherwise calls Load, which reads the file and hands its
 * text to Parse; from there Build descends through ParseTrack and ParseClip to ParseKey. Each
 * level checks what it reads against facts settled by the level above, so the duration and exposed
 * names must be filled in before the tracks, and a track's kind and frame before its clips. A
 * failed check throws, which unwinds to Parse, so a half-built timeline never gets out.
 */
#include "engine/timeline/timeline.h"

#include <algorithm>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/context.h"
#include "engine/core/files.h"
#include "engine/core/json_limits.h"
#include "engine/core/log.h"

namespace engine {
namespace {

using nlohmann::json;

// Caught in Parse through std::exception, together with the JSON library's own errors.
struct BadTimeline : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Clip ends and key times that add up to a hair over are still inside.
constexpr float kSlack = 1e-4f;

// An empty path stands for the root and gets no prefix. Being noreturn lets a function such as
// KindOf end in a Fail without returning a value.
[[noreturn]] void Fail(const std::string& path, const std::string& what) {
    throw BadTimeline((path.empty() ? std::string() : path + ": ") + what);
}

// An object whose keys are all among `allowed`: a typo never passes silently.
void Keys(const json& j, const std::string& path, std::initializer_list<const char*> allowed) {
    // Comes first because key() on an iterator throws for anything but an object, and that message
    // would lack the path.
    if (!j.is_object()) Fail(path, "expected an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known =
            std::any_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; });
        // A stray "foo" in the second clip of the first track is reported as
        // "tracks[0].clips[1].foo: unknown key".
        if (!known) Fail(path.empty() ? it.key() : path + "." + it.key(), "unknown key");
    }
}

std::string At(const std::string& path, const char* key) {
    return path.empty() ? key : path + "." + key;
}

// Hands back a reference into `obj`, valid as long as the parsed document is. The contains check
// has to come first: operator[] on a const json has undefined behaviour for a missing key.
const json& Need(const json& obj, const char* key, const std::string& path) {
    if (!obj.contains(key)) Fail(path, std::string("missing \"") + key + "\"");
    return obj[key];
}

// Takes integers and fractions alike, so 4 and 4.0 give the same float; a quoted "4" is refused.
float Number(const json& j, const std::string& path) {
    if (!j.is_number()) Fail(path, "expected a number");
    return j.get<float>();
}

std::string Text(const json& j, const std::string& path) {
    if (!j.is_string()) Fail(path, "expected a string");
    return j.get<std::string>();
}

// Strict: 0, 1 and "true" are errors, not flags.
bool Flag(const json& j, const std::string& path) {
    if (!j.is_boolean()) Fail(path, "expected true or false");
    return j.get<bool>();
}

// The size is checked before indexing, and a bad element is reported by its own place, such as
// "offset[1]".
glm::vec3 Vec3(const json& j, const std::string& path) {
    if (!j.is_array() || j.size() != 3) Fail(path, "expected an array of 3 numbers");
    glm::vec3 v;
    for (int i = 0; i < 3; ++i) v[i] = Number(j[i], path + "[" + std::to_string(i) + "]");
    return v;
}

const json& Array(const json& j, const std::string& path) {
    if (!j.is_array()) Fail(path, "expected an array");
    return j;
}

std::string Index(const std::string& path, size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

// The spelling is loose because EaseFromName folds case and separators: "ease_in_sine" and
// "InSine" are the same easing.
Ease EaseOf(const json& j, const std::string& path) {
    auto ease = EaseFromName(Text(j, path));
    if (!ease) Fail(path, "unknown easing \"" + j.get<std::string>() + "\"");
    return *ease;
}

// Matches against TrackKindName, so the words accepted are exactly the words printed, case
// included. A new kind has to be added to this list as well as to that switch, or files naming it
// are refused.
TrackKind KindOf(const std::string& name, const std::string& path) {
    for (TrackKind k : {TrackKind::Animation, TrackKind::Activation, TrackKind::Transform, TrackKind::Camera,
                        TrackKind::Audio, TrackKind::Signal})
        if (name == TrackKindName(k)) return k;
    Fail(path,
         "unknown track kind \"" + name + "\" (animation, activation, transform, camera, audio or signal)");
}

// Which keys are allowed depends on track.framed(), so the caller must have read the track's frame
// already. Plain fields on a framed track, or framed ones on a plain track, fail as unknown keys.
TimelineKey ParseKey(const json& j, const std::string& path, const TimelineTrack& track, Ease clipEase) {
    TimelineKey k;
    // The clip's easing goes in first and the key's own "ease", if there is one, replaces it
    // below.
    k.ease = clipEase;
    if (track.framed())
        Keys(j, path, {"time", "ease", "at", "offset", "span", "look", "lookOffset", "fov"});
    else
        Keys(j, path, {"time", "ease", "position", "rotation", "fov"});
    k.time = Number(Need(j, "time", path), At(path, "time"));
    if (j.contains("ease")) k.ease = EaseOf(j["ease"], At(path, "ease"));
    // Both key lists above admit "fov", so a transform track gets this specific message instead of
    // "unknown key".
    if (j.contains("fov")) {
        if (track.kind != TrackKind::Camera)
            Fail(At(path, "fov"), "only a camera track keys the field of view");
        k.hasFov = true;
        k.fov = Number(j["fov"], At(path, "fov"));
        // Both ends are excluded: 0 and 180 fail, 179.5 passes.
        if (k.fov <= 0 || k.fov >= 180)
            Fail(At(path, "fov"), "a field of view lies between 0 and 180 degrees");
    }
    if (track.framed()) {
        // All of these are optional. A framed key with just a time keeps `at` at 0.5 and zero
        // offsets, the midpoint between the two references.
        if (j.contains("at")) k.at = Number(j["at"], At(path, "at"));
        if (j.contains("offset")) k.offset = Vec3(j["offset"], At(path, "offset"));
        if (j.contains("span")) k.span = Vec3(j["span"], At(path, "span"));
        if (j.contains("look")) {
            k.hasLook = true;
            k.look = Number(j["look"], At(path, "look"));
        }
        // Either field alone turns looking on, and the other keeps its default: a key with just
        // "lookOffset" looks at 0.5 along the line, shifted by that offset.
        if (j.contains("lookOffset")) {
            k.hasLook = true;
            k.lookOffset = Vec3(j["lookOffset"], At(path, "lookOffset"));
        }
    } else {
        k.position = Vec3(Need(j, "position", path), At(path, "position"));
        // A missing rotation is recorded as absent, which differs from a given [0, 0, 0].
        if (j.contains("rotation")) {
            k.hasRotation = true;
            k.rotation = Vec3(j["rotation"], At(path, "rotation"));
        }
    }
    return k;
}

// `length` is the whole timeline's duration. The switch settles the permitted keys before any
// value is read, so a misplaced key is reported ahead of a missing one.
TimelineClip ParseClip(const json& j, const std::string& path, const TimelineTrack& track, float length) {
    TimelineClip c;
    switch (track.kind) {
        case TrackKind::Animation:
            Keys(j, path, {"start", "duration", "state", "restart"});
            break;
        case TrackKind::Activation:
            Keys(j, path, {"start", "duration"});
            break;
        case TrackKind::Transform:
        case TrackKind::Camera:
            Keys(j, path, {"start", "duration", "ease", "keys"});
            break;
        case TrackKind::Audio:
            Keys(j, path, {"start", "duration", "clip", "volume"});
            break;
        case TrackKind::Signal:
            Fail(path, "a signal track has markers, not clips");
    }
    c.start = Number(Need(j, "start", path), At(path, "start"));
    c.duration = Number(Need(j, "duration", path), At(path, "duration"));
    // A clip may end exactly with the timeline: in 4 s, start 3 with duration 1 passes and with
    // duration 1.5 fails. The slack forgives float rounding, so an end at 4.00005 passes too.
    // Durations of zero are refused.
    if (c.start < 0 || c.duration <= 0 || c.end() > length + kSlack)
        Fail(path, "the clip " + std::to_string(c.start) + " s + " + std::to_string(c.duration) +
                       " s lies outside the timeline's " + std::to_string(length) + " s");
    if (track.kind == TrackKind::Animation) {
        c.state = Text(Need(j, "state", path), At(path, "state"));
        if (c.state.empty()) Fail(At(path, "state"), "an animation clip names a state");
        if (j.contains("restart")) c.restart = Flag(j["restart"], At(path, "restart"));
    } else if (track.kind == TrackKind::Audio) {
        c.clip = Text(Need(j, "clip", path), At(path, "clip"));
        if (j.contains("volume")) c.volume = Number(j["volume"], At(path, "volume"));
    } else if (track.kind == TrackKind::Transform || track.kind == TrackKind::Camera) {
        // Passed to ParseKey as the default for the keys of this clip.
        Ease ease = j.contains("ease") ? EaseOf(j["ease"], At(path, "ease")) : Ease::InOutSine;
        const json& keys = Array(Need(j, "keys", path), At(path, "keys"));
        if (keys.empty()) Fail(At(path, "keys"), "a move needs at least one key");
        for (size_t i = 0; i < keys.size(); ++i) {
            std::string at = Index(At(path, "keys"), i);
            TimelineKey k = ParseKey(keys[i], at, track, ease);
            // Key times count from the clip's start, not the timeline's: in a clip that starts at
            // 2 and lasts 3, a key at 3 falls on second 5.
            if (k.time < 0 || k.time > c.duration + kSlack)
                Fail(At(at, "time"), "the key lies outside its clip of " + std::to_string(c.duration) + " s");
            // Keys out of order are refused, not sorted as clips and markers are. Equal times
            // pass: 0, 1, 1 is accepted and 0, 2, 1 is not, so code that walks the keys can meet a
            // segment of zero length.
            if (!c.keys.empty() && k.time < c.keys.back().time) Fail(At(at, "time"), "keys go in time order");
            c.keys.push_back(k);
        }
    }
    return c;
}

// `t` is still being built: its duration and exposed names are set, but its tracks are just the
// ones before this one. Inside, the order matters as well: kind, then frame, then path, then
// clips.
TimelineTrack ParseTrack(const json& j, const std::string& path, const Timeline& t) {
    TimelineTrack track;
    Keys(j, path, {"name", "kind", "clips", "markers", "frame", "path"});
    track.name = Text(Need(j, "name", path), At(path, "name"));
    if (track.name.empty()) Fail(At(path, "name"), "a track has a name");
    track.kind = KindOf(Text(Need(j, "kind", path), At(path, "kind")), At(path, "kind"));
    bool moves = track.kind == TrackKind::Transform || track.kind == TrackKind::Camera;
    // Has to be read before "path" and "clips", since both consult framed().
    if (j.contains("frame")) {
        std::string fp = At(path, "frame");
        if (!moves) Fail(fp, "only transform and camera tracks have a frame");
        Keys(j["frame"], fp, {"from", "to"});
        track.frameFrom = Text(Need(j["frame"], "from", fp), At(fp, "from"));
        track.frameTo = Text(Need(j["frame"], "to", fp), At(fp, "to"));
        // Pairs each name with its JSON key so the error points at the right one. As exposed names
        // are never empty, passing here also guarantees that framed() is true afterwards.
        for (auto [name, key] : {std::pair{&track.frameFrom, "from"}, std::pair{&track.frameTo, "to"}})
            if (!t.Exposes(*name))
                Fail(At(fp, key), "\"" + *name + "\" is not one of the timeline's exposed references");
        // With one reference at both ends the line between them would have no length and no
        // direction.
        if (track.frameFrom == track.frameTo) Fail(fp, "a frame needs two different references");
    }
    if (j.contains("path")) {
        std::string mode = Text(j["path"], At(path, "path"));
        if (mode == "arc")
            track.arc = true;
        else if (mode != "line")
            Fail(At(path, "path"), "unknown path \"" + mode + "\" (line or arc)");
        // Since a frame is limited to transform and camera tracks, this check also keeps arcs off
        // the other kinds.
        if (track.arc && !track.framed())
            Fail(At(path, "path"), "an arc swings round a frame: give the track one");
    }
    // Signal tracks finish in this branch and never reach the clip parsing. The "markers" list is
    // required but may be empty.
    if (track.kind == TrackKind::Signal) {
        if (j.contains("clips")) Fail(At(path, "clips"), "a signal track has markers, not clips");
        const json& markers = Array(Need(j, "markers", path), At(path, "markers"));
        for (size_t i = 0; i < markers.size(); ++i) {
            std::string at = Index(At(path, "markers"), i);
            Keys(markers[i], at, {"time", "name"});
            TimelineMarker m;
            m.time = Number(Need(markers[i], "time", at), At(at, "time"));
            m.name = Text(Need(markers[i], "name", at), At(at, "name"));
            // The end itself is allowed, so a marker at 4 in a 4 s timeline is valid.
            if (m.time < 0 || m.time > t.duration + kSlack)
                Fail(At(at, "time"), "the marker at " + std::to_string(m.time) +
                                         " s lies outside the timeline's " + std::to_string(t.duration) +
                                         " s");
            track.markers.push_back(m);
        }
        // A stable sort, so markers with the same time keep their order in the file.
        std::stable_sort(track.markers.begin(), track.markers.end(),
                         [](const TimelineMarker& a, const TimelineMarker& b) { return a.time < b.time; });
        return track;
    }
    if (j.contains("markers")) Fail(At(path, "markers"), "only a signal track has markers");
    const json& clips = Array(Need(j, "clips", path), At(path, "clips"));
    for (size_t i = 0; i < clips.size(); ++i)
        track.clips.push_back(ParseClip(clips[i], Index(At(path, "clips"), i), track, t.duration));
    // Files may list clips in any order. Those with equal starts stay as written.
    std::stable_sort(track.clips.begin(), track.clips.end(),
                     [](const TimelineClip& a, const TimelineClip& b) { return a.start < b.start; });
    return track;
}

// Fills the timeline in the order its parts depend on each other: duration, wrap and exposed
// names, then the tracks that are checked against them.
std::shared_ptr<const Timeline> Build(const json& root, const std::string& source) {
    auto t = std::make_shared<Timeline>();
    t->source = source;
    Keys(root, "", {"duration", "wrap", "exposed", "tracks"});
    t->duration = Number(Need(root, "duration", ""), "duration");
    if (t->duration <= 0) Fail("duration", "a timeline lasts more than 0 s");
    if (root.contains("wrap")) {
        std::string wrap = Text(root["wrap"], "wrap");
        if (wrap == "hold")
            t->wrap = TimelineWrap::Hold;
        else if (wrap == "loop")
            t->wrap = TimelineWrap::Loop;
        else if (wrap == "none")
            t->wrap = TimelineWrap::None;
        else
            Fail("wrap", "unknown wrap \"" + wrap + "\" (hold, loop or none)");
    }
    if (root.contains("exposed")) {
        const json& exposed = Array(root["exposed"], "exposed");
        for (size_t i = 0; i < exposed.size(); ++i) {
            std::string name = Text(exposed[i], Index("exposed", i));
            // Exposes sees the names added so far, so ["hero", "hero"] fails at exposed[1].
            if (name.empty() || t->Exposes(name))
                Fail(Index("exposed", i), "exposed names are unique and not empty");
            t->exposed.push_back(name);
        }
    }
    const json& tracks = Array(Need(root, "tracks", ""), "tracks");
    for (size_t i = 0; i < tracks.size(); ++i) {
        std::string at = Index("tracks", i);
        TimelineTrack track = ParseTrack(tracks[i], at, *t);
        // The new track is not in the list yet, so a hit means an earlier one has its name. Unique
        // names are what let FindTrack stop at the first match.
        if (t->FindTrack(track.name) >= 0)
            Fail(At(at, "name"), "a second track named \"" + track.name + "\"");
        t->tracks.push_back(std::move(track));
    }
    // Becomes a pointer to const here, so those who share the timeline cannot alter it through the
    // pointer.
    return t;
}

}  // namespace

// These words are also the file format, because KindOf compares with them: renaming one makes
// existing files fail to load.
const char* TrackKindName(TrackKind kind) {
    switch (kind) {
        case TrackKind::Animation:
            return "animation";
        case TrackKind::Activation:
            return "activation";
        case TrackKind::Transform:
            return "transform";
        case TrackKind::Camera:
            return "camera";
        case TrackKind::Audio:
            return "audio";
        case TrackKind::Signal:
            return "signal";
    }
    // Reached just for a value outside the enum.
    return "?";
}

// The result is signed so that -1 can mean "not found"; check it before using it as an index.
int Timeline::FindTrack(std::string_view name) const {
    for (size_t i = 0; i < tracks.size(); ++i)
        if (tracks[i].name == name) return static_cast<int>(i);
    return -1;
}

bool Timeline::Exposes(std::string_view name) const {
    return std::find(exposed.begin(), exposed.end(), name) != exposed.end();
}

// Does not let parsing errors escape: null is the sign of failure, and `error` may be null when
// the caller does not want the reason.
std::shared_ptr<const Timeline> Timeline::Parse(std::string_view text, const std::string& source,
                                                std::string* error) {
    try {
        // Depth is judged on the raw text, before json::parse builds anything from it.
        if (!JsonNestingWithin(text)) throw BadTimeline(std::string(kJsonTooDeep));
        return Build(json::parse(text), source);
    } catch (const std::exception& e) {
        // A full message reads like "Timeline a.json: tracks[0].name: a track has a name".
        if (error) *error = "Timeline " + source + ": " + e.what();
        return nullptr;
    }
}

// The file's path becomes the timeline's source, so messages from Parse name the file.
std::shared_ptr<const Timeline> Timeline::Load(const std::filesystem::path& file, std::string* error) {
    auto text = ReadFile(file);
    if (!text) {
        if (error) *error = "Timeline " + file.string() + ": cannot be read";
        return nullptr;
    }
    return Parse(*text, file.string(), error);
}

std::shared_ptr<const Timeline> Timelines::Get(const std::string& name, std::string* error) {
    auto& self = Context::Current().Get<Timelines>();
    // A hit may be a null left by an earlier failure; it is returned as it is, with `error`
    // untouched.
    for (auto& [n, t] : self.loaded_)
        if (n == name) return t;
    std::string why;
    auto t = Timeline::Load(Context::Current().paths().content / "timelines" / (name + ".json"), &why);
    // The reason goes to the caller if it asked for one, otherwise to the log, not to both.
    if (!t) {
        if (error)
            *error = why;
        else
            LogError(why);
    }
    // Failures are stored too, so a broken file is not read again in this context, even if it has
    // been corrected meanwhile.
    self.loaded_.emplace_back(name, t);
    return t;
}

}  // namespace engine
