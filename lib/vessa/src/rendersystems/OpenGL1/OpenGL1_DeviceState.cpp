/*
 * Brings viewport, matrices, depth, blending, texturing, colour combining and clears to
 * fixed-function OpenGL under Direct3D's conventions. The _setDevice methods check their arguments
 * and pack them into numbered slots of a HeldCommand; _execute reads the same slots back, so both
 * sides must change together. Draws packed by _queue also pass through _execute, on their way to
 * _send. State changes submit the batch before touching GL, because gathered vertices must be
 * drawn under the state they were added with. The sent members keep what GL last received: the
 * modelview to skip equal loads, the viewport and projection for _send to replay.
 */
#include <cstring>

#include "OpenGL1_Functions.h"
#include "OpenGL1_RenderSystem.h"
#include "OpenGL1_Texture.h"
#include "dorvik/Log.h"
#include "vessa/vessa.h"

// The render state as commands: each setter turns its arguments into one, which the held frame keeps
// or GL gets at once. Both roads end in the same GL calls, in _execute.
namespace vessa
{
	namespace detail
	{
		// Puts red in the top byte and alpha in the lowest: (255, 128, 0, 64) becomes 0xFF800040.
		// The vertex colours are laid out differently, with alpha in the top byte, so the two
		// formats must not be mixed.
		uint32_t packColor(const Color& color)
		{
			// Each channel is widened before its shift: a plain unsigned char would be promoted to
			// int, and 255 << 24 does not fit there.
			return ((uint32_t)color.r << 24) | ((uint32_t)color.g << 16) | ((uint32_t)color.b << 8) | (uint32_t)color.a;
		}

		// Reverses packColor. The narrowing cast keeps the low eight bits of each shifted value:
		// 0xFF800040 >> 16 is 0xFF80, which leaves 0x80, the green of 128.
		Color unpackColor(uint32_t value)
		{
			return Color((unsigned char)(value >> 24), (unsigned char)(value >> 16), (unsigned char)(value >> 8), (unsigned char)value);
		}
	} // namespace detail

	namespace
	{
		// Finds the enumeration object behind a number stored in a command, as the _apply methods
		// take the object and not its value. The list must not be empty, and it has to name each
		// value the matching setter lets through.
		template <class E> const E& enumerationOf(int value, std::initializer_list<const E*> values)
		{
			for (const E* candidate : values)
			{
				if (candidate->value == value)
				{
					return *candidate;
				}
			}
			// An unlisted value falls back to the first entry, so the order of a caller's list
			// picks the default: Linear for filters, Alpha for blending, TriangleList for draws.
			return **values.begin();
		}

		mivra::Matrix4 matrixOf(const float* data)
		{
			mivra::Matrix4 matrix;
			std::memcpy(matrix.data, data, sizeof(matrix.data));
			return matrix;
		}
	} // namespace

	// Runs the command at once, or records it while a frame is held. Only draws bring bytes; the
	// other commands leave them null and may use words[0] for themselves, as the texture command
	// does.
	void OpenGL1_RenderSystem::_issue(HeldCommand& command, const unsigned char* bytes, size_t size)
	{
		if (!this->holding)
		{
			this->_execute(command, bytes);
			return;
		}
		if (bytes != nullptr)
		{
			// An offset and not an address: heldBytes may move its storage as later draws append
			// to it. It is taken before the insert, so it marks this draw's first byte. Having
			// words[0] overwritten here is why a draw keeps its key's generation in words[1].
			command.words[0] = this->heldBytes.size();
			this->heldBytes.insert(this->heldBytes.end(), bytes, bytes + size);
		}
		this->heldCommands.push_back(command);
	}

