#pragma once

namespace dorvik
{
	// The calling thread's T, made on first use and kept for the thread's later calls: blocks a reader fills and
	// empties over and over stay with it instead of going back to the heap each time. Null once the thread's T is
	// destroyed: a static freed at exit may still read or free something and must then use blocks of its own.
	template <class T> T* threadStore()
	{
		thread_local bool gone = false;
		struct Holder
		{
			T value;
			~Holder() { gone = true; }
		};
		if (gone)
		{
			return nullptr;
		}
		thread_local Holder holder;
		return &holder.value;
	}
} // namespace dorvik
