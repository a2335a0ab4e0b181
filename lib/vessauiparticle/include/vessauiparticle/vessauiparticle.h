#pragma once

#include "dorvik/String.h"
#include "dorvik/Version.h"

// Particle systems as UI objects: four classes that UI datasets create by name, which load, simulate
// and draw particle systems inside their rectangles. Main thread only.
namespace vessauiparticle
{
	// "vessauiparticle": the tag of every log line of the library.
	extern dstr logTag;

	// Sent by a particle object to itself, not queued, when its file changes.
	extern const dstr ParticleSettingsChanged;
	// Triggered on System and Particle objects when their particle system expires.
	extern const dstr ParticleSystemExpired;

	dversion getVersion();

	// After the UI library's start-up: registers the object factories.
	void init();
	// Before the UI library is destroyed; the factories stay registered.
	void destroy();

	// The folder, relative to a dataset's file path, in which a "filename" is looked for.
	dstr getDefaultPath();
	void setDefaultPath(const dstr& value);
} // namespace vessauiparticle
