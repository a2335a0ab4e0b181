#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "vessa/Cursor.h"

namespace vessa
{
	// A cursor shape from an ".ani" or ".cur" file as SDL colour cursors, one per frame.
	class SDL2_Cursor : public Cursor
	{
	public:
		explicit SDL2_Cursor(bool fromResource);
		~SDL2_Cursor() override;

		// False for an empty name. A file that cannot be read still gives true, with no shape:
		// the window then shows its default arrow.
		bool _create(const dstr& filename) override;

		// The shape of the current step; null when nothing was loaded.
		SDL_Cursor* getHandle() const;
		bool isAnimated() const { return (this->steps.size() > 1); }
		// Moves to the step due this many milliseconds after loading; true when the shape changed.
		bool _updateAnimation(uint64_t milliseconds);
		// When loading finished, on the library's clock.
		uint64_t getLoadTime() const { return this->loadTime; }

	protected:
		std::vector<SDL_Cursor*> handles;
		std::vector<int> steps;
		std::vector<int> jiffies;
		int step = 0;
		uint64_t loadTime = 0;

		void _release();
	};
} // namespace vessa
