#include <cstddef>
#include <new>

#include "strova/Ptr.h"
#include "strova/Type.h"
#include "strova/Variable.h"

// Every object written or read binds its members anew: a variable, its type and its pointer each, freed again at
// once. A free list per thread and size keeps them off the general allocator. Sanitizer builds use the general
// allocator, so that a use after free is still reported.
namespace strova
{
	namespace
	{
#if defined(__SANITIZE_ADDRESS__)
		constexpr bool pooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
		constexpr bool pooled = false;
#else
		constexpr bool pooled = true;
#endif
#else
		constexpr bool pooled = true;
#endif

		constexpr size_t granule = 16;
		constexpr size_t classCount = 12;
		// Enough for the bindings of a large object; more goes back to the general allocator.
		constexpr int keepMost = 4096;

		struct Block
		{
			Block* next;
		};

		// Trivially destructible, so that it stays usable while the thread's other objects are destroyed.
		struct Lists
		{
			Block* heads[classCount];
			int counts[classCount];
			bool started;
			bool closed;
		};

		// The library is linked, never loaded late, so its thread data sits in the static block: no lookup per use.
		__attribute__((tls_model("initial-exec"))) thread_local Lists lists = {};

		// Returns the kept blocks when the thread ends; later frees go straight to the general allocator.
		struct Drain
		{
			~Drain()
			{
				lists.closed = true;
				for (size_t i = 0; i < classCount; ++i)
				{
					while (lists.heads[i] != nullptr)
					{
						Block* block = lists.heads[i];
						lists.heads[i] = block->next;
						::operator delete(block);
					}
					lists.counts[i] = 0;
				}
			}
		};

		[[gnu::noinline]] void startThread()
		{
			static thread_local Drain drain;
			(void)drain;
			lists.started = true;
		}

		size_t classOf(size_t size)
		{
			return (size + granule - 1) / granule - 1;
		}

		void* allocate(size_t size)
		{
			if (!pooled || size == 0 || size > granule * classCount)
			{
				return ::operator new(size);
			}
			if (!lists.started)
			{
				startThread();
			}
			const size_t index = classOf(size);
			Block* block = lists.heads[index];
			if (block == nullptr)
			{
				return ::operator new((index + 1) * granule);
			}
			lists.heads[index] = block->next;
			--lists.counts[index];
			return block;
		}

		void release(void* pointer, size_t size)
		{
			if (pointer == nullptr)
			{
				return;
			}
			if (!pooled || size == 0 || size > granule * classCount || lists.closed)
			{
				::operator delete(pointer);
				return;
			}
			const size_t index = classOf(size);
			if (lists.counts[index] >= keepMost)
			{
				::operator delete(pointer);
				return;
			}
			Block* block = static_cast<Block*>(pointer);
			block->next = lists.heads[index];
			lists.heads[index] = block;
			++lists.counts[index];
		}
	} // namespace

	void* Ptr::operator new(size_t size)
	{
		return allocate(size);
	}

	void Ptr::operator delete(void* pointer, size_t size)
	{
		release(pointer, size);
	}

	void* Type::operator new(size_t size)
	{
		return allocate(size);
	}

	void Type::operator delete(void* pointer, size_t size)
	{
		release(pointer, size);
	}

	void* Variable::operator new(size_t size)
	{
		return allocate(size);
	}

	void Variable::operator delete(void* pointer, size_t size)
	{
		release(pointer, size);
	}
} // namespace strova
