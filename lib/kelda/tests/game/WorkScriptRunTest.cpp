#include <gtest/gtest.h>

#include "dorvik/File.h"
#include "dorvik/Stream.h"
#include "kelda/data/Item.h"
#include "kelda/game/Item.h"
#include "kelda/game/Map.h"
#include "kelda/game/MapItem.h"
#include "kelda/kelda.h"
#include "strova/strova.h"
#include "support/DataDouble.h"
#include "support/KeldaStartup.h"
#include "tarvos/Interpreter.h"
#include "tarvos/game/MapObject.h"

// The player's work at a station, generated as Lua and run by the real interpreter over frames against
// the started framework: the script reaches the station through "kelda" and the level map's class.
namespace kelda::test
{
	namespace
	{
		class WorkScriptRunTest : public StartupTest
		{
		protected:
			DataDouble data;
			game::Map* kitchen = nullptr;

			void SetUp() override
			{
				StartupTest::SetUp();
				ASSERT_TRUE(this->data.load());
				this->data.computeDerived();
				kelda::init();
				const dstr text = dorvik::File::readWhole("maps/kitchen.svx");
				dorvik::Stream stream(text.data(), (int)text.size());
				strova::Serializable* loaded = nullptr;
				ASSERT_TRUE(strova::deserializeFromXml(stream, loaded));
				this->kitchen = dynamic_cast<game::Map*>(loaded);
				ASSERT_NE(this->kitchen, nullptr);
				this->kitchen->_afterLoad();
				this->state->map = this->kitchen;
				this->kitchen->setOwner(this->state.get());
				this->state->gameMap = this->kitchen;
				ASSERT_TRUE(bindra::createEnvironment(this->kitchen->getLuaName()));
				this->state->finalItems = {this->data.findItem("bread")};
			}

			void TearDown() override
			{
				this->state.reset();
				StartupTest::TearDown();
			}
		};

		TEST_F(WorkScriptRunTest, ThePlayerWorksAtTheCrateAndCarriesItsBread)
		{
			auto* crate = this->kitchen->getTypedMapObject<game::MapItem>("crate");
			ASSERT_NE(crate, nullptr);
			// A cook of its own: the file's needs a definition this fixture does not look up.
			auto* cook = new tarvos::game::MapObject();
			cook->id = "chef";
			this->kitchen->addMapObject(cook);
			this->kitchen->player = cook;

			// Loading the fixtures logged their recipe cycle; only what follows counts.
			const int logged = this->logLines().size();
			ASSERT_TRUE(crate->_activate());
			for (int frame = 0; frame < 120 && cook->interpreter->hasScripts(); ++frame)
			{
				this->kitchen->update(1.0f / 30.0f);
			}

			EXPECT_FALSE(cook->interpreter->hasScripts());
			ASSERT_EQ(this->state->items.size(), 1);
			EXPECT_EQ(this->state->items[0]->dataName, "bread");
			const auto lines = this->logLines();
			for (int i = logged; i < lines.size(); ++i)
			{
				EXPECT_FALSE(lines[i].message.contains("rror")) << lines[i].tag << ": " << lines[i].message;
			}
		}
	} // namespace
} // namespace kelda::test
