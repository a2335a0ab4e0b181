#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dorvik/Exception.h"
#include "dorvik/File.h"
#include "dorvik/Stream.h"
#include "kelda/data/Item.h"
#include "kelda/data/Level.h"
#include "kelda/data/MapItem.h"
#include "kelda/data/MapItemProcessor.h"
#include "kelda/game/Checkout.h"
#include "kelda/game/Customer.h"
#include "kelda/game/CustomerSingleQueue.h"
#include "kelda/game/Item.h"
#include "kelda/game/Map.h"
#include "kelda/game/MapItem.h"
#include "kelda/game/MapItemProcessor.h"
#include "kelda/kelda.h"
#include "kelda/menu/game/Finish.h"
#include "kelda/menu/game/Gui.h"
#include "kelda/observer/Customer.h"
#include "kelda/scene/Game.h"
#include "ludra/Profile.h"
#include "ludra/pather/Graph.h"
#include "ludra/pather/Node.h"
#include "strova/Factory.h"
#include "strova/strova.h"
#include "support/DataDouble.h"
#include "support/FakeWindow.h"
#include "support/KeldaStartup.h"
#include "support/Views.h"
#include "tarvos/Interpreter.h"
#include "tarvos/game/MapLayer.h"
#include "tarvos/game/MapObject.h"
#include "tarvos/tarvos.h"
#include "vantor/Input.h"
#include "vantor/Observerset.h"
#include "vantor/SceneManager.h"
#include "vantor/vantor.h"
#include "vessa/Key.h"
#include "vessaui/BaseImage.h"
#include "vessaui/Dataset.h"
#include "vessaui/Event.h"
#include "vessaui/ImageButton.h"
#include "vessaui/Label.h"
#include "vessaui/ProgressBar.h"
#include "vessaui/vessaui.h"

// A level of the diner map played through the scene: the player's clicks on the bread crate, the
// customer and the checkout become activations whose generated Lua scripts walk the cook and serve.
namespace kelda::test
{
	namespace
	{
		class AdoptingManager : public vantor::SceneManager
		{
		public:
			using vantor::SceneManager::SceneManager;
			void adopt(vantor::scene::Base* value) { this->scene = value; }
		};

		class Panel : public menu::game::Finish
		{
		public:
			Panel(vantor::Context* owner, const dstr& name) : menu::game::Finish(owner, name) { this->visible_on_setup = false; }
		};

		// The game's scene as a game derives it: it names its objects and supplies the menus.
		class Diner : public scene::Game
		{
		public:
			Diner() : scene::Game("diner_scene")
			{
				this->mainObjectName = "main";
				this->mapLayersObjectName = "map_layers";
				this->overlaysObjectName = "overlays";
				this->savingEnabled = false;
			}
			vantor::scene::Base* recreate() override { return new Diner(); }

		protected:
			// Nothing is saved from this play.
			void _saveGame() override {}
			void _saveProfiles() override {}
			vantor::menu::Base* _createMessageMenu() override { return new Panel(this, "diner_panel"); }
			vantor::menu::Base* _createDynamicMenu() override { return new Panel(this, "diner_panel"); }
			vantor::menu::Base* _createGuiMenu() override { return new Panel(this, "diner_panel"); }
			vantor::menu::Base* _createFinishMenu() override { return new Panel(this, "diner_panel"); }
			vantor::Context* _createPauseMenu() override { return new Panel(this, "diner_panel"); }
		};

		// The game's tray over the level: six slots, the score and the time gauge. The stage's sheet
		// has no double bread; it shows as cheese.
		class Tray : public menu::game::Gui
		{
		public:
			explicit Tray(vantor::Context* owner) : menu::game::Gui(owner, "diner_tray")
			{
				this->scoreLabelName = "label_score";
				this->timeProgressName = "progress_time";
			}

		protected:
			dstr _getItemButtonName(int index) override { return dstr("bottom_button_item_") + dstr(index); }
			dstr _getItemBorderBoxName(int index) override { return dstr("bottom_border_image_item_") + dstr(index); }
			dstr _getIngredientBoxName(int index) override { return dstr("bottom_image_ingredient_") + dstr(index); }
			dstr _getScoreStarLabelName(int index) override { return dstr("bottom_label_score_star_") + dstr(index); }
			dstr _getScoreDashBoxName(int index) override { return dstr("bottom_image_score_dash_") + dstr(index); }
			dstr _getItemImageName(kelda::game::Item* item) override
			{
				return item->dataName == "double_bread" ? dstr("cheese") : item->dataName;
			}
			dstr _getItemBorderImageName(kelda::game::Item* item) override
			{
				return this->_getItemImageName(item) + "_tarvos_border_image";
			}
		};

