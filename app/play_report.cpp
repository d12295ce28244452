/*
 * Times the frames of a run, groups them by the mission in the player's record and tells when the
 * run's goal is reached. BeforeFrame and AfterFrame must come in pairs, since a frame's cost is
 * the difference of their clock readings. AfterFrame opens a new row when the mission changes,
 * while a log sink counts warnings and errors on the side. Finish closes the last row and writes
 * everything as Markdown.
 */
#include "app/play_report.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "corelib/easy_pool.h"
#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/data/global_va.h"
#include "game/progress/user_info.h"

namespace app {
namespace {

long CountObjects(const engine::SceneObject& o) {
    long n = 1;
    for (const auto& child : o.children()) n += CountObjects(*child);
    return n;
}

const game::UserMissionInfo* Position() {
    if (!game::GlobalVA::isInited()) return nullptr;
    const game::UserInfo* user = game::GlobalVA::userInfo();
    return user ? &user->missionInfo : nullptr;
}

std::string Micros(float us) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", us);
    return text;
}

// Linux gives ru_maxrss in kilobytes. It is the peak since the process began, so the figure never
// falls from one mission to the next.
long PeakMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

constexpr size_t kHistogramMicros = 100000;

}  // namespace

std::optional<MissionStage> ParseMissionStage(const std::string& text) {
    MissionStage ms;
    char dash = 0, rest = 0;
    // The fourth conversion is there to fail: "2-1" fills three fields, while "2-1x" fills four
    // and "2" just one.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &ms.mission, &dash, &ms.stage, &rest) != 3 || dash != '-')
        return std::nullopt;
    if (ms.mission < 1 || ms.stage < 1) return std::nullopt;
    return ms;
}

PlayReport::PlayReport(std::string file, std::optional<MissionStage> until)
    : file_(std::move(file)), until_(until) {
    sink_ = engine::Context::Current().log().AddSink([this](engine::LogLevel level, std::string_view text) {
        if (level != engine::LogLevel::Info)
            ++lines_[std::string(engine::LogLevelName(level)) + ": " + std::string(text)];
    });
}

PlayReport::~PlayReport() {
    // The sink captured this object, so it must not stay in the log after it.
    if (engine::Context::HasCurrent()) engine::Context::Current().log().RemoveSink(sink_);
}

void PlayReport::EndMission() {
    if (missions_.empty()) return;
    Mission& m = missions_.back();
    auto& f = missionMicros_;
    std::sort(f.begin(), f.end());
    // The rank is rounded down: of 200 sorted frames the 99th percentile is index 197, from 0.99 *
    // 199.
    auto at = [&](double q) { return f.empty() ? 0.0f : f[static_cast<size_t>(q * (f.size() - 1))]; };
    m.median = at(0.5);
    m.p99 = at(0.99);
    m.max = f.empty() ? 0 : f.back();
    f.clear();
}

void PlayReport::StartMission(int mission) {
    auto& ctx = engine::Context::Current();
    // Has to run before the new row is added, because it writes to the last one.
    EndMission();
    Mission m;
    m.mission = mission;
    m.peakMB = PeakMB();
    for (const auto& root : ctx.world().roots()) m.objects += CountObjects(*root);
    if (corelib::EasyPool* pool = corelib::EasyPool::Current())
        m.pooled = static_cast<long>(pool->IdleCount());
    missions_.push_back(std::move(m));
    gameAtMission_ = ctx.time().time;
    machineAtMission_ = ctx.clock().MachineSeconds();
}

void PlayReport::BeforeFrame() {
    frameStart_ = engine::Context::Current().clock().MachineSeconds();
}

bool PlayReport::AfterFrame() {
    auto& ctx = engine::Context::Current();
    double now = ctx.clock().MachineSeconds();
    const game::UserMissionInfo* at = Position();
    // The clock was read above, so the counting in StartMission stays out of the frame's cost. The
    // frame that shows the change is charged to the new mission.
    if (at && (missions_.empty() || missions_.back().mission != at->mission)) StartMission(at->mission);
    if (!missions_.empty()) {
        Mission& m = missions_.back();
        float micros = static_cast<float>((now - frameStart_) * 1e6);
        missionMicros_.push_back(micros);
        if (allMicros_.empty()) allMicros_.assign(kHistogramMicros + 1, 0);
        // Fractions are dropped: 16.7 us goes to slot 16, and 250000 us to the last slot, 100000.
        // A negative cost is raised to 0 before it becomes an index.
        ++allMicros_[std::min(static_cast<size_t>(std::max(micros, 0.0f)), kHistogramMicros)];
        allMax_ = std::max(allMax_, micros);
        ++m.frames;
        m.gameSeconds = ctx.time().time - gameAtMission_;
        m.machineSeconds = now - machineAtMission_;
    }
    // Passing the goal counts as reaching it: with 2-1 asked for, 2-3 and 3-1 end the run, 1-9
    // does not.
    return until_ && at && !(MissionStage{at->mission, at->stage} < *until_);
}

void PlayReport::Finish() {
    if (file_.empty()) return;
    EndMission();
    long peak = PeakMB();
    std::ostringstream out;
    out << "# Play report\n\n"
        << "| mission | game s | machine s | frames | frame median us | p99 us | max us | objects | pooled | "
           "peak RSS MB |\n"
        << "|---|---|---|---|---|---|---|---|---|---|\n";
    for (const Mission& m : missions_)
        out << "| " << m.mission << " | " << static_cast<long>(m.gameSeconds) << " | "
            << Micros(static_cast<float>(m.machineSeconds)) << " | " << m.frames << " | " << Micros(m.median)
            << " | " << Micros(m.p99) << " | " << Micros(m.max) << " | " << m.objects << " | " << m.pooled
            << " | " << m.peakMB << " |\n";
    long total = 0;
    for (long n : allMicros_) total += n;
    // The whole microsecond below which that share of the frames fall.
    auto q = [&](double p) {
        // Walks the slots until the running count passes the wanted rank. With 3 frames in slot 10
        // and 1 in slot 20, the median's rank is 1 and the answer 10.
        long want = static_cast<long>(p * (total - 1)), seen = 0;
        for (size_t us = 0; us < allMicros_.size(); ++us)
            if ((seen += allMicros_[us]) > want) return static_cast<float>(us);
        return allMax_;
    };
    out << "\nAll frames: " << total << "; median " << Micros(q(0.5)) << " us, p99 " << Micros(q(0.99))
        << " us, max " << Micros(allMax_) << " us.\n"
        << "Peak RSS: " << peak << " MB.\n\n## Warnings and errors\n\n";
    if (lines_.empty()) out << "None.\n";
    for (const auto& [text, count] : lines_) out << "- " << count << " x " << text << "\n";
    std::ofstream(file_, std::ios::trunc) << out.str();
}

}  // namespace app
