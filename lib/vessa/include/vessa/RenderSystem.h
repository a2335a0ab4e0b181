#pragma once

#include <cstdint>

#include "dorvik/String.h"

namespace vessa
{
	class Window;

	// The device-independent renderer, one per program. So far only its life cycle and the calls
	// the window and the library start-up make; drawing, textures and state grow from here.
	class RenderSystem
	{
	public:
		// Device creation flags, passed by value to create.
		struct Options
		{
			bool depthBuffer = false;
			bool vSync = true;
			bool debugInfo = false;

			// "Depth-Buffer", "V-Sync" and "Debug Info" of the set flags joined with ","; "none" for no flag.
			dstr toString() const;
		};

		RenderSystem();
		virtual ~RenderSystem();

		dstr getName() const { return this->name; }
		bool isCreated() const { return this->created; }
		Options getOptions() const { return this->options; }

		// True at once when already created; otherwise true when the device could be created.
		bool create(Options options);
		// False when not created.
		bool destroy();
		// Binds the device to the window (once, after the window exists).
		void assignWindow(Window* window);
		// To transparent black.
		void clear(bool depth = false);
		// Ends the frame; the base ends with the window's present hook.
		virtual void presentFrame();
		// Estimated bytes held by loaded textures.
		virtual int64_t getVRamSize();

		// Runs at start-up (also on a render system that already existed) and after a successful destroy.
		virtual void _deviceInit();
		virtual bool _deviceCreate(Options options) = 0;
		virtual bool _deviceDestroy() = 0;
		virtual void _deviceAssignWindow(Window* window) = 0;
		virtual void _deviceClear(bool depth) = 0;
		// The base warns that the back-end cannot change resolutions.
		virtual void _deviceChangeResolution(int width, int height, bool fullscreen);

	protected:
		// "Generic" in the base; a back-end sets its type's name.
		dstr name;
		bool created;
		Options options;
	};
} // namespace vessa
