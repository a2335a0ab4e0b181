#include <algorithm>
#include <cmath>
#include <type_traits>

#include "OpenGL1_Functions.h"
#include "OpenGL1_RenderSystem.h"
#include "OpenGL1_Texture.h"

// The draw path: which draws go unblended, which as a scaled copy's texels, and into the batch.
namespace vessa
{
	void OpenGL1_RenderSystem::_deviceRender(const RenderOperation& operation, const ColoredTexturedVertex* vertices, int count)
	{
		this->_queue(operation, vertices, count);
	}

	void OpenGL1_RenderSystem::_deviceRender(const RenderOperation& operation, const ColoredVertex* vertices, int count)
	{
		this->_queue(operation, vertices, count);
	}

	void OpenGL1_RenderSystem::_deviceRender(const RenderOperation& operation, const TexturedVertex* vertices, int count)
	{
		this->_queue(operation, vertices, count);
	}

	void OpenGL1_RenderSystem::_deviceRender(const RenderOperation& operation, const PlainVertex* vertices, int count)
	{
		this->_queue(operation, vertices, count);
	}

	namespace
	{
		// The vertex colours, when the layout has them; none makes the state colour count.
		template <class V> const uint32_t* vertexColor(const V&)
		{
			return nullptr;
		}
		template <> const uint32_t* vertexColor(const ColoredVertex& vertex)
		{
			return &vertex.color;
		}
		template <> const uint32_t* vertexColor(const ColoredTexturedVertex& vertex)
		{
			return &vertex.color;
		}

		template <class V> constexpr bool hasTexCoords = std::is_same_v<V, TexturedVertex> || std::is_same_v<V, ColoredTexturedVertex>;

		// Within a thousandth of a pixel: a rectangle placed at whole pixels in the game's coordinates lands
		// that close after the projection's float arithmetic.
		bool nearWhole(float value, int& whole)
		{
			const float rounded = std::nearbyint(value);
			if (!(std::fabs(value - rounded) <= 1.0f / 1024.0f && std::fabs(rounded) < 16777216.0f))
			{
				return false;
			}
			whole = (int)rounded;
			return true;
		}

		// Whether an edge at this window position lies clear of every pixel centre: the pixels it covers
		// are then the same whatever way the rasteriser rounds or breaks ties (llvmpipe snaps vertices to
		// 1/256 of a pixel).
		bool clearOfCentres(float value)
		{
			const float fromCentre = value - 0.5f;
			return (std::isfinite(value) && std::fabs(value) < 16777216.0f &&
			        std::fabs(fromCentre - std::nearbyint(fromCentre)) > 1.0f / 64.0f);
		}

		// The corner (bit 0: right, bit 1: bottom) a triangle of three of a rectangle's corners leaves out;
		// -1 when its corners are not three different ones.
		int missingCorner(const int* corners)
		{
			const int seen = (1 << corners[0]) | (1 << corners[1]) | (1 << corners[2]);
			for (int corner = 0; corner < 4; ++corner)
			{
				if (seen == (0xF & ~(1 << corner)))
				{
					return corner;
				}
			}
			return -1;
		}
	} // namespace