		class TrayDiner : public Diner
		{
		public:
			vantor::scene::Base* recreate() override { return new TrayDiner(); }

		protected:
			vantor::menu::Base* _createGuiMenu() override { return new Tray(this); }
		};

		// The diner as its file reads it, its objects' definitions from the data double.
		class DinerMap : public game::Map
		{
		public:
			tarvos::data::MapObject* findMapObjectData(const dstr& typeKey, const dstr& name) const override
			{
				auto* data = dynamic_cast<DataDouble*>(dataLookup);
				if (data == nullptr)
				{
					return nullptr;
				}
				return typeKey == "Customer" ? data->findCustomer(name) : data->findTypedMapObject(typeKey, name);
			}
		};

		// Reaches the class registry, so the diner's file reads into a DinerMap.
		class Classes : public strova::Factory
		{
		public:
			using strova::Factory::_registry;
		};

		class PlayTest : public StartupTest
		{
		protected:
			DataDouble data;
			ludra::Profile cook{"cook"};
			// Owned by the data double.
			data::Level* level = nullptr;
			game::Map* diner = nullptr;
			tarvos::game::MapObject* chef = nullptr;
			game::MapItem* tomatoes = nullptr;
			game::MapItemProcessor* pot = nullptr;
			UiStage stage;
			std::unique_ptr<AdoptingManager> manager;
			Diner* scene = nullptr;

			void SetUp() override
			{
				StartupTest::SetUp();
				ASSERT_TRUE(this->data.load());
				ASSERT_TRUE(this->data.manager._loadArrayOrFolder("customer_fixtures", this->data.customers));
				// A box of tomatoes for the pot, which the diner's file does not have.
				auto* box = new data::MapItem();
				box->name = "tomato_box";
				box->itemName = "tomato";
				box->size = ludra::Position2(60, 40);
				this->data.mapItems.add(box);
				this->data.findMapItemProcessor("pot")->size = ludra::Position2(60, 40);
				this->data.computeDerived();
				ludra::profile = &this->cook;
				kelda::init();
				// The game's class-wide settings: what a customer pays by mood.
				game::Customer::defaultMoodScores = {{5, 50}, {4, 40}, {3, 30}, {2, 20}, {1, 10}};
				// The level played on the diner: loading a map a level names binds its checkout to its line.
				this->level = new data::Level();
				this->level->name = "diner_1";
				this->level->mapName = "Diner";
				this->level->timeLimit = 600;
				this->level->scores = {10, 20, 30};
				this->data.levels.add(this->level);
				const dstr text = dorvik::File::readWhole("maps/diner.svx");
				dorvik::Stream stream(text.data(), (int)text.size());
				strova::Serializable* loaded = nullptr;
				const auto mapCreator = Classes::_registry()["kelda::game::Map"];
				Classes::_registry()["kelda::game::Map"] = []() -> strova::Serializable* { return new DinerMap(); };
				const bool read = strova::deserializeFromXml(stream, loaded);
				Classes::_registry()["kelda::game::Map"] = mapCreator;
				ASSERT_TRUE(read);
				this->diner = dynamic_cast<game::Map*>(loaded);
				ASSERT_NE(this->diner, nullptr);
				this->diner->_afterLoad();
				this->state->map = this->diner;
				this->diner->setOwner(this->state.get());
				this->state->gameMap = this->diner;
				ASSERT_TRUE(bindra::createEnvironment(this->diner->getLuaName()));
				// A cook of its own at the hub: the file's needs a definition this fixture does not look up.
				this->chef = new tarvos::game::MapObject();
				this->chef->id = "chef";
				this->chef->mapLayer = this->diner->getMapLayers()[0];
				this->chef->setMapPosition(ludra::Position2(500, 700));
				this->diner->addMapObject(this->chef);
				this->diner->player = this->chef;
				// The box and the pot beside the hub, where every path of the diner meets.
				ludra::pather::Graph::Node* hub = nullptr;
				for (ludra::pather::Graph::Node* node : this->diner->graph->getNodes())
				{
					hub = (node->position == ludra::Position2(500, 700) ? node : hub);
				}
				ASSERT_NE(nullptr, hub);
				auto place = [&](game::MapItemBase* station, const dstr& id, int x)
				{
					station->id = id;
					station->mapLayer = this->diner->getMapLayers()[0];
					station->imageName = "tomato";
					station->activationNode = this->diner->graph->createNode(ludra::Position2(x, 750), "");
					station->activationNode->neighbors.add(hub);
					hub->neighbors.add(station->activationNode);
					station->setMapPosition(ludra::Position2(x, 700));
					this->diner->addMapObject(station);
				};
				this->tomatoes = new game::MapItem();
				this->tomatoes->_setDataObject(box);
				place(this->tomatoes, "box", 300);
				this->pot = new game::MapItemProcessor();
				this->pot->_setDataObject(this->data.findMapItemProcessor("pot"));
				place(this->pot, "pot", 700);
				this->state->level = this->level;
				this->state->levelStarted = true;
				this->state->inventoryLimit = 4;
				// The level offers what its stations make: the crate's breads make the double bread.
				// The stage moves into a folder of its own after the map was read.
				this->stage.start();
				// A screen the whole diner fits on.
				this->stage.window->width = 1200;
				this->stage.window->height = 1200;
				vessaui::setViewport(mrect(0.0f, 0.0f, 1200.0f, 1200.0f));
				vessaui::setDebugExceptionsEnabled(false, false, false, false, false);
				ViewTest::writeDataset("diner_scene.gui", R"(	<Container name="root" rect="0,0,1200,1200">
		<Container name="main" rect="0,0,1200,1200">
			<Container name="map_layers" rect="0,0,1200,1200"/>
			<Container name="overlays" rect="0,0,1200,1200"/>
		</Container>
	</Container>
)");
				ViewTest::writeDataset("diner_panel.gui", "\t<Container name=\"root\" rect=\"0,0,1200,1200\"/>\n");
				std::string tray = "\t<Container name=\"root\" rect=\"0,1100,1200,100\">\n";
				for (int i = 0; i < 6; ++i)
				{
					const std::string n = std::to_string(i);
					tray += "\t\t<ImageButton name=\"bottom_button_item_" + n + "\" rect=\"" + std::to_string(i * 40) + ",60,32,32\"/>\n";
					tray += "\t\t<ImageBox name=\"bottom_border_image_item_" + n + "\" rect=\"0,0,36,36\"/>\n";
					tray += "\t\t<ImageBox name=\"bottom_image_ingredient_" + n + "\" rect=\"0,0,32,32\"/>\n";
				}
				tray += "\t\t<Label name=\"label_score\" rect=\"300,0,100,20\"/>\n";
				tray += "\t\t<ProgressBar name=\"progress_time\" rect=\"300,20,100,10\"/>\n\t</Container>\n";
				ViewTest::writeDataset("diner_tray.gui", tray);
				this->manager = std::make_unique<AdoptingManager>(nullptr, false);
				vantor::sceneManager = this->manager.get();
			}