	// Unpacks a command and calls the method that talks to GL. The bytes are a draw's vertices,
	// read directly from the pointer given; the other kinds ignore them.
	void OpenGL1_RenderSystem::_execute(const HeldCommand& command, const unsigned char* bytes)
	{
		const bool* flags = command.flags;
		const float* floats = command.floats;
		switch (command.kind)
		{
		case HeldKind::Start:
			break;
		case HeldKind::Viewport:
			this->_applyViewport(mrect(floats[0], floats[1], floats[2], floats[3]));
			break;
		case HeldKind::Modelview:
			this->_applyModelviewMatrix(matrixOf(floats));
			break;
		case HeldKind::Projection:
			this->_applyProjectionMatrix(matrixOf(floats));
			break;
		case HeldKind::Depth:
			this->_applyDepthBuffer(flags[0], flags[1]);
			break;
		case HeldKind::RenderMode:
			this->_applyRenderMode(flags[0], flags[1]);
			break;
		case HeldKind::Texture:
			// The pointer is followed only now, so a texture named in a held command must still
			// exist when that command runs.
			this->_applyTexture((Texture*)(uintptr_t)command.words[0]);
			break;
		case HeldKind::Filter:
			this->_applyTextureFilter(
			    enumerationOf<Texture::Filter>(command.ints[0], {&Texture::Filter::Linear, &Texture::Filter::Nearest}));
			break;
		case HeldKind::AddressMode:
			this->_applyTextureAddressMode(
			    enumerationOf<Texture::AddressMode>(command.ints[0], {&Texture::AddressMode::Wrap, &Texture::AddressMode::Clamp}));
			break;
		case HeldKind::Blend:
			this->_applyBlendMode(enumerationOf<BlendMode>(
			    command.ints[0], {&BlendMode::Alpha, &BlendMode::Add, &BlendMode::Subtract, &BlendMode::Overwrite}));
			break;
		case HeldKind::ColorMode:
			this->_applyColorMode(enumerationOf<ColorMode>(command.ints[0], {&ColorMode::Multiply, &ColorMode::AlphaMap, &ColorMode::Lerp}),
			                      floats[0], flags[0], flags[1], detail::unpackColor((uint32_t)command.ints[1]));
			break;
		case HeldKind::Clear:
			this->_clearArea(detail::unpackColor((uint32_t)command.ints[0]), flags[0], flags[1],
			                 mrect(floats[0], floats[1], floats[2], floats[3]), flags[2]);
			break;
		case HeldKind::Draw:
		{
			const RenderOperation& operation = enumerationOf<RenderOperation>(
			    command.ints[1], {&RenderOperation::TriangleList, &RenderOperation::TriangleStrip, &RenderOperation::LineList,
			                      &RenderOperation::LineStrip, &RenderOperation::PointList, &RenderOperation::TriangleFan});
			int count = command.ints[2];
			bool opaque = flags[0];
			OpenGL1_ScaledCopies::Key key;
			// flags[1] says that _queue recognised a scaled picture. Without it the key's slots
			// carry nothing, and _send gets a null key and draws the ordinary way.
			if (flags[1])
			{
				key.source = (unsigned int)command.ints[3];
				key.generation = command.words[1];
				key.left = floats[0];
				key.top = floats[1];
				key.right = floats[2];
				key.bottom = floats[3];
				key.width = (int)floats[4];
				key.height = (int)floats[5];
				key.addressMode = (int32_t)floats[6];
				key.x0 = floats[7];
				key.y0 = floats[8];
				key.x1 = floats[9];
				key.y1 = floats[10];
				key.anchored = flags[2];
			}
			const OpenGL1_ScaledCopies::Key* scaled = (flags[1] ? &key : nullptr);
			// The vertex size stands for the vertex type, which works only while the four layouts
			// differ in size. A new layout needs its own case, or its bytes would be read as
			// ColoredTexturedVertex.
			switch (command.ints[0])
			{
			case (int32_t)sizeof(PlainVertex):
				this->_send(operation, (const PlainVertex*)bytes, count, opaque, scaled);
				break;
			case (int32_t)sizeof(ColoredVertex):
				this->_send(operation, (const ColoredVertex*)bytes, count, opaque, scaled);
				break;
			case (int32_t)sizeof(TexturedVertex):
				this->_send(operation, (const TexturedVertex*)bytes, count, opaque, scaled);
				break;
			default:
				this->_send(operation, (const ColoredTexturedVertex*)bytes, count, opaque, scaled);
				break;
			}
			break;
		}
		}
	}

	void OpenGL1_RenderSystem::_setDeviceViewport(const mrect& rect)
	{
		HeldCommand command = _heldCommand(HeldKind::Viewport);
		command.floats[0] = rect.x;
		command.floats[1] = rect.y;
		command.floats[2] = rect.w;
		command.floats[3] = rect.h;
		this->_issue(command);
	}