	template <class V>
	bool OpenGL1_RenderSystem::_isScaledPicture(const RenderOperation& operation, const V* vertices, int count,
	                                            OpenGL1_ScaledCopies::Key& key) const
	{
		if constexpr (!hasTexCoords<V>)
		{
			return false;
		}
		else
		{
			const RenderState* device = this->deviceState;
			const OpenGL1_Texture* texture = (const OpenGL1_Texture*)device->texture;
			const bool twoTriangles =
			    ((operation == RenderOperation::TriangleList && count == 6) ||
			     ((operation == RenderOperation::TriangleStrip || operation == RenderOperation::TriangleFan) && count == 4));
			// A render target's pixels change under it.
			if (!this->scaledCopiesUsed || this->shaderProgram != 0 || !twoTriangles || !device->useTexture || texture == nullptr ||
			    texture->glTexture == 0 || texture->framebuffer != 0 || texture->type == Texture::Type::RenderTarget ||
			    texture->filter != Texture::Filter::Linear)
			{
				return false;
			}
			const mivra::Matrix4 transform = device->projectionMatrix * device->modelviewMatrix;
			const float* m = transform.data;
			// Affine and axis-aligned only: a projective w would bend the texture across the rectangle, a turn
			// would make it no rectangle of rows and columns.
			if (m[3] != 0.0f || m[7] != 0.0f || m[11] != 0.0f || m[15] != 1.0f || m[1] != 0.0f || m[4] != 0.0f)
			{
				return false;
			}
			// Pixels counted from the target's top, as the viewport is sent.
			const int viewLeft = (int)device->viewport.x;
			const int viewTop = (int)device->viewport.y;
			const int viewWidth = (int)device->viewport.w;
			const int viewHeight = (int)device->viewport.h;
			float xs[6];
			float ys[6];
			for (int i = 0; i < count; ++i)
			{
				const V& vertex = vertices[i];
				const float clipX = m[0] * vertex.x + m[8] * vertex.z + m[12];
				const float clipY = m[5] * vertex.y + m[9] * vertex.z + m[13];
				xs[i] = (float)viewLeft + (clipX + 1.0f) * 0.5f * (float)viewWidth;
				ys[i] = (float)viewTop + (1.0f - clipY) * 0.5f * (float)viewHeight;
			}
			const float x0 = *std::min_element(xs, xs + count);
			const float x1 = *std::max_element(xs, xs + count);
			const float y0 = *std::min_element(ys, ys + count);
			const float y1 = *std::max_element(ys, ys + count);
			int wholeX0 = 0;
			int wholeX1 = 0;
			int wholeY0 = 0;
			int wholeY1 = 0;
			if (nearWhole(x0, wholeX0) && nearWhole(x1, wholeX1) && nearWhole(y0, wholeY0) && nearWhole(y1, wholeY1))
			{
				// At whole pixels the copy is the rectangle alone, drawn on its own.
				key.anchored = false;
				key.width = wholeX1 - wholeX0;
				key.height = wholeY1 - wholeY0;
				key.x0 = 0.0f;
				key.y0 = 0.0f;
				key.x1 = (float)key.width;
				key.y1 = (float)key.height;
			}
			else
			{
				// Edges between pixels: the copy is drawn as the picture is, at the same place in a framebuffer of
				// its own with the rows counted from its top as on a render target, so that every pixel samples
				// the source at the very texture coordinates it gets in the draw. It reaches from the target's top
				// left corner to the far side of the pixels whose centres the rectangle covers inside the viewport.
				const int column0 = std::max((int)std::ceil(x0 - 0.5f), viewLeft);
				const int column1 = std::min((int)std::ceil(x1 - 0.5f), viewLeft + viewWidth);
				const int row0 = std::max((int)std::ceil(y0 - 0.5f), viewTop);
				const int row1 = std::min((int)std::ceil(y1 - 0.5f), viewTop + viewHeight);
				if (!clearOfCentres(x0) || !clearOfCentres(x1) || !clearOfCentres(y0) || !clearOfCentres(y1))
				{
					return false;
				}
				// Far from that corner the copy would be mostly pixels nothing draws.
				const int64_t covered = (int64_t)(column1 - column0) * (int64_t)(row1 - row0);
				if (column1 <= column0 || row1 <= row0 || covered < OpenGL1_ScaledCopies::minimumPixels ||
				    (int64_t)column1 * (int64_t)row1 > 2 * covered)
				{
					return false;
				}
				key.anchored = true;
				key.width = column1;
				key.height = row1;
				key.x0 = x0;
				key.y0 = y0;
				key.x1 = x1;
				key.y1 = y1;
			}
			if ((int64_t)(key.width) * (int64_t)(key.height) < OpenGL1_ScaledCopies::minimumPixels || key.width > this->caps.maxTextureSize ||
			    key.height > this->caps.maxTextureSize)
			{
				return false;
			}
			// Every vertex a corner, the texture coordinates a function of the column and of the row alone.
			int corners[6];
			bool uKnown[2] = {false, false};
			bool vKnown[2] = {false, false};
			float us[2] = {0.0f, 0.0f};
			float vs[2] = {0.0f, 0.0f};
			for (int i = 0; i < count; ++i)
			{
				if ((xs[i] != x0 && xs[i] != x1) || (ys[i] != y0 && ys[i] != y1))
				{
					return false;
				}
				const int column = (xs[i] == x1 ? 1 : 0);
				const int row = (ys[i] == y1 ? 1 : 0);
				corners[i] = column | (row << 1);
				if ((uKnown[column] && us[column] != vertices[i].u) || (vKnown[row] && vs[row] != vertices[i].v))
				{
					return false;
				}
				uKnown[column] = vKnown[row] = true;
				us[column] = vertices[i].u;
				vs[row] = vertices[i].v;
			}
			if (us[0] == us[1] || vs[0] == vs[1])
			{
				return false;
			}
			// Two triangles cover the rectangle when each leaves out one corner and the two are opposite.
			int first[3] = {corners[0], corners[1], corners[2]};
			int second[3] = {corners[3], corners[4], corners[5]};
			if (operation == RenderOperation::TriangleStrip)
			{
				second[0] = corners[1];
				second[1] = corners[2];
				second[2] = corners[3];
			}
			else if (operation == RenderOperation::TriangleFan)
			{
				second[0] = corners[0];
				second[1] = corners[2];
				second[2] = corners[3];
			}
			const int missingFirst = missingCorner(first);
			const int missingSecond = missingCorner(second);
			if (missingFirst < 0 || missingSecond < 0 || (missingFirst ^ missingSecond) != 3)
			{
				return false;
			}
			key.source = texture->glTexture;
			key.generation = texture->_getContentGeneration();
			key.addressMode = texture->addressMode.value;
			key.left = us[0];
			key.right = us[1];
			key.top = vs[0];
			key.bottom = vs[1];
			return true;
		}
	}

