/*
 * Keeps a cursor's filename and resource flag; _create() here loads nothing.
 */
#include "vessa/Cursor.h"

namespace vessa
{
	Cursor::Cursor(bool fromResource) : fromResource(fromResource) {}

	Cursor::~Cursor() {}

	bool Cursor::_create(const dstr& filename)
	{
		this->filename = filename;
		return true;
	}
} // namespace vessa
