// The command registry: named commands that any part of the game calls by id
// without holding the part that owns them ("getUserMoney", "EnableSound").
// Arguments travel as a list of std::any and the result as one std::any; an
// empty std::any is "none". The first registration of an id holds for the
// whole run. The table lives in the engine Context, so each test starts empty.
//
//   ApiSystem::AddCommand("getUserMoney", [this](const ApiArgs&) { return std::any(money); });
//   int money = ApiSystem::Execute<int>("getUserMoney");
//   bool paid = ApiSystem::Execute<bool>("changeUserMoney", -50);
#pragma once
#include <any>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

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

    // The i-th argument as exactly T, for handlers; throws (and so becomes the
    // command's exception warning) when it is missing or of another type.
    template <class T>
    static T Arg(const ApiArgs& args, size_t i) {
        if (i >= args.size()) throw std::out_of_range("missing argument " + std::to_string(i));
        return std::any_cast<T>(args[i]);
    }

    static void LogWarning(std::string_view message);

private:
    template <class P>
    static std::any Pack(const P& p) {
        if constexpr (std::is_convertible_v<const P&, const char*>)
            return std::any(std::string(p));
        else
            return std::any(p);
    }
};

}  // namespace corelib