	void OpenGL1_RenderSystem::_applyViewport(const mrect& rect)
	{
		int x = (int)rect.x;
		int y = (int)rect.y;
		int w = (int)rect.w;
		int h = (int)rect.h;
		this->_submitBatch();
		// Top-left origin as on Direct3D.
		glViewport(x, this->_glY(y, h), w, h);
		// Kept with y counted from the top, before _glY turns it round: _send passes these values
		// straight to glViewport when it makes a scaled copy with its rows from the top.
		this->sentViewport[0] = x;
		this->sentViewport[1] = y;
		this->sentViewport[2] = w;
		this->sentViewport[3] = h;
	}

	void OpenGL1_RenderSystem::_setDeviceModelviewMatrix(const mivra::Matrix4& matrix)
	{
		HeldCommand command = _heldCommand(HeldKind::Modelview);
		std::memcpy(command.floats, matrix.data, sizeof(matrix.data));
		this->_issue(command);
	}

	// Loads the matrix unless GL already has the same one. The comparison is by bytes, so 0.0 and
	// -0.0 count as different; that costs an extra submission but never skips a needed load.
	// Clearing modelviewSent forces the next load.
	void OpenGL1_RenderSystem::_applyModelviewMatrix(const mivra::Matrix4& matrix)
	{
		// Callers mark the matrix changed after every in-place transform; one that ends where it
		// started must not split the batch.
		if (this->modelviewSent && std::memcmp(this->sentModelview.data, matrix.data, sizeof(matrix.data)) == 0)
		{
			return;
		}
		this->_submitBatch();
		glMatrixMode(GL_MODELVIEW);
		glLoadMatrixf(matrix.data);
		this->sentModelview = matrix;
		this->modelviewSent = true;
	}

	void OpenGL1_RenderSystem::_setDeviceProjectionMatrix(const mivra::Matrix4& matrix)
	{
		HeldCommand command = _heldCommand(HeldKind::Projection);
		std::memcpy(command.floats, matrix.data, sizeof(matrix.data));
		this->_issue(command);
	}

	void OpenGL1_RenderSystem::_applyProjectionMatrix(const mivra::Matrix4& matrix)
	{
		this->_submitBatch();
		glMatrixMode(GL_PROJECTION);
		// The flip depends on the target in place when the command runs, not on the one in place
		// when it was issued.
		if (this->renderTarget != nullptr)
		{
			glLoadMatrixf(_flippedProjection(matrix).data);
		}
		else
		{
			glLoadMatrixf(matrix.data);
		}
		// Modelview stays the current matrix mode between calls; _send restores it in the same way
		// after its own projection change.
		glMatrixMode(GL_MODELVIEW);
		// The unflipped matrix is kept, even for a render target: _send flips it itself when it
		// makes a copy while drawing to the window.
		this->sentProjection = matrix;
	}

	// Negates the y that the projection produces, so a point at clip y 0.5 lands at -0.5 and the
	// picture's top row becomes the framebuffer's row 0.
	mivra::Matrix4 OpenGL1_RenderSystem::_flippedProjection(const mivra::Matrix4& matrix)
	{
		// A framebuffer object keeps row 0 at the bottom; Direct3D's targets keep it at the top.
		mivra::Matrix4 flipped;
		flipped[5] = -1.0f;
		flipped *= matrix;
		return flipped;
	}

	void OpenGL1_RenderSystem::_setDeviceDepthBuffer(bool enabled, bool writeEnabled)
	{
		// Without a depth buffer no command is issued, so the alpha test that goes with depth
		// testing is not switched on here either.
		if (!this->options.depthBuffer)
		{
			return;
		}
		HeldCommand command = _heldCommand(HeldKind::Depth);
		command.flags[0] = enabled;
		command.flags[1] = writeEnabled;
		this->_issue(command);
	}

