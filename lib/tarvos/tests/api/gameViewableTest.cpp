/*
 * Checks which keys of a game::Viewable Lua can read and write, and which keys and value kinds
 * pass on to its superclass. The fixture gives that superclass a single property, "visible", ties
 * one viewable to a definition and publishes it as the Lua global "viewable". The tests run Lua
 * snippets against that global and then compare the C++ fields.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iterator>

#include "bindra/Rows.h"
#include "support/TarvosLua.h"
#include "tarvos/data/Viewable.h"
#include "tarvos/game/Viewable.h"

namespace tarvos::test
{
	namespace
	{
		using M = bindra::Method<vantor::IObservable>;
		using C = bindra::Call<M>;

		// Until the scene framework opens "vantor.IObservable" itself: a stand-in that answers "visible"
		// and ends its chain with the property error, enough to see what is passed on to it.
		const char* const observableClass = "vantor.IObservable";

		constexpr bindra::PropertyRow<M> observableProperties[] = {
		    {"visible", [](C& c) { c.pushBool(c.receiver()->isVisible()); },
		     [](C& c)
		     {
			     if (c.type(2) != LUA_TBOOLEAN)
			     {
				     return false;
			     }
			     c.receiver()->setVisible(c.flag(2));
			     return true;
		     }},
		};

		constexpr bindra::Row<M> observableRows[] = {
		    {"__index", "s", nullptr, [](C& c) { bindra::readProperty(c, observableProperties); }, bindra::RowLookup},
		    {"__newindex", "s?", nullptr, [](C& c) { bindra::writeProperty(c, observableProperties); }, bindra::RowLookup},
		};

		class LuaGameViewableTest : public TarvosLuaTest
		{
		protected:
			data::Viewable definition;
			game::Viewable viewable;

			void SetUp() override
			{
				// The superclass table is declared, filled and closed by endTable before the
				// viewable registers its own methods; the object is pushed last, once its class is
				// complete.
				TarvosLuaTest::SetUp();
				bindra::declareClass(observableClass, bindra::_classBaseName(), "");
				bindra::registerRows<M, observableRows, std::size(observableRows), &observableClass>();
				bindra::endTable();
				game::Viewable::_registerLuaMethods();

				definition.name = "lamp";
				definition.imageName = "lamp.png";
				viewable.viewableData = &definition;
				viewable.setDataObject(&definition);
				bindra::pushObject(bindra::L, &viewable);
				lua_setglobal(bindra::L, "viewable");
			}
		};
	} // namespace

	TEST_F(LuaGameViewableTest, OwnProperties)
	{
		// The cases share one object and run in order, so a read can depend on an earlier write.
		// The number 12 is stored as the text "12", and the position loses its fraction toward
		// zero: -3.2 becomes -3, not -4.
		expectCases({
		    {"viewable.data_name", "lamp"},
		    {"viewable.image_name", ""},
		    {"do viewable.image_name = 'bulb.png'; return viewable.image_name end", "bulb.png"},
		    {"do viewable.image_name = 12; return viewable.image_name end", "12"},
		    {"do viewable.position_center = mvec2(10.7, -3.2); return viewable.position_center.x end", "10"},
		    {"viewable.position_center.y", "-3"},
		    {"tostring(viewable.position_center)", "10.000000,-3.000000"},
		});
		EXPECT_EQ(viewable.positionCenter, mvec2(10, -3));
		EXPECT_EQ(viewable.imageName, "12");
		EXPECT_EQ(viewable.getImageName(), "12");
	}

	TEST_F(LuaGameViewableTest, ImageNameReadsOnlyTheOwnImage)
	{
		// With no image of its own the viewable falls back to the definition's, while the Lua
		// property still gives the empty own name.
		EXPECT_EQ(viewable.getImageName(), "lamp.png");
		EXPECT_EQ(value("viewable.image_name"), "");
	}

	TEST_F(LuaGameViewableTest, PositionIsACopy)
	{
		viewable.positionCenter = mvec2(4, 5);
		// The write to p.x changes the script's copy; moving the object takes an assignment to
		// position_center as a whole.
		EXPECT_EQ(value("local p = viewable.position_center; p.x = 99; return viewable.position_center.x"), "4");
		EXPECT_EQ(viewable.positionCenter, mvec2(4, 5));
	}

	TEST_F(LuaGameViewableTest, OtherKeysAndOtherKindsGoToTheSuperclass)
	{
		// data_name takes no write, and neither 5 nor a table is a fitting value, so these writes
		// reach the superclass, which knows just "visible" and raises its error.
		expectCases({
		    {"viewable.visible", "true"},
		    {"do viewable.visible = false; return viewable.visible end", "false"},
		    {"viewable.nothing", "error: Cannot find property: "},
		    {"do viewable.data_name = 'x' end", "error: Cannot find property: "},
		    {"do viewable.position_center = 5 end", "error: Cannot find property: "},
		    {"do viewable.image_name = {} end", "error: Cannot find property: "},
		});
		EXPECT_FALSE(viewable.visible);
		EXPECT_EQ(viewable.dataName, "lamp");
		EXPECT_EQ(viewable.positionCenter, mvec2(0, 0));
		EXPECT_EQ(viewable.imageName, "");
	}
} // namespace tarvos::test
