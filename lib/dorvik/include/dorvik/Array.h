#pragma once

#include <vector>

#include "dorvik/dcontainer.h"

namespace dorvik
{
	// The growable contiguous array of the stack, passed and returned by value. Element access
	// takes negative indices counted from the end; failures are the container exceptions.
	template <class T> class Array : public Container<T, std::vector<T>, Array>
	{
	public:
		using Container<T, std::vector<T>, Array>::Container;
	};
} // namespace dorvik

template <class T> using darray = dorvik::Array<T>;

// After the template, so that String.h (which includes this header at its end) is complete
// before anything here needs it; users of darray can catch the container exceptions.
#include "dorvik/Exception.h"
#include "dorvik/String.h"
