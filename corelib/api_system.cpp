/*
 * Stores handlers by command id and runs them, turning a failed lookup or a throwing handler into
 * a warning and an empty std::any. The typed forms in the header end up in these functions: they
 * wrap the handler or pack the arguments, call in here, then unpack the result. All state is
 * reached through the current engine Context, so a command is found only in the context where it
 * was added.
 */
#include "corelib/api_system.h"

#include <fmt/format.h>

#include <exception>
#include <map>

#include "engine/core/context.h"
#include "engine/core/log.h"

namespace corelib {
namespace {

struct CommandTable {
    // std::less<> lets find() take a string_view directly, without building a std::string for each
    // lookup.
    std::map<std::string, ApiHandler, std::less<>> map;
    bool isLog = true;
};

CommandTable& Table() {
    return engine::Context::Current().Get<CommandTable>();
}

}  // namespace

const ApiArgs ApiSystem::NO_PARAMS{};

bool& ApiSystem::isLog() {
    return Table().isLog;
}

void ApiSystem::LogWarning(std::string_view message) {
    if (Table().isLog) engine::LogWarning(message);
}

void ApiSystem::AddCommand(std::string_view commandId, ApiHandler cmd) {
    auto& map = Table().map;
    // Checked before the null test, so a null handler for a taken id is reported as a duplicate.
    if (map.find(commandId) != map.end()) {
        LogWarning(fmt::format("CommandId {} registered before!", commandId));
        return;
    }
    if (!cmd) {
        LogWarning(fmt::format("Can not register a null cmd, commandId = {}", commandId));
        return;
    }
    map.emplace(std::string(commandId), std::move(cmd));
}

bool ApiSystem::Has(std::string_view commandId) {
    auto& map = Table().map;
    return map.find(commandId) != map.end();
}

std::any ApiSystem::Execute(std::string_view commandId, const ApiArgs& args) {
    auto& map = Table().map;
    auto it = map.find(commandId);
    if (it == map.end()) {
        LogWarning(fmt::format("Command {} can not be found!", commandId));
        return {};
    }
    if (!it->second) {
        LogWarning(fmt::format("Command is null!!! {}", commandId));
        return {};
    }
    // A copy: the handler may register further commands while it runs.
    ApiHandler handler = it->second;
    // An argument error thrown by Arg inside a typed handler is caught here too. Unpacking the
    // result happens in the header after this returns, so a wrong result type still throws to the
    // caller.
    try {
        return handler(args);
    } catch (const std::exception& e) {
        LogWarning(fmt::format("Exception when executing command {0} \n {1}", commandId, e.what()));
    } catch (...) {
        LogWarning(fmt::format("Exception when executing command {0} \n {1}", commandId, "unknown error"));
    }
    return {};
}

}  // namespace corelib