			void TearDown() override
			{
				if (this->scene != nullptr)
				{
					this->manager->adopt(nullptr);
					delete this->scene;
					this->scene = nullptr;
				}
				vantor::sceneManager = nullptr;
				this->manager.reset();
				this->stage.stop();
				this->state->level = nullptr;
				ludra::profile = nullptr;
				this->state.reset();
				game::Customer::defaultMoodScores.clear();
				StartupTest::TearDown();
			}

			void start(Diner* made = nullptr)
			{
				this->scene = (made != nullptr ? made : new Diner());
				this->manager->adopt(this->scene);
				try
				{
					this->scene->setup();
				}
				catch (const dorvik::_Exception& e)
				{
					FAIL() << e.getMessage();
				}
			}
			void frame(float seconds = 0.1f)
			{
				this->manager->timeDelta = seconds;
				this->input->update();
				try
				{
					this->scene->update();
				}
				catch (const dorvik::_Exception& e)
				{
					FAIL() << e.getMessage();
				}
			}
			// Presses and releases the mouse over the middle of the object, a frame each.
			void click(tarvos::game::MapObject* target)
			{
				this->input->position = mvec2(target->getX() + target->getWidth() * 0.5f, target->getY() + target->getHeight() * 0.5f);
				this->input->onMouseDown(vessa::Key::MouseL);
				this->frame();
				this->input->onMouseUp(vessa::Key::MouseL);
				this->frame();
			}
			// Frames until the cook has done its work; false when it never does.
			bool work(int frames = 600)
			{
				for (int i = 0; i < frames && this->chef->interpreter->hasScripts(); ++i)
				{
					this->frame();
				}
				return !this->chef->interpreter->hasScripts();
			}
			// Errors logged since the mark.
			std::vector<std::string> errorsSince(int mark)
			{
				std::vector<std::string> errors;
				const auto lines = this->logLines();
				for (int i = mark; i < lines.size(); ++i)
				{
					if (lines[i].message.contains("rror"))
					{
						errors.push_back(std::string((lines[i].tag + ": " + lines[i].message).c_str()));
					}
				}
				return errors;
			}
			// The tray as "button|icon" per slot: the picture's name or "-" when hidden.
			std::string tray() const
			{
				vessaui::Dataset* dataset = this->scene->guiMenu->getDataset();
				std::string text;
				for (int i = 0; i < 6; ++i)
				{
					auto show = [](vessaui::Object* object)
					{
						auto* box = dynamic_cast<vessaui::ImageBox*>(object);
						return box->isVisible() && box->getImage() != nullptr ? std::string(box->getImage()->getName().c_str())
						                                                      : std::string("-");
					};
					text += (i > 0 ? " " : "") + show(dataset->getObject(dstr("bottom_button_item_") + dstr(i))) + "|" +
					        show(dataset->getObject(dstr("bottom_image_ingredient_") + dstr(i)));
				}
				return text;
			}
			// A guest of the line, seated, thought over and waiting to be served this order.
			game::Customer* seatGuest(const darray<dstr>& order)
			{
				auto* guest = new game::Customer(false);
				guest->setDataObject(this->data.findCustomer("line_guest"));
				guest->id = "guest";
				guest->mapLayer = this->diner->getMapLayers()[0];
				guest->imageName = "tomato";
				this->diner->addMapObject(guest);
				EXPECT_TRUE(this->diner->findCustomerSingleQueue("line")->addCustomer(guest));
				guest->startOrder(order);
				guest->waiting = true;
				guest->timeThought = guest->customerData->thinkTime;
				guest->customerData->size = ludra::Position2(40, 60);
				return guest;
			}
		};

