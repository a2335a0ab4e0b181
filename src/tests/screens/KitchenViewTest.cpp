#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Scene/Shop.h"
#include "System/ViewCoordinates.h"
#include "kelda/GameState.h"
#include "kelda/TempState.h"
#include "kelda/game/Checkout.h"
#include "kelda/game/CustomerMultiQueue.h"
#include "kelda/game/CustomerQueue.h"
#include "kelda/game/Map.h"
#include "kelda/game/MapItem.h"
#include "kelda/game/MapItemGenerator.h"
#include "kelda/game/MapItemProcessor.h"
#include "kelda/game/Upgradable.h"
#include "ludra/pather/Node.h"
#include "tarvos/game/Interactable.h"
#include "support/Look.h"
#include "support/PixelCounter.h"
#include "support/RestaurantRun.h"
#include "support/RunningLevel.h"
#include "tarvos/observer/MapObject.h"
#include "tarvos/ui/ImageBoxSelectable.h"
#include "vantor/SceneManager.h"
#include "vantor/scene/Base.h"
#include "vantor/vantor.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"
#include "vessaui/Dataset.h"
#include "vessaui/ImageBox.h"
#include "vessaui/Label.h"
#include "vessaui/Object.h"

// The kitchen as a player sees it in the shop and in the level, in a wide and a 4:3 window: every
// station, waiting place, table, serve spot, register and upgradable inside the window, no guest over
// another group's table or the cook's serve spot, each price tag with its price, and the rightmost of
// them taking a click; the kitchen's picture filling the window above the bar, the floor's backdrop only
// where that picture leaves the window bare, and at 4:3 the guests' hearts and the price tags as large as at
// 16:9.
namespace
{
	const char* const shop = "menu/game/shop";

	using driver::runningMap;

	// Where the object is drawn, in view units.
	mrect screenRect(tarvos::game::MapObject* object)
	{
		const ludra::Position2 topLeft = object->getMapPositionTopLeft();
		const ludra::Position2 size = object->getMapSize();
		return System::convertScreenRectToView(object->mapLayer, mrect((float)topLeft.x, (float)topLeft.y, (float)size.x, (float)size.y));
	}

	struct Placed
	{
		std::string name;
		mrect rect;
		tarvos::game::MapObject* object;
	};

	// A guest's footprint standing at a map position (the cook's is taken as the same).
	mrect footprint(tarvos::game::MapObject* onLayer, const ludra::Position2& at)
	{
		return System::convertScreenRectToView(onLayer->mapLayer, mrect((float)at.x - 24.0f, (float)at.y - 88.0f, 48.0f, 88.0f));
	}

	// The kitchen's fixed places: stations and registers, and in the shop the upgradables, in the level
	// every waiting place of every queue (a table's seats and its entrance, the regular's seat; a guest's
	// footprint over each), the tables and the cook's serve spots.
	std::vector<Placed> kitchenPlaces(kelda::game::Map* map, bool inShop)
	{
		std::vector<Placed> result;
		auto add = [&](tarvos::game::MapObject* object)
		{
			if (object != nullptr && object->getMapSize().x > 0)
			{
				result.push_back({object->getId().c_str(), screenRect(object), object});
			}
		};
		for (kelda::game::MapItem* item : map->getMapItems())
		{
			add(item);
		}
		for (kelda::game::MapItemGenerator* generator : map->getMapItemGenerators())
		{
			add(generator);
		}
		for (kelda::game::MapItemProcessor* processor : map->getMapItemProcessors())
		{
			add(processor);
		}
		for (kelda::game::Checkout* checkout : map->getCheckouts())
		{
			add(checkout);
		}
		if (inShop)
		{
			for (kelda::game::Upgradable* upgradable : map->getUpgradables())
			{
				add(upgradable);
			}
		}
		kelda::game::Checkout* checkout = (inShop ? nullptr : map->getCheckout());
		if (checkout == nullptr)
		{
			return result;
		}
		for (kelda::game::CustomerMultiQueue* table : map->getCustomerMultiQueues())
		{
			add(table != nullptr ? table->activationObject : nullptr);
		}
		std::set<std::string> serveSpots;
		for (kelda::game::CustomerQueue* queue : map->getCustomerQueues())
		{
			for (int i = 0; i < queue->getPositions().size(); ++i)
			{
				const kelda::game::CustomerQueue::Position* place = queue->getPositions()[i];
				result.push_back({std::string(queue->dataName.c_str()) + "'s waiting place " + std::to_string(i),
				                  footprint(checkout, place->getMapPosition()), nullptr});
				if (place->activationNode != nullptr && serveSpots.insert(place->activationNode->id.c_str()).second)
				{
					result.push_back({std::string("the cook's serve spot ") + place->activationNode->id.c_str(),
					                  footprint(checkout, place->activationNode->position), nullptr});
				}
			}
		}
		return result;
	}

