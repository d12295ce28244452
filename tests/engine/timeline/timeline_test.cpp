/*
 * Parses timelines from JSON text and checks both outcomes. A bad text must give a null timeline
 * and a single error that starts with the file's name and, where there is one, the path of the
 * faulty value. A good text must come back with its clips and markers sorted by time, whatever
 * their order in the JSON.
 */
#include "engine/timeline/timeline.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Timeline;

// A timeline with one track given as JSON text, for the cases below.
std::string WithTrack(const std::string& track, const char* exposed = R"(["hero", "enemy"])") {
    // The expected messages rely on this wrapping: the given track is always tracks[0], the
    // timeline lasts 4 s, and "hero" and "enemy" are the references a frame may name unless told
    // otherwise.
    return R"({"duration": 4, "exposed": )" + std::string(exposed) + R"(, "tracks": [)" + track + "]}";
}

// The error is given without its file prefix; an empty one means that just the prefix is checked.
struct BadCase {
    const char* what;
    std::string text;
    std::string error;
};

TEST(TimelineLoad, ABadTimelineIsOneErrorNamingTheFileAndThePath) {
    // Each text breaks one rule. The late clip ends at 3 + 1.5 = 4.5 s, past the timeline's 4 s;
    // the late key at 2 s is within the timeline but past its own 1 s clip.
    const BadCase cases[] = {
        {"unknown track kind", WithTrack(R"({"name": "Fx", "kind": "sparkle", "clips": []})"),
         "tracks[0].kind: unknown track kind \"sparkle\" (animation, activation, transform, camera, audio or "
         "signal)"},
        {"clip past the end",
         WithTrack(
             R"({"name": "Hero", "kind": "animation", "clips": [{"start": 3, "duration": 1.5, "state": "a"}]})"),
         "tracks[0].clips[0]: the clip 3.000000 s + 1.500000 s lies outside the timeline's 4.000000 s"},
        {"clip before the start",
         WithTrack(
             R"({"name": "Hero", "kind": "animation", "clips": [{"start": -1, "duration": 1, "state": "a"}]})"),
         "tracks[0].clips[0]: the clip -1.000000 s + 1.000000 s lies outside the timeline's 4.000000 s"},
        {"marker past the end",
         WithTrack(R"({"name": "End", "kind": "signal", "markers": [{"time": 5, "name": "x"}]})"),
         "tracks[0].markers[0].time: the marker at 5.000000 s lies outside the timeline's 4.000000 s"},
        {"frame naming no exposed reference",
         WithTrack(
             R"({"name": "Cam", "kind": "camera", "frame": {"from": "hero", "to": "boss"}, "clips": []})"),
         "tracks[0].frame.to: \"boss\" is not one of the timeline's exposed references"},
        {"key outside its clip",
         WithTrack(R"({"name": "Cam", "kind": "transform", "clips": [{"start": 0, "duration": 1,
                      "keys": [{"time": 0, "position": [0, 0, 0]}, {"time": 2, "position": [1, 0, 0]}]}]})"),
         "tracks[0].clips[0].keys[1].time: the key lies outside its clip of 1.000000 s"},
        {"a typo in a key", WithTrack(R"({"name": "Hero", "kind": "animation", "clip": []})"),
         "tracks[0].clip: unknown key"},
        {"two tracks of one name",
         R"({"duration": 1, "tracks": [{"name": "A", "kind": "activation", "clips": []},
                                      {"name": "A", "kind": "activation", "clips": []}]})",
         "tracks[1].name: a second track named \"A\""},
        {"no duration", R"({"tracks": []})", "missing \"duration\""},
        {"not JSON", "{\"duration\": ", ""},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(Timeline::Parse(c.text, "timelines/t.json", &error), nullptr);
        // For text that is not JSON the rest of the message is the JSON parser's wording, which
        // the test leaves open.
        if (c.error.empty())
            EXPECT_EQ(error.rfind("Timeline timelines/t.json: ", 0), 0u) << error;
        else
            EXPECT_EQ(error, "Timeline timelines/t.json: " + c.error);
    }
}

TEST(TimelineLoad, TracksClipsAndMarkersComeInTimeOrder) {
    std::string error;
    // The later clip and marker are written first. The marker at exactly 4 s is accepted: the end
    // itself still belongs to the timeline. Tracks keep their written places, Hero 0 and End 1.
    auto t = Timeline::Parse(R"({"duration": 4, "wrap": "loop", "tracks": [
        {"name": "Hero", "kind": "animation", "clips": [{"start": 2, "duration": 1, "state": "b"},
                                                       {"start": 0, "duration": 1, "state": "a"}]},
        {"name": "End", "kind": "signal", "markers": [{"time": 4, "name": "late"}, {"time": 1, "name": "early"}]}]})",
                             "t.json", &error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->wrap, engine::TimelineWrap::Loop);
    EXPECT_EQ(t->tracks[0].clips[0].state, "a");
    EXPECT_EQ(t->tracks[1].markers[0].name, "early");
    // The result is an index into tracks, with -1 for an unknown name.
    EXPECT_EQ(t->FindTrack("End"), 1);
    EXPECT_EQ(t->FindTrack("Nope"), -1);
}

}  // namespace
