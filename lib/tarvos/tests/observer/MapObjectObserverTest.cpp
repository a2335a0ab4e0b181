/*
 * Checks the observers that mirror map objects and layers as UI objects. An update compares the
 * object's flags, names and scale with the existing tree and creates, changes or removes boxes,
 * the progress bar and the particle view to match. Fades and highlights move on separately, with
 * the dataset's update, so several tests alternate the two calls. Image names, the shadow offset
 * and the highest highlight are static settings shared by the observers, which is why the fixture
 * puts them back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "support/MapViewFixture.h"
#include "tarvos/data/ParticleAnimation.h"
#include "tarvos/game/ParticleAnimation.h"
#include "tarvos/observer/MapLayer.h"
#include "tarvos/observer/MapObject.h"
#include "tarvos/ui/ImageBoxSelectable.h"
#include "vessaparticle/System.h"
#include "vessaui/BaseImage.h"
#include "vessaui/Dataset.h"
#include "vessaui/ObjectContainer.h"
#include "vessaui/ProgressBar.h"
#include "vessauiparticle/Particle.h"

namespace tarvos::test
{
	namespace
	{
		// The image's own name; the box keeps the full one.
		dstr shortName(vessaui::ImageBox* box)
		{
			// A box without an image gives an empty name, so a comparison fails normally instead
			// of following a null pointer.
			return (box->getImage() != nullptr ? box->getImage()->getName() : dstr());
		}

		class MapObjectObserverTest : public MapViewTest
		{
		protected:
			std::unique_ptr<observer::MapObject> view;

			void SetUp() override
			{
				MapViewTest::SetUp();
				// With a maximum of 0.5 the highlight tests can use short times and exact binary
				// fractions.
				ui::ImageBoxSelectable::highlightMaximum = 0.5f;
			}
			void TearDown() override
			{
				// The observer goes first, while the UI tree and the map object it refers to still
				// exist. The static settings follow, because they would otherwise carry over into
				// the next test.
				this->view.reset();
				observer::MapObject::shadowImageName = "";
				observer::MapObject::progressImageName = "";
				observer::MapObject::progressBackgroundImageName = "";
				observer::MapObject::shadowOffset = mvec2();
				ui::ImageBoxSelectable::highlightMaximum = 1.0f;
				MapViewTest::TearDown();
			}
			observer::MapObject* observe(game::MapObject* mapObject)
			{
				// The new observer is built before the assignment destroys the old one, so for a
				// moment both have objects in the tree. Tests that need the old one gone call
				// reset first. The update here means that a test starts with one update already
				// done.
				this->view = std::make_unique<observer::MapObject>(mapObject, this->object("map_layers"));
				this->view->update();
				return this->view.get();
			}
			// A running particle animation of the object whose definition names the file.
			void giveParticles(game::MapObject* mapObject, const dstr& filename)
			{
				// The definition goes to the manager and the animation to the map object, which
				// holds it by a raw pointer. The previous animation is therefore deleted before it
				// is replaced; on the first call it may be null, which delete accepts.
				auto* definition = new data::ParticleAnimation();
				definition->name = "sparks";
				definition->particleFilename = filename;
				this->manager->particleAnimations.add(definition);
				auto* animation = new game::ParticleAnimation();
				animation->bind(definition);
				delete mapObject->particleAnimation;
				mapObject->particleAnimation = animation;
			}
		};

		// A shadow needs both the object's flag and an image name, while borders and the progress
		// bar follow their flags here. The boxes stack by z-order: shadow 0, border 1, image 2,
		// progress bar 100.
		TEST_F(MapObjectObserverTest, TheTreeFollowsTheFlags)
		{
			observer::MapObject::progressImageName = "progress";
			observer::MapObject::progressBackgroundImageName = "progress_back";
			struct Case
			{
				const char* shadowName;
				bool useShadow;
				bool useBorder;
				bool displayProgress;
				bool shadow;
				bool border;
				bool progress;
			};
			const Case cases[] = {
			    {"", false, false, false, false, false, false},       {"", true, false, false, false, false, false},
			    {"shadow", false, false, false, false, false, false}, {"shadow", true, false, false, true, false, false},
			    {"", false, true, false, false, true, false},         {"shadow", true, true, true, true, true, true},
			};
			int index = 0;
			for (const Case& c : cases)
			{
				SCOPED_TRACE(index);
				// Each case gets its own object under its own name, so nothing carries over from
				// the flags of the case before.
				game::Interactable* cook = this->addCook(dorvik::format("cook%d", index++));
				observer::MapObject::shadowImageName = c.shadowName;
				cook->useShadow = c.useShadow;
				cook->useBorder = c.useBorder;
				cook->displayProgress = c.displayProgress;
				observer::MapObject* view = this->observe(cook);
				ASSERT_EQ(view->object, view->container);
				EXPECT_EQ(view->container->getParent(), this->object("map_layers"));
				EXPECT_EQ(view->shadowImageBox != nullptr, c.shadow);
				EXPECT_EQ(view->borderImageBox != nullptr, c.border);
				EXPECT_EQ(view->borderExpressionImageBox != nullptr, c.border);
				EXPECT_EQ(view->progressBar != nullptr, c.progress);
				EXPECT_EQ(view->imageBox->getParent(), view->container);
				EXPECT_EQ(view->imageBox->getZOrder(), 2);
				EXPECT_EQ(view->expressionImageBox->getParent(), view->imageBox);
				EXPECT_EQ(shortName(view->imageBox), "cook_stand");
				// The object takes its image's size.
				EXPECT_EQ(cook->getWidth(), 40.0f);
				EXPECT_EQ(cook->getHeight(), 60.0f);
				if (c.shadow)
				{
					EXPECT_EQ(view->shadowImageBox->getParent(), view->container);
					EXPECT_EQ(view->shadowImageBox->getZOrder(), 0);
					EXPECT_TRUE(view->shadowImageBox->isAnchorBottom());
					EXPECT_FALSE(view->shadowImageBox->isAnchorTop());
				}
				if (c.border)
				{
					EXPECT_EQ(view->borderImageBox->getZOrder(), 1);
					EXPECT_EQ(view->borderExpressionImageBox->getParent(), view->borderImageBox);
					EXPECT_EQ(shortName(view->borderImageBox), "cook_stand_tarvos_border_image");
				}
				if (c.progress)
				{
					EXPECT_EQ(view->progressBar->getZOrder(), 100);
					// The bar's own image is the background, and the moving part is kept as a name
					// with its scene prefix.
					EXPECT_EQ(shortName(view->progressBar), "progress_back");
					EXPECT_EQ(view->progressBar->getProgressImageName(), "scene37_level.progress");
				}
				// Removed before the next round, so that the count of children after the loop must
				// come down to zero.
				this->view.reset();
			}
			// Every UI object of the trees went with its observer.
			EXPECT_EQ(this->object("map_layers")->getChildren().size(), 0);
		}

		TEST_F(MapObjectObserverTest, TheShadowAppearsOnceItsNameIsSetAndSitsUnderTheBottomCentre)
		{
			game::Interactable* cook = this->addCook("cook");
			cook->useShadow = true;
			observer::MapObject* view = this->observe(cook);
			EXPECT_EQ(view->shadowImageBox, nullptr);
			// The name is set after the observer was made, so the next update has to notice it and
			// create the box.
			observer::MapObject::shadowImageName = "shadow";
			observer::MapObject::shadowOffset = mvec2(0.0f, -18.0f);
			view->update();
			ASSERT_NE(view->shadowImageBox, nullptr);
			// Made while the container was 40 x 60: x = trunc(20 + 0 - 15), y = trunc(60 - 18 - 5).
			EXPECT_EQ(view->shadowImageBox->getX(), 5.0f);
			EXPECT_EQ(view->shadowImageBox->getY(), 37.0f);
			EXPECT_TRUE(view->shadowImageBox->isVisible());
			// The switch for the whole view hides the box and puts it to sleep but keeps it.
			// Clearing the object's own flag further down removes it from the tree.
			this->temp->mapObjectShadowsVisible = false;
			view->update();
			EXPECT_FALSE(view->shadowImageBox->isVisible());
			EXPECT_FALSE(view->shadowImageBox->isAwake());
			cook->useShadow = false;
			view->update();
			EXPECT_EQ(view->shadowImageBox, nullptr);
		}

		// The expression's border image is chosen when the expression changes, not when the border
		// is created. Here the border comes after the expression, so its expression box stays
		// empty until the expression goes away and returns. The main border gets its image at
		// once.
		TEST_F(MapObjectObserverTest, TheExpressionBorderFollowsOnlyAChangeOfTheExpression)
		{
			game::Interactable* cook = this->addCook("cook");
			cook->expression = "smile";
			observer::MapObject* view = this->observe(cook);
			EXPECT_EQ(shortName(view->expressionImageBox), "cook_stand-smile");
			cook->useBorder = true;
			view->update();
			ASSERT_NE(view->borderImageBox, nullptr);
			EXPECT_EQ(shortName(view->borderImageBox), "cook_stand_tarvos_border_image");
			EXPECT_EQ(view->borderExpressionImageBox->getImage(), nullptr);
			EXPECT_FALSE(view->borderExpressionImageBox->isVisible());
			// Centred on the image: 0 + 20 - 22, 0 + 30 - 32.
			EXPECT_EQ(view->borderImageBox->getX(), -2.0f);
			EXPECT_EQ(view->borderImageBox->getY(), -2.0f);
			// The empty step is needed: setting smile again without it would be no change.
			cook->expression = "";
			view->update();
			cook->expression = "smile";
			view->update();
			EXPECT_EQ(shortName(view->borderExpressionImageBox), "cook_stand-smile_tarvos_border_image");
			EXPECT_TRUE(view->borderExpressionImageBox->isVisible());
		}

		TEST_F(MapObjectObserverTest, HiddenBordersStayInTheTreeAsleepAndTheMainOneTakesTheBorderColour)
		{
			game::Interactable* cook = this->addCook("cook");
			cook->useBorder = true;
			cook->expression = "smile";
			cook->borderRed = 10;
			cook->borderGreen = 20;
			cook->borderBlue = 30;
			cook->borderAlpha = 40;
			this->temp->mapObjectBordersVisible = false;
			observer::MapObject* view = this->observe(cook);
			ASSERT_NE(view->borderImageBox, nullptr);
			EXPECT_EQ(view->borderImageBox->getParent(), view->container);
			EXPECT_FALSE(view->borderImageBox->isVisible());
			EXPECT_FALSE(view->borderImageBox->isAwake());
			EXPECT_FALSE(view->borderExpressionImageBox->isVisible());
			// The colour is applied while the box is still hidden, so it is right from the first
			// frame in which the border shows.
			EXPECT_EQ(view->borderImageBox->getColor(), vessa::Color(10, 20, 30, 40));
			this->temp->mapObjectBordersVisible = true;
			view->update();
			EXPECT_TRUE(view->borderImageBox->isVisible());
			EXPECT_TRUE(view->borderImageBox->isAwake());
			EXPECT_TRUE(view->borderExpressionImageBox->isVisible());
			EXPECT_EQ(view->borderExpressionImageBox->getColor(), vessa::Color(10, 20, 30, 40));
		}

		TEST_F(MapObjectObserverTest, AnEmptyImageNameHidesTheBoxResetsItsHighlightAndClearsTheBorder)
		{
			game::Interactable* cook = this->addCook("cook");
			cook->useBorder = true;
			observer::MapObject* view = this->observe(cook);
			// Set away from their reset values, 0 and true, so that the checks below can see the
			// reset.
			view->imageBox->highlight = 0.3f;
			view->imageBox->highlightRising = false;
			// The name is put together from several sources, so the object's two parts and its
			// definition's base name are emptied together.
			cook->imageBaseName = "";
			cook->pose = "";
			cook->mapObjectData->imageBaseName = "";
			view->update();
			EXPECT_EQ(view->imageBox->getImage(), nullptr);
			EXPECT_FALSE(view->imageBox->isVisible());
			EXPECT_FALSE(view->imageBox->isAwake());
			EXPECT_EQ(view->imageBox->highlight, 0.0f);
			EXPECT_TRUE(view->imageBox->highlightRising);
			EXPECT_EQ(view->borderImageBox->getImage(), nullptr);
			EXPECT_FALSE(view->borderImageBox->isVisible());
		}

		// The frown image exists but its border version does not. The object must still show the
		// expression, and the main border must not be affected.
		TEST_F(MapObjectObserverTest, AMissingBorderImageIsAWarningAndLeavesTheBorderEmpty)
		{
			game::Interactable* cook = this->addCook("cook");
			cook->useBorder = true;
			cook->expression = "frown";
			observer::MapObject* view = this->observe(cook);
			cook->expression = "";
			view->update();
			cook->expression = "frown";
			view->update();
			EXPECT_EQ(shortName(view->expressionImageBox), "cook_stand-frown");
			EXPECT_EQ(view->borderExpressionImageBox->getImage(), nullptr);
			EXPECT_EQ(shortName(view->borderImageBox), "cook_stand_tarvos_border_image");
			// Once for the first expression, once for its return.
			EXPECT_EQ(this->lines("cook_stand-frown_tarvos_border_image").size(), 2);
		}

		// The bar starts at alpha 0 and is faded by the dataset, while the observer's update
		// decides when a fade starts and when the bar is removed. A fade in progress is left to
		// finish before the opposite one begins.
		TEST_F(MapObjectObserverTest, TheProgressBarFadesInOutAndGoesAtAlphaZero)
		{
			observer::MapObject::progressImageName = "progress";
			observer::MapObject::progressBackgroundImageName = "progress_back";
			game::Interactable* cook = this->addCook("cook");
			cook->displayProgress = true;
			cook->progress = 0.25f;
			cook->progressOffsetY = -4;
			observer::MapObject* view = this->observe(cook);
			vessaui::ProgressBar* bar = view->progressBar;
			ASSERT_NE(bar, nullptr);
			EXPECT_EQ(bar->getAlpha(), 0);
			EXPECT_TRUE(bar->hasDynamicAnimation());
			// trunc(40 - 24) * 0.5 and trunc(-4 - 6).
			EXPECT_EQ(bar->getX(), 8.0f);
			EXPECT_EQ(bar->getY(), -10.0f);
			EXPECT_EQ(bar->getProgress(), 0.25f);
			this->dataset->update(0.25f);
			EXPECT_GT(bar->getAlpha(), 0);
			EXPECT_LT(bar->getAlpha(), 255);
			// Switched off mid-fade: the fade-in runs to its end first.
			cook->displayProgress = false;
			view->update();
			ASSERT_EQ(view->progressBar, bar);
			// Together with the 0.25 before, 0.55 s have passed, which is enough to end the
			// fade-in. The update that follows can then start the fade-out, still at alpha 255.
			this->dataset->update(0.3f);
			view->update();
			ASSERT_EQ(view->progressBar, bar);
			EXPECT_EQ(bar->getAlpha(), 255);
			this->dataset->update(0.1f);
			EXPECT_LT(bar->getAlpha(), 255);
			this->dataset->update(1.0f);
			EXPECT_EQ(bar->getAlpha(), 0);
			// Reaching alpha 0 does not remove the bar by itself; this update does. The local
			// pointer bar must not be used after it.
			view->update();
			EXPECT_EQ(view->progressBar, nullptr);
		}

		TEST_F(MapObjectObserverTest, AParticleViewWithAFlatEmitterTakesTheDefinitionSize)
		{
			// The emitter has a width of 0 and a height of 50. One side of zero is enough to
			// reject its size, and the view takes 40 x 60 instead.
			writeParticleFile("flat.xml", "0,50,0");
			game::Interactable* cook = this->addCook("cook");
			this->giveParticles(cook, "flat.xml");
			observer::MapObject* view = this->observe(cook);
			ASSERT_NE(view->particleView, nullptr);
			// Above the image at 2 and below the progress bar at 100.
			EXPECT_EQ(view->particleView->getZOrder(), 5);
			EXPECT_FALSE(view->particleView->isInheritAlpha());
			EXPECT_EQ(view->particleView->getSize(), mvec2(40.0f, 60.0f));
			EXPECT_TRUE(cook->particleAnimation->viewCreated);
			// Centred on the container's pivot (20, 60 from the object's pivot) at scale 1.
			EXPECT_EQ(view->particleView->getPosition(), view->container->getPivot() - mvec2(20.0f, 30.0f));
		}

		TEST_F(MapObjectObserverTest, AParticleSystemWithoutEmittersAlsoTakesTheDefinitionSize)
		{
			writeParticleFile("empty.xml", "");
			writeParticleFile("wide.xml", "70,20,0");
			game::Interactable* cook = this->addCook("cook");
			this->giveParticles(cook, "empty.xml");
			observer::MapObject* view = this->observe(cook);
			ASSERT_NE(view->particleView, nullptr);
			EXPECT_EQ(view->particleView->getSize(), mvec2(40.0f, 60.0f));
			// Replacing the animation brings a new one whose view has not been created yet, so the
			// next update rebuilds the view with the emitter's 70 x 20.
			this->giveParticles(cook, "wide.xml");
			view->update();
			EXPECT_EQ(view->particleView->getSize(), mvec2(70.0f, 20.0f));
		}

		// A failed load leaves a view without a particle system and viewCreated at false. That
		// flag makes the next update try again, so a file that turns up later is still used.
		TEST_F(MapObjectObserverTest, AParticleFileThatDoesNotLoadIsTriedAgain)
		{
			game::Interactable* cook = this->addCook("cook");
			this->giveParticles(cook, "later.xml");
			observer::MapObject* view = this->observe(cook);
			ASSERT_NE(view->particleView, nullptr);
			EXPECT_EQ(view->particleView->getSystem(), nullptr);
			EXPECT_FALSE(cook->particleAnimation->viewCreated);
			writeParticleFile("later.xml", "30,30,0");
			view->update();
			ASSERT_NE(view->particleView->getSystem(), nullptr);
			EXPECT_EQ(view->particleView->getSize(), mvec2(30.0f, 30.0f));
			// The object's pointer is cleared right after the delete, because the next update
			// reads it to decide whether the view stays.
			delete cook->particleAnimation;
			cook->particleAnimation = nullptr;
			view->update();
			EXPECT_EQ(view->particleView, nullptr);
		}

		// The view's scale is the reciprocal of the object's: 1/2 and 1/4. Its 40 x 20 then
		// measure 20 x 5, and half of that, 10 and 2.5, is taken from the pivot to centre it.
		TEST_F(MapObjectObserverTest, TheParticleViewCountersTheObjectScaleAndHidesAtScaleZero)
		{
			writeParticleFile("wide.xml", "40,20,0");
			game::Interactable* cook = this->addCook("cook");
			this->giveParticles(cook, "wide.xml");
			cook->scale = mvec2(2.0f, 4.0f);
			observer::MapObject* view = this->observe(cook);
			ASSERT_NE(view->particleView, nullptr);
			EXPECT_EQ(view->particleView->getScale(), mvec2(0.5f, 0.25f));
			const mvec2 pivot = view->container->getPivot();
			EXPECT_EQ(view->particleView->getPosition(), mvec2(pivot.x - 10.0f, pivot.y - 2.5f));
			// Zero has no reciprocal, so the view is hidden and its scale must stay finite.
			cook->scale = mvec2(0.0f, 1.0f);
			view->update();
			EXPECT_FALSE(view->particleView->isVisible());
			EXPECT_TRUE(std::isfinite(view->particleView->getScaleX()));
		}

		// The highlight moves by 2 per second, the maximum of 0.5 divided by 0.25 s. Hovering
		// stops at the maximum and leaving stops at 0, while a busy object swings between the two.
		TEST_F(MapObjectObserverTest, TheHighlightRisesWithHoverAndPulsesWhileBusy)
		{
			game::Interactable* cook = this->addCook("cook");
			observer::MapObject* view = this->observe(cook);
			ui::ImageBoxSelectable* box = view->imageBox;
			ASSERT_EQ(box->target, cook);
			ASSERT_NE(box->selectionImage, nullptr);
			this->temp->hovered = cook;
			struct Step
			{
				float time;
				float highlight;
			};
			// Hovered: up to 0.5 in 0.25 s, then away: down in as long.
			for (const Step& step : {Step{0.125f, 0.25f}, Step{0.125f, 0.5f}, Step{0.125f, 0.5f}})
			{
				this->dataset->update(step.time);
				EXPECT_NEAR(box->highlight, step.highlight, 1e-5f);
			}
			this->temp->hovered = nullptr;
			this->dataset->update(0.125f);
			EXPECT_NEAR(box->highlight, 0.25f, 1e-5f);
			this->dataset->update(0.5f);
			EXPECT_EQ(box->highlight, 0.0f);
			EXPECT_FALSE(box->highlightRising);
			// Busy: 0 -> 0.5 -> 0 in 0.5 s.
			cook->activationLocks = 1;
			// Leaving the object set the direction to falling, so it is turned round to start the
			// pulse upwards from 0.
			box->highlightRising = true;
			// The second step would go from 0.25 to 0.625; the 0.125 above the maximum is
			// reflected and gives 0.375. The third step falls by 0.375 to 0, and the fourth rises
			// again to 0.125.
			for (const Step& step : {Step{0.125f, 0.25f}, Step{0.1875f, 0.375f}, Step{0.1875f, 0.0f}, Step{0.0625f, 0.125f}})
			{
				this->dataset->update(step.time);
				EXPECT_NEAR(box->highlight, step.highlight, 1e-5f);
			}
			cook->activationLocks = 0;
		}

		TEST_F(MapObjectObserverTest, AnOwnedObjectShowsItsOwnersHighlightUntilTheOwnerIsDeleted)
		{
			game::Interactable* owner = this->addCook("owner");
			game::MapObject* plate = this->addPlain("plate", ludra::Position2(100, 200), ludra::Position2(40, 60));
			// The two parts join to cook_stand, an image that the scene has, so the box is shown
			// and can carry a highlight.
			plate->imageBaseName = "cook";
			plate->pose = "_stand";
			plate->owner = owner;
			observer::MapObject* view = this->observe(plate);
			EXPECT_EQ(view->imageBox->target, owner);
			this->temp->hovered = owner;
			this->dataset->update(0.125f);
			EXPECT_GT(view->imageBox->highlight, 0.0f);
			owner->destructionQueued = true;
			this->map->destroyQueuedMapObjects();
			// This update has to come between the deletion and the next dataset update, which
			// reads the target to move the highlight. Both boxes drop the deleted owner here.
			view->update();
			EXPECT_EQ(view->imageBox->target, nullptr);
			EXPECT_EQ(view->expressionImageBox->target, nullptr);
			this->dataset->update(0.125f);
			// A plain object of its own never shows a highlight.
			game::MapObject* stool = this->addPlain("stool", ludra::Position2(100, 200), ludra::Position2(40, 60));
			// The plate's observer goes first, so its objects are out of the tree before the
			// stool's are made.
			this->view.reset();
			EXPECT_EQ(this->observe(stool)->imageBox->target, nullptr);
		}

		TEST_F(MapObjectObserverTest, TheLayerObserverShowsTheLayerImage)
		{
			game::MapLayer* layer = this->addLayer("floor");
			layer->imageName = "floor";
			// The constructor already sets the image, as the checks before the first update show.
			// As a local the observer is destroyed at the end of the test, before TearDown.
			observer::MapLayer view(layer, this->object("map_layers"));
			EXPECT_EQ(view.imageBox->getParent(), this->object("map_layers"));
			EXPECT_EQ(shortName(view.imageBox), "floor");
			view.update();
			// The layer takes its width from the image, as a map object does.
			EXPECT_EQ(layer->getWidth(), 64.0f);
			layer->imageName = "";
			view.update();
			EXPECT_EQ(view.imageBox->getImage(), nullptr);
		}
	} // namespace
} // namespace tarvos::test
