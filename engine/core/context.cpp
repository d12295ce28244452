/*
 * Tracks the current context as a stack: a new one covers the one before and its destructor
 * uncovers it, so contexts must be destroyed in reverse order of making.
 */
#include "engine/core/context.h"

#include <stdexcept>

#include "engine/core/random.h"
#include "engine/core/render_settings.h"
#include "engine/core/world.h"

namespace engine {

Random& Random::Current() {
    return Context::Current().Get<Random>();
}

RenderSettings& RenderSettings::Current() {
    return Context::Current().Get<RenderSettings>();
}
namespace {
Context* g_current = nullptr;
}

Context::Context() : clock_(std::make_unique<ManualClock>()), previous_(g_current) {
    // Set before the world is made, so Current() already answers while World is constructed.
    g_current = this;
    world_ = std::make_unique<World>();
}

Context::~Context() {
    // Components may still use the context's services while they are torn down.
    world_->Clear();
    world_.reset();
    while (!slots_.empty()) slots_.pop_back();
    // Restored last, so slot destructors can still reach Current().
    g_current = previous_;
}

Context& Context::Current() {
    if (!g_current) throw std::logic_error("no engine context: make an engine::Context first");
    return *g_current;
}

bool Context::HasCurrent() {
    return g_current != nullptr;
}

World& CurrentWorld() {
    return Context::Current().world();
}

}  // namespace engine
