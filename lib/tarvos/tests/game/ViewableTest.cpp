/*
 * Checks one visible thing on its own, without a level or a map: its starting values, how its size
 * sets the pivot, how corner and scale follow from its stored fields, and how animators change it
 * over time. Some tests bind it to a definition, which then adds an offset, a base scale and a
 * fallback image. Others leave it unbound, where neutral values apply. The last test sends a
 * viewable with a running animator through a binary stream and back.
 */
#include <gtest/gtest.h>

#include <memory>

#include "dorvik/Stream.h"
#include "strova/Variable.h"
#include "strova/strova.h"
#include "tarvos/data/Viewable.h"
#include "tarvos/game/Viewable.h"

namespace tarvos::test
{
	namespace
	{
		using Function = vessaui::Animator::AnimationFunction;

		// A viewable bound to a definition as the binders of map things do.
		void bindTo(game::Viewable& viewable, data::Viewable& definition)
		{
			// Two separate links to the same definition are set. The viewable holds its address,
			// so the definition has to outlive it.
			viewable.viewableData = &definition;
			viewable.setDataObject(&definition);
		}
	} // namespace

	TEST(ViewableTest, NewViewable)
	{
		game::Viewable viewable;
		EXPECT_TRUE(viewable.isVisible());
		EXPECT_EQ(viewable.getRed(), 255);
		EXPECT_EQ(viewable.getGreen(), 255);
		EXPECT_EQ(viewable.getBlue(), 255);
		EXPECT_EQ(viewable.getAlpha(), 255);
		EXPECT_EQ(viewable.scale, mvec2(1, 1));
		EXPECT_EQ(viewable.size, mvec2(0, 0));
		EXPECT_EQ(viewable.pivot, mvec2(0, 0));
		EXPECT_EQ(viewable.positionCenter, mvec2(0, 0));
		EXPECT_EQ(viewable.getAngle(), 0.0f);
		EXPECT_EQ(viewable.animators.size(), 0);
		EXPECT_EQ(viewable.getId(), "");
		EXPECT_TRUE(viewable.isEnabled());
		EXPECT_EQ(viewable.getZOrder(), 0);
		EXPECT_EQ(viewable.getClassName(), "tarvos::game::Viewable");
		EXPECT_EQ(viewable.getTypeName(), "tarvos::game::Viewable");
		EXPECT_EQ(viewable.getLuaClassName(), "tarvos.game.Viewable");
		EXPECT_EQ(viewable.getLuaMetatableName(), "tarvos.game.Viewable.__class_metatable");

		darray<dstr> members;
		for (strova::Variable* member : viewable.getVariables())
		{
			members.add(member->name);
			// getVariables hands out newly allocated descriptions, and the caller has to delete
			// each one.
			delete member;
		}
		// The order is compared as well as the names, so moving a member fails here just as a
		// missing one does.
		EXPECT_EQ(members, (darray<dstr>{"dataName", "imageName", "visible", "positionCenter", "size", "scale", "pivot", "angle", "red",
		                                 "green", "blue", "alpha", "animators"}));
	}

	TEST(ViewableTest, SettersThatDoNothing)
	{
		game::Viewable viewable;
		viewable.setId("x");
		viewable.setEnabled(false);
		// The corner is worked out from the centre and the size, and these setters do not write it
		// back. To move a viewable, set positionCenter.
		viewable.setX(50);
		viewable.setY(60);
		viewable.setZOrder(3);
		EXPECT_EQ(viewable.getId(), "");
		EXPECT_TRUE(viewable.isEnabled());
		EXPECT_EQ(viewable.getX(), 0.0f);
		EXPECT_EQ(viewable.getY(), 0.0f);
		EXPECT_EQ(viewable.getZOrder(), 0);
	}

	TEST(ViewableTest, OnlyTheFirstSizeSetsThePivot)
	{
		game::Viewable viewable;
		viewable.setWidth(40);
		// The first width puts the pivot at half of it: 40 / 2 = 20. The later change to 60 leaves
		// the pivot at 20, where half would be 30.
		EXPECT_EQ(viewable.getPivotX(), 20.0f);
		viewable.setWidth(60);
		EXPECT_EQ(viewable.getWidth(), 60.0f);
		EXPECT_EQ(viewable.getPivotX(), 20.0f);
		viewable.setHeight(30);
		viewable.setHeight(10);
		EXPECT_EQ(viewable.getPivotY(), 15.0f);
		EXPECT_EQ(viewable.getHeight(), 10.0f);
		// A size of zero counts as not yet set, so the next height sets the pivot afresh: 8 / 2 =
		// 4.
		viewable.setHeight(0);
		viewable.setHeight(8);
		EXPECT_EQ(viewable.getPivotY(), 4.0f);
	}

