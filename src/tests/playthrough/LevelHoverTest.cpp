#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Play.h"
#include "kelda/game/Map.h"
#include "kelda/game/MapItem.h"
#include "support/GameDriver.h"
#include "tarvos/TempState.h"
#include "tarvos/game/Interactable.h"
#include "tarvos/observer/MapObject.h"
#include "tarvos/scene/Map.h"
#include "tarvos/tarvos.h"
#include "tarvos/ui/ImageBoxSelectable.h"
#include "vantor/SceneManager.h"
#include "vantor/vantor.h"
#include "vessa/Image.h"
#include "vessaui/Dataset.h"
#include "vessaui/Object.h"

// The level's map under the player's mouse: what the pointer rests on glows, and a press acts on what is
// drawn under it, wherever the map is shown and whether or not the pointer was seen moving there.
namespace
{
	using play::State;

	tarvos::scene::Map* mapScene()
	{
		return dynamic_cast<tarvos::scene::Map*>(vantor::sceneManager != nullptr ? vantor::sceneManager->getScene() : nullptr);
	}

	tarvos::ui::ImageBoxSelectable* viewOf(tarvos::game::MapObject* object)
	{
		tarvos::scene::Map* scene = mapScene();
		tarvos::observer::MapObject* observer = (scene != nullptr ? scene->getObserver(object) : nullptr);
		return (observer != nullptr ? observer->imageBox : nullptr);
	}

	mvec2 middle(const mrect& rect)
	{
		return mvec2(rect.x + rect.w * 0.5f, rect.y + rect.h * 0.5f);
	}

	// A station the cook can go to now: it has stock and a picture.
	kelda::game::MapItem* openStation()
	{
		for (kelda::game::MapItem* station : play::runningMap()->getMapItems())
		{
			const mrect drawn = play::drawnRect(station);
			if (station->visible && station->canActivate() && drawn.w > 0.0f && drawn.h > 0.0f)
			{
				return station;
			}
		}
		return nullptr;
	}

	// The mean of red, green and blue over the window pixels of a rectangle in view units (its inner half,
	// so that a neighbour's edge does not count).
	double brightness(driver::GameDriver& game, const vessa::Image& picture, const mrect& view)
	{
		const mvec2 from = game.viewToWindow(mvec2(view.x + view.w * 0.25f, view.y + view.h * 0.25f));
		const mvec2 to = game.viewToWindow(mvec2(view.x + view.w * 0.75f, view.y + view.h * 0.75f));
		double sum = 0.0;
		long count = 0;
		for (int y = std::max(0, (int)from.y); y < std::min(picture.height, (int)to.y); ++y)
		{
			for (int x = std::max(0, (int)from.x); x < std::min(picture.width, (int)to.x); ++x)
			{
				const unsigned char* pixel = picture.data + ((size_t)y * picture.width + x) * 4;
				sum += pixel[0] + pixel[1] + pixel[2];
				count += 3;
			}
		}
		return (count > 0 ? sum / (double)count : 0.0);
	}

	// The pointer moved (a motion event) to a view point, then a quarter of a second and more: the glow
	// rises to full strength in that time.
	void rest(driver::GameDriver& game, const mvec2& viewPoint)
	{
		game.queueMouse(vessa::Window::MouseInputEvent::Type::Move, game.viewToWindow(viewPoint));
		game.step(game.framesIn(0.4f));
	}

	struct Target
	{
		const char* what;
		tarvos::game::MapObject* object;
	};
} // namespace

