#pragma once

#include "lettra/Renderer.h"
#include "lettra/lettra.h"
#include "support/MonoFont.h"
#include "support/UiFixture.h"
#include "vessaui/Dataset.h"

namespace support
{
	// A dataset whose texts the test writes directly.
	class TextsDataset : public vessaui::Dataset
	{
	public:
		explicit TextsDataset(const dstr& name) : vessaui::Dataset(name) {}
		void setText(const dstr& key, const dstr& text) { this->texts[key] = text; }
	};

	// The UI fixture with a text renderer whose only font is the fixed-metric "Mono" (letters advance
	// 6, lines 12 apart, internal offset 2), and a dataset "menu" with texts.
	class TextUiTest : public UiTest
	{
	protected:
		TextsDataset* dataset = nullptr;
		lettra::Renderer* savedRenderer = nullptr;

		void SetUp() override
		{
			UiTest::SetUp();
			this->savedRenderer = lettra::renderer;
			lettra::renderer = new lettra::Renderer();
			lettra::renderer->registerFont(new MonoFont("Mono"));
			this->dataset = new TextsDataset("menu");
		}
		void TearDown() override
		{
			delete this->dataset;
			delete lettra::renderer;
			lettra::renderer = this->savedRenderer;
			UiTest::TearDown();
		}
	};
} // namespace support
