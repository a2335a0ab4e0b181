#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "dorvik/Version.h"
#include "strova/Factory.h"
#include "strova/Ptr.h"
#include "strova/Serializable.h"
#include "strova/Type.h"
#include "strova/Variable.h"

namespace dorvik
{
	class StreamBase;
}

// Object graphs of registered classes written to and read from the binary form, read from the XML form, and cloned.
// The entry points serialise each other through one process-wide lock; calling one from inside another (for example
// from a getVariables) throws instead of deadlocking. The readers take their data as untrusted: a count larger than
// the data left, truncated data, or an object of a class that a pointer member cannot hold throws dorvik::_Exception.
// A read that throws first sets back to null every pointer it stored, then deletes every object it created, and leaves
// its output as it was (null, or empty).
namespace strova
{
	// "strova"
	extern dstr logTag;
	// The format version the writer writes: 3.0.
	extern const dversion libraryVersion;
	// The deepest nesting the readers and the writer take: objects written inside objects (a chain of references
	// is written as one object inside the next) and containers inside them each count a level. Deeper data is refused.
	constexpr int maxNestingDepth = 100000;

	// Writes the header and the graph of object (null included) at the stream's position; true.
	bool serialize(dorvik::StreamBase& stream, Serializable* object);
	// Reads one object file at the stream's position into out, which must be null; the caller owns every object.
	bool deserialize(dorvik::StreamBase& stream, Serializable*& out);
	// Reads an array file into out, which must be empty.
	bool deserialize(dorvik::StreamBase& stream, darray<Serializable*>& out);
	// Reads the rest of the stream as the XML form of one object into out, which must be null.
	bool deserializeFromXml(dorvik::StreamBase& stream, Serializable*& out);
	// Reads the rest of the stream as the XML form of an array of objects into out, which must be empty.
	bool deserializeFromXml(dorvik::StreamBase& stream, darray<Serializable*>& out);
	// Stores a new deep copy of object (shared references stay shared among the copies) in out, which must be null.
	bool clone(Serializable* object, Serializable*& out);
} // namespace strova
