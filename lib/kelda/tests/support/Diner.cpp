#include "support/Diner.h"

#include "dorvik/File.h"
#include "dorvik/Stream.h"
#include "strova/strova.h"

namespace kelda::test
{
	void DinerTest::SetUp()
	{
		CustomerKitchenTest::SetUp();
		game::Map::_installHooks();
	}

	game::Map* DinerTest::loadDiner(const dstr& file, bool named)
	{
		if (named && this->data.levels.size() == 0)
		{
			auto* level = new data::Level();
			level->name = "diner_1";
			level->mapName = "Diner";
			this->data.levels.add(level);
		}
		const dstr text = dorvik::File::readWhole("maps/" + file);
		dorvik::Stream stream(text.data(), (int)text.size());
		strova::Serializable* loaded = nullptr;
		EXPECT_TRUE(strova::deserializeFromXml(stream, loaded)) << file;
		auto* diner = dynamic_cast<game::Map*>(loaded);
		EXPECT_NE(diner, nullptr) << file;
		if (diner == nullptr)
		{
			delete loaded;
			return nullptr;
		}
		diner->_afterLoad();
		delete this->state->map;
		this->state->map = diner;
		this->map = diner;
		return diner;
	}
} // namespace kelda::test
