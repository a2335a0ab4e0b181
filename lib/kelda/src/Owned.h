#pragma once

#include "dorvik/Array.h"

namespace kelda::detail
{
	// Deletes each owned entry once and empties the array: a data file may name one object at several
	// places, and a null entry is legal.
	template <class T> void deleteOwned(darray<T*>& entries)
	{
		entries.removeDuplicates();
		for (T* entry : entries)
		{
			delete entry;
		}
		entries.clear();
	}
} // namespace kelda::detail