	template <class V> bool OpenGL1_RenderSystem::_isOpaqueDraw(const V* vertices, int count) const
	{
		// A shader's output is its own; Add and Subtract change the destination whatever the alpha.
		const RenderState* device = this->deviceState;
		if (this->shaderProgram != 0 || (device->blendMode != BlendMode::Alpha && device->blendMode != BlendMode::Overwrite))
		{
			return false;
		}
		// Every colour mode takes the fragment's alpha as texel alpha times colour alpha.
		// The texture the state binds: a held frame has not bound it yet.
		const OpenGL1_Texture* texture = (const OpenGL1_Texture*)device->texture;
		if (device->useTexture && texture != nullptr && texture->glTexture != 0 && !texture->_isOpaque())
		{
			return false;
		}
		if (!device->useColor)
		{
			return (device->color.a == 255);
		}
		for (int i = 0; i < count; ++i)
		{
			const uint32_t* color = vertexColor(vertices[i]);
			if (color == nullptr || (*color >> 24) != 255)
			{
				return false;
			}
		}
		return true;
	}

	void OpenGL1_RenderSystem::_setBlending(bool enabled)
	{
		if (enabled != this->blendEnabled)
		{
			this->_submitBatch();
			if (enabled)
			{
				glEnable(GL_BLEND);
			}
			else
			{
				glDisable(GL_BLEND);
			}
			this->blendEnabled = enabled;
		}
	}

	template <class V> void OpenGL1_RenderSystem::_queue(const RenderOperation& operation, const V* vertices, int count)
	{
		bool opaque = (this->opaqueDrawsUnblended && this->_isOpaqueDraw(vertices, count));
		OpenGL1_ScaledCopies::Key key;
		const bool scaled = this->_isScaledPicture(operation, vertices, count, key);
		HeldCommand command = _heldCommand(HeldKind::Draw);
		command.ints[0] = (int32_t)sizeof(V);
		command.ints[1] = operation.value;
		command.ints[2] = count;
		command.flags[0] = opaque;
		if (scaled)
		{
			command.flags[1] = true;
			command.ints[3] = (int32_t)key.source;
			command.words[1] = key.generation;
			command.floats[0] = key.left;
			command.floats[1] = key.top;
			command.floats[2] = key.right;
			command.floats[3] = key.bottom;
			// Whole numbers well inside a float's exact range.
			command.floats[4] = (float)key.width;
			command.floats[5] = (float)key.height;
			command.floats[6] = (float)key.addressMode;
			command.floats[7] = key.x0;
			command.floats[8] = key.y0;
			command.floats[9] = key.x1;
			command.floats[10] = key.y1;
			command.flags[2] = key.anchored;
		}
		this->_issue(command, (const unsigned char*)vertices, sizeof(V) * (size_t)count);
	}

