#pragma once

#include <cstdint>

#include "app/host.h"

namespace app {

// The game the browser page plays, or null before it has booted (web build only).
Host* WebSession();
// Counts the page's sessions: a restart in the page makes a new one.
uint64_t WebSessionSerial();

}  // namespace app
