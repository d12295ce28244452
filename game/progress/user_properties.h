// Where the player record sends the analytics user properties that describe
// the player ("session", "money", "user_day"...): a name and a decimal text.
// The analytics service plugs its implementation in through the context's
// UserPropertyTarget; with none plugged in the properties go nowhere.
#pragma once
#include <string_view>

namespace game {

class IUserPropertySink {
public:
    virtual ~IUserPropertySink() = default;
    virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;
};

// Per context: UserPropertyTarget::Current().sink.
struct UserPropertyTarget {
    static UserPropertyTarget& Current();

    IUserPropertySink* sink = nullptr;
};

}  // namespace game
