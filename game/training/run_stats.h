// The player's level of one stat of the run training ("exercise", "speed"
// or "ability"), read from the current player record through the global
// registry. 0 before the registry is published or when the record has no
// such stat (the record's lookup logs that).
#pragma once
#include <string_view>

namespace game {

int RunStatLevel(std::string_view type);

}  // namespace game