		TEST_F(PlayTest, ClicksOnTheCrateTheCustomerAndTheCheckoutServeAndCashAGuest)
		{
			auto* crate = this->diner->getTypedMapObject<game::MapItem>("bell");
			auto* till = this->diner->getTypedMapObject<game::Checkout>("till");
			ASSERT_NE(nullptr, crate);
			ASSERT_NE(nullptr, till);
			// Footprints to click on, and a picture each from the stage's sheet.
			crate->mapObjectData->size = ludra::Position2(60, 40);
			till->mapObjectData->size = ludra::Position2(80, 40);
			for (tarvos::game::MapObject* object : {(tarvos::game::MapObject*)crate, (tarvos::game::MapObject*)till})
			{
				object->imageName = "tomato";
				// The fixture map keeps map positions only, as a map editor would not.
				object->setMapPosition(object->getMapPosition());
			}
			this->start();
			game::Customer* guest = this->seatGuest({"double_bread"});
			this->frame();
			const int mark = this->logLines().size();

			ASSERT_EQ(game::Customer::State::WaitingForServe, guest->getCurrentState());
			// The guest who came after the scene's start got its view.
			ASSERT_EQ(1, this->scene->customers.size());
			int views = 0;
			for (vantor::Observer* observer : this->scene->getObserverset()->getObserversOf(guest))
			{
				views += (dynamic_cast<observer::Customer*>(observer) != nullptr ? 1 : 0);
			}
			EXPECT_EQ(1, views);

			// The crate, twice: the cook walks there and carries two breads, which make the double bread.
			this->click(crate);
			ASSERT_TRUE(this->work());
			EXPECT_EQ(0, this->state->items.size());
			ASSERT_EQ(1, this->state->ingredients.size());
			this->click(crate);
			ASSERT_TRUE(this->work());
			EXPECT_EQ(0, this->state->ingredients.size());
			ASSERT_EQ(1, this->state->items.size());
			EXPECT_EQ("double_bread", this->state->items[0]->dataName);

			// The customer: the cook serves the bread.
			this->click(guest);
			ASSERT_TRUE(this->work());
			EXPECT_TRUE(guest->isOrderServed());
			EXPECT_EQ(0, this->state->items.size());

			// Eating over, the checkout cashes the guest.
			for (int i = 0; i < 600 && guest->getCurrentState() != game::Customer::State::WaitingForCheckout; ++i)
			{
				this->frame(0.5f);
				// Nobody leaves without paying while the till is there.
				ASSERT_NE(nullptr, this->diner->getTypedMapObject<game::Customer>("guest"));
			}
			ASSERT_EQ(game::Customer::State::WaitingForCheckout, guest->getCurrentState());
			const int before = this->state->score;
			this->click(till);
			ASSERT_TRUE(this->work());
			EXPECT_TRUE(guest->checkedOut);
			EXPECT_GT(this->state->score, before);
			// The payment flies from the guest: the in-level menus turn the record into an animation.
			EXPECT_TRUE(this->temp->hasScoreAnimations());
			EXPECT_EQ(std::vector<std::string>{}, this->errorsSince(mark));
		}

