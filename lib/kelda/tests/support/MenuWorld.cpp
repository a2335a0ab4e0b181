/*
 * Builds the global state that menu tests run against. SetUp creates objects the fixture owns and
 * publishes raw pointers to them through the ludra and tarvos globals; TearDown withdraws those
 * pointers before freeing the objects. The game state and the temporary state are each reachable
 * through two globals, which have to change together.
 */
#include "support/MenuWorld.h"

#include <filesystem>
#include <fstream>

#include "kelda/data/Level.h"
#include "ludra/GameState.h"
#include "ludra/TempState.h"
#include "tarvos/tarvos.h"

namespace kelda::test
{
	bool RecordingGameState::load()
	{
		const TempState* temp = currentTempState();
		// The flag is copied now, so later changes to the temporary state don't alter the record;
		// with no temporary state it is false.
		this->loads.push_back({this->levelName, temp != nullptr && temp->shopOnly});
		return true;
	}

	void MenuWorldTest::SetUp()
	{
		support::TextUiTest::SetUp();
		vessaui::setViewport(mrect(0.0f, 0.0f, 800.0f, 600.0f));
		this->data = std::make_unique<DataDouble>();
		this->profile = std::make_unique<ludra::Profile>("cook");
		ludra::profile = this->profile.get();
		this->publish(std::make_unique<GameState>());
		this->temp = std::make_unique<TempState>();
		tarvos::tempState = this->temp.get();
		ludra::tempState = this->temp.get();
		this->saves = std::make_unique<ludra::SaveManager>();
		this->saves->path = "save/";
		ludra::saveManager = this->saves.get();
	}

	void MenuWorldTest::TearDown()
	{
		// Globals are cleared before their objects are freed, so code running during destruction
		// finds null instead of a dangling pointer.
		ludra::saveManager = nullptr;
		this->saves.reset();
		tarvos::tempState = nullptr;
		ludra::tempState = nullptr;
		this->temp.reset();
		tarvos::gameState = nullptr;
		ludra::gameState = nullptr;
		this->state.reset();
		ludra::profile = nullptr;
		this->profile.reset();
		this->data.reset();
		support::TextUiTest::TearDown();
	}

	void MenuWorldTest::publish(std::unique_ptr<GameState> next)
	{
		// Destroys the previous state, so pointers obtained from an earlier useState end here.
		this->state = std::move(next);
		tarvos::gameState = this->state.get();
		ludra::gameState = this->state.get();
	}

	void writeFile(const std::string& path, const std::string& text)
	{
		const std::filesystem::path file(path);
		if (file.has_parent_path())
		{
			std::filesystem::create_directories(file.parent_path());
		}
		// Binary mode keeps line-end bytes unchanged, which the PNG needs; the temporary stream
		// closes with this statement.
		std::ofstream(file, std::ios::binary) << text;
	}

	void writePixelPng(const std::string& path)
	{
		static const char bytes[] = "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01"
		                            "\x08\x06\x00\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0b\x49\x44\x41\x54\x78\x9c\x63\xf8\x0f\x04"
		                            "\x00\x09\xfb\x03\xfd\xfb\x5e\x6b\x2b\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";
		// The explicit length keeps the zero bytes inside the data, and the minus one drops the
		// literal's terminator.
		writeFile(path, std::string(bytes, sizeof(bytes) - 1));
	}

	void MenuWorldTest::addLevels(const darray<dstr>& names)
	{
		for (const dstr& name : names)
		{
			auto* level = new data::Level();
			level->name = name;
			this->data->levels.add(level);
		}
	}
} // namespace kelda::test
