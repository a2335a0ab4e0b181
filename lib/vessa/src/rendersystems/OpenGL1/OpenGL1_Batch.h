#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vessa/RenderState.h"

namespace vessa
{
	// Consecutive draws of equal state gathered into one indexed submission through a streamed
	// buffer object. Strips, fans and line strips become the triangles and lines GL would have
	// made of them, corners in GL's order, so the pixels come out as from separate draws; a quad
	// stays four vertices, each transformed once. The render
	// system submits before any state change or read-back; the batch knows nothing of that state.
	class OpenGL1_Batch
	{
	public:
		// The vertex layouts, one per render mode.
		enum class Layout
		{
			Plain,
			Colored,
			Textured,
			ColoredTextured
		};

		OpenGL1_Batch() = default;
		~OpenGL1_Batch() = default;
		OpenGL1_Batch(const OpenGL1_Batch&) = delete;
		OpenGL1_Batch& operator=(const OpenGL1_Batch&) = delete;

		bool isPending() const { return this->vertexCount > 0; }
		int getPendingVertexCount() const { return this->vertexCount; }
		// GL submissions since the context was made; for tests and statistics of the back-end.
		int64_t getSubmissions() const { return this->submissions; }
		// Flushes asked of GL within frames, to hand long frames to the rasteriser in parts.
		int64_t getFlushes() const { return this->flushes; }

		// With a context: streams through buffer objects when the context has them.
		void open(bool useBufferObjects);
		// Drops what is pending and the buffer objects, while the context is still current.
		void close();
		// Adds the whole primitives of the vertices; submits first when the layout or the
		// primitive class differs, or the batch is full.
		template <class V> void add(const RenderOperation& operation, const V* vertices, int count);
		// Submits what is pending, then this draw alone with its own primitive, as GL gets it unbatched.
		template <class V> void draw(const RenderOperation& operation, const V* vertices, int count);
		void submit();
		// The buffer swap flushed GL: the next frame counts its vertices afresh.
		void frameEnded() { this->unflushedVertices = 0; }

	protected:
		std::vector<unsigned char> vertices;
		std::vector<uint16_t> indices;
		size_t vertexBytes = 0;
		int vertexCount = 0;
		int indexCount = 0;
		// False for a draw sent with its own primitive.
		bool indexed = true;
		Layout layout = Layout::Plain;
		// GL_TRIANGLES, GL_LINES or GL_POINTS.
		unsigned int mode = 0;
		bool bufferObjects = false;
		unsigned int vertexBuffer = 0;
		// The buffer object is filled front to back, each submission behind the last, and
		// orphaned when full: no write ever waits for a draw still reading.
		size_t bufferSize = 0;
		size_t bufferOffset = 0;
		int64_t submissions = 0;
		int unflushedVertices = 0;
		int64_t flushes = 0;

		// base null: offsets into the bound buffer object.
		void _setPointers(const unsigned char* base, size_t start);
		// The offset in the buffer object the pending vertices were written to.
		size_t _stream();
	};
} // namespace vessa