	// No guest at a table or in a line stands over another group's table or over a spot where the cook
	// stands to serve.
	void expectUncrowded(kelda::game::Map* map)
	{
		kelda::game::Checkout* checkout = map->getCheckout();
		ASSERT_NE(nullptr, checkout);
		std::map<std::string, mrect> serveSpots;
		for (kelda::game::CustomerQueue* queue : map->getCustomerQueues())
		{
			for (const kelda::game::CustomerQueue::Position* place : queue->getPositions())
			{
				if (place->activationNode != nullptr)
				{
					serveSpots[place->activationNode->id.c_str()] = footprint(checkout, place->activationNode->position);
				}
			}
		}
		ASSERT_FALSE(serveSpots.empty());
		for (kelda::game::CustomerQueue* queue : map->getCustomerQueues())
		{
			const std::string name = queue->dataName.c_str();
			for (int i = 0; i < queue->getPositions().size(); ++i)
			{
				const mrect guest = footprint(checkout, queue->getPositions()[i]->getMapPosition());
				for (kelda::game::CustomerMultiQueue* table : map->getCustomerMultiQueues())
				{
					if (table != nullptr && table != queue && table->activationObject != nullptr)
					{
						EXPECT_FALSE(look::overlap(guest, screenRect(table->activationObject)))
						    << name << "'s place " << i << " over " << table->dataName.c_str();
					}
				}
				for (const auto& [spot, rect] : serveSpots)
				{
					EXPECT_FALSE(look::overlap(guest, rect)) << name << "'s place " << i << " over the cook's serve spot " << spot;
				}
			}
		}
	}

	void expectInside(const std::vector<Placed>& places, const mrect& window, const std::string& where)
	{
		ASSERT_FALSE(places.empty());
		for (const Placed& place : places)
		{
			EXPECT_TRUE(look::inside(place.rect, window))
			    << place.name << " outside " << where << ": " << place.rect.x << "," << place.rect.y << " " << place.rect.w << "x"
			    << place.rect.h << " in " << window.w << "x" << window.h;
		}
	}

	// The kitchen's picture covers the window across and down to the bar: no band of bare backdrop beside
	// it, and below it at most a strip of its floor's colour (a twentieth of the height) where the whole
	// kitchen only fits drawn smaller than the window is high.
	void expectFilled(kelda::game::Map* map, const mrect& window, float barTop)
	{
		kelda::game::Checkout* checkout = map->getCheckout();
		ASSERT_NE(nullptr, checkout);
		const mrect whole =
		    System::convertScreenRectToView(checkout->mapLayer, mrect(0.0f, 0.0f, (float)map->getSize().x, (float)map->getSize().y));
		const float sliver = 48.0f;
		EXPECT_LE(whole.x, window.x + 0.5f);
		EXPECT_GE(whole.right(), window.right() - 0.5f);
		EXPECT_LE(whole.y, window.y + 0.5f);
		EXPECT_GE(whole.bottom(), barTop - sliver) << "a band of " << barTop - whole.bottom() << " below the kitchen";
	}

