#include "OpenGL1_Batch.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "OpenGL1_Functions.h"
#include "vessa/RenderSystem.h"

namespace vessa
{
	namespace
	{
		// Vertices gathered before a submission is forced. On llvmpipe a submission that reaches
		// past the screen edge is clipped as a whole, at a cost that grows faster than its size:
		// measured, a few hundred vertices per submission draw the sprite scenes fastest.
		const int maxVertices = 480;
		// Vertices submitted before GL is told to flush. llvmpipe bins a frame's triangles until a
		// flush and rasterises them only then: a frame of many small sprites spills the binned
		// data out of the cache before the rasteriser reads it back, and its scene memory is
		// taken from the kernel anew each frame. Measured, a few thousand vertices per flush draw
		// the small-sprite scene about a third faster and leave the large sprites as fast.
		const int flushVertices = 6144;
		// 16-bit indices: a larger single draw goes unbatched.
		const int maxIndexedVertices = 65535;
		// The buffer object's size; it grows for a single larger draw.
		const size_t streamBytes = (size_t)1 << 22;

		template <class V> OpenGL1_Batch::Layout layoutOf();
		template <> OpenGL1_Batch::Layout layoutOf<PlainVertex>()
		{
			return OpenGL1_Batch::Layout::Plain;
		}
		template <> OpenGL1_Batch::Layout layoutOf<ColoredVertex>()
		{
			return OpenGL1_Batch::Layout::Colored;
		}
		template <> OpenGL1_Batch::Layout layoutOf<TexturedVertex>()
		{
			return OpenGL1_Batch::Layout::Textured;
		}
		template <> OpenGL1_Batch::Layout layoutOf<ColoredTexturedVertex>()
		{
			return OpenGL1_Batch::Layout::ColoredTextured;
		}

		size_t strideOf(OpenGL1_Batch::Layout layout)
		{
			switch (layout)
			{
			case OpenGL1_Batch::Layout::Colored:
				return sizeof(ColoredVertex);
			case OpenGL1_Batch::Layout::Textured:
				return sizeof(TexturedVertex);
			case OpenGL1_Batch::Layout::ColoredTextured:
				return sizeof(ColoredTexturedVertex);
			default:
				return sizeof(PlainVertex);
			}
		}

		// An address inside the client buffer, or an offset into the bound buffer object.
		const void* at(const unsigned char* base, size_t offset)
		{
			return (base != nullptr ? (const void*)(base + offset) : reinterpret_cast<const void*>(offset));
		}
	} // namespace

	void OpenGL1_Batch::open(bool useBufferObjects)
	{
		this->vertexBytes = 0;
		this->vertexCount = 0;
		this->indexCount = 0;
		this->submissions = 0;
		this->unflushedVertices = 0;
		this->flushes = 0;
		detail::GlFunctions& f = detail::gl();
		this->bufferObjects = (useBufferObjects && f.hasBufferObjects());
		if (this->bufferObjects)
		{
			f.genBuffers(1, &this->vertexBuffer);
			// Nothing else in the back-end uses a buffer object: it stays bound.
			f.bindBuffer(GL_ARRAY_BUFFER, this->vertexBuffer);
			this->bufferSize = streamBytes;
			this->bufferOffset = 0;
			f.bufferData(GL_ARRAY_BUFFER, (GLsizeiptr)this->bufferSize, nullptr, GL_STREAM_DRAW);
		}
	}

	void OpenGL1_Batch::close()
	{
		this->vertexBytes = 0;
		this->vertexCount = 0;
		this->indexCount = 0;
		if (this->bufferObjects)
		{
			detail::GlFunctions& f = detail::gl();
			f.bindBuffer(GL_ARRAY_BUFFER, 0);
			f.deleteBuffers(1, &this->vertexBuffer);
			this->vertexBuffer = 0;
			this->bufferObjects = false;
		}
	}

