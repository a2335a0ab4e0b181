#include "vessa/RenderSystem.h"

#include "dorvik/Array.h"
#include "dorvik/Log.h"
#include "dorvik/Util.h"
#include "vessa/Window.h"
#include "vessa/vessa.h"

namespace vessa
{
	dstr RenderSystem::Options::toString() const
	{
		darray<dstr> names;
		if (this->depthBuffer)
		{
			names.add("Depth-Buffer");
		}
		if (this->vSync)
		{
			names.add("V-Sync");
		}
		if (this->debugInfo)
		{
			names.add("Debug Info");
		}
		return (names.size() > 0 ? dorvik::joined(names, ",") : dstr("none"));
	}

	RenderSystem::RenderSystem() : name("Generic"), created(false) {}

	RenderSystem::~RenderSystem()
	{
		if (this->created)
		{
			dlog::warn(logTag, "Deleting rendersystem before destroy() was called!");
		}
	}

	bool RenderSystem::create(Options options)
	{
		if (this->created)
		{
			return true;
		}
		dlog::writef(logTag, "Creating rendersystem: '%s' (options: %s)", this->name.c_str(), options.toString().c_str());
		this->options = options;
		this->_deviceInit();
		this->created = this->_deviceCreate(options);
		return this->created;
	}

	bool RenderSystem::destroy()
	{
		if (!this->created)
		{
			return false;
		}
		dlog::writef(logTag, "Destroying rendersystem '%s'.", this->name.c_str());
		this->created = false;
		if (!this->_deviceDestroy())
		{
			return false;
		}
		this->_deviceInit();
		return true;
	}

	void RenderSystem::assignWindow(Window* window)
	{
		this->_deviceAssignWindow(window);
	}

	void RenderSystem::clear(bool depth)
	{
		this->_deviceClear(depth);
	}

	void RenderSystem::presentFrame()
	{
		if (vessa::window != nullptr)
		{
			vessa::window->_presentFrame();
		}
	}

	int64_t RenderSystem::getVRamSize()
	{
		return 0;
	}

	void RenderSystem::_deviceInit() {}

	void RenderSystem::_deviceChangeResolution(int width, int height, bool fullscreen)
	{
		(void)width;
		(void)height;
		(void)fullscreen;
		dlog::warnf(logTag, "Changing resolutions is not implemented in render system '%s'!", this->name.c_str());
	}
} // namespace vessa
