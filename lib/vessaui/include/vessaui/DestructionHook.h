#pragma once

namespace vessaui
{
	// Called first by the destructors of datasets, nodes, images, textures and styles, with the object's
	// address: code that handed these objects out elsewhere (the script bindings) forgets them there.
	// Null: nothing is called. Set before the objects exist; main thread.
	using DestructionHook = void (*)(const void* object);

	void setDestructionHook(DestructionHook hook);
	DestructionHook getDestructionHook();
	void _notifyDestroyed(const void* object);
} // namespace vessaui