	void OpenGL1_RenderSystem::_applyDepthBuffer(bool enabled, bool writeEnabled)
	{
		this->_submitBatch();
		if (enabled)
		{
			glEnable(GL_DEPTH_TEST);
			// An equal depth passes, so of two draws at the same depth the later one shows.
			glDepthFunc(GL_LEQUAL);
			// Fragments with zero alpha are dropped whole. Blending alone would hide their colour
			// but still let them write depth, and they would then block what is drawn behind them
			// later.
			glEnable(GL_ALPHA_TEST);
			glAlphaFunc(GL_GREATER, 0.0f);
		}
		else
		{
			glDisable(GL_DEPTH_TEST);
			glDisable(GL_ALPHA_TEST);
		}
		// Depth is written only when testing is on too. _clear works out the same condition to
		// restore this mask after a depth clear.
		glDepthMask(enabled && writeEnabled ? GL_TRUE : GL_FALSE);
	}

	void OpenGL1_RenderSystem::_setDeviceRenderMode(bool useTexture, bool useColor)
	{
		HeldCommand command = _heldCommand(HeldKind::RenderMode);
		command.flags[0] = useTexture;
		command.flags[1] = useColor;
		this->_issue(command);
	}

	// The client arrays enabled here must match the layout of the draws that follow: the batch
	// sets pointers only for the attributes its layout has, and GL would read an enabled array
	// without one through an old pointer. Pending vertices are submitted first for the same
	// reason.
	void OpenGL1_RenderSystem::_applyRenderMode(bool useTexture, bool useColor)
	{
		this->_submitBatch();
		if (useTexture)
		{
			glEnable(GL_TEXTURE_2D);
			glEnableClientState(GL_TEXTURE_COORD_ARRAY);
		}
		else
		{
			glDisable(GL_TEXTURE_2D);
			glDisableClientState(GL_TEXTURE_COORD_ARRAY);
		}
		if (useColor)
		{
			glEnableClientState(GL_COLOR_ARRAY);
		}
		else
		{
			glDisableClientState(GL_COLOR_ARRAY);
		}
	}

	void OpenGL1_RenderSystem::_setDeviceTexture(Texture* texture)
	{
		HeldCommand command = _heldCommand(HeldKind::Texture);
		const OpenGL1_Texture* glTexture = (const OpenGL1_Texture*)texture;
		command.words[0] = (uint64_t)(uintptr_t)texture;
		// The name and the content generation only tell frames apart: a texture's new pixels make a new frame.
		command.ints[0] = (int32_t)(glTexture != nullptr ? glTexture->glTexture : 0);
		command.words[1] = (glTexture != nullptr ? glTexture->_getContentGeneration() : 0);
		this->_issue(command);
	}

	// A null texture, or one without a GL name yet, is replaced by the black texture. The name is
	// read from the object at this point; the copy of it in the command is not used for binding.
	void OpenGL1_RenderSystem::_applyTexture(Texture* texture)
	{
		GLuint id = this->blackTexture;
		if (texture != nullptr && ((OpenGL1_Texture*)texture)->glTexture != 0)
		{
			id = ((OpenGL1_Texture*)texture)->glTexture;
		}
		this->_bindTexture(id);
	}

	void OpenGL1_RenderSystem::_setDeviceTextureFilter(const Texture::Filter& filter)
	{
		// Anything else is refused with a warning and no command, so the previous filter stays in
		// force.
		if (filter != Texture::Filter::Linear && filter != Texture::Filter::Nearest)
		{
			dlog::warn(logTag, "Trying to set unsupported texture filter!");
			return;
		}
		HeldCommand command = _heldCommand(HeldKind::Filter);
		command.ints[0] = filter.value;
		this->_issue(command);
	}

