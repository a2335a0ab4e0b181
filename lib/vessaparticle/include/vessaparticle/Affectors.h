#pragma once

// The affector kinds. Each registers its createInstance under its class name at start-up.
#include "vessaparticle/Affectors/Attractor.h"
#include "vessaparticle/Affectors/CallbackAffector.h"
#include "vessaparticle/Affectors/ColorChanger.h"
#include "vessaparticle/Affectors/ColorChangerTimed.h"
#include "vessaparticle/Affectors/ForceField.h"
#include "vessaparticle/Affectors/Interpolation.h"
#include "vessaparticle/Affectors/LinearForce.h"
#include "vessaparticle/Affectors/Resizer.h"
#include "vessaparticle/Affectors/ResizerTimed.h"
#include "vessaparticle/Affectors/Revolutor.h"
#include "vessaparticle/Affectors/Rotator.h"
#include "vessaparticle/Affectors/Scaler.h"
#include "vessaparticle/Affectors/ScalerTimed.h"
#include "vessaparticle/Affectors/Space.h"
#include "vessaparticle/Affectors/Timed.h"
