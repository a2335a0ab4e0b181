/*
 * Registers the library's object classes with vessaui and keeps the default path for particle
 * files. init() puts that path back to "particles", so a path set before it is lost. The path is a
 * single value shared by all objects.
 */
#include "vessauiparticle/vessauiparticle.h"

#include "dorvik/Log.h"
#include "vessaui/Object.h"
#include "vessaui/vessaui.h"
#include "vessauiparticle/Emitter.h"
#include "vessauiparticle/Particle.h"
#include "vessauiparticle/Space.h"
#include "vessauiparticle/System.h"

namespace vessauiparticle
{
	dstr logTag = "vessauiparticle";
	const dstr ParticleSettingsChanged = "ParticleSettingsChanged";
	const dstr ParticleSystemExpired = "ParticleSystemExpired";

	namespace
	{
		const dversion version(2, 3, 0, 0);
		const char* const initialDefaultPath = "particles";

		dstr& defaultPath()
		{
			// Built on first use, so it is ready even when another file's static initialiser asks
			// for it.
			static dstr path = initialDefaultPath;
			return path;
		}
	} // namespace

	dversion getVersion()
	{
		return version;
	}

	void init()
	{
		dlog::write(logTag, "Initializing VessaUIParticle: " + version.toString(3));
		defaultPath() = initialDefaultPath;
		// The key is what an instance answers to getClassName, so a class and its key cannot drift apart.
		for (vessaui::ObjectFactory factory :
		     {&Particle::createInstance, &Emitter::createInstance, &Space::createInstance, &System::createInstance})
		{
			// A nameless throwaway instance is built to ask for its class name, so these
			// constructors must work outside a dataset.
			vessaui::Object* object = factory("");
			dstr className = object->getClassName();
			delete object;
			vessaui::registerObjectFactory(className, factory);
		}
	}

	void destroy()
	{
		dlog::write(logTag, "destroying VessaUIParticle.");
	}

	dstr getDefaultPath()
	{
		return defaultPath();
	}

	void setDefaultPath(const dstr& value)
	{
		defaultPath() = value;
	}
} // namespace vessauiparticle
