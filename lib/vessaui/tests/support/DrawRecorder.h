/*
 * Keeps a list of what the render system was asked to draw, for tests to compare after the fact.
 * Each override copies its arguments and the state it reads back from vessa::renderSystem into one
 * entry, then returns false so that the draw still happens. Rectangles go to one list and textured
 * draws to another, so the order between a rectangle and a textured draw is not kept.
 */
#pragma once

#include <string>
#include <vector>

#include "dorvik/String.h"
#include "vessa/Matrix4.h"
#include "vessa/RenderInterceptor.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"

namespace support
{
	// Sees every rectangle and textured triangle list the render system is asked to draw, with the
	// state in force at that moment, and lets the draw go on to the back-end. The render system owns
	// it: install() makes one.
	class DrawRecorder : public vessa::RenderInterceptor
	{
	public:
		struct TexturedCall
		{
			std::string operation;
			std::vector<vessa::TexturedVertex> vertices;
			vessa::Color color;
			vessa::Texture* texture = nullptr;
			std::string blendMode;
			std::string colorMode;
			float colorModeFactor = 0.0f;
		};

		struct Call
		{
			bool filled = false;
			mrect rect;
			vessa::Color color;
			mivra::Matrix4 modelview;
			mrect ortho;
			mrect viewport;
			std::string blendMode;
			std::string colorMode;
			float colorModeFactor = 0.0f;
		};

		std::vector<Call> calls;
		std::vector<TexturedCall> textured;

		// Needs vessa::renderSystem to exist already, so call it after the render system is set
		// up. The returned pointer is borrowed: don't delete it or use it once the render system
		// is gone.
		static DrawRecorder* install()
		{
			DrawRecorder* recorder = new DrawRecorder();
			vessa::renderSystem->setRenderInterceptor(recorder);
			return recorder;
		}

		bool drawRect(const mrect& rect, const vessa::Color& color) override { return this->record(false, rect, color); }
		bool drawFilledRect(const mrect& rect, const vessa::Color& color) override { return this->record(true, rect, color); }
		bool render(const vessa::RenderOperation& operation, const vessa::TexturedVertex* vertices, int count,
		            const vessa::Color& color) override
		{
			vessa::RenderSystem* render = vessa::renderSystem;
			TexturedCall call;
			call.operation = operation.getName();
			// Copied, because the caller's vertex array need not outlive this call.
			call.vertices.assign(vertices, vertices + count);
			call.color = color;
			// Kept as a bare pointer: fine for telling which texture was bound, but not to be
			// followed once that texture is deleted.
			call.texture = render->getTexture();
			call.blendMode = render->getBlendMode().getName();
			call.colorMode = render->getColorMode().getName();
			call.colorModeFactor = render->getColorModeFactor();
			this->textured.push_back(call);
			return false;
		}

		using vessa::RenderInterceptor::render;

	private:
		// Shared by both rectangle overrides, with filled telling the two apart in the one list.
		// The state has to be read here, during the call, since later draws may change it.
		bool record(bool filled, const mrect& rect, const vessa::Color& color)
		{
			vessa::RenderSystem* render = vessa::renderSystem;
			Call call;
			call.filled = filled;
			call.rect = rect;
			call.color = color;
			call.modelview = render->getModelviewMatrix();
			call.ortho = render->getOrthoProjection();
			call.viewport = render->getViewport();
			call.blendMode = render->getBlendMode().getName();
			call.colorMode = render->getColorMode().getName();
			call.colorModeFactor = render->getColorModeFactor();
			this->calls.push_back(call);
			return false;
		}
	};
} // namespace support