	template <class V> void OpenGL1_Batch::add(const RenderOperation& operation, const V* vertices, int count)
	{
		int primitives = RenderSystem::_numPrimitives(operation, count);
		if (primitives <= 0)
		{
			return;
		}
		unsigned int mode = GL_TRIANGLES;
		int used = primitives * 3;
		int added = primitives * 3;
		if (operation == RenderOperation::TriangleStrip || operation == RenderOperation::TriangleFan)
		{
			used = primitives + 2;
		}
		else if (operation == RenderOperation::LineList || operation == RenderOperation::LineStrip)
		{
			mode = GL_LINES;
			used = (operation == RenderOperation::LineList ? primitives * 2 : primitives + 1);
			added = primitives * 2;
		}
		else if (operation == RenderOperation::PointList)
		{
			mode = GL_POINTS;
			used = added = primitives;
		}
		if (used > maxIndexedVertices)
		{
			// Beyond what 16-bit indices reach: one submission of its own.
			this->draw(operation, vertices, count);
			return;
		}
		Layout layout = layoutOf<V>();
		if (this->vertexCount > 0 && (mode != this->mode || layout != this->layout || this->vertexCount + used > maxVertices))
		{
			this->submit();
		}
		this->mode = mode;
		this->layout = layout;
		this->indexed = true;
		size_t bytes = (size_t)used * sizeof(V);
		if (this->vertices.size() < this->vertexBytes + bytes)
		{
			this->vertices.resize(std::max(this->vertices.size() * 2, this->vertexBytes + bytes));
		}
		if (this->indices.size() < (size_t)(this->indexCount + added))
		{
			this->indices.resize(std::max(this->indices.size() * 2, (size_t)(this->indexCount + added)));
		}
		std::memcpy(this->vertices.data() + this->vertexBytes, vertices, bytes);
		uint16_t* out = this->indices.data() + this->indexCount;
		int base = this->vertexCount;
		if (operation == RenderOperation::TriangleStrip)
		{
			// GL's own order: every second triangle swaps its first two corners.
			for (int i = 0; i < primitives; ++i, out += 3)
			{
				int odd = (i & 1);
				out[0] = (uint16_t)(base + i + odd);
				out[1] = (uint16_t)(base + i + 1 - odd);
				out[2] = (uint16_t)(base + i + 2);
			}
		}
		else if (operation == RenderOperation::TriangleFan)
		{
			for (int i = 0; i < primitives; ++i, out += 3)
			{
				out[0] = (uint16_t)base;
				out[1] = (uint16_t)(base + i + 1);
				out[2] = (uint16_t)(base + i + 2);
			}
		}
		else if (operation == RenderOperation::LineStrip)
		{
			for (int i = 0; i < primitives; ++i, out += 2)
			{
				out[0] = (uint16_t)(base + i);
				out[1] = (uint16_t)(base + i + 1);
			}
		}
		else
		{
			for (int i = 0; i < added; ++i)
			{
				out[i] = (uint16_t)(base + i);
			}
		}
		this->vertexBytes += bytes;
		this->vertexCount += used;
		this->indexCount += added;
	}

	template <class V> void OpenGL1_Batch::draw(const RenderOperation& operation, const V* vertices, int count)
	{
		int primitives = RenderSystem::_numPrimitives(operation, count);
		if (primitives <= 0)
		{
			return;
		}
		this->submit();
		unsigned int mode = GL_TRIANGLES;
		int used = primitives * 3;
		if (operation == RenderOperation::TriangleStrip || operation == RenderOperation::TriangleFan)
		{
			mode = (operation == RenderOperation::TriangleStrip ? GL_TRIANGLE_STRIP : GL_TRIANGLE_FAN);
			used = primitives + 2;
		}
		else if (operation == RenderOperation::LineList)
		{
			mode = GL_LINES;
			used = primitives * 2;
		}
		else if (operation == RenderOperation::LineStrip)
		{
			mode = GL_LINE_STRIP;
			used = primitives + 1;
		}
		else if (operation == RenderOperation::PointList)
		{
			mode = GL_POINTS;
			used = primitives;
		}
		size_t bytes = (size_t)used * sizeof(V);
		if (this->vertices.size() < bytes)
		{
			this->vertices.resize(bytes);
		}
		std::memcpy(this->vertices.data(), vertices, bytes);
		this->mode = mode;
		this->layout = layoutOf<V>();
		this->indexed = false;
		this->vertexBytes = bytes;
		this->vertexCount = used;
		this->submit();
	}

