#pragma once

#include "lettra/Renderer.h"
#include "lettra/lettra.h"
#include "support/FakeRenderSystem.h"
#include "support/FakeWindow.h"
#include "support/MonoFont.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"
#include "vessaui/vessaui.h"

namespace kelda::test
{
	// The UI library as the UI tests run it, for fixtures that already derive another test base: the
	// render library on the fake window and recording render back-end (textures decode), an 800 x 600
	// viewport and a text renderer whose only font is the fixed-metric "Mono".
	class MenuUiStage
	{
	public:
		MenuUiStage()
		{
			vessa::_fillSymbolicColors();
			vessa::window = new support::FakeWindow();
			vessa::renderSystem = new support::FakeRenderSystem();
			vessa::renderSystem->create(vessa::RenderSystem::Options());
			vessa::init(vessa::RenderSystemType::Default, vessa::WindowType::Default);
			vessaui::init();
			vessaui::setViewport(mrect(0.0f, 0.0f, 800.0f, 600.0f));
			this->savedRenderer = lettra::renderer;
			lettra::renderer = new lettra::Renderer();
			lettra::renderer->registerFont(new support::MonoFont("Mono"));
		}
		~MenuUiStage()
		{
			delete lettra::renderer;
			lettra::renderer = this->savedRenderer;
			vessaui::destroy();
			vessaui::setDebugExceptionsEnabled(true, true, true, true, true);
			vessaui::setViewport(mrect());
			vessaui::setCursorPosition(mvec2());
			vessa::setTextureExtensions(darray<dstr>{".jpt", ".png", ".jpg"});
			vessa::destroy();
		}
		MenuUiStage(const MenuUiStage&) = delete;
		MenuUiStage& operator=(const MenuUiStage&) = delete;

	private:
		lettra::Renderer* savedRenderer = nullptr;
	};
} // namespace kelda::test
