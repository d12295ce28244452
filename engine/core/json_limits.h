// How deeply JSON read from outside the game (the save, cached and fetched
// tables, remote settings, the cache index, content files) may nest. The JSON
// reader takes any depth, but writing, copying and comparing a value recurse
// once a level, so a text nested tens of thousands of levels deep would
// overflow the stack; every such text is checked here before it is parsed,
// and one nested deeper is refused as text that does not parse.
#pragma once
#include <string_view>

namespace engine {

// Far deeper than any record, table or content file of the game.
inline constexpr int kJsonMaxDepth = 128;

// The reason given when a text is refused for its depth.
inline constexpr std::string_view kJsonTooDeep = "JSON nested more than 128 levels deep";

// True when no array or object in `text` lies more than `maxDepth` levels
// deep. One pass over the bytes, skipping strings and their escapes; it says
// nothing else about whether the text is valid JSON.
bool JsonNestingWithin(std::string_view text, int maxDepth = kJsonMaxDepth);

}  // namespace engine
