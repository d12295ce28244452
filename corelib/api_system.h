// The command registry: named commands that any part of the game calls by id
// without holding the part that owns them ("getUserMoney", "EnableSound").
// The game registers and calls its commands through their handles
// (command.h), so a wrong argument or result type does not compile:
//
//   ApiSystem::AddCommand(UserInfo::CMD_GetUserMoney, [this] { return money; });
//   bool paid = ApiSystem::Execute(UserInfo::CMD_ChangeUserMoney, -50);
//
// Underneath is the string-keyed table, for content and tests that call by
// name: arguments travel as a list of std::any and the result as one
// std::any; an empty std::any is "none". The first registration of an id
// holds for the whole run. The table lives in the engine Context, so each
// test starts empty.
#pragma once
#include <any>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "corelib/command.h"

namespace corelib {

using ApiArgs = std::vector<std::any>;
using ApiHandler = std::function<std::any(const ApiArgs&)>;

class ApiSystem {
public:
    // The argument list of calls without arguments.
    static const ApiArgs NO_PARAMS;

    // While false the registry's own warnings are not logged. Per context.
    static bool& isLog();

    static void AddCommand(std::string_view commandId, ApiHandler cmd);
    // Runs the handler now; none (with a warning) when the id is unknown or
    // the handler throws. Never throws itself.
    static std::any Execute(std::string_view commandId, const ApiArgs& args);
    static bool Has(std::string_view commandId);

    // Typed form: the parameters become the argument list, in order, and the
    // result is unpacked as T. A result holding another type than exactly T
    // is a programming error and throws std::bad_any_cast. A missing or
    // failed command (its warning already logged), or a none result, gives
    // the neutral T{} (0, false, empty, nullptr). String literals travel as
    // std::string.
    template <class T, class... P>
    static T Execute(std::string_view commandId, const P&... params) {
        static_assert(sizeof...(P) <= 4, "commands take at most four parameters");
        std::any result =
            sizeof...(P) == 0 ? Execute(commandId, NO_PARAMS) : Execute(commandId, ApiArgs{Pack(params)...});
        if constexpr (std::is_void_v<T>) {
            return;
        } else {
            if (!result.has_value()) return T{};
            return std::any_cast<T>(result);
        }
    }

    // The handle's command with a typed handler. The handler's arguments are
    // taken from the untyped list as Arg gives them, so callers by name pass
    // exactly the handle's argument types. A none handler is refused with the
    // registry's warning.
    template <class R, class... A>
    static void AddCommand(const Command<R(A...)>& command,
                           std::type_identity_t<std::function<R(A...)>> handler) {
        if (!handler) return AddCommand(command.id, nullptr);
        AddCommand(command.id, [h = std::move(handler)](const ApiArgs& args) {
            return Call(h, args, std::index_sequence_for<A...>{});
        });
    }

    // Runs the handle's command; what a missing or failed command gives is
    // that of the typed form by name above.
    template <class R, class... A>
    static R Execute(const Command<R(A...)>& command, std::type_identity_t<A>... params) {
        return Execute<R, std::decay_t<A>...>(command.id, params...);
    }

    // The i-th argument as exactly T, for handlers; throws (and so becomes the
    // command's exception warning) when it is missing or of another type. A
    // text argument may come as std::string, std::string_view or const char*.
    template <class T>
    static T Arg(const ApiArgs& args, size_t i) {
        if (i >= args.size()) throw std::out_of_range("missing argument " + std::to_string(i));
        if constexpr (std::is_same_v<T, std::string>) {
            if (const auto* v = std::any_cast<std::string_view>(&args[i])) return std::string(*v);
            if (const auto* c = std::any_cast<const char*>(&args[i]))
                return *c ? std::string(*c) : std::string();
        }
        return std::any_cast<T>(args[i]);
    }

    static void LogWarning(std::string_view message);

private:
    template <class R, class... A, size_t... I>
    static std::any Call(const std::function<R(A...)>& handler, const ApiArgs& args,
                         std::index_sequence<I...>) {
        if constexpr (std::is_void_v<R>) {
            handler(Arg<std::decay_t<A>>(args, I)...);
            return {};
        } else {
            return std::any(handler(Arg<std::decay_t<A>>(args, I)...));
        }
    }

    template <class P>
    static std::any Pack(const P& p) {
        if constexpr (std::is_convertible_v<const P&, const char*>)
            return std::any(std::string(p));
        else
            return std::any(p);
    }
};

}  // namespace corelib
