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
	// Sees every rectangle the render system is asked to draw, with the state in force at that
	// moment, and lets the draw go on to the back-end. The render system owns it: install() makes one.
	class DrawRecorder : public vessa::RenderInterceptor
	{
	public:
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

		static DrawRecorder* install()
		{
			DrawRecorder* recorder = new DrawRecorder();
			vessa::renderSystem->setRenderInterceptor(recorder);
			return recorder;
		}

		bool drawRect(const mrect& rect, const vessa::Color& color) override { return this->record(false, rect, color); }
		bool drawFilledRect(const mrect& rect, const vessa::Color& color) override { return this->record(true, rect, color); }

	private:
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
