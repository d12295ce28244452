/*
 * Logs each address and, when open_ is set, hands it to SDL; a refusal becomes a logged warning
 * that the caller never sees.
 */
#include <SDL.h>

#include "engine/core/log.h"
#include "engine/services/desktop.h"

namespace engine::services {

void DesktopUrlOpener::OpenUrl(const std::string& url) {
    if (!open_) {
        LogInfo("Opening " + url + " (headless: not handed to the system)");
        return;
    }
    LogInfo("Opening " + url);
    if (SDL_OpenURL(url.c_str()) != 0) LogWarning("The system could not open " + url + ": " + SDL_GetError());
}

}  // namespace engine::services
