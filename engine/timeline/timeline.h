// Timelines: short scenes authored as JSON under content/timelines/ and played
// by a PlayableDirector. A timeline is a length and a list of named tracks;
// each track drives the one object the director binds to it:
//
//   {"duration": 4, "wrap": "hold", "exposed": ["hero", "enemy"],
//    "tracks": [
//      {"name": "Hero", "kind": "animation", "clips": [{"start": 0, "duration": 1.5, "state":
//      "stickman_aim"}]},
//      {"name": "Camera", "kind": "camera", "frame": {"from": "hero", "to": "enemy"},
//       "clips": [{"start": 0, "duration": 3, "ease": "InOutSine",
//                  "keys": [{"time": 0, "at": 1, "offset": [2, 1.6, 3], "look": 1, "lookOffset": [0, 1.2, 0],
//                  "fov": 40},
//                           {"time": 3, "at": 0, "offset": [-2, 1.6, -3], "look": 0, "lookOffset": [0, 1.2,
//                           0]}]}]},
//      {"name": "Finish", "kind": "signal", "markers": [{"time": 4, "name": "finished"}]}]}
//
// Track kinds:
// - animation: at each clip's start the bound animator plays the clip's
//   "state" ("restart": false leaves an animator already in it alone).
// - activation: the bound object is active during the clips, inactive
//   between them, while the timeline plays.
// - transform / camera: the bound object moves along the clip's keys, each
//   segment eased (the clip's "ease", or the key's own). A camera track binds
//   a camera and may also key its "fov". Keys are either plain ("position"
//   local, "rotation" Euler degrees) or, on a track with a "frame" of two
//   exposed references, relative to them: "at" is a point on the line from
//   "from" (0) to "to" (1), "offset" is in the frame's axes (x right, y up,
//   z from -> to), "span" more offset in units of the distance between the
//   two (a wide shot that widens with them), and "look"/"lookOffset" is the
//   point looked at. With
//   "path": "arc" a framed track swings round the frame's up axis between its
//   keys instead of cutting straight across, so a few keys make an orbit.
//   Between and after clips the object keeps where the last clip left it.
// - audio: at each clip's start the clip named "clip" plays, on the bound
//   audio source or, unbound, once on its own.
// - signal: at each marker's time the bound object's TimelineSignalReceiver
//   components hear the marker's name, and so do the director's listeners.
//
// "wrap": "hold" (stay on the last frame, the default), "loop" (start over:
// a looping timeline never ends) or "none" (stop at the end).
//
// A bad timeline is one error naming the file and the JSON path: an
// unknown key or track kind, a clip or marker outside the timeline, a key
// outside its clip, a frame that names no exposed reference.
#pragma once
#include <filesystem>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/tween/ease.h"

namespace engine {

enum class TrackKind { Animation, Activation, Transform, Camera, Audio, Signal };
enum class TimelineWrap { Hold, Loop, None };

const char* TrackKindName(TrackKind kind);

struct TimelineKey {
    float time = 0;               // seconds into the clip
    Ease ease = Ease::InOutSine;  // of the segment that ends at this key
    // Plain keys.
    glm::vec3 position{0};
    bool hasRotation = false;
    glm::vec3 rotation{0};  // Euler degrees
    // Framed keys.
    float at = 0.5f;
    glm::vec3 offset{0};
    glm::vec3 span{0};  // more offset, in fighter spans (the distance from -> to)
    bool hasLook = false;
    float look = 0.5f;
    glm::vec3 lookOffset{0};
    bool hasFov = false;
    float fov = 60;
};

struct TimelineClip {
    float start = 0;
    float duration = 0;
    float end() const { return start + duration; }
    std::string state;  // animation
    bool restart = true;
    std::string clip;  // audio
    float volume = 1;
    std::vector<TimelineKey> keys;  // transform / camera, sorted by time
};

struct TimelineMarker {
    float time = 0;
    std::string name;
};

struct TimelineTrack {
    std::string name;
    TrackKind kind = TrackKind::Animation;
    std::vector<TimelineClip> clips;      // sorted by start
    std::vector<TimelineMarker> markers;  // signal, sorted by time
    // Framed transform / camera tracks: the two exposed references.
    std::string frameFrom, frameTo;
    bool framed() const { return !frameFrom.empty(); }
    bool arc = false;
};

struct Timeline {
    std::string source;  // the file, for messages
    float duration = 0;
    TimelineWrap wrap = TimelineWrap::Hold;
    std::vector<std::string> exposed;  // names of the references the game may set
    std::vector<TimelineTrack> tracks;

    // Index of the track, or -1.
    int FindTrack(std::string_view name) const;
    bool Exposes(std::string_view name) const;

    // Parses the JSON text; on failure none, with `error` naming `source` and the path.
    static std::shared_ptr<const Timeline> Parse(std::string_view text, const std::string& source,
                                                 std::string* error);
    static std::shared_ptr<const Timeline> Load(const std::filesystem::path& file, std::string* error);
};

// The timelines of content/timelines/ by name ("CS_EndWin" is
// content/timelines/CS_EndWin.json), loaded once per context. A file that
// fails reports its error on the first ask only.
class Timelines {
public:
    static std::shared_ptr<const Timeline> Get(const std::string& name, std::string* error = nullptr);

private:
    std::vector<std::pair<std::string, std::shared_ptr<const Timeline>>> loaded_;
};

}  // namespace engine
