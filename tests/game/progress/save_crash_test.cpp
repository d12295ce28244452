#include <fcntl.h>

#include <nlohmann/json.hpp>

#include "crash_harness.h"
#include "engine/core/files.h"
#include "game/progress/save_file.h"
#include "support/game_test.h"

namespace {

namespace fs = std::filesystem;
using testing_support::GameTest;

// tmpfs when the machine has one: fsync is cheap there, and a process kill
// (not a power cut) is what this shows.
fs::path FastFolder(fs::path fallback) {
    std::string tmpl = "/dev/shm/stickduel-crash-XXXXXX";
    if (fs::is_directory("/dev/shm") && mkdtemp(tmpl.data())) return tmpl;
    return fallback;
}

std::optional<int64_t> MoneyOf(const std::string& text) {
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object() || !j.contains("money") || !j["money"].is_number_integer()) return std::nullopt;
    return j["money"].get<int64_t>();
}

class SaveCrashTest : public GameTest {
protected:
    fs::path folder_ = FastFolder(TempFolder());
    ~SaveCrashTest() override { fs::remove_all(folder_); }
    std::string Text(int64_t money) {
        return nlohmann::json{{"session", 3}, {"padding", std::string(600, 'x')}, {"money", money}}.dump();
    }
};

TEST_F(SaveCrashTest, KilledWhileSavingNeverLosesAConfirmedSave) {
    fs::path file = folder_ / "UserInfo.dat";
    testing_support::CrashRecord record;
    record.load = [&]() -> std::optional<int64_t> {
        game::SaveFile save(file);
        std::optional<int64_t> money;
        auto got = save.Load([&](const std::string& t) { return (money = MoneyOf(t)).has_value(); },
                             [](const std::string& t) { return MoneyOf(t).has_value(); });
        if (!got.found) return 0;
        return money;
    };
    record.saveLoop = [&](const auto& confirm) {
        game::SaveFile save(file);
        int64_t money = 0;
        save.Load(
            [&](const std::string& t) {
                auto m = MoneyOf(t);
                if (m) money = *m;
                return m.has_value();
            },
            [](const std::string& t) { return MoneyOf(t).has_value(); });
        for (;;) {
            ++money;
            if (save.Save(Text(money))) confirm(money);
        }
    };
    auto out = testing_support::KillWhileSaving(record, 1000, 20260101);
    EXPECT_EQ(out.lost, 0) << out.firstFault;
    EXPECT_EQ(out.rolledBack, 0) << out.firstFault;
    EXPECT_GT(out.lastMoney, 1000) << "the child hardly saved: the kills did not land while saving";
}

}  // namespace
namespace {
// What the harness catches: the record written in place (truncate, then
// write) leaves an empty or half file whenever the kill lands in between.
// Run with --gtest_also_run_disabled_tests to watch it fail (one run here:
// 87 of 1000 kills left a file that does not load).
TEST_F(SaveCrashTest, DISABLED_PlainInPlaceWriteLosesSaves) {
    fs::path file = folder_ / "UserInfo.dat";
    auto writeInPlace = [&](const std::string& text) {
        int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) return false;
        bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::close(fd);
        return ok;
    };
    testing_support::CrashRecord record;
    record.load = [&]() -> std::optional<int64_t> {
        auto text = engine::ReadFile(file);
        if (!text) return 0;
        return MoneyOf(*text);
    };
    record.saveLoop = [&](const auto& confirm) {
        int64_t money = record.load().value_or(0);
        for (;;)
            if (writeInPlace(Text(++money))) confirm(money);
    };
    auto out = testing_support::KillWhileSaving(record, 1000, 20260101);
    EXPECT_EQ(out.lost, 0) << out.firstFault;
    EXPECT_EQ(out.rolledBack, 0) << out.firstFault;
}
}  // namespace
