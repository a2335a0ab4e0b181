/*
 * Owns the particle system behind a UI object: it turns the two file properties into a path, loads
 * the system from there, scales its emitters to the rectangle and frees it again. Property writes
 * send ParticleSettingsChanged through notifyEvent, which ends in _loadSystem or _destroySystem,
 * while Resized ends in _resizeSystem. The system pointer is null whenever nothing is loaded, so
 * the methods that look inside it test for that first.
 */
#include "vessauiparticle/Base.h"

#include <mutex>

#include "Resize.h"
#include "dorvik/Dir.h"
#include "vessaparticle/Emitter.h"
#include "vessaparticle/Space.h"
#include "vessaparticle/System.h"
#include "vessaparticle/vessaparticle.h"
#include "vessaui/Dataset.h"
#include "vessaui/Event.h"
#include "vessauiparticle/vessauiparticle.h"

namespace vessauiparticle
{
	using Type = vessaui::PropertyDescription::Type;

	namespace
	{
		// Include workers of a dataset create particle objects side by side, and the particle
		// library's caches are for one thread at a time; the main thread waits for the workers, so
		// this one lock is all that stands between them. Nothing is called back while it is held.
		std::mutex& particleLibraryMutex()
		{
			// Constructed on first use; the language guarantees a single construction even when
			// several threads arrive together.
			static std::mutex mutex;
			return mutex;
		}
	} // namespace

	Base::Base(const dstr& name) : vessaui::Object(name) {}

	Base::Base(const Base& other)
	    : vessaui::Object(other), filename(other.filename), filepath(other.filepath), alwaysEnabled(other.alwaysEnabled)
	{
		if (other.system != nullptr)
		{
			std::lock_guard<std::mutex> lock(particleLibraryMutex());
			this->system = new vessaparticle::System(*other.system);
		}
	}

	Base::~Base()
	{
		// Deleted directly, because a virtual _destroySystem called from here would reach only
		// this class's version: the derived part is already gone.
		delete this->system;
		this->system = nullptr;
	}

	void Base::notifyEvent(const dstr& type, vessaui::EventArgs* args)
	{
		vessaui::Object::notifyEvent(type, args);
		if (type == vessaui::Event::Resized)
		{
			this->_resizeSystem();
		}
		else if (type == ParticleSettingsChanged)
		{
			if (this->filename != "" || this->filepath != "")
			{
				this->_loadSystem();
			}
			else
			{
				this->_destroySystem();
			}
		}
	}

	darray<vessaui::PropertyDescription> Base::getPropertyDescriptions() const
	{
		static const darray<vessaui::PropertyDescription> all =
		    vessaui::Object::getPropertyDescriptions() + darray<vessaui::PropertyDescription>{
		                                                     vessaui::PropertyDescription("filename", Type::String),
		                                                     vessaui::PropertyDescription("filepath", Type::String),
		                                                     vessaui::PropertyDescription("always_enabled", Type::Bool),
		                                                 };
		return all;
	}

	dstr Base::getProperty(const dstr& name)
	{
		if (name == "filename")
		{
			return this->filename;
		}
		if (name == "filepath")
		{
			return this->filepath;
		}
		if (name == "always_enabled")
		{
			return (this->alwaysEnabled ? "1" : "0");
		}
		return vessaui::Object::getProperty(name);
	}

	bool Base::setProperty(const dstr& name, const dstr& value)
	{
		if (name == "filename")
		{
			this->filename = value;
			// Cleared before the notification, since _loadSystem prefers a non-empty filepath and
			// would otherwise pass over the new filename.
			this->filepath = "";
			this->notifyEvent(ParticleSettingsChanged, nullptr);
			return true;
		}
		if (name == "filepath")
		{
			this->filepath = value;
			this->filename = "";
			this->notifyEvent(ParticleSettingsChanged, nullptr);
			return true;
		}
		if (name == "always_enabled")
		{
			this->alwaysEnabled = value.toBool();
			return true;
		}
		return vessaui::Object::setProperty(name, value);
	}

	void Base::setFilename(const dstr& value)
	{
		this->filename = value;
		// _loadSystem returns at once while a system exists, so the old one has to go first. With
		// both names empty the object simply ends up without a system.
		this->_destroySystem();
		if (this->filename != "" || this->filepath != "")
		{
			this->_loadSystem();
		}
	}

	bool Base::isExpired() const
	{
		if (this->system == nullptr)
		{
			return false;
		}
		for (vessaparticle::Space* space : this->system->spaces)
		{
			// A space without emitters leaves this false and so counts as expired, whereas a
			// system without spaces never enters the loop and does not. One spent space is enough:
			// with a second space still emitting, the result is true.
			bool working = false;
			for (vessaparticle::Emitter* emitter : space->emitters)
			{
				if (!emitter->isExpired())
				{
					working = true;
					break;
				}
			}
			if (!working)
			{
				return true;
			}
		}
		return false;
	}

	void Base::_destroySystem()
	{
		delete this->system;
		this->system = nullptr;
	}

	void Base::_resetSystem()
	{
		if (this->system == nullptr)
		{
			return;
		}
		for (vessaparticle::Space* space : this->system->spaces)
		{
			space->reset();
		}
	}

	void Base::_loadSystem()
	{
		if (this->system != nullptr)
		{
			return;
		}
		// A filepath wins over a filename and skips the default folder. With default folder "fx",
		// filename "a.x" and dataset path "data", the path grows from "a.x" to "fx/a.x" to
		// "data/fx/a.x".
		dstr path = this->filepath;
		if (path == "")
		{
			path = this->filename;
			dstr folder = getDefaultPath();
			if (folder != "")
			{
				path = dorvik::Dir::joinPath(folder, path);
			}
		}
		vessaui::Dataset* dataset = this->getDataset();
		if (dataset != nullptr && dataset->getFilepath() != "")
		{
			path = dorvik::Dir::joinPath(dataset->getFilepath(), path);
		}
		{
			// If loading throws, the guard releases the lock and the assignment never happens, so
			// system stays null.
			std::lock_guard<std::mutex> lock(particleLibraryMutex());
			this->system = vessaparticle::loadSystem(dorvik::Dir::normalize(path), "");
		}
		this->_resizeSystem();
	}

	void Base::_resizeSystem()
	{
		if (this->system != nullptr)
		{
			detail::resizeEmitters(this->system->getEmitters(), this->rect.w, this->rect.h);
		}
	}
} // namespace vessauiparticle
