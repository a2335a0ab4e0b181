/*
 * Holds one replaceable callback that receives the address passed to _notifyDestroyed; null turns
 * notification off.
 */
#include "lettra/DestructionHook.h"

namespace lettra
{
	namespace
	{
		DestructionHook destructionHook = nullptr;
	}

	void setDestructionHook(DestructionHook hook)
	{
		destructionHook = hook;
	}

	void _notifyDestroyed(const void* object)
	{
		if (destructionHook != nullptr)
		{
			destructionHook(object);
		}
	}
} // namespace lettra
