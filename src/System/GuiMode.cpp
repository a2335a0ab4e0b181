/*
 * Holds the mobile layout flag in an atomic, so threads can share it without a lock.
 */
#include "System/GuiMode.h"

#include <atomic>

namespace System
{
	namespace
	{
		std::atomic<bool> mobileGui{false};
	}

	bool isMobileGuiMode()
	{
		return mobileGui.load(std::memory_order_relaxed);
	}

	void setMobileGuiMode(bool value)
	{
		mobileGui.store(value, std::memory_order_relaxed);
	}
} // namespace System
