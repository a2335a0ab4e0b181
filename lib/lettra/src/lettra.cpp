#include "lettra/lettra.h"

#include "dorvik/Log.h"
#include "lettra/Font.h"
#include "lettra/Renderer.h"

namespace lettra
{
	dstr logTag = "lettra";
	Renderer* renderer = nullptr;
	int textureSize = 1024;
	bool allowAlphaTextures = true;

	namespace
	{
		const dversion version(5, 0, 0, 0);
	}

	dversion getVersion()
	{
		return version;
	}

	void init()
	{
		dlog::write(logTag, "Initializing Lettra: " + version.toString(3));
		renderer = new Renderer();
	}

	void destroy()
	{
		dlog::write(logTag, "Destroying Lettra.");
		if (renderer != nullptr)
		{
			delete renderer;
			renderer = nullptr;
		}
	}
} // namespace lettra
