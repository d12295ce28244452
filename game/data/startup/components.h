// Registers the start-up's components with the content loader, and the list
// of tables to fetch with the asset loader, so content can name them.
#pragma once

namespace game {
void RegisterStartupComponents();
}
