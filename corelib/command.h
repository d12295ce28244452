// A command handle: a command id together with the command's signature, so
// the owner registers and every caller executes it with the same argument
// and result types, checked by the compiler. Each owner declares its handles
// beside itself, as constants of its class (the player record's in
// UserInfo, the sound switches in AudioMixerController):
//
//   static constexpr corelib::Command<bool(int)> CMD_ChangeUserMoney{"changeUserMoney"};
//
// ApiSystem (api_system.h) registers and executes them.
#pragma once
#include <string_view>

namespace corelib {

template <class Signature>
struct Command;

template <class R, class... A>
struct Command<R(A...)> {
    std::string_view id;
};

}  // namespace corelib