	// The tallest mood heart drawn over a guest, in view units; 0 while none shows.
	float heartHeight(driver::GameDriver& game)
	{
		vessaui::Dataset* dataset = game.findObject("scene/game", "overlays")->getDataset();
		float tallest = 0.0f;
		for (const auto& [name, object] : dataset->getObjects())
		{
			auto* heart = dynamic_cast<vessaui::ImageBox*>(object);
			if (heart != nullptr && heart->getImageName() == "gui.gui/heart_mood" && heart->isDerivedVisible())
			{
				tallest = std::max(tallest, look::bounds(heart).h);
			}
		}
		return tallest;
	}

	// The row of hearts drawn over the guest, in view units: the hearts of the bubble centred nearest the
	// guest; empty while none shows.
	mrect heartRow(driver::GameDriver& game, tarvos::game::MapObject* guest)
	{
		vessaui::Dataset* dataset = game.findObject("scene/game", "overlays")->getDataset();
		std::map<vessaui::Object*, mrect> rows;
		for (const auto& [name, object] : dataset->getObjects())
		{
			auto* heart = dynamic_cast<vessaui::ImageBox*>(object);
			if (heart != nullptr && heart->isDerivedVisible() &&
			    (heart->getImageName() == "gui.gui/heart_mood" || heart->getImageName() == "gui.gui/heart_mood_empty"))
			{
				const mrect drawn = look::bounds(heart);
				auto [row, fresh] = rows.try_emplace(heart->getParent(), drawn);
				if (!fresh)
				{
					const float left = std::min(row->second.x, drawn.x);
					const float top = std::min(row->second.y, drawn.y);
					row->second = mrect(left, top, std::max(row->second.right(), drawn.right()) - left,
					                    std::max(row->second.bottom(), drawn.bottom()) - top);
				}
			}
		}
		const float middle = screenRect(guest).getCenter().x;
		mrect nearest;
		for (const auto& [bubble, row] : rows)
		{
			if (nearest.w <= 0.0f || std::abs(row.getCenter().x - middle) < std::abs(nearest.getCenter().x - middle))
			{
				nearest = row;
			}
		}
		return nearest;
	}

	// Every place a guest orders at shows the guest and its hearts inside the window: a row of hearts as
	// wide as the one measured over a guest, as high above the figure's head, centred over each place a
	// guest is served at, and over each table, where a seated group's bubble stands.
	void expectHeartsInside(kelda::game::Map* map, const mrect& row, const mrect& guest, const mrect& window)
	{
		kelda::game::Checkout* checkout = map->getCheckout();
		ASSERT_NE(nullptr, checkout);
		ASSERT_GT(row.w, 0.0f) << "no hearts measured";
		const float above = guest.y - row.y;
		auto expectRowInside = [&](const std::string& what, float middle, float top)
		{
			const mrect hearts(middle - row.w * 0.5f, top - above, row.w, row.h);
			EXPECT_TRUE(look::inside(hearts, window)) << "the hearts over " << what << ": " << hearts.x << "," << hearts.y << " "
			                                          << hearts.w << "x" << hearts.h << " in " << window.w << "x" << window.h;
		};
		int places = 0;
		for (kelda::game::CustomerQueue* queue : map->getCustomerQueues())
		{
			if (dynamic_cast<kelda::game::CustomerMultiQueue*>(queue) != nullptr)
			{
				continue;
			}
			for (int i = 0; i < queue->getPositions().size(); ++i)
			{
				const kelda::game::CustomerQueue::Position* place = queue->getPositions()[i];
				if (place->activationNode != nullptr)
				{
					const mrect figure = footprint(checkout, place->getMapPosition());
					EXPECT_TRUE(look::inside(figure, window)) << queue->dataName.c_str() << "'s place " << i;
					expectRowInside(std::string(queue->dataName.c_str()) + "'s place " + std::to_string(i), figure.getCenter().x, figure.y);
					++places;
				}
			}
		}
		for (kelda::game::CustomerMultiQueue* table : map->getCustomerMultiQueues())
		{
			if (table != nullptr && table->activationObject != nullptr)
			{
				const mrect drawn = screenRect(table->activationObject);
				expectRowInside(table->dataName.c_str(), drawn.getCenter().x, drawn.y);
				++places;
			}
		}
		EXPECT_GT(places, 3);
	}

