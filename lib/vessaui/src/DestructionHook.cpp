/*
 * Holds one hook shared by the whole program, which destructors reach with the object's address;
 * with none set, nothing happens.
 */
#include "vessaui/DestructionHook.h"

namespace vessaui
{
	namespace
	{
		DestructionHook destructionHook = nullptr;
	}

	void setDestructionHook(DestructionHook hook)
	{
		destructionHook = hook;
	}

	DestructionHook getDestructionHook()
	{
		return destructionHook;
	}

	void _notifyDestroyed(const void* object)
	{
		if (destructionHook != nullptr)
		{
			destructionHook(object);
		}
	}
} // namespace vessaui