		TEST_F(PlayTest, TheBoxFillsThePotAndAClickOnThePotGivesTheSoupForTheGuest)
		{
			this->start();
			game::Customer* guest = this->seatGuest({"tomato_soup"});
			this->frame();
			const int mark = this->logLines().size();
			ASSERT_EQ(game::Customer::State::WaitingForServe, guest->getCurrentState());
			// The scene gave the stations added before it started their views.
			EXPECT_TRUE(this->scene->mapItems.has(this->tomatoes));
			EXPECT_TRUE(this->scene->mapItemProcessors.has(this->pot));

			// The tomato goes from the box straight into the pot, which cooks it on its own.
			this->click(this->tomatoes);
			ASSERT_TRUE(this->work());
			EXPECT_EQ(0, this->state->items.size());
			EXPECT_EQ(0, this->state->ingredients.size());
			for (int i = 0; i < 240 && !this->pot->isProcessed(); ++i)
			{
				this->frame(0.5f);
			}
			ASSERT_TRUE(this->pot->isProcessed());

			// The soup out of the pot and to the guest.
			this->click(this->pot);
			ASSERT_TRUE(this->work());
			ASSERT_EQ(1, this->state->items.size());
			EXPECT_EQ("tomato_soup", this->state->items[0]->dataName);
			this->click(guest);
			ASSERT_TRUE(this->work());
			EXPECT_TRUE(guest->isOrderServed());
			EXPECT_EQ(0, this->state->items.size());
			EXPECT_EQ(std::vector<std::string>{}, this->errorsSince(mark));
		}

		TEST_F(PlayTest, TheTrayFollowsTheCooksHandsAClickOnASlotThrowsTheItemAwayAndTheScoreAndTimeFollowTheLevel)
		{
			auto* crate = this->diner->getTypedMapObject<game::MapItem>("bell");
			ASSERT_NE(nullptr, crate);
			crate->mapObjectData->size = ludra::Position2(60, 40);
			crate->imageName = "tomato";
			crate->setMapPosition(crate->getMapPosition());
			this->start(new TrayDiner());
			this->frame();
			const int mark = this->logLines().size();
			ASSERT_NE(nullptr, this->scene->guiMenu);
			vessaui::Dataset* hud = this->scene->guiMenu->getDataset();
			EXPECT_EQ("-|- -|- -|- -|- -|- -|-", this->tray());

			// One bread in the hands is an ingredient; the second makes the double bread, an item.
			this->click(crate);
			ASSERT_TRUE(this->work());
			EXPECT_EQ("-|bread -|- -|- -|- -|- -|-", this->tray());
			this->click(crate);
			ASSERT_TRUE(this->work());
			ASSERT_EQ(1, this->state->items.size());
			EXPECT_EQ("cheese|cheese -|- -|- -|- -|- -|-", this->tray());

			// A click on the slot throws the double bread away; the tray is empty in the same frame.
			hud->getObject("bottom_button_item_0")->triggerEvent(vessaui::Event::Click, vessa::Key::MouseL);
			// The scene manager's event pass, then its frame.
			this->scene->processEvents();
			this->frame();
			EXPECT_EQ(0, this->state->items.size());
			EXPECT_EQ("-|- -|- -|- -|- -|- -|-", this->tray());

			// The score label and the time gauge show the level's state of the frame.
			this->state->score = 70;
			this->frame(0.5f);
			EXPECT_EQ("70", hud->getObject<vessaui::Label>("label_score")->getText());
			auto* gauge = dynamic_cast<vessaui::ProgressBar*>(hud->getObject("progress_time"));
			ASSERT_NE(nullptr, gauge);
			EXPECT_GT(this->state->time, 0.0);
			EXPECT_FLOAT_EQ((float)this->state->time / 600.0f, gauge->getProgress());
			EXPECT_EQ(std::vector<std::string>{}, this->errorsSince(mark));
		}
	} // namespace
} // namespace kelda::test
