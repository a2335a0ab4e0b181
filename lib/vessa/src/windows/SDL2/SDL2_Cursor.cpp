/*
 * Loads a cursor file into SDL cursors and picks the one to show at a given time. _create reads
 * the file, has it decoded and makes one SDL cursor per frame; steps then maps each animation step
 * to a frame, and jiffies gives the length of each step. _updateAnimation moves the step, and
 * getHandle follows it to the cursor.
 */
#include "SDL2_Cursor.h"

#include <algorithm>

#include "Clock.h"
#include "SDL2_CursorFile.h"
#include "dorvik/Dir.h"
#include "dorvik/File.h"
#include "dorvik/Log.h"
#include "dorvik/Resource.h"
#include "vessa/vessa.h"

namespace vessa
{
	namespace
	{
		const int64_t maxCursorFileSize = 64 * 1024 * 1024;
	}

	SDL2_Cursor::SDL2_Cursor(bool fromResource) : Cursor(fromResource) {}

	SDL2_Cursor::~SDL2_Cursor()
	{
		this->_release();
	}

	void SDL2_Cursor::_release()
	{
		// All four members are reset together, because getHandle uses step to index steps and that
		// value to index handles.
		for (SDL_Cursor* handle : this->handles)
		{
			SDL_FreeCursor(handle);
		}
		this->handles.clear();
		this->steps.clear();
		this->jiffies.clear();
		this->step = 0;
	}

	bool SDL2_Cursor::_create(const dstr& filename)
	{
		if (filename == "")
		{
			return false;
		}
		dstr path = filename;
		if (this->fromResource)
		{
			dstr root = dorvik::Resource::mapPath("");
			if (root != "")
			{
				path = dorvik::Dir::joinPath(root, filename);
			}
		}
		this->filename = path;
		// The old shape goes before the new file is read, so a failed load ends with no shape
		// rather than a stale one.
		this->_release();
		// Clock counts become milliseconds: at 1000000 counts per second, 5000000 counts divided
		// by 1000 give 5000.
		this->loadTime = (uint64_t)(detail::clockCounts() / (detail::clockFrequency / 1000));
		std::vector<unsigned char> bytes;
		try
		{
			dorvik::File file;
			file.open(path);
			int64_t size = file.size();
			// Cursor files are small; a larger one is not a cursor.
			if (size > 0 && size <= maxCursorFileSize)
			{
				bytes.resize((size_t)size);
				// A short read keeps just the bytes received, and a negative result counts as
				// none.
				bytes.resize((size_t)std::max(0, file.readRaw(bytes.data(), (int)size)));
			}
		}
		catch (...)
		{
			bytes.clear();
		}
		detail::CursorAnimation animation;
		if (!detail::readCursorFile(bytes.data(), bytes.size(), animation))
		{
			dlog::warn(logTag, "Could not read cursor: " + path);
			return true;
		}
		for (detail::CursorImage& image : animation.frames)
		{
			// The surface borrows the pixels instead of copying them, so image must outlive it.
			SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(image.pixels.data(), image.width, image.height, 32, image.width * 4,
			                                                          SDL_PIXELFORMAT_ARGB8888);
			SDL_Cursor* handle = nullptr;
			if (surface != nullptr)
			{
				handle = SDL_CreateColorCursor(surface, image.hotX, image.hotY);
				SDL_FreeSurface(surface);
			}
			if (handle == nullptr)
			{
				dlog::warn(logTag, dstr("Could not create cursor: ") + path + ", " + SDL_GetError());
				// One failed frame drops them all, as the steps refer to frames by index.
				this->_release();
				return true;
			}
			this->handles.push_back(handle);
		}
		this->steps = animation.steps;
		this->jiffies = animation.jiffies;
		return true;
	}

	SDL_Cursor* SDL2_Cursor::getHandle() const
	{
		if (this->handles.size() == 0)
		{
			return nullptr;
		}
		return this->handles[(size_t)this->steps[(size_t)this->step]];
	}

	bool SDL2_Cursor::_updateAnimation(uint64_t milliseconds)
	{
		if (!this->isAnimated())
		{
			return false;
		}
		// Handles are compared, not steps, because neighbouring steps may share a frame: with
		// steps 0, 1, 1 the move from step 1 to step 2 reports no change.
		SDL_Cursor* before = this->getHandle();
		this->step = detail::cursorStepAt(this->jiffies, milliseconds);
		return (this->getHandle() != before);
	}
} // namespace vessa