	// GL stores filters in the texture object, not in the context: this changes whichever texture
	// is bound at the moment and stays with it. The texture command must therefore come before its
	// filter command.
	void OpenGL1_RenderSystem::_applyTextureFilter(const Texture::Filter& filter)
	{
		GLint value = (filter == Texture::Filter::Linear ? GL_LINEAR : GL_NEAREST);
		this->_submitBatch();
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, value);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, value);
	}

	void OpenGL1_RenderSystem::_setDeviceTextureAddressMode(const Texture::AddressMode& mode)
	{
		if (mode != Texture::AddressMode::Wrap && mode != Texture::AddressMode::Clamp)
		{
			dlog::warn(logTag, "Trying to set unsupported texture address mode!");
			return;
		}
		HeldCommand command = _heldCommand(HeldKind::AddressMode);
		command.ints[0] = mode.value;
		this->_issue(command);
	}

	// Like the filter, the wrapping belongs to the bound texture object, so the texture has to be
	// bound first. Both directions get the same mode.
	void OpenGL1_RenderSystem::_applyTextureAddressMode(const Texture::AddressMode& mode)
	{
		GLint value = (mode == Texture::AddressMode::Wrap ? GL_REPEAT : GL_CLAMP_TO_EDGE);
		this->_submitBatch();
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, value);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, value);
	}

	void OpenGL1_RenderSystem::_setDeviceBlendMode(const BlendMode& mode)
	{
		detail::GlFunctions& f = detail::gl();
		// _applyBlendMode calls both functions without testing them, so a context that lacks
		// either must not get a blend command at all.
		if (f.blendFuncSeparate == nullptr || f.blendEquationSeparate == nullptr)
		{
			return;
		}
		if (mode != BlendMode::Alpha && mode != BlendMode::Add && mode != BlendMode::Subtract && mode != BlendMode::Overwrite)
		{
			dlog::warn(logTag, "Trying to set unsupported blend mode!");
			return;
		}
		HeldCommand command = _heldCommand(HeldKind::Blend);
		command.ints[0] = mode.value;
		this->_issue(command);
	}

	// Sets the blend equation and factors only; _setBlending decides for each draw whether
	// blending is on. The alpha channel has factors of its own so that a target's coverage adds
	// up: in the first three modes, alpha 0.5 drawn over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
	void OpenGL1_RenderSystem::_applyBlendMode(const BlendMode& mode)
	{
		detail::GlFunctions& f = detail::gl();
		this->_submitBatch();
		if (mode == BlendMode::Alpha)
		{
			f.blendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
			f.blendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
		}
		else if (mode == BlendMode::Add)
		{
			f.blendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
			f.blendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
		}
		else if (mode == BlendMode::Subtract)
		{
			// The colour is destination minus source times alpha: 0.8 less 0.6 * 0.5 leaves 0.5.
			// Alpha keeps the adding equation, so subtracting colour does not take coverage away.
			f.blendEquationSeparate(GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_ADD);
			f.blendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
		}
		else
		{
			f.blendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
			// The destination is dropped, but the colour is still scaled by its alpha: 0.6 at
			// alpha 0.5 is written as 0.3. At full alpha the result is the source itself, which
			// lets _isOpaqueDraw count this mode as opaque.
			f.blendFuncSeparate(GL_SRC_ALPHA, GL_ZERO, GL_ONE, GL_ZERO);
		}
	}

	void OpenGL1_RenderSystem::_setDeviceColorMode(const ColorMode& mode, float factor, bool useTexture, bool useColor, const Color& color)
	{
		if (mode != ColorMode::Multiply && mode != ColorMode::AlphaMap && mode != ColorMode::Lerp)
		{
			dlog::warn(logTag, "Trying to set unsupported color mode!");
			return;
		}
		HeldCommand command = _heldCommand(HeldKind::ColorMode);
		command.ints[0] = mode.value;
		command.floats[0] = factor;
		command.flags[0] = useTexture;
		command.flags[1] = useColor;
		command.ints[1] = (int32_t)detail::packColor(color);
		this->_issue(command);
	}

	// Programs the texture unit to combine texel and primary colour. The primary colour comes from
	// the vertices when useColor is set and from the state colour otherwise. The unit keeps its
	// settings between calls, so each textured path sets every source its combiner reads.
	void OpenGL1_RenderSystem::_applyColorMode(const ColorMode& mode, float factor, bool useTexture, bool useColor, const Color& color)
	{
		this->_submitBatch();
		// The byte wraps as on Direct3D: a factor of 2.0 gives 254.
		unsigned char f = (unsigned char)(int)(factor * 255.0f);
		if (!useColor)
		{
			// Direct3D's texture factor: the state colour stands in for a vertex colour.
			glColor4ub(color.r, color.g, color.b, color.a);
		}
		if (!useTexture)
		{
			// Texturing is off, so the unit passes the primary colour through.
			return;
		}
		glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
		// Alpha is texel alpha times primary alpha in all the modes, which _isOpaqueDraw relies
		// on. It is set again on each call because the untinted case below replaces it.
		glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
		glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
		glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
		glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_PRIMARY_COLOR);
		glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
		glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
		glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
		// GL's default for this operand is the source's alpha. The Lerp constant has alpha 1.0, so
		// with that default Lerp would show the plain colour whatever the factor.
		glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_SRC_COLOR);
		if (mode == ColorMode::Multiply && !useColor && color == Color::White)
		{
			// Untinted: the texel times white is the texel, so the colour need not reach the
			// rasteriser at all; Mesa then interpolates one attribute less per fragment.
			glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
			glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
			glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
		}
		else if (mode == ColorMode::Multiply)
		{
			glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
			glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
			glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PRIMARY_COLOR);
		}
		else if (mode == ColorMode::AlphaMap)
		{
			// The texel gives only its alpha here; the colour is the primary colour alone.
			glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
			glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PRIMARY_COLOR);
		}
		else
		{
			// f * source + (1 - f) * texel.
			const GLfloat constant[4] = {f / 255.0f, f / 255.0f, f / 255.0f, 1.0f};
			// The constant is the weight of the primary colour. A factor of 0.25 gives f = 63, so
			// the result is about 0.247 of the colour plus 0.753 of the texel.
			glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
			glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_INTERPOLATE);
			glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PRIMARY_COLOR);
			glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_TEXTURE);
			glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB, GL_CONSTANT);
		}
	}

	// Copies the viewport and the depth write state into the command, since a held clear runs
	// later, when deviceState may already describe something else.
	void OpenGL1_RenderSystem::_clear(const Color& color, bool target, bool depth)
	{
		const RenderState* device = this->deviceState;
		HeldCommand command = _heldCommand(HeldKind::Clear);
		command.ints[0] = (int32_t)detail::packColor(color);
		command.flags[0] = target;
		command.flags[1] = depth;
		command.flags[2] = (device->depthBuffer && device->depthBufferWrite);
		command.floats[0] = device->viewport.x;
		command.floats[1] = device->viewport.y;
		command.floats[2] = device->viewport.w;
		command.floats[3] = device->viewport.h;
		this->_issue(command);
	}

	// Clears a rectangle by way of the scissor test, because glClear does not heed the viewport.
	// The scissor is switched off again at the end, or the draws that follow would be cut to this
	// rectangle.
	void OpenGL1_RenderSystem::_clearArea(const Color& color, bool target, bool depth, const mrect& viewport, bool depthWrite)
	{
		this->_submitBatch();
		// Direct3D clears only the current viewport.
		int h = (int)viewport.h;
		glEnable(GL_SCISSOR_TEST);
		glScissor((int)viewport.x, this->_glY((int)viewport.y, h), (int)viewport.w, h);
		GLbitfield mask = 0;
		if (target)
		{
			glClearColor(color.r_f(), color.g_f(), color.b_f(), color.a_f());
			mask |= GL_COLOR_BUFFER_BIT;
		}
		if (depth && this->options.depthBuffer)
		{
			// A depth clear ignores the write mask on Direct3D.
			glDepthMask(GL_TRUE);
			glClearDepth(1.0);
			mask |= GL_DEPTH_BUFFER_BIT;
		}
		// The mask stays empty when only depth was asked for and there is no depth buffer.
		if (mask != 0)
		{
			glClear(mask);
		}
		if (depth && this->options.depthBuffer)
		{
			// Puts back the mask the depth state had asked for; otherwise draws meant to leave
			// depth alone would write it after a clear.
			glDepthMask(depthWrite ? GL_TRUE : GL_FALSE);
		}
		glDisable(GL_SCISSOR_TEST);
	}

	void OpenGL1_RenderSystem::_deviceClear(const Color& color, bool depth)
	{
		this->_clear(color, true, depth);
	}

	void OpenGL1_RenderSystem::_deviceClear(bool depth)
	{
		this->_clear(Color::Clear, true, depth);
	}

	void OpenGL1_RenderSystem::_deviceClearDepth()
	{
		// The colour is only a filler: with target false it is never given to GL.
		this->_clear(Color::Clear, false, true);
	}
} // namespace vessa
