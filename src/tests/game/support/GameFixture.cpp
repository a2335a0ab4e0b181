/*
 * Gives game tests their surroundings: SetUp registers the data classes with Lua on top of the
 * base fixture and activates the player profile, and TearDown takes this apart again. Tests write
 * or copy files into the scratch folder for loadData() to read, and set profile values directly in
 * memory. The free xml functions build file text by nesting: members go into an object, the object
 * into a file.
 */
#include "support/GameFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "bindra/Class.h"
#include "bindra/State.h"
#include "kelda/DataManager.h"
#include "kelda/data/Checkout.h"
#include "kelda/data/Customer.h"
#include "kelda/data/Item.h"
#include "kelda/data/ItemSet.h"
#include "kelda/data/Level.h"
#include "kelda/data/MapItem.h"
#include "kelda/data/MapItemGenerator.h"
#include "kelda/data/MapItemProcessor.h"
#include "kelda/data/Upgradable.h"
#include "tarvos/DataManager.h"
#include "tarvos/tarvos.h"

namespace olvena::test
{
	void GameTest::SetUp()
	{
		TarvosLuaTest::SetUp();
		kelda::data::Item::_registerLuaMethods();
		kelda::data::ItemSet::_registerLuaMethods();
		kelda::data::Customer::_registerLuaMethods();
		kelda::data::Checkout::_registerLuaMethods();
		kelda::data::Upgradable::_registerLuaMethods();
		kelda::data::MapItemBase::_registerLuaMethods();
		kelda::data::MapItem::_registerLuaMethods();
		kelda::data::MapItemGenerator::_registerLuaMethods();
		kelda::data::MapItemProcessor::_registerLuaMethods();
		kelda::data::Level::_registerLuaMethods();
		tarvos::DataManager::_registerLuaMethods();
		kelda::DataManager::_registerLuaMethods();
		// The map's own Lua class comes with the map's Lua functions; a bare class stands in for it.
		bindra::declareClass("tarvos.game.Map", bindra::_classBaseName(), "");
		bindra::endTable();
		ludra::profile = &this->profile;
	}

	void GameTest::TearDown()
	{
		ludra::profile = nullptr;
		// The global is cleared before the manager it points to is freed, and the manager goes
		// before the base fixture's teardown.
		tarvos::dataManager = nullptr;
		this->manager.reset();
		TarvosLuaTest::TearDown();
	}

	void GameTest::write(const dstr& path, const dstr& text)
	{
		std::filesystem::path file(path.c_str());
		// A bare file name has no parent path, so there is no folder to create for it.
		if (file.has_parent_path())
		{
			std::filesystem::create_directories(file.parent_path());
		}
		// Binary mode keeps the line ends as given; an existing file is overwritten.
		std::ofstream stream(file, std::ios::binary);
		stream << text;
	}

	void GameTest::copyFixture(const dstr& name)
	{
		// The environment variable wins over the path compiled in.
		const char* data = std::getenv("OLVENA_GAME_TEST_DATA");
		const std::filesystem::path source = std::filesystem::path(data != nullptr ? data : OLVENA_GAME_TEST_DATA) / name.c_str();
		// Copies what is inside the fixture folder, not the folder itself. Without an overwrite
		// option, a file already present makes the copy throw.
		std::filesystem::copy(source, ".", std::filesystem::copy_options::recursive);
	}

	bool GameTest::loadData()
	{
		tarvos::dataManager = nullptr;
		this->manager.reset();
		this->manager = std::make_unique<System::DataManager>("data", "database");
		// Published before load() runs, so code reached during loading finds this manager. It
		// stays in place even when loading fails and false is returned.
		tarvos::dataManager = this->manager.get();
		return this->manager->load();
	}

	void GameTest::setProfile(const dstr& key, const dstr& value)
	{
		this->profile.values[key] = value;
	}

	void GameTest::setProfileArray(const dstr& key, const darray<dstr>& values)
	{
		this->profile.values[key] = ludra::Profile::_joinArray(values);
	}

	// Puts the value in as it is: a quote, ampersand or angle bracket must already be escaped by
	// the caller.
	dstr xmlMember(const dstr& name, const dstr& typeCode, const dstr& value)
	{
		return "<v name=\"" + name + "\" type=\"" + typeCode + "\" value=\"" + value + "\"/>";
	}

	dstr xmlStrings(const dstr& name, const darray<dstr>& values)
	{
		dstr elements;
		for (const dstr& value : values)
		{
			elements += "<e value=\"" + value + "\"/>";
		}
		return "<v name=\"" + name + "\" type=\"A1\" sub_types=\"81\">" + elements + "</v>";
	}

	dstr xmlInts(const dstr& name, const darray<int>& values)
	{
		dstr elements;
		for (int value : values)
		{
			elements += dorvik::format("<e value=\"%d\"/>", value);
		}
		return "<v name=\"" + name + "\" type=\"A1\" sub_types=\"5\">" + elements + "</v>";
	}

	dstr xmlObject(const dstr& className, const dstr& members)
	{
		return "<Object name=\"" + className + "\">" + members + "</Object>";
	}

	dstr xmlFile(const dstr& object)
	{
		return "<Strova version=\"3.0\">" + object + "</Strova>";
	}

	dstr xmlLevel(const dstr& name, const darray<int>& scores)
	{
		return xmlFile(xmlObject("kelda::data::Level", xmlMember("name", "81", name) + xmlInts("scores", scores)));
	}
} // namespace olvena::test
