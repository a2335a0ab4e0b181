#pragma once

namespace vessaui
{
	// Root of the library's classes: a copy through the most derived copy constructor, owned by the caller.
	class Cloneable
	{
	public:
		virtual Cloneable* clone() const = 0;
		virtual ~Cloneable() = default;
	};
} // namespace vessaui
