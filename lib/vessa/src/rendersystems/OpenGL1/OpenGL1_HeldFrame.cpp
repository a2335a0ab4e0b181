#include <cstring>

#include "Clock.h"
#include "OpenGL1_RenderSystem.h"
#include "OpenGL1_Texture.h"
#include "vessa/Window.h"

// The frame held back until its present, and the picture on screen it is compared with.
namespace vessa
{
	namespace detail
	{
		uint32_t packColor(const Color& color);
		Color unpackColor(uint32_t value);
	} // namespace detail

	namespace
	{
		// A frame on screen is drawn again at least this often, whatever else shows over it meanwhile.
		const int64_t redrawInterval = detail::clockFrequency;

		// What a frame starts from: the state its commands change.
		struct StartState
		{
			float viewport[4];
			float modelview[16];
			float projection[16];
			float sentModelview[16];
			uint64_t texture;
			uint64_t textureGeneration;
			uint64_t renderTarget;
			int32_t textureName;
			int32_t blendMode;
			int32_t colorMode;
			float colorModeFactor;
			uint32_t color;
			uint32_t boundTexture;
			uint32_t shaderProgram;
			int32_t width;
			int32_t height;
			bool depthBuffer;
			bool depthBufferWrite;
			bool useTexture;
			bool useColor;
			bool blendEnabled;
			bool modelviewSent;
		};

		template <class E> const E& enumerationOf(int value, std::initializer_list<const E*> values)
		{
			for (const E* candidate : values)
			{
				if (candidate->value == value)
				{
					return *candidate;
				}
			}
			return **values.begin();
		}

		mivra::Matrix4 matrixOf(const float* data)
		{
			mivra::Matrix4 matrix;
			std::memcpy(matrix.data, data, sizeof(matrix.data));
			return matrix;
		}
	} // namespace

	OpenGL1_RenderSystem::HeldCommand OpenGL1_RenderSystem::_heldCommand(HeldKind kind)
	{
		// Every byte zero, padding included: frames are compared byte for byte.
		HeldCommand command;
		std::memset(&command, 0, sizeof(command));
		command.kind = kind;
		return command;
	}

	void OpenGL1_RenderSystem::_setRepeatedFramesSkipped(bool value)
	{
		this->_releaseHeldFrame();
		this->repeatedFramesSkipped = value;
		this->shownKnown = false;
	}

	void OpenGL1_RenderSystem::_holdStart()
	{
		StartState start;
		std::memset(&start, 0, sizeof(start));
		const RenderState* device = this->deviceState;
		const OpenGL1_Texture* texture = (const OpenGL1_Texture*)device->texture;
		start.viewport[0] = device->viewport.x;
		start.viewport[1] = device->viewport.y;
		start.viewport[2] = device->viewport.w;
		start.viewport[3] = device->viewport.h;
		std::memcpy(start.modelview, device->modelviewMatrix.data, sizeof(start.modelview));
		std::memcpy(start.projection, device->projectionMatrix.data, sizeof(start.projection));
		std::memcpy(start.sentModelview, this->sentModelview.data, sizeof(start.sentModelview));
		start.texture = (uint64_t)(uintptr_t)texture;
		start.textureGeneration = (texture != nullptr ? texture->_getContentGeneration() : 0);
		start.textureName = (int32_t)(texture != nullptr ? texture->glTexture : 0);
		start.renderTarget = (uint64_t)(uintptr_t)this->renderTarget;
		start.blendMode = device->blendMode.value;
		start.colorMode = device->colorMode.value;
		start.colorModeFactor = device->colorModeFactor;
		start.color = detail::packColor(device->color);
		start.boundTexture = this->boundTexture;
		start.shaderProgram = this->shaderProgram;
		start.width = (this->window != nullptr ? this->window->getWidth() : 0);
		start.height = (this->window != nullptr ? this->window->getHeight() : 0);
		start.depthBuffer = device->depthBuffer;
		start.depthBufferWrite = device->depthBufferWrite;
		start.useTexture = device->useTexture;
		start.useColor = device->useColor;
		start.blendEnabled = this->blendEnabled;
		start.modelviewSent = this->modelviewSent;
		HeldCommand command = _heldCommand(HeldKind::Start);
		command.words[0] = this->heldBytes.size();
		const unsigned char* bytes = (const unsigned char*)&start;
		this->heldBytes.insert(this->heldBytes.end(), bytes, bytes + sizeof(start));
		this->heldCommands.push_back(command);
	}

