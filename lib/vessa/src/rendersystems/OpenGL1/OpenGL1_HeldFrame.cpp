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
			this->_execute(command, (command.kind == HeldKind::Draw ? this->heldBytes.data() + command.words[0] : nullptr));
		}
	}
} // namespace vessa
