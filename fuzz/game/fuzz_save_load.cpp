// The player's save file as the game reads it at start: "Kiv/UserInfo.dat"
// through the record asset's load (main file, backup, files kept aside),
// then the repair against the training requirements. Whatever the file
// holds, the load ends with a record whose money is not below zero, that
// writes itself out and reads back to the same text.
#include "fuzz/fuzz_folder.h"
#include "fuzz/varasset/fuzz_common.h"
#include "game/data/config_tables.h"
#include "game/data/global_va.h"
#include "game/progress/user_info_asset.h"

namespace {

constexpr std::string_view kRequirements =
    "mission\tstage\ttrainingId\texercise\tspeed\tability\n"
    "1\t1\trun\t2\t2\t2\n1\t2\trun\t4\t4\t4\n1\t1\tshoot\t2\t2\t2\n1\t2\tshoot\t4\t4\t4\n2\t1\trun\t6\t6\t6";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ClearFuzzFolder();
    WriteFuzzFile(FuzzFolder() / "Kiv" / "UserInfo.dat", AsText(data, size));
    // A fresh context per input: the load registers the record's commands.
    engine::Context ctx;
    ctx.paths().persistentData = FuzzFolder();
    game::ListTrainingRequireAsset requirements("TrainingRequire");
    FUZZ_CHECK(requirements.FromTSV(kRequirements));
    game::UserInfoAsset user("UserInfo");
    user.listTrainingInfo = &requirements;
    // The start publishes the registry before it loads the record.
    game::GlobalVA registry("GlobalVA");
    registry._userInfo = &user;
    registry._lstTraining = &requirements;
    registry.Init();
    user.Load();
    FUZZ_CHECK(user.doneLoad);
    FUZZ_CHECK(user.Value() != nullptr);
    user.VerifyDataUser();
    FUZZ_CHECK(user.info().money >= 0);

    std::string once = user.ToJson();
    game::UserInfoAsset again("UserInfo.Again");
    FUZZ_CHECK(again.FromJson(once));
    FUZZ_CHECK(again.ToJson() == once);
    return 0;
}
