/*
 * Runs a level scene in a small window, draws it through OpenGL and compares single pixels of the
 * screenshot with known colours. SetUp writes the pictures and layouts into a temporary folder,
 * starts the renderer and then the UI, and points the global input, scene manager and temporary
 * state at objects of the fixture. A test places its objects on the map, sets the scene up, runs
 * frames and draws. TearDown undoes this in reverse, with the scene going first. Sample points
 * come from the views' own boxes, so the tests do not fix screen positions by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "dorvik/Exception.h"
#include "kelda/TempState.h"
#include "kelda/data/Level.h"
#include "kelda/menu/game/Finish.h"
#include "kelda/observer/Customer.h"
#include "kelda/observer/MapItem.h"
#include "kelda/scene/Game.h"
#include "support/CustomerKitchen.h"
#include "support/KeepGlLoaded.h"
#include "support/RequireDisplay.h"
#include "support/TempDir.h"
#include "support/UiTextures.h"
#include "tarvos/game/MapLayer.h"
#include "tarvos/observer/MapObject.h"
#include "tarvos/tarvos.h"
#include "tarvos/ui/ImageBoxSelectable.h"
#include "vantor/Input.h"
#include "vantor/Observerset.h"
#include "vantor/SceneManager.h"
#include "vantor/vantor.h"
#include "vessa/Image.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"
#include "vessaui/Dataset.h"
#include "vessaui/ImageBox.h"
#include "vessaui/ObjectContainer.h"
#include "vessaui/vessaui.h"

// A frame of a running level drawn through OpenGL and read back.
namespace kelda::test
{
	namespace
	{
		const int screenWidth = 320;
		const int screenHeight = 240;
		// The colours all differ, so one pixel is enough to tell which object was drawn last at
		// that point.
		const vessa::Color background(10, 20, 30);
		const vessa::Color cloudColor(250, 0, 0);
		const vessa::Color countColor(0, 0, 250);
		const vessa::Color guestColor(240, 200, 0);
		const vessa::Color frontColor(0, 200, 0);
		const vessa::Color backColor(200, 0, 200);

		// Makes a ready-made scene the current one. adopt() just overwrites the pointer and
		// deletes nothing, so whoever created the scene still has to delete it.
		class AdoptingManager : public vantor::SceneManager
		{
		public:
			using vantor::SceneManager::SceneManager;
			void adopt(vantor::scene::Base* value) { this->scene = value; }
		};

		// Stands in for all the menus of the scene. It stays hidden after setup, as a visible
		// panel could cover the pixels under test.
		class Panel : public menu::game::Finish
		{
		public:
			Panel(vantor::Context* owner, const dstr& name) : menu::game::Finish(owner, name) { this->visible_on_setup = false; }
		};

		class Level : public scene::Game
		{
		public:
			Level() : scene::Game("gl_scene")
			{
				// These names must match the containers in the gl_scene layout that SetUp writes,
				// just as the scene's own name matches that file.
				this->mainObjectName = "main";
				this->mapLayersObjectName = "map_layers";
				this->overlaysObjectName = "overlays";
				this->savingEnabled = false;
			}
			vantor::scene::Base* recreate() override { return new Level(); }

		protected:
			// Nothing is saved from these pictures.
			void _saveGame() override {}
			void _saveProfiles() override {}
			vantor::menu::Base* _createMessageMenu() override { return new Panel(this, "gl_panel"); }
			vantor::menu::Base* _createDynamicMenu() override { return new Panel(this, "gl_panel"); }
			vantor::menu::Base* _createGuiMenu() override { return new Panel(this, "gl_panel"); }
			vantor::menu::Base* _createFinishMenu() override { return new Panel(this, "gl_panel"); }
			vantor::Context* _createPauseMenu() override { return new Panel(this, "gl_panel"); }
		};

		// Empty when they do not overlap.
		mrect overlap(const mrect& a, const mrect& b)
		{
			// Where the rectangles are apart, the right edge falls left of the left one and the
			// size is cut to 0. Spans 0 to 10 and 20 to 30 give left 20 and width max(0, 10 - 20)
			// = 0.
			const float left = std::max(a.left(), b.left());
			const float top = std::max(a.top(), b.top());
			return mrect(left, top, std::max(0.0f, std::min(a.right(), b.right()) - left),
			             std::max(0.0f, std::min(a.bottom(), b.bottom()) - top));
		}

		// The screen's pixel, opaque.
		vessa::Color pixel(const vessa::Image* shot, int x, int y)
		{
			// Rows follow one another from the top with 4 bytes a pixel, so (2, 2) at a width of
			// 320 starts at byte (2 * 320 + 2) * 4 = 2568. The image must be RGBA, and the point
			// must lie inside it.
			const unsigned char* p = shot->data + (size_t)(y * shot->width + x) * 4;
			return vessa::Color(p[0], p[1], p[2], 255);
		}

		class GameSceneGlTest : public CustomerKitchenTest
		{
		protected:
			std::unique_ptr<::support::TempDir> folder;
			std::unique_ptr<TempState> temp;
			std::unique_ptr<vantor::Input> input;
			std::unique_ptr<AdoptingManager> manager;
			data::Level level;
			Level* scene = nullptr;
			// The two flags record how far SetUp got. GoogleTest runs TearDown even when SetUp was
			// skipped or failed, and a library that was never started must not be destroyed.
			bool renderStarted = false;
			bool uiStarted = false;

			void SetUp() override
			{
				CustomerKitchenTest::SetUp();
				// The files below are written under relative paths, so the folder has to come
				// first. The textures load on demand, so it also has to last until the drawing is
				// over.
				this->folder = std::make_unique<::support::TempDir>();
				if (std::getenv("DISPLAY") == nullptr)
				{
					// SDL reads this variable when its video part starts, so it is set before the
					// renderer. The last argument 0 keeps a driver that was already chosen from
					// outside.
					setenv("SDL_VIDEODRIVER", "offscreen", 0);
				}
				::support::keepGlLoaded();
				vessa::init(vessa::RenderSystemType::OpenGL1, vessa::WindowType::SDL);
				this->renderStarted = true;
				vessa::RenderSystem::Options options;
				options.vSync = false;
				vessa::renderSystem->create(options);
				if (!vessa::createWindow(screenWidth, screenHeight, false, "kelda level gl test"))
				{
					OLVENA_SKIP_OR_FAIL("no GL-capable window");
				}
				vessaui::init();
				this->uiStarted = true;
				vessa::renderSystem->setViewport(mrect(0, 0, (float)screenWidth, (float)screenHeight));
				// Viewport and projection have the same size, so one UI unit is one pixel, and a
				// point taken from a box can be looked up directly in the screenshot.
				vessa::renderSystem->setOrthoProjection(mrect(0, 0, (float)screenWidth, (float)screenHeight));
				// Figures of the customers name pictures the dataset does not have.
				vessaui::setDebugExceptionsEnabled(false, false, false, false, false);
				::support::writePng("graphics/gl_sheet.png", 16, 16, [](int x, int) { return x < 8 ? cloudColor : countColor; });
				::support::writePng("graphics/gl_bodies.png", 96, 32,
				                    [](int x, int) { return (x < 32 ? guestColor : (x < 64 ? backColor : frontColor)); });
				// Each image is cut exactly at the colour borders of its sheet, for example
				// columns 32 to 63 for back_body, so it is one flat colour. The nearest filter
				// keeps neighbouring colours from mixing in.
				std::string images = R"(	<Texture filename="graphics/gl_sheet" filter="nearest" prefix_images="0" load_mode="on_demand">
		<Image name="cloud" rect="0,0,8,16"/>
		<Image name="count" x="8" y="0" w="8" h="16"/>
	</Texture>
	<Texture filename="graphics/gl_bodies" filter="nearest" prefix_images="0" load_mode="on_demand">
		<Image name="guest_body" rect="0,0,32,32"/>
		<Image name="back_body" rect="32,0,32,32"/>
		<Image name="front_body" rect="64,0,32,32"/>
	</Texture>
)";
				std::ofstream("gl_scene.gui") << "<Scene>\n"
				                              << images << R"(	<Container name="root" rect="0,0,320,240">
		<Container name="main" rect="0,0,320,240">
			<Container name="map_layers" rect="0,0,320,240"/>
			<Container name="overlays" rect="0,0,320,240"/>
		</Container>
	</Container>
</Scene>
)";
				std::ofstream("gl_panel.gui") << "<Panel><Container name=\"root\" rect=\"0,0,320,240\"/></Panel>\n";
				// These fields are static and outlive the test, so TearDown puts back the values
				// that other tests expect.
				observer::Customer::orderCloudLeftImageName = "cloud";
				observer::Customer::bubbleWidth = 40.0f;
				observer::Customer::bubbleHeight = 30.0f;
				observer::Customer::itemSlotSize = 20.0f;
				observer::MapItem::countIconImageName = "count";
				this->temp = std::make_unique<TempState>();
				tarvos::tempState = this->temp.get();
				this->input = std::make_unique<vantor::Input>();
				vantor::input = this->input.get();
				this->manager = std::make_unique<AdoptingManager>(nullptr, false);
				vantor::sceneManager = this->manager.get();
				this->level.name = "first";
				this->level.timeLimit = 60;
				this->state->level = &this->level;
				this->state->levelStarted = true;
			}
			void startScene()
			{
				// The map's objects must be in place before this call. The manager knows the scene
				// before setup() runs, and the fixture keeps the pointer so that TearDown can
				// delete it.
				this->scene = new Level();
				this->manager->adopt(this->scene);
				this->scene->setup();
			}
			void frame()
			{
				// The step is written in by hand, so a frame lasts half a second whatever the
				// machine's speed. Input is updated before the scene that may read it.
				this->manager->timeDelta = 0.5f;
				this->input->update();
				this->scene->update();
			}
			// The screen's rectangle of the object's body.
			mrect bodyOf(tarvos::game::MapObject* object) const
			{
				// Both corners are converted to the screen, so any scaling of the parents is
				// included in the size. The result belongs to the last update, so call frame()
				// after moving an object.
				vessaui::Object* box = this->scene->getObserver(object)->imageBox;
				mvec2 topLeft = box->getDerivedPoint(mvec2(0.0f, 0.0f));
				mvec2 bottomRight = box->getDerivedPoint(box->getSize());
				return mrect(topLeft, bottomRight - topLeft);
			}
			void TearDown() override
			{
				if (this->scene != nullptr)
				{
					// The manager lets go of the scene before it is deleted and so never holds a
					// dead pointer. The scene goes while input, temporary state, UI and renderer
					// are still there.
					this->manager->adopt(nullptr);
					delete this->scene;
				}
				this->state->level = nullptr;
				// Each global is cleared before the object behind it is destroyed, so nothing can
				// reach it through the global in between.
				vantor::sceneManager = nullptr;
				this->manager.reset();
				vantor::input = nullptr;
				this->input.reset();
				tarvos::tempState = nullptr;
				this->temp.reset();
				observer::Customer::orderCloudLeftImageName = "";
				observer::Customer::bubbleWidth = 120.0f;
				observer::Customer::bubbleHeight = 140.0f;
				observer::Customer::itemSlotSize = 100.0f;
				observer::MapItem::countIconImageName = "";
				if (this->uiStarted)
				{
					// The UI was started on top of the renderer, so it is closed first. The debug
					// exceptions that SetUp switched off are then turned on again for the tests
					// that follow.
					vessaui::destroy();
					vessaui::setDebugExceptionsEnabled(true, true, true, true, true);
				}
				if (this->renderStarted)
				{
					vessa::destroy();
				}
				this->folder.reset();
				CustomerKitchenTest::TearDown();
			}
		};

		TEST_F(GameSceneGlTest, TheBubbleAndTheStockCountDrawOverTheirObjects)
		{
			tarvos::game::MapLayer* floor = new tarvos::game::MapLayer();
			floor->dataName = "floor";
			this->map->mapLayers.add(floor);
			game::Customer* guest = this->addCustomer("guest", "line_guest");
			guest->customerData->size = ludra::Position2(20, 10);
			guest->mapLayer = floor;
			guest->setMapPosition(ludra::Position2(80, 150));
			this->seatWaiting(guest, {"bread"});
			data::MapItem* shelfData = this->addMapItemData("gl_shelf", "tomato", 5);
			shelfData->size = ludra::Position2(60, 40);
			game::MapItem* shelf = this->addMapItem("shelf", "gl_shelf", 3);
			shelf->mapLayer = floor;
			shelf->setMapPosition(ludra::Position2(240, 200));
			this->scene = new Level();
			this->manager->adopt(this->scene);
			try
			{
				this->scene->setup();
				// Four steps of half a second make two seconds of game time, enough for the bubble
				// to reach the full alpha asserted below. A half faded one would mix with what is
				// behind it and miss its colour.
				for (int i = 0; i < 4; ++i)
				{
					this->manager->timeDelta = 0.5f;
					this->input->update();
					this->scene->update();
				}
			}
			catch (const dorvik::_Exception& e)
			{
				FAIL() << e.getMessage();
			}
			// Index 1 takes the second view registered for the object, the one that holds the
			// bubble or the count. This relies on the order in which the scene adds its views.
			auto* bubble = dynamic_cast<observer::Customer*>(this->scene->getObserverset()->getObserversOf(guest)[1])->bubble;
			auto* count = dynamic_cast<observer::MapItem*>(this->scene->getObserverset()->getObserversOf(shelf)[1])->countIcon;
			ASSERT_EQ(255, bubble->getAlpha());
			vessa::renderSystem->clear(background);
			this->scene->draw();
			std::unique_ptr<vessa::Image> shot(vessa::renderSystem->takeScreenshot(vessa::Image::Format::RGBA));
			ASSERT_NE(nullptr, shot);
			// The middle of a box is sampled because it lies furthest from the edges, where
			// rounding to whole pixels could hit a neighbour.
			mvec2 bubbleCentre = bubble->getDerivedPoint(bubble->getSize() * 0.5f);
			mvec2 countCentre = count->getDerivedPoint(count->getSize() * 0.5f);
			EXPECT_EQ(cloudColor, pixel(shot.get(), (int)bubbleCentre.x, (int)bubbleCentre.y));
			EXPECT_EQ(countColor, pixel(shot.get(), (int)countCentre.x, (int)countCentre.y));
			// The bubble stands above the customer's footprint, the count inside the station's.
			EXPECT_LT(bubbleCentre.y, (float)guest->getMapPosition().y - 10.0f);
			// The shelf is 60 wide, so the count's middle has to fall between its left edge and 60
			// units to the right of it.
			EXPECT_GT(countCentre.x, shelf->getX());
			EXPECT_LT(countCentre.x, shelf->getX() + 60.0f);
			// A corner far from both objects must keep the clear colour, which shows that the
			// matches above do not come from a screen filled with one colour.
			EXPECT_EQ(background, pixel(shot.get(), 2, 2));
		}
		TEST_F(GameSceneGlTest, AGuestWalkingPastTwoStationsIsDrawnInFrontOfWhatStandsFurtherBack)
		{
			// Two overlapping stations and a guest walking up and down through them: a player sees in front
			// whatever stands lower on the floor, frame after frame.
			tarvos::game::MapLayer* floor = new tarvos::game::MapLayer();
			floor->dataName = "floor";
			this->map->mapLayers.add(floor);
			this->addMapItemData("gl_back", "tomato", 5);
			this->addMapItemData("gl_front", "bread", 5);
			game::MapItem* back = this->addMapItem("back", "gl_back", 3);
			game::MapItem* front = this->addMapItem("front", "gl_front", 3);
			game::Customer* guest = this->addCustomer("guest", "line_guest");
			back->imageName = "back_body";
			front->imageName = "front_body";
			guest->imageName = "guest_body";
			back->mapLayer = floor;
			front->mapLayer = floor;
			guest->mapLayer = floor;
			// The three stand 8 units apart across, the guest at 168 between 160 and 176. That
			// leaves a strip where the guest covers the back station and the front one does not
			// reach.
			back->setMapPosition(ludra::Position2(160, 120));
			front->setMapPosition(ludra::Position2(176, 136));
			struct Step
			{
				int guestY;
				vessa::Color overAll;  // where all three overlap
				vessa::Color overBack; // where only the back station and the guest overlap
			};
			// The guest passes the back station at 120 and the front one at 136. At 119 it is
			// behind both, at 121 it covers the back one, and at 137 it covers both. The last two
			// steps go up again, so the order must also change back.
			const Step steps[] = {
			    {110, frontColor, backColor},  {119, frontColor, backColor},  {121, frontColor, guestColor}, {135, frontColor, guestColor},
			    {137, guestColor, guestColor}, {146, guestColor, guestColor}, {128, frontColor, guestColor}, {112, frontColor, backColor},
			};
			try
			{
				this->startScene();
				for (const Step& step : steps)
				{
					guest->setMapPosition(ludra::Position2(168, step.guestY));
					this->frame();
					// The scene's update could have moved the guest, and the expected colours hold
					// just for the position set above.
					ASSERT_EQ(ludra::Position2(168, step.guestY), guest->getMapPosition());
					const mrect all = overlap(overlap(this->bodyOf(back), this->bodyOf(front)), this->bodyOf(guest));
					mrect backOnly = overlap(this->bodyOf(back), this->bodyOf(guest));
					// The shared area is cut off at the front station's left edge, which leaves
					// the part it does not cover.
					backOnly.w = this->bodyOf(front).x - backOnly.x;
					// At least 4 pixels each way keep the sampled middle 2 pixels from any edge.
					// If the layout changes and the bodies no longer overlap enough, the test
					// stops here and not at a puzzling colour.
					ASSERT_GE(all.w, 4.0f) << step.guestY;
					ASSERT_GE(all.h, 4.0f) << step.guestY;
					ASSERT_GE(backOnly.w, 4.0f) << step.guestY;
					ASSERT_GE(backOnly.h, 4.0f) << step.guestY;
					vessa::renderSystem->clear(background);
					this->scene->draw();
					std::unique_ptr<vessa::Image> shot(vessa::renderSystem->takeScreenshot(vessa::Image::Format::RGBA));
					ASSERT_NE(nullptr, shot);
					EXPECT_EQ(step.overAll, pixel(shot.get(), (int)all.centerX(), (int)all.centerY())) << "guest at " << step.guestY;
					EXPECT_EQ(step.overBack, pixel(shot.get(), (int)backOnly.centerX(), (int)backOnly.centerY()))
					    << "guest at " << step.guestY;
				}
			}
			catch (const dorvik::_Exception& e)
			{
				FAIL() << e.getMessage();
			}
		}
	} // namespace
} // namespace kelda::test