	template <class V>
	void OpenGL1_RenderSystem::_send(const RenderOperation& operation, const V* vertices, int count, bool opaque,
	                                 const OpenGL1_ScaledCopies::Key* scaled)
	{
		// With full alpha, source times one plus destination times zero is the source: the same
		// pixels without reading the destination, and llvmpipe drops what such a draw covers.
		this->_setBlending(!opaque);
		if constexpr (hasTexCoords<V>)
		{
			if (scaled != nullptr && this->scaledCopiesUsed && this->shaderProgram == 0)
			{
				// An anchored copy is made with the draw's own state and vertices, after what came before it.
				this->_submitBatch();
				auto drawSource = [&]()
				{
					// Into the window GL counts rows from the bottom: the copy gets them from the top, as a
					// render target does, by the same flip of the projection and viewport; the pixels land
					// where they do in the window, with the same arithmetic.
					const bool intoWindow = (this->renderTarget == nullptr);
					if (intoWindow)
					{
						glMatrixMode(GL_PROJECTION);
						glPushMatrix();
						glLoadMatrixf(_flippedProjection(this->sentProjection).data);
						glMatrixMode(GL_MODELVIEW);
						glViewport(this->sentViewport[0], this->sentViewport[1], this->sentViewport[2], this->sentViewport[3]);
					}
					if (this->batching)
					{
						this->batch.add(operation, vertices, count);
						this->batch.submit();
					}
					else
					{
						this->batch.draw(operation, vertices, count);
					}
					if (intoWindow)
					{
						glMatrixMode(GL_PROJECTION);
						glPopMatrix();
						glMatrixMode(GL_MODELVIEW);
					}
				};
				const unsigned int copy = this->scaledCopies.find(*scaled, this->boundFramebuffer, this->boundTexture, drawSource);
				if (copy != 0)
				{
					this->_sendCopy(operation, vertices, count, *scaled, copy);
					return;
				}
			}
		}
		// llvmpipe's linear rasteriser, which takes pairs of triangles that form a rectangle, loses
		// a fragment shader's output (Mesa 22.3): under a shader each draw keeps its own primitive.
		if (this->batching && this->shaderProgram == 0)
		{
			this->batch.add(operation, vertices, count);
		}
		else
		{
			this->batch.draw(operation, vertices, count);
		}
	}

	template void OpenGL1_RenderSystem::_send(const RenderOperation&, const PlainVertex*, int, bool, const OpenGL1_ScaledCopies::Key*);
	template void OpenGL1_RenderSystem::_send(const RenderOperation&, const ColoredVertex*, int, bool, const OpenGL1_ScaledCopies::Key*);
	template void OpenGL1_RenderSystem::_send(const RenderOperation&, const TexturedVertex*, int, bool, const OpenGL1_ScaledCopies::Key*);
	template void OpenGL1_RenderSystem::_send(const RenderOperation&, const ColoredTexturedVertex*, int, bool,
	                                          const OpenGL1_ScaledCopies::Key*);

	template <class V>
	void OpenGL1_RenderSystem::_sendCopy(const RenderOperation& operation, const V* vertices, int count,
	                                     const OpenGL1_ScaledCopies::Key& key, unsigned int copy)
	{
		// A scaled picture is two triangles. The same corners, so the same pixels; each pixel centre then
		// falls on the centre of the copy's texel at the same place.
		V copied[6];
		const float width = (float)key.width;
		const float height = (float)key.height;
		for (int i = 0; i < count; ++i)
		{
			copied[i] = vertices[i];
			copied[i].u = (vertices[i].u == key.left ? key.x0 : key.x1) / width;
			copied[i].v = (vertices[i].v == key.top ? key.y0 : key.y1) / height;
		}
		const unsigned int source = this->boundTexture;
		this->_bindTexture(copy);
		if (this->batching)
		{
			this->batch.add(operation, copied, count);
		}
		else
		{
			this->batch.draw(operation, copied, count);
		}
		// What follows samples the source, as the render system set it.
		this->_bindTexture(source);
		++this->scaledCopyDraws;
	}
} // namespace vessa