	// 16:9 against 4:3: the window's height is the view's in both, so view units compare as pixels do.
	bool wide(const look::Look& view) { return view.width * 3 > view.height * 4; }

	// Each upgradable that can still be bought carries a tag with its next level's price, clear of the hint line.
	// tallest: the tallest tag's height in view units.
	void checkPriceTags(driver::GameDriver& game, kelda::game::Map* map, float& tallest)
	{
		tallest = 0.0f;
		auto* scene = dynamic_cast<Scene::Shop*>(vantor::sceneManager->getScene());
		ASSERT_NE(nullptr, scene);
		auto* hint = dynamic_cast<vessaui::Label*>(game.findObject(shop, "label_shop_hint"));
		ASSERT_NE(nullptr, hint);
		const mrect hintText = look::textBounds(hint);
		int tags = 0;
		for (kelda::game::Upgradable* upgradable : map->getUpgradables())
		{
			const std::string id = upgradable->id.c_str();
			tarvos::game::MapObject* tag = map->getMapObject(upgradable->id + "_price_tag");
			ASSERT_NE(nullptr, tag) << id;
			if (!tag->visible)
			{
				continue;
			}
			++tags;
			vessaui::Label* label = scene->findPriceLabel(upgradable->id);
			ASSERT_NE(nullptr, label) << id;
			EXPECT_TRUE(label->isDerivedVisible()) << id;
			EXPECT_EQ(std::to_string(upgradable->getLevelPrice(upgradable->level + 1)), label->getText().c_str()) << id;
			tarvos::observer::MapObject* tagView = scene->getObserver(tag);
			ASSERT_TRUE(tagView != nullptr && tagView->imageBox != nullptr) << id;
			const mrect tagRect = look::bounds(tagView->imageBox);
			tallest = std::max(tallest, tagRect.h);
			EXPECT_GT(label->getZOrder(), tagView->imageBox->getZOrder()) << id << " price drawn over its tag";
			std::string why;
			EXPECT_TRUE(look::textFits(label, &why)) << id << ": " << why;
			EXPECT_TRUE(look::inside(look::textBounds(label), tagRect)) << id << " price on its tag";
			EXPECT_GE(look::drawnEm(label, label), look::bodyEm - 0.01f) << id << " price at body size";
			EXPECT_FALSE(look::overlap(tagRect, hintText)) << id << " tag over the hint line";
		}
		EXPECT_GT(tags, 0);
	}

	struct Kitchen
	{
		const char* map;
		const char* level;
		std::vector<std::string> profile;
	};
	const Kitchen kitchens[] = {
	    {"bertin_restaurant",
	     "bertin_restaurant_2",
	     {"LevelsUnlocked:bertin_restaurant_1\tbertin_restaurant_2", "LevelsSolved:bertin_restaurant_1", "Currency:70"}},
	    {"marisel_restaurant",
	     "marisel_restaurant_1",
	     {"LevelsUnlocked:bertin_restaurant_1\tmarisel_restaurant_1", "LevelsSolved:bertin_restaurant_1", "Currency:70"}},
	};

