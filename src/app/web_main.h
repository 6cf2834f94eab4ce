#pragma once

#include <cstdint>

#include "app/session.h"

namespace app {

// The session the browser page plays, or null before it has booted (web build only).
Session* WebSession();
// Counts the page's sessions: a restart in the page makes a new one.
uint64_t WebSessionSerial();

}  // namespace app
