#pragma once

#include "dorvik/String.h"

namespace vessa
{
	// A pointer shape made by the window back-end; the base keeps only where it came from.
	class Cursor
	{
	public:
		explicit Cursor(bool fromResource);
		virtual ~Cursor();

		dstr getFilename() const { return this->filename; }
		bool isFromResource() const { return this->fromResource; }

		// Loads the shape; the base only stores the name.
		virtual bool _create(const dstr& filename);

	protected:
		dstr filename;
		bool fromResource;
	};
} // namespace vessa