	// Enters the kitchen's level from the title and waits for its day to run.
	kelda::game::Map* enterKitchen(driver::GameDriver& game, const Kitchen& kitchen)
	{
		if (!look::startAtTitle(game, "Mira", kitchen.profile) || !game.click("menu/title", "button_play_now") ||
		    !game.waitForScene("Scene::Levels", 3000))
		{
			return nullptr;
		}
		driver::RestaurantRun run(game);
		if (!run.enterLevel(kitchen.level) || !game.waitUntil([] { return kelda::currentGameState()->time > 1.0f; }, "the day running", 1800))
		{
			return nullptr;
		}
		kelda::game::Map* map = runningMap();
		return (map != nullptr && std::string(map->name.c_str()) == kitchen.map ? map : nullptr);
	}
} // namespace

TEST(KitchenViewTest, TheWholeKitchenIsInViewItsPriceTagsShowTheirPricesAndItsRightmostThingsTakeAClick)
{
	std::map<bool, float> tagHeights;
	for (const look::Look& view : look::looks())
	{
		SCOPED_TRACE(view.name());
		driver::GameDriver game(look::options(view));
		ASSERT_TRUE(look::startAtTitle(
		    game, "Mira", {"LevelsUnlocked:bertin_restaurant_1\tbertin_restaurant_2", "LevelsSolved:bertin_restaurant_1", "Currency:70"}));
		ASSERT_TRUE(game.click("menu/title", "button_play_now"));
		ASSERT_TRUE(game.waitForScene("Scene::Levels", 3000));
		ASSERT_TRUE(game.click("menu/levels", "button_bertin_restaurant_2"));
		ASSERT_TRUE(game.click("menu/play_level", "button_play"));
		ASSERT_TRUE(game.waitForScene("Scene::Shop", 3000));
		ASSERT_TRUE(game.waitForStill(shop, "bottom_button_play"));
		ASSERT_TRUE(game.click(shop, "bottom_button_upgradables"));
		ASSERT_TRUE(game.waitUntil([] { return kelda::currentTempState()->upgradablesOnlySelectable; }, "the shop's upgrades mode", 120));
		game.step(30);
		kelda::game::Map* map = runningMap();
		ASSERT_NE(nullptr, map);
		auto* scene = dynamic_cast<Scene::Shop*>(vantor::sceneManager->getScene());
		ASSERT_NE(nullptr, scene);
		// Above the shop's bar, which covers the bottom of the window.
		const mrect area = scene->getMapArea();
		ASSERT_NO_FATAL_FAILURE(expectInside(kitchenPlaces(map, true), area, "the shop's map area"));
		ASSERT_NO_FATAL_FAILURE(
		    expectFilled(map, look::bounds(game.findObject(shop, "root")), look::bounds(game.findObject(shop, "bottom_container_shop_root")).y));
		ASSERT_NO_FATAL_FAILURE(checkPriceTags(game, map, tagHeights[wide(view)]));
		look::shoot(game, view, "kitchen-shop-upgrades");

		// The rightmost upgradable offers its next level.
		kelda::game::Upgradable* rightmost = nullptr;
		for (kelda::game::Upgradable* upgradable : map->getUpgradables())
		{
			if (rightmost == nullptr || screenRect(upgradable).x > screenRect(rightmost).x)
			{
				rightmost = upgradable;
			}
		}
		ASSERT_NE(nullptr, rightmost);
		const char* const buy = "menu/dialog/buy_upgradable";
		ASSERT_TRUE(game.clickMapObject(rightmost)) << rightmost->id.c_str();
		ASSERT_TRUE(game.waitForStill(buy, "button_dialog_1")) << rightmost->id.c_str();
		ASSERT_TRUE(game.click(buy, "button_dialog_1"));
		ASSERT_TRUE(game.waitUntil([&] { return !game.findObject(buy, "button_dialog_1")->isDerivedVisible(); }, "the offer closed", 300));

		// In the level the same kitchen: every place inside the window, above the HUD's bar.
		ASSERT_TRUE(game.click(shop, "bottom_button_play"));
		ASSERT_TRUE(game.waitForScene("Scene::Game", 3000));
		ASSERT_TRUE(game.waitUntil([] { return kelda::currentGameState()->time > 1.0f; }, "the day running", 1800));
		map = runningMap();
		ASSERT_NE(nullptr, map);
		const mrect window = look::bounds(game.findObject("scene/game", "main"));
		mrect hud = look::bounds(game.findObject("menu/game/gui", "bottom_background"));
		const mrect aboveHud(window.x, window.y, window.w, hud.y - window.y);
		ASSERT_NO_FATAL_FAILURE(expectInside(kitchenPlaces(map, false), aboveHud, "the window above the HUD"));
		ASSERT_NO_FATAL_FAILURE(expectFilled(map, window, hud.y));
		look::shoot(game, view, "kitchen-level");

		// The rightmost station the cook can work at takes a click: the cook walks to it.
		tarvos::game::MapObject* station = nullptr;
		for (const Placed& place : kitchenPlaces(map, false))
		{
			auto* item = dynamic_cast<kelda::game::MapItemBase*>(place.object);
			if (item != nullptr && item->isEnabled() && item->canActivate() && (station == nullptr || place.rect.x > screenRect(station).x))
			{
				station = place.object;
			}
		}
		ASSERT_NE(nullptr, station);
		ASSERT_TRUE(game.clickMapObject(station));
		EXPECT_TRUE(game.waitUntil([&] { return kelda::currentTempState()->selected == station || !driver::cookIdle(); },
		                           std::string("the cook sent to ") + station->getId().c_str(), 60));
	}
	if (tagHeights.size() == 2)
	{
		EXPECT_GE(tagHeights[false], tagHeights[true] - 0.5f) << "the price tags at 4:3 against 16:9";
	}
}

