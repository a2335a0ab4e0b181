#pragma once

#include "bindra/State.h"
#include "dorvik/Exception.h"

namespace dorvik
{
	class Stream;
	class StreamBase;
} // namespace dorvik

// Running Lua code (strings, memory streams, script resources, whole script folders), the exception of
// a failed chunk, display texts of Lua values and chunk descriptions. Main thread only.
namespace bindra
{
	// A chunk that failed to compile or run: the Lua text (chunk names shown as <name>), the chunk's
	// description and the native throw site.
	class _LuaException : public dorvik::_Exception
	{
	public:
		_LuaException(const dstr& message, const dstr& context, const dstr& sourceFile, int line);
		dstr getType() const override { return "LuaException"; }
	};

	// The longest source text, in bytes, quoted in a chunk description.
	extern int maxChunkDescriptionLength;

	// Runs with debug.traceback as message handler; the stack is back at its entry height afterwards.
	void executeStream(dorvik::Stream& stream, const dstr& environmentName, const dstr& chunkName);
	void executeString(const dstr& code, const dstr& environmentName = "", const dstr& chunkName = "");
	// Leaves the chunk's results on the stack and returns their number.
	int evaluateStream(dorvik::Stream& stream, const dstr& environmentName, const dstr& chunkName);
	// Reads a script resource (without a UTF-8 byte-order mark) and runs it; failures are logged and give false.
	bool executeFile(const dstr& filename, const dstr& environmentName = "");
	// Runs every script of a resource folder: manifest.cfg order first, then name order, while a loader
	// thread reads the next files.
	void executeScriptFolder(const dstr& path, const dstr& environmentName = "");

	void _readResource(const dstr& filename, dorvik::Stream& stream);
	void _copySkippingBom(dorvik::StreamBase& source, dorvik::StreamBase& destination);
	// Compiles the stream and pushes the chunk function; throws _LuaException on a syntax error.
	void _loadChunk(lua_State* state, dorvik::Stream& stream, const dstr& environmentName, const dstr& chunkName);
	// Pushes the global "debug" and its "traceback" (two values).
	void _pushTraceback(lua_State* state);

	// Any Lua value as text: numbers as integers when integral, tables as a short listing.
	dstr _toDisplayString(lua_State* state, int index);
	dstr toDisplayString(int index);
	// The chunk name, or a quote of the source when the name is empty.
	dstr _describeChunk(const dstr& chunkName, dorvik::Stream& stream);
	dstr describeChunk(const dstr& chunkName, const dstr& text);
} // namespace bindra