	bool OpenGL1_RenderSystem::_isShownFrame() const
	{
		if (!this->shownKnown || !this->heldWhole || !this->repeatedFramesSkipped ||
		    detail::clockCounts() - this->lastDrawnPresent >= redrawInterval)
		{
			return false;
		}
		return (this->heldCommands.size() == this->shownCommands.size() && this->heldBytes == this->shownBytes &&
		        std::memcmp(this->heldCommands.data(), this->shownCommands.data(), this->heldCommands.size() * sizeof(HeldCommand)) == 0);
	}

	void OpenGL1_RenderSystem::_releaseHeldFrame()
	{
		if (!this->holding)
		{
			return;
		}
		this->holding = false;
		this->heldWhole = false;
		this->_replayHeld();
		this->heldCommands.clear();
		this->heldBytes.clear();
	}

	void OpenGL1_RenderSystem::_replayHeld()
	{
		for (const HeldCommand& command : this->heldCommands)
		{
			const bool* flags = command.flags;
			const float* floats = command.floats;
			switch (command.kind)
			{
			case HeldKind::Start:
				break;
			case HeldKind::Viewport:
				this->_setDeviceViewport(mrect(floats[0], floats[1], floats[2], floats[3]));
				break;
			case HeldKind::Modelview:
				this->_setDeviceModelviewMatrix(matrixOf(floats));
				break;
			case HeldKind::Projection:
				this->_setDeviceProjectionMatrix(matrixOf(floats));
				break;
			case HeldKind::Depth:
				this->_setDeviceDepthBuffer(flags[0], flags[1]);
				break;
			case HeldKind::RenderMode:
				this->_setDeviceRenderMode(flags[0], flags[1]);
				break;
			case HeldKind::Texture:
				this->_setDeviceTexture((Texture*)(uintptr_t)command.words[0]);
				break;
			case HeldKind::Filter:
				this->_setDeviceTextureFilter(
				    enumerationOf<Texture::Filter>(command.ints[0], {&Texture::Filter::Linear, &Texture::Filter::Nearest}));
				break;
			case HeldKind::AddressMode:
				this->_setDeviceTextureAddressMode(
				    enumerationOf<Texture::AddressMode>(command.ints[0], {&Texture::AddressMode::Wrap, &Texture::AddressMode::Clamp}));
				break;
			case HeldKind::Blend:
				this->_setDeviceBlendMode(enumerationOf<BlendMode>(
				    command.ints[0], {&BlendMode::Alpha, &BlendMode::Add, &BlendMode::Subtract, &BlendMode::Overwrite}));
				break;
			case HeldKind::ColorMode:
				this->_setDeviceColorMode(
				    enumerationOf<ColorMode>(command.ints[0], {&ColorMode::Multiply, &ColorMode::AlphaMap, &ColorMode::Lerp}), floats[0],
				    flags[0], flags[1], detail::unpackColor((uint32_t)command.ints[1]));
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
				const unsigned char* bytes = this->heldBytes.data() + command.words[0];
				int count = command.ints[2];
				bool opaque = flags[0];
				OpenGL1_ScaledCopies::Key key;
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
				}
				const OpenGL1_ScaledCopies::Key* scaled = (flags[1] ? &key : nullptr);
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
	}
} // namespace vessa
