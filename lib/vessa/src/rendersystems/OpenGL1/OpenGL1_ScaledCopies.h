#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace vessa
{
	// Copies of large pictures as they are drawn, for draws that put a texture's rectangle onto an
	// axis-aligned rectangle of the target, its edges at whole pixels or between pixel centres. A copy holds
	// what linear filtering samples at each pixel the draw covers, so drawing it texel for texel with nearest
	// sampling gives the same pixels; on llvmpipe that is a fraction of the work: a level's floor, scaled to
	// the window, took two thirds of a frame's rasterising. A copy is made only for a draw asked for in two
	// drawn frames in a row and is dropped once not drawn for a while, so a picture shown once or changing
	// every frame is never copied.
	class OpenGL1_ScaledCopies
	{
	public:
		// What a draw samples: the source texture as it is now, its texture coordinates at the left,
		// top, right and bottom edges of the rectangle, and the copy's size. A rectangle at whole pixels is
		// copied alone: its edges are then 0 and the size. One whose edges fall between pixels is anchored:
		// its copy reaches from the target's top left corner to the far side of the pixels it covers, and its
		// edges are where they lie on the target, in pixels from its top left corner.
		struct Key
		{
			unsigned int source = 0;
			uint64_t generation = 0;
			int32_t addressMode = 0;
			float left = 0.0f;
			float top = 0.0f;
			float right = 0.0f;
			float bottom = 0.0f;
			int width = 0;
			int height = 0;
			float x0 = 0.0f;
			float y0 = 0.0f;
			float x1 = 0.0f;
			float y1 = 0.0f;
			bool anchored = false;

			bool operator==(const Key& other) const;
		};

		// Rectangles smaller than this many pixels are drawn as they are: the copy would save little.
		static const int minimumPixels = 256 * 256;

		OpenGL1_ScaledCopies() = default;
		~OpenGL1_ScaledCopies() = default;
		OpenGL1_ScaledCopies(const OpenGL1_ScaledCopies&) = delete;
		OpenGL1_ScaledCopies& operator=(const OpenGL1_ScaledCopies&) = delete;

		// The copy's texture for a draw, made now when the draw came in the frame before as well; 0: draw
		// the source. Making one binds its own framebuffer and draws into it with blending off and the texels
		// taken as they are: an anchored copy by drawSource (the draw as it is, with GL's matrices, viewport and
		// source texture as the draw has them), any other as a rectangle of its own. It leaves GL's state and
		// the given framebuffer and texture bound as they were.
		unsigned int find(const Key& key, unsigned int boundFramebuffer, unsigned int boundTexture,
		                  const std::function<void()>& drawSource);
		// After a frame that was drawn: copies not drawn for a while are deleted.
		void frameDrawn();
		// The source texture is being deleted: its copies go with it.
		void forget(unsigned int source);
		// Deletes every copy, with the context current.
		void clear();
		// The context is gone, and its objects with it.
		void abandon() { this->entries.clear(); }

		int getCopyCount() const;
		// Copies made since the context was made; for tests and statistics of the back-end.
		int64_t getMade() const { return this->made; }

	protected:
		struct Entry
		{
			Key key;
			unsigned int texture = 0;
			unsigned int framebuffer = 0;
			// The drawn frame it was last asked in.
			int64_t lastFrame = 0;
			// Making it failed: never tried again.
			bool refused = false;
		};

		std::vector<Entry> entries;
		int64_t frame = 0;
		int64_t made = 0;

		bool _make(Entry& entry, unsigned int boundFramebuffer, unsigned int boundTexture, const std::function<void()>& drawSource);
		static void _delete(Entry& entry);
	};
} // namespace vessa
