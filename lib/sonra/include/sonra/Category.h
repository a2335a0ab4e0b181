#pragma once

#include "dorvik/String.h"
#include "sonra/Enumerations.h"

namespace sonra
{
	// A group of sounds sharing a buffering policy, a source policy and a gain (music, effects).
	class Category
	{
	public:
		Category(const dstr& name, BufferMode bufferMode, SourceMode sourceMode);
		~Category();
		Category(const Category&) = delete;
		Category& operator=(const Category&) = delete;

		const dstr& getName() const { return name; }
		BufferMode getBufferMode() const { return bufferMode; }
		SourceMode getSourceMode() const { return sourceMode; }
		// Both take the manager lock. The gain is stored unclamped and every player's volume is
		// applied again, not only this category's.
		float getGain();
		void setGain(float value);
		// Without the lock, for back-ends computing a volume under it.
		float _getGain() const { return gain; }

	protected:
		dstr name;
		float gain = 1.0f;
		BufferMode bufferMode;
		SourceMode sourceMode;
	};
} // namespace sonra