TEST(KitchenViewTest, EachKitchensTablesSeatsAndServeSpotsStandAboveTheHudUncrowded)
{
	for (const look::Look& view : look::looks())
	{
		for (const Kitchen& kitchen : kitchens)
		{
			SCOPED_TRACE(view.name() + " " + kitchen.map);
			driver::GameDriver game(look::options(view));
			kelda::game::Map* map = enterKitchen(game, kitchen);
			ASSERT_NE(nullptr, map);
			const mrect window = look::bounds(game.findObject("scene/game", "main"));
			const mrect hud = look::bounds(game.findObject("menu/game/gui", "bottom_background"));
			const mrect aboveHud(window.x, window.y, window.w, hud.y - window.y);
			ASSERT_NO_FATAL_FAILURE(expectInside(kitchenPlaces(map, false), aboveHud, "the window above the HUD"));
			ASSERT_NO_FATAL_FAILURE(expectUncrowded(map));
			look::shoot(game, view, std::string("kitchen-places-") + kitchen.map);
		}
	}
}

TEST(KitchenViewTest, EachKitchenFillsTheWindowAboveTheHudItsHeartsAreAtLeastAsLargeAtFourByThreeAndEveryGuestsHeartsAreInside)
{
	const look::Look views[] = {{"en", 1280, 720}, {"en", 960, 720}};
	for (const Kitchen& kitchen : kitchens)
	{
		std::map<bool, float> hearts;
		for (const look::Look& view : views)
		{
			SCOPED_TRACE(view.name() + " " + kitchen.map);
			driver::GameDriver game(look::options(view));
			kelda::game::Map* map = enterKitchen(game, kitchen);
			ASSERT_NE(nullptr, map);
			const mrect window = look::bounds(game.findObject("scene/game", "main"));
			const float barTop = look::bounds(game.findObject("menu/game/gui", "bottom_background")).y;
			ASSERT_NO_FATAL_FAILURE(expectFilled(map, window, barTop));
			// A guest waiting for the order shows its hearts once its bubble has come in.
			ASSERT_TRUE(game.waitUntil([&] { return driver::guestIn(kelda::game::Customer::State::WaitingForServe) != nullptr; },
			                           "a guest waiting for the order", 3600));
			game.step(60);
			hearts[wide(view)] = heartHeight(game);
			EXPECT_GT(hearts[wide(view)], 0.0f) << "no heart drawn";
			kelda::game::Customer* guest = driver::guestIn(kelda::game::Customer::State::WaitingForServe);
			ASSERT_NE(nullptr, guest);
			ASSERT_NO_FATAL_FAILURE(expectHeartsInside(map, heartRow(game, guest), screenRect(guest), window));
			look::shoot(game, view, std::string("kitchen-hearts-") + kitchen.map);
		}
		EXPECT_GE(hearts[false], hearts[true] - 0.5f) << kitchen.map << ": the hearts at 4:3 against 16:9";
	}
}

