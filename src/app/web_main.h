#pragma once

#include "app/session.h"

namespace app {

// The session the browser page plays, or null before it has booted (web build only).
Session* WebSession();

}  // namespace app
