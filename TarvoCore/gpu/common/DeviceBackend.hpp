#pragma once

// The kind of GPU backend. It lives in the foundation layer, since the
// canvas message bus carries it along with each committed frame.

#include "TarvoCore/foundation/DeviceBackend.hpp"