	template void OpenGL1_Batch::draw(const RenderOperation& operation, const PlainVertex* vertices, int count);
	template void OpenGL1_Batch::draw(const RenderOperation& operation, const ColoredVertex* vertices, int count);
	template void OpenGL1_Batch::draw(const RenderOperation& operation, const TexturedVertex* vertices, int count);
	template void OpenGL1_Batch::draw(const RenderOperation& operation, const ColoredTexturedVertex* vertices, int count);
	template void OpenGL1_Batch::add(const RenderOperation& operation, const PlainVertex* vertices, int count);
	template void OpenGL1_Batch::add(const RenderOperation& operation, const ColoredVertex* vertices, int count);
	template void OpenGL1_Batch::add(const RenderOperation& operation, const TexturedVertex* vertices, int count);
	template void OpenGL1_Batch::add(const RenderOperation& operation, const ColoredTexturedVertex* vertices, int count);

	void OpenGL1_Batch::_setPointers(const unsigned char* base, size_t start)
	{
		GLsizei stride = (GLsizei)strideOf(this->layout);
		glVertexPointer(3, GL_FLOAT, stride, at(base, start));
		if (this->layout == Layout::Colored)
		{
			glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, at(base, start + offsetof(ColoredVertex, color)));
		}
		else if (this->layout == Layout::Textured)
		{
			glTexCoordPointer(2, GL_FLOAT, stride, at(base, start + offsetof(TexturedVertex, u)));
		}
		else if (this->layout == Layout::ColoredTextured)
		{
			glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, at(base, start + offsetof(ColoredTexturedVertex, color)));
			glTexCoordPointer(2, GL_FLOAT, stride, at(base, start + offsetof(ColoredTexturedVertex, u)));
		}
	}

	size_t OpenGL1_Batch::_stream()
	{
		detail::GlFunctions& f = detail::gl();
		if (this->bufferOffset + this->vertexBytes > this->bufferSize)
		{
			this->bufferSize = std::max(this->bufferSize, this->vertexBytes);
			f.bufferData(GL_ARRAY_BUFFER, (GLsizeiptr)this->bufferSize, nullptr, GL_STREAM_DRAW);
			this->bufferOffset = 0;
		}
		size_t offset = this->bufferOffset;
		void* target = f.mapBufferRange(GL_ARRAY_BUFFER, (GLintptr)offset, (GLsizeiptr)this->vertexBytes,
		                                GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
		if (target != nullptr)
		{
			std::memcpy(target, this->vertices.data(), this->vertexBytes);
			f.unmapBuffer(GL_ARRAY_BUFFER);
		}
		else
		{
			// A driver that refuses the mapping still takes the data the slow way.
			f.bufferData(GL_ARRAY_BUFFER, (GLsizeiptr)this->bufferSize, nullptr, GL_STREAM_DRAW);
			f.bufferData(GL_ARRAY_BUFFER, (GLsizeiptr)this->vertexBytes, this->vertices.data(), GL_STREAM_DRAW);
			this->bufferSize = this->vertexBytes;
			offset = 0;
		}
		// Vertex arrays start on a 16-byte boundary.
		this->bufferOffset = (offset + this->vertexBytes + 15) & ~(size_t)15;
		return offset;
	}

	void OpenGL1_Batch::submit()
	{
		if (this->vertexCount == 0)
		{
			return;
		}
		if (this->bufferObjects)
		{
			size_t offset = this->_stream();
			this->_setPointers(nullptr, offset);
		}
		else
		{
			this->_setPointers(this->vertices.data(), 0);
		}
		if (this->indexed)
		{
			// The indices stay in client memory: no element buffer is ever bound.
			glDrawElements(this->mode, this->indexCount, GL_UNSIGNED_SHORT, this->indices.data());
		}
		else
		{
			glDrawArrays(this->mode, 0, this->vertexCount);
		}
		++this->submissions;
		this->unflushedVertices += this->vertexCount;
		if (this->unflushedVertices >= flushVertices)
		{
			glFlush();
			++this->flushes;
			this->unflushedVertices = 0;
		}
		this->vertexBytes = 0;
		this->vertexCount = 0;
		this->indexCount = 0;
	}
} // namespace vessa
