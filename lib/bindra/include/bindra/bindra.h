#pragma once

// The Lua binding layer: one Lua state beside the engine, native functions, classes and value
// types exposed to scripts, errors carried across in both directions, script loading.
#include "bindra/Class.h"
#include "bindra/Function.h"
#include "bindra/Marshal.h"
#include "bindra/Modules.h"
#include "bindra/State.h"
#include "bindra/Utility.h"
