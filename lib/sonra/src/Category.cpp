/*
 * Groups sounds under shared buffer and source modes and a common gain. The gain is guarded by the
 * manager's lock, and changing it refreshes the players at once.
 */
#include "sonra/Category.h"

#include "bindra/Marshal.h"
#include "sonra/AudioManager.h"
#include "sonra/Player.h"
#include "sonra/sonra.h"

namespace sonra
{
	Category::Category(const dstr& name, BufferMode bufferMode, SourceMode sourceMode)
	    : name(name), bufferMode(bufferMode), sourceMode(sourceMode)
	{
	}

	Category::~Category()
	{
		bindra::forgetObject(this);
	}

	float Category::getGain()
	{
		dorvik::Mutex::ScopeLock lock(&manager->getMutex());
		return gain;
	}

	void Category::setGain(float value)
	{
		dorvik::Mutex::ScopeLock lock(&manager->getMutex());
		gain = value;
		// Players of other categories are refreshed too.
		for (Player* player : manager->getPlayers())
		{
			player->_systemUpdateGain();
		}
	}
} // namespace sonra