// The backdrop in the floor's colour is drawn only over what the kitchen's picture leaves bare: shown whole
// under the floor it wrote every pixel of a level frame once more. Counted from the frame's draws, and read
// back with the HUD hidden: the band below the kitchen shows the floor's colour, no seam of the clear colour.
TEST(KitchenViewTest, EachKitchensBackdropFillsOnlyWhatItsPictureLeavesBare)
{
	const look::Look views[] = {{"en", 1280, 720}, {"en", 960, 720}};
	for (const Kitchen& kitchen : kitchens)
	{
		for (const look::Look& view : views)
		{
			SCOPED_TRACE(view.name() + " " + kitchen.map);
			driver::GameDriver game(look::options(view));
			kelda::game::Map* map = enterKitchen(game, kitchen);
			ASSERT_NE(nullptr, map);
			kelda::game::Checkout* checkout = map->getCheckout();
			vessaui::Object* backdrop = game.findObject("scene/game", std::string("backdrop_") + kitchen.map);
			vessaui::Object* hud = game.findObject("menu/game/gui", "root");
			ASSERT_NE(nullptr, checkout);
			ASSERT_NE(nullptr, backdrop);
			ASSERT_NE(nullptr, hud);
			// The kitchen's picture in window pixels, and what it leaves bare of the window.
			const mrect whole =
			    System::convertScreenRectToView(checkout->mapLayer, mrect(0.0f, 0.0f, (float)map->getSize().x, (float)map->getSize().y));
			const mvec2 topLeft = game.viewToWindow(mvec2(whole.x, whole.y));
			const mvec2 bottomRight = game.viewToWindow(mvec2(whole.right(), whole.bottom()));
			const double covered = std::max(0.0, std::min<double>(bottomRight.x, view.width) - std::max<double>(topLeft.x, 0.0)) *
			                       std::max(0.0, std::min<double>(bottomRight.y, view.height) - std::max<double>(topLeft.y, 0.0));
			const double windowPixels = (double)view.width * (double)view.height;
			hud->setVisible(false);
			support::PixelCounter* counter = support::PixelCounter::install();
			counter->keepDraws = true;
			std::unique_ptr<vessa::Image> picture = game.screenshot();
			double filled = 0.0;
			for (const support::PixelCounter::Draw& draw : counter->draws)
			{
				filled += (!draw.clear && draw.texture == nullptr && draw.color == backdrop->getColor() ? draw.pixels : 0.0);
			}
			vessa::renderSystem->setRenderInterceptor(nullptr);
			hud->setVisible(true);
			// The band reaches two view units under the picture's edge: a few rows of slack.
			EXPECT_LE(filled, windowPixels - covered + 4.0 * view.width) << "the window is " << windowPixels << " pixels";
			ASSERT_NE(nullptr, picture);
			const mrect window = look::bounds(game.findObject("scene/game", "main"));
			// The rows below the kitchen's last one; guests and bubbles may stand over a little of them.
			const mrect bare(window.x, whole.bottom() + 1.0f, window.w, window.bottom() - whole.bottom() - 1.0f);
			if (bare.h >= 2.0f)
			{
				const vessa::Color floor = backdrop->getColor();
				const mvec2 from = game.viewToWindow(mvec2(bare.x, bare.y));
				const mvec2 to = game.viewToWindow(mvec2(bare.right(), bare.bottom()));
				const double barePixels = (double)((int)to.x - (int)from.x) * (double)((int)to.y - (int)from.y);
				EXPECT_GE(look::pixelsLike(game, *picture, bare, floor.r, floor.g, floor.b), 0.9 * barePixels)
				    << "of " << barePixels << " pixels below the kitchen";
			}
			look::save(*picture, view, std::string("kitchen-backdrop-") + kitchen.map);
		}
	}
}

