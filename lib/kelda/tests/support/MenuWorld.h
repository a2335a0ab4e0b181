#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kelda/GameState.h"
#include "kelda/TempState.h"
#include "ludra/Profile.h"
#include "ludra/SaveManager.h"
#include "support/DataDouble.h"
#include "support/TempDir.h"
#include "support/TextFixture.h"

namespace kelda::test
{
	// A game state whose load is recorded: the level it was asked for and the shop flag while it ran.
	class RecordingGameState : public GameState
	{
	public:
		struct Load
		{
			dstr levelName;
			bool shopOnly;
		};
		std::vector<Load> loads;

		bool load() override;
	};

	// A file of the working folder, with its folders made.
	void writeFile(const std::string& path, const std::string& text);
	// A 1 x 1 white PNG with alpha, for the textures the test datasets name.
	void writePixelPng(const std::string& path);

	// Menus and scenes of the time-management framework without the scene manager: the UI library on
	// the recording render system with the fixed-metric "Mono" font, a fresh working folder (with the
	// definition fixtures) for the test's datasets, text files and saves, and the time-management game
	// and temporary states, an active profile "cook" and a save manager published as the framework's.
	class MenuWorldTest : public support::TextUiTest
	{
	protected:
		support::TempDir folder;
		std::unique_ptr<DataDouble> data;
		std::unique_ptr<GameState> state;
		std::unique_ptr<TempState> temp;
		std::unique_ptr<ludra::Profile> profile;
		std::unique_ptr<ludra::SaveManager> saves;

		// The render library decodes the textures the datasets name.
		MenuWorldTest() { this->withRenderLibrary = true; }

		void SetUp() override;
		void TearDown() override;

		// Puts state in place of the published one (a save only loads into a plain time-management state).
		template <class T> T* useState()
		{
			auto next = std::make_unique<T>();
			T* result = next.get();
			this->publish(std::move(next));
			return result;
		}
		void publish(std::unique_ptr<GameState> next);
		// Level definitions of those names, in order.
		void addLevels(const darray<dstr>& names);
		std::vector<dstr> keldaLines() const { return this->log.lines("kelda"); }
	};
} // namespace kelda::test