	TEST(ViewableTest, CornerScaleAndImageComeThroughTheDefinition)
	{
		// Declared before the viewable and so destroyed after it, which keeps the stored address
		// valid.
		data::Viewable definition;
		definition.name = "table";
		definition.offset = mvec2(5, 0);
		definition.baseScale = 2.0f;
		definition.imageName = "table.png";
		game::Viewable viewable;
		bindTo(viewable, definition);
		viewable.positionCenter = mvec2(100, 200);
		viewable.setWidth(40);
		viewable.setHeight(30);
		viewable.scale = mvec2(1.5f, 1);
		EXPECT_EQ(viewable.getName(), "table");
		// Half the width is taken off and the definition's offset added: 100 - 20 + 5 = 85.
		// Vertically the whole height is taken off: 200 - 30 = 170. The scale plays no part in
		// either.
		EXPECT_EQ(viewable.getX(), 85.0f);
		EXPECT_EQ(viewable.getY(), 170.0f);
		// The getter multiplies the viewable's own scale by the base scale: 1.5 * 2 = 3, and 1 * 2
		// = 2 for y.
		EXPECT_EQ(viewable.getScaleX(), 3.0f);
		EXPECT_EQ(viewable.getScaleY(), 2.0f);
		EXPECT_EQ(viewable.getBaseScale(), 2.0f);
		EXPECT_EQ(viewable.getImageName(), "table.png");
		// The setter stores the value without the base scale, so 0.5 is kept and 0.5 * 2 = 1 is
		// read back. Getter and setter are not a matching pair unless the base scale is 1.
		viewable.setScaleX(0.5f);
		EXPECT_EQ(viewable.scale.x, 0.5f);
		EXPECT_EQ(viewable.getScaleX(), 1.0f);
		// An image name of its own wins over the definition's, which is used while the own name is
		// empty.
		viewable.imageName = "own.png";
		EXPECT_EQ(viewable.getImageName(), "own.png");
	}

	TEST(ViewableTest, WithoutADefinitionNothingIsReadFromIt)
	{
		game::Viewable viewable;
		viewable.positionCenter = mvec2(100, 200);
		viewable.setWidth(40);
		viewable.setHeight(30);
		viewable.scale = mvec2(1.5f, 2);
		// The same corner as with a definition, less the offset: 100 - 20 = 80. The base scale
		// falls back to 1, so the scale is read as stored.
		EXPECT_EQ(viewable.getX(), 80.0f);
		EXPECT_EQ(viewable.getY(), 170.0f);
		EXPECT_EQ(viewable.getBaseScale(), 1.0f);
		EXPECT_EQ(viewable.getScaleX(), 1.5f);
		EXPECT_EQ(viewable.getScaleY(), 2.0f);
		EXPECT_EQ(viewable.getImageName(), "");
		viewable.imageName = "own.png";
		EXPECT_EQ(viewable.getImageName(), "own.png");
	}

	TEST(ViewableTest, UpdateRunsTheAnimatorsAndDeletesExpiredOnes)
	{
		game::Viewable viewable;
		viewable.animateAngle(10.0f, 80.0f, 2.0f, Function::Linear, 0.0f, 1.0f, 0.0f);
		viewable.animateAlpha(0.0f, 100.0f, 1.0f, Function::Linear, 0.0f, -1.0f, 0.0f);
		viewable.update(0.25f);
		// Linear growth from 10 by 80 per period, at two periods a second: 10 + 80 * 2 * 0.25 =
		// 50. After half a second the period is complete and the angle is 10 + 80 = 90.
		EXPECT_FLOAT_EQ(viewable.getAngle(), 50.0f);
		EXPECT_EQ(viewable.animators.size(), 2);
		viewable.update(0.25f);
		// The final value is applied in the same update that deletes the animator, so the angle
		// ends on 90 and does not stop short of it.
		EXPECT_FLOAT_EQ(viewable.getAngle(), 90.0f);
		// The one-period animator is gone; the endless one stays and is deleted with the viewable.
		EXPECT_EQ(viewable.animators.size(), 1);
	}

	TEST(ViewableTest, AdvanceKeepsTheWholeBudget)
	{
		game::Viewable viewable;
		viewable.advance(0.5f);
		EXPECT_EQ(viewable.timeBudget, 0.5f);
	}

	TEST(ViewableTest, SavedViewStateWithARunningAnimatorReadsBack)
	{
		game::Viewable viewable;
		// The values differ from those of a new viewable, so a member that was not saved or not
		// read shows up as its default.
		viewable.dataName = "lamp";
		viewable.imageName = "lamp.png";
		viewable.visible = false;
		viewable.positionCenter = mvec2(10, 20);
		viewable.size = mvec2(30, 40);
		viewable.scale = mvec2(2, 3);
		viewable.pivot = mvec2(15, 20);
		viewable.angle = 45.0f;
		viewable.red = 1;
		viewable.green = 2;
		viewable.blue = 3;
		viewable.alpha = 4;
		viewable.animateAngle(0.0f, 90.0f, 1.0f, Function::Linear, 0.0f, -1.0f, 0.0f);

		dorvik::Stream stream;
		ASSERT_TRUE(strova::serialize(stream, &viewable));
		// Writing leaves the stream at its end, so it has to go back to the start before reading.
		stream.seek(0, dorvik::StreamBase::SeekMode::Start);
		strova::Serializable* read = nullptr;
		ASSERT_TRUE(strova::deserialize(stream, read));
		// Takes ownership before the checks that can leave the test early, so the object is
		// deleted in those cases too.
		std::unique_ptr<strova::Serializable> owner(read);
		auto* copy = dynamic_cast<game::Viewable*>(read);
		ASSERT_NE(copy, nullptr);
		EXPECT_EQ(copy->dataName, "lamp");
		EXPECT_EQ(copy->imageName, "lamp.png");
		EXPECT_FALSE(copy->visible);
		EXPECT_EQ(copy->positionCenter, mvec2(10, 20));
		EXPECT_EQ(copy->size, mvec2(30, 40));
		EXPECT_EQ(copy->scale, mvec2(2, 3));
		EXPECT_EQ(copy->pivot, mvec2(15, 20));
		EXPECT_EQ(copy->angle, 45.0f);
		EXPECT_EQ(copy->red, 1);
		EXPECT_EQ(copy->green, 2);
		EXPECT_EQ(copy->blue, 3);
		EXPECT_EQ(copy->alpha, 4);
		ASSERT_EQ(copy->animators.size(), 1);
		copy->update(0.5f);
		EXPECT_FLOAT_EQ(copy->angle, 45.0f);
	}
} // namespace tarvos::test