// The cook's station, a guest showing an order and the register each glow while the mouse rests on them and
// stop when it leaves: the drawn picture is brighter over the object, not only its state.
TEST(LevelHoverTest, TheStationTheGuestAndTheRegisterGlowUnderTheMouse)
{
	driver::GameDriver game;
	ASSERT_TRUE(play::startFirstLevel(game, play::Lesson::Skipped));
	ASSERT_TRUE(game.waitUntil([&] { return play::guestIn(State::WaitingForServe) != nullptr; }, "a guest's order", play::guestFrames));
	kelda::game::Map* map = play::runningMap();
	const std::vector<Target> targets = {
	    {"station", openStation()}, {"guest", play::guestIn(State::WaitingForServe)}, {"register", map->getMapObject("checkout")}};
	// Where nothing can be hovered: the map's top-left corner, above the kitchen's wall.
	const mvec2 away(2.0f, 2.0f);
	for (const Target& target : targets)
	{
		SCOPED_TRACE(target.what);
		ASSERT_NE(target.object, nullptr);
		tarvos::ui::ImageBoxSelectable* view = viewOf(target.object);
		ASSERT_NE(view, nullptr);
		const mrect drawn = play::drawnRect(target.object);
		rest(game, away);
		EXPECT_FALSE(target.object->isHovered());
		EXPECT_FLOAT_EQ(view->highlight, 0.0f);
		std::unique_ptr<vessa::Image> plain = game.screenshot();
		ASSERT_NE(plain, nullptr);

		rest(game, middle(drawn));
		EXPECT_TRUE(target.object->isHovered());
		EXPECT_EQ(tarvos::tempState->hovered, target.object);
		EXPECT_FLOAT_EQ(view->highlight, tarvos::ui::ImageBoxSelectable::highlightMaximum);
		std::unique_ptr<vessa::Image> glowing = game.screenshot();
		ASSERT_NE(glowing, nullptr);
		// The additive copy at half strength lifts the picture well above what an idle animation moves.
		EXPECT_GT(brightness(game, *glowing, drawn), brightness(game, *plain, drawn) + 12.0)
		    << "plain " << brightness(game, *plain, drawn) << ", hovered " << brightness(game, *glowing, drawn);

		rest(game, away);
		EXPECT_FALSE(target.object->isHovered());
		EXPECT_FLOAT_EQ(view->highlight, 0.0f);
	}
}

// A map shown away from the window's corner: the press lands on the station drawn under the mouse, and the
// glow shows on it, not on whatever lies at the unshifted point.
TEST(LevelHoverTest, AClickOnAScrolledMapLandsOnTheObjectDrawnUnderTheMouse)
{
	driver::GameDriver game;
	ASSERT_TRUE(play::startFirstLevel(game, play::Lesson::Skipped));
	ASSERT_TRUE(game.waitUntil([&] { return play::guestIn(State::WaitingForServe) != nullptr && play::cookIdle() && openStation() != nullptr; },
	                           "a guest's order and the cook ready", play::guestFrames));
	kelda::game::MapItem* station = openStation();
	const mrect before = play::drawnRect(station);
	// Further than the station is wide: the unshifted point misses it. Towards the window's middle, so it stays in view.
	const float shift = std::ceil(before.w * 1.5f);
	const mvec2 offset(middle(before).x > 640.0f ? -shift : shift, 30.0f);
	tarvos::scene::Map* scene = mapScene();
	ASSERT_NE(scene, nullptr);
	vessaui::Object* main = scene->getDataset()->getObject(scene->mainObjectName);
	// The kitchen's own place in the window is part of the offset: the scroll adds to it.
	const mvec2 offsetBefore = play::runningMap()->getMapOffset();
	main->setPosition(main->getPosition() + offset);
	scene->fitRoot();
	game.step(2);
	EXPECT_FLOAT_EQ(play::runningMap()->getMapOffset().x, offsetBefore.x + offset.x);
	EXPECT_FLOAT_EQ(play::runningMap()->getMapOffset().y, offsetBefore.y + offset.y);
	const mrect drawn = play::drawnRect(station);
	EXPECT_FLOAT_EQ(drawn.x, before.x + offset.x);
	EXPECT_FLOAT_EQ(drawn.y, before.y + offset.y);

	rest(game, middle(drawn));
	EXPECT_TRUE(station->isHovered());
	game.clickMapAt(middle(drawn));
	EXPECT_EQ(tarvos::tempState->selected, station);
	EXPECT_GT(station->activationLocks, 0);
}

// Quick presses: the pointer jumps to a station, the guest, then the register and presses at once, without a
// motion event between them; each press acts on what is under it.
TEST(LevelHoverTest, PressesAtNewPositionsWithoutMotionActOnWhatIsUnderThem)
{
	driver::GameDriver game;
	ASSERT_TRUE(play::startFirstLevel(game, play::Lesson::Skipped));
	ASSERT_TRUE(game.waitUntil([&] { return play::guestIn(State::WaitingForServe) != nullptr && play::cookIdle(); }, "a guest's order",
	                           play::guestFrames));
	kelda::game::Customer* guest = play::guestIn(State::WaitingForServe);
	kelda::game::MapItem* station = openStation();
	ASSERT_NE(station, nullptr);
	tarvos::game::MapObject* checkout = play::runningMap()->getMapObject("checkout");
	ASSERT_NE(checkout, nullptr);
	for (const Target& target : std::vector<Target>{{"station", station}, {"guest", guest}, {"register", checkout}, {"station again", station}})
	{
		SCOPED_TRACE(target.what);
		game.pressAt(middle(play::drawnRect(target.object)));
		EXPECT_EQ(tarvos::tempState->selected, target.object);
	}
	// The first press sent the cook on the way.
	EXPECT_FALSE(play::cookIdle());
}
