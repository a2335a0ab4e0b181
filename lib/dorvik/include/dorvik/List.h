#pragma once

#include <list>

#include "dorvik/Array.h"
#include "dorvik/dcontainer.h"

namespace dorvik
{
	// Doubly linked list with the array's operations; index access walks the links from the front.
	template <class T> class List : public Container<T, std::list<T>, List>
	{
	public:
		using Container<T, std::list<T>, List>::Container;
	};
} // namespace dorvik
