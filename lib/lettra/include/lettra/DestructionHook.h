#pragma once

namespace lettra
{
	// Called first by the renderer's destructor with its address: code that handed the renderer out
	// elsewhere (the script bindings) forgets it there. Null: nothing is called. Main thread.
	using DestructionHook = void (*)(const void* object);

	void setDestructionHook(DestructionHook hook);
	void _notifyDestroyed(const void* object);
} // namespace lettra