namespace
{
	// A colour no screen draws: planted in the window before a frame, any pixel of it after the frame is
	// one the frame neither cleared nor drew.
	const vessa::Color stale(1, 254, 3);

	int stalePixels(const vessa::Image& picture)
	{
		int count = 0;
		for (int i = 0; i < picture.width * picture.height; ++i)
		{
			const unsigned char* p = picture.data + (size_t)i * 4;
			count += (p[0] == stale.r && p[1] == stale.g && p[2] == stale.b ? 1 : 0);
		}
		return count;
	}

	// The next frame over a window filled with the stale colour: its picture and the pixels it cleared.
	std::unique_ptr<vessa::Image> frameOverStale(driver::GameDriver& game, double& cleared)
	{
		vessa::renderSystem->clear(stale, false);
		support::PixelCounter* counter = support::PixelCounter::install();
		std::unique_ptr<vessa::Image> picture = game.screenshot();
		cleared = counter->clearedPixels;
		vessa::renderSystem->setRenderInterceptor(nullptr);
		return picture;
	}
} // namespace

// The level's floor and the backdrop band under it cover the window: its frames skip their clear, and
// nothing the window held before shows through. The title and the level map before it leave parts of
// the window to the clear: their frames still clear it whole.
TEST(KitchenViewTest, ALevelFrameCoveredByItsKitchenSkipsTheClearAndLeavesNothingStaleOtherScreensClear)
{
	const look::Look views[] = {{"en", 1280, 720}, {"en", 960, 720}};
	for (const Kitchen& kitchen : kitchens)
	{
		for (const look::Look& view : views)
		{
			SCOPED_TRACE(view.name() + " " + kitchen.map);
			driver::GameDriver game(look::options(view));
			const double windowPixels = (double)view.width * (double)view.height;
			double cleared = 0.0;
			ASSERT_TRUE(look::startAtTitle(game, "Mira", kitchen.profile));
			std::unique_ptr<vessa::Image> title = frameOverStale(game, cleared);
			ASSERT_NE(nullptr, title);
			EXPECT_EQ(cleared, windowPixels) << "the title";
			EXPECT_EQ(stalePixels(*title), 0) << "the title";
			ASSERT_TRUE(game.click("menu/title", "button_play_now"));
			ASSERT_TRUE(game.waitForScene("Scene::Levels", 3000));
			std::unique_ptr<vessa::Image> levels = frameOverStale(game, cleared);
			ASSERT_NE(nullptr, levels);
			EXPECT_EQ(cleared, windowPixels) << "the level map";
			EXPECT_EQ(stalePixels(*levels), 0) << "the level map";
			driver::RestaurantRun run(game);
			ASSERT_TRUE(run.enterLevel(kitchen.level));
			ASSERT_TRUE(game.waitUntil([] { return kelda::currentGameState()->time > 1.0f; }, "the day running", 1800));
			std::unique_ptr<vessa::Image> level = frameOverStale(game, cleared);
			ASSERT_NE(nullptr, level);
			EXPECT_EQ(cleared, 0.0) << "the level";
			EXPECT_EQ(stalePixels(*level), 0) << "the level";
			look::save(*level, view, std::string("kitchen-uncleared-") + kitchen.map);
		}
	}
}
