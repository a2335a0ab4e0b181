#pragma once

#include <vector>

#include "dorvik/Array.h"

namespace ludra::pather
{
	namespace detail
	{
		// One graph node as the search sees it.
		struct SearchRecord
		{
			int x = 0;
			int y = 0;
			darray<SearchRecord*> neighbors;
			SearchRecord* parent = nullptr;
			// The straight-line distance from the parent.
			float stepCost = 0.0f;
			// The straight-line distance to the target.
			float estimate = 0.0f;
			// The step costs summed down the parent chain; fixed once the record is reached, as its parent is.
			float cost = 0.0f;
			bool inOpen = false;
			bool inClosed = false;
		};
	} // namespace detail

	// The records and lists of the last search; each search clears and rebuilds them.
	class SearchContext
	{
	public:
		// Reserved before it is filled, so records never move and their addresses stay valid.
		std::vector<detail::SearchRecord> records;
		darray<detail::SearchRecord*> open;
		darray<detail::SearchRecord*> closed;

		void clear()
		{
			this->records.clear();
			this->open.clear();
			this->closed.clear();
		}
	};
} // namespace ludra::pather
