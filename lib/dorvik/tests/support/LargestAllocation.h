#pragma once

#include <atomic>
#include <cstddef>

// AddressSanitizer calls hooks on every allocation; other builds cannot watch them.
#if defined(__SANITIZE_ADDRESS__)
#define SUPPORT_ALLOCATION_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SUPPORT_ALLOCATION_HOOKS 1
#endif
#endif

#ifdef SUPPORT_ALLOCATION_HOOKS
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                                         void (*freeHook)(const volatile void*));
#endif

namespace support
{
	// The largest single heap block the constructing thread requests while the object lives: shows
	// that a reader never allocates the size a file merely claims. Other threads are not counted: a
	// fuzzer's own memory watcher starts whenever the machine lets it and allocates then. Only
	// sanitizer builds can watch.
	class LargestAllocation
	{
	public:
		static bool available()
		{
#ifdef SUPPORT_ALLOCATION_HOOKS
			return true;
#else
			return false;
#endif
		}

		LargestAllocation()
		{
#ifdef SUPPORT_ALLOCATION_HOOKS
			// Hooks cannot be removed again: one stays installed and is switched on and off.
			static const int installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
			(void)installed;
#endif
			largest() = 0;
			watching() = true;
		}
		~LargestAllocation()
		{
			watching() = false;
		}
		LargestAllocation(const LargestAllocation&) = delete;
		LargestAllocation& operator=(const LargestAllocation&) = delete;

		size_t bytes() const
		{
			return largest();
		}

	private:
		// Constant-initialised in the executable, so reading it in the hook never allocates.
		static bool& watching()
		{
			thread_local bool value = false;
			return value;
		}
		static std::atomic<size_t>& largest()
		{
			static std::atomic<size_t> value{0};
			return value;
		}
		static void onMalloc(const volatile void*, size_t size)
		{
			if (!watching())
			{
				return;
			}
			size_t seen = largest().load(std::memory_order_relaxed);
			while (size > seen && !largest().compare_exchange_weak(seen, size, std::memory_order_relaxed))
			{
			}
		}
		static void onFree(const volatile void*) {}
	};
} // namespace support
