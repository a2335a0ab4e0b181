/*
 * Runs Lua snippets against the mrect script class and checks the text each one gives. The cases
 * go through expectCases to the shared checkers, on a state that ModuleTest builds anew for every
 * test. An expected text beginning with "error: " passes when the raised message contains the
 * rest, so many cases give only the telling part; other texts must match exactly. Cases inside one
 * test share that state, but they keep their rectangles in locals or temporaries, so none depends
 * on an earlier one.
 */
#include "support/ModuleFixture.h"

namespace bindra::test
{
	namespace
	{
		using MrectTest = ModuleTest;

		// The four numbers are x, y, w and h, and either pair may be given as an mvec2 instead.
		// With four plain arguments, a boolean or a non-numeric word in the first two places reads
		// as 0, while a numeric string such as '7' is converted. ConstructorErrors shows that the
		// last place is stricter.
		TEST_F(MrectTest, ConstructorForms)
		{
			this->expectCases({
			    {"tostring(mrect())", "0.000000,0.000000,0.000000,0.000000"},
			    {"mrect(1, 2, 3, 4).w", "3"},
			    {"tostring(mrect(1, 2, 3, 4))", "1.000000,2.000000,3.000000,4.000000"},
			    {"tostring(mrect(mvec2(1, 2), mvec2(3, 4)))", "1.000000,2.000000,3.000000,4.000000"},
			    {"tostring(mrect(1, 2, mvec2(3, 4)))", "1.000000,2.000000,3.000000,4.000000"},
			    {"tostring(mrect('1', 2, mvec2(3, 4)))", "1.000000,2.000000,3.000000,4.000000"},
			    {"tostring(mrect(mvec2(1, 2), 3, 4))", "1.000000,2.000000,3.000000,4.000000"},
			    {"tostring(mrect(true, 'word', 3, 4))", "0.000000,0.000000,3.000000,4.000000"},
			    {"tostring(mrect('7', 2, 3, 4))", "7.000000,2.000000,3.000000,4.000000"},
			});
		}

		// The counts include the class table that the call passes ahead of the script's own
		// arguments: mrect(1) reports 2, and the allowed set 1, 3, 4, 5 means none, two, three or
		// four written arguments. Positions are not uniform: the bad fourth value 'x' is reported
		// as argument 5, counting the table, yet the number in mrect(1, 2) that should be a vector
		// is reported as argument 1, without it.
		TEST_F(MrectTest, ConstructorErrors)
		{
			this->expectCases({
			    {"mrect(1)", "error: 2 arguments received, not in allowed arguments set: 1, 3, 4, 5"},
			    {"mrect(1, 2, 3, 4, 5)", "error: 6 arguments received, not in allowed arguments set: 1, 3, 4, 5"},
			    {"mrect(1, 2)", "error: passed argument 1 as a number, expected lua wrap object"},
			    {"mrect(mvec2(1, 2), 3)", "error: passed argument 2 as a number, expected lua wrap object"},
			    {"mrect(mrect(), mvec2(1, 2))", "error: passed argument 1 as a table, expected lua wrap object"},
			    {"mrect(1, 2, 3)", "error: passed argument 3 as a number, expected lua wrap object"},
			    {"mrect(1, 2, mrect())", "error: passed argument 3 as a table, expected lua wrap object"},
			    {"mrect(true, 3, 4)", "error: passed argument 1 as a boolean, expected number,lua wrap object"},
			    {"mrect(1, 2, 3, 'x')", "error: passed argument 5 as a string, expected number"},
			});
		}

		// Assigning a rectangle to a second local shares the object, so writing s.h changes r.h. A
		// value that cannot become a number is reported with the same "Cannot find property" text
		// as a name that does not exist, so the message alone does not tell the two apart.
		// Assigning to a method name such as clip raises nothing and leaves the four numbers as
		// they were.
		TEST_F(MrectTest, PropertiesAreSharedByHolders)
		{
			this->expectCases({
			    {"local r = mrect(1, 2, 3, 4) local s = r s.h = 5 return r.h", "5"},
			    {"local r = mrect(1, 2, 3, 4) r.x = '9' return r.x", "9"},
			    {"local r = mrect(1, 2, 3, 4) r.y = {} return r", "error: Cannot find property: mrect.y"},
			    {"local r = mrect(1, 2, 3, 4) r.size = 5 return r", "error: Cannot find property: mrect.size"},
			    {"mrect(1, 2, 3, 4).size", "error: Cannot find property: mrect.size"},
			    {"local r = mrect(1, 2, 3, 4) r.clip = 5 return tostring(r)", "1.000000,2.000000,3.000000,4.000000"},
			    {"mrect(1, 2, 3, 4)[2]", "error: passed argument 1 as a number, expected string"},
			});
		}

		// The forms match the constructor's, except that an empty call is not accepted. Counts
		// here leave out the receiver, so r:set(1) reports 1 argument where mrect(1) reports 2.
		// The pcall case fixes that a refused call changes nothing: its first vector is valid, but
		// the rectangle still reads 1, 2, 3, 4 afterwards. setPosition keeps the size and setSize
		// keeps the position.
		TEST_F(MrectTest, SetAndPositionForms)
		{
			this->expectCases({
			    {"local r = mrect(1, 2, 3, 4) r:set(5, 6, 7, 8) return tostring(r)", "5.000000,6.000000,7.000000,8.000000"},
			    {"local r = mrect(1, 2, 3, 4) r:set(mvec2(9, 8), mvec2(7, 6)) return tostring(r)", "9.000000,8.000000,7.000000,6.000000"},
			    {"local r = mrect(1, 2, 3, 4) r:set(0, 0, mvec2(1, 1)) return tostring(r)", "0.000000,0.000000,1.000000,1.000000"},
			    {"local r = mrect(1, 2, 3, 4) r:set(mvec2(1, 1), 2, 2) return tostring(r)", "1.000000,1.000000,2.000000,2.000000"},
			    {"local r = mrect(1, 2, 3, 4) r:set(1, 2) return r", "error: passed argument 1 as a number, expected lua wrap object"},
			    {"local r = mrect(1, 2, 3, 4) pcall(r.set, r, mvec2(0, 0), 5) return tostring(r)", "1.000000,2.000000,3.000000,4.000000"},
			    {"local r = mrect(1, 2, 3, 4) r:set(1) return r", "error: 1 arguments received, not in allowed arguments set: 2, 3, 4"},
			    {"local r = mrect(1, 2, 3, 4) r:setPosition(mvec2(5, 6)) return tostring(r)", "5.000000,6.000000,3.000000,4.000000"},
			    {"local r = mrect(1, 2, 3, 4) r:setPosition(7, 8) return tostring(r)", "7.000000,8.000000,3.000000,4.000000"},
			    {"local r = mrect(1, 2, 3, 4) r:setSize(mvec2(5, 6)) return tostring(r)", "1.000000,2.000000,5.000000,6.000000"},
			    {"local r = mrect(1, 2, 3, 4) r:setSize(9, 10) return tostring(r)", "1.000000,2.000000,9.000000,10.000000"},
			    {"local r = mrect(1, 2, 3, 4) r:setPosition(5) return r", "error: passed argument 1 as a number, expected mvec2"},
			    {"local r = mrect(1, 2, 3, 4) r:setSize(mrect()) return r", "error: passed argument 1 as a mrect, expected mvec2"},
			    {"local r = mrect(1, 2, 3, 4) r:setSize(1, 2, 3) return r",
			     "error: 3 arguments received, not in allowed arguments set: 1, 2"},
			});
		}

		// Right and bottom are derived from the size: for (1, 2, 3, 4) right is 1 + 3 = 4 and
		// bottom is 2 + 4 = 6, so y grows downwards. The centre is 1 + 3 / 2 = 2.5 and 2 + 4 / 2 =
		// 4, and the aspect is width over height, 4 / 2 = 2. The last case shows that a returned
		// position is detached: writing p.x leaves r.x at 1.
		TEST_F(MrectTest, Getters)
		{
			this->expectCases({
			    {"tostring(mrect(1, 2, 3, 4):getPosition())", "1.000000,2.000000"},
			    {"tostring(mrect(1, 2, 3, 4):getTopLeft())", "1.000000,2.000000"},
			    {"mrect(1, 2, 3, 4):getTopLeft().__class_name", "mvec2"},
			    {"tostring(mrect(1, 2, 3, 4):getSize())", "3.000000,4.000000"},
			    {"tostring(mrect(0, 0, 10, 20):getCenter())", "5.000000,10.000000"},
			    {"mrect(0, 0, 4, 2):getAspect()", "2"},
			    {"tostring(mrect(1, 2, 3, 4):getTopRight())", "4.000000,2.000000"},
			    {"tostring(mrect(1, 2, 3, 4):getBottomLeft())", "1.000000,6.000000"},
			    {"tostring(mrect(1, 2, 3, 4):getBottomRight())", "4.000000,6.000000"},
			    {"mrect(1, 2, 3, 4):left()", "1"},
			    {"mrect(1, 2, 3, 4):right()", "4"},
			    {"mrect(1, 2, 3, 4):top()", "2"},
			    {"mrect(1, 2, 3, 4):bottom()", "6"},
			    {"mrect(1, 2, 3, 4):centerX()", "2.5"},
			    {"mrect(1, 2, 3, 4):centerY()", "4"},
			    {"local r = mrect(1, 2, 3, 4) local p = r:getPosition() p.x = 9 return r.x", "1"},
			});
		}

		// Adding or subtracting a vector moves the position only, while multiplying or dividing
		// scales the size only: (1, 2, 3, 4) * mvec2(2, 3) keeps 1, 2 and gives 3 * 2 = 6 and 4 *
		// 3 = 12. Division by zero raises nothing: 3 / 0 is inf and 0 / 0 is NaN, which is tested
		// as h ~= h because NaN differs from itself and its printed form varies between platforms.
		TEST_F(MrectTest, Operators)
		{
			this->expectCases({
			    {"tostring(mrect(1, 2, 3, 4) + mvec2(1, 1))", "2.000000,3.000000,3.000000,4.000000"},
			    {"tostring(mrect(1, 2, 3, 4) - mvec2(1, 1))", "0.000000,1.000000,3.000000,4.000000"},
			    {"tostring(mrect(1, 2, 3, 4) * 2)", "1.000000,2.000000,6.000000,8.000000"},
			    {"tostring(mrect(1, 2, 3, 4) * '2')", "1.000000,2.000000,6.000000,8.000000"},
			    {"tostring(mrect(1, 2, 3, 4) * mvec2(2, 3))", "1.000000,2.000000,6.000000,12.000000"},
			    {"tostring(mrect(1, 2, 3, 4) / 2)", "1.000000,2.000000,1.500000,2.000000"},
			    {"tostring(mrect(1, 2, 3, 4) / mvec2(3, 2))", "1.000000,2.000000,1.000000,2.000000"},
			    {"local r = mrect(1, 2, 3, 0) / 0 return r.x .. ' ' .. r.y .. ' ' .. tostring(r.w) .. ' ' .. tostring(r.h ~= r.h)",
			     "1 2 inf true"},
			    {"mrect(1, 2, 3, 4) == mrect(1, 2, 3, 4)", "true"},
			    {"mrect(1, 2, 3, 4) == mrect(1, 2, 3, 5)", "false"},
			    {"mrect(0, 0, 0, 0) == mvec2(0, 0)", "false"},
			    {"local r = mrect(1, 2, 3, 4) local s = r * 2 return r.w", "3"},
			});
		}

		// A plain number is refused for not being a wrapped object, whereas a table gets past that
		// check and is refused for its class. Multiplication and division accept a number or a
		// vector, so their messages name both kinds and call a rectangle just a table. In 2 *
		// mrect(...) Lua takes the rectangle's __mul, since the number has none, but passes the
		// number first, where the receiver is expected.
		TEST_F(MrectTest, OperandsOfTheWrongKindAreRefused)
		{
			this->expectCases({
			    {"mrect(1, 2, 3, 4) + 5", "error: passed argument 1 as a number, expected lua wrap object"},
			    {"mrect(1, 2, 3, 4) + mrect()", "error: passed argument 1 as a mrect, expected mvec2"},
			    {"mrect(1, 2, 3, 4) - {1, 2}", "error: passed argument 1 as a table, expected mvec2"},
			    {"mrect(1, 2, 3, 4) * mrect(0, 0, 1, 1)",
			     "error: Error calling __mul(?), passed argument 1 as a table, expected number,lua wrap object"},
			    {"mrect(1, 2, 3, 4) / false",
			     "error: Error calling __div(?), passed argument 1 as a boolean, expected number,lua wrap object"},
			    {"2 * mrect(1, 2, 3, 4)", "error: WrapMethod self-object is NULL!"},
			    {"mrect.left(mvec2(1, 2))", "error: WrapMethod self-object is NULL!"},
			    {"mrect(0, 0, 1, 1):clip(5)", "error: passed argument 1 as a number, expected lua wrap object"},
			    {"mrect(0, 0, 1, 1):clip(mvec2(1, 1))", "error: passed argument 1 as a mvec2, expected mrect"},
			    {"mrect(0, 0, 1, 1):clipped({})", "error: passed argument 1 as a table, expected mrect"},
			    {"mrect(0, 0, 1, 1):intersects(mvec2(1, 1))", "error: passed argument 1 as a mvec2, expected mrect"},
			    {"mrect(0, 0, 1, 1):contains(mvec2(1, 1))", "error: passed argument 1 as a mvec2, expected mrect"},
			    {"mrect(0, 0, 1, 1):isPointInside(mrect())", "error: passed argument 1 as a mrect, expected mvec2"},
			});
		}

		// The left and top edges belong to the rectangle and the right and bottom ones do not, so
		// x = 10 is outside a width of 10 and rectangles that only touch there do not intersect. A
		// rectangle still contains its equal. clip changes the receiver and returns no values,
		// while clipped returns a new rectangle: 0..10 cut by 5..15 leaves 5..10, a width of 5.
		// Without overlap the size is only required not to be positive. Clipping by itself covers
		// receiver and argument being one object.
		TEST_F(MrectTest, ClippingAndTests)
		{
			this->expectCases({
			    {"mrect(0, 0, 10, 10):isPointInside(mvec2(10, 5))", "false"},
			    {"mrect(0, 0, 10, 10):isPointInside(mvec2(0, 0))", "true"},
			    {"mrect(0, 0, 10, 10):intersects(mrect(10, 0, 5, 5))", "false"},
			    {"mrect(0, 0, 10, 10):intersects(mrect(9, 0, 5, 5))", "true"},
			    {"mrect(0, 0, 10, 10):contains(mrect(0, 0, 10, 10))", "true"},
			    {"mrect(0, 0, 10, 10):contains(mrect(5, 5, 10, 10))", "false"},
			    {"local r = mrect(0, 0, 10, 10) local n = select('#', r:clip(mrect(5, 5, 10, 10))) return n .. ' ' .. tostring(r)",
			     "0 5.000000,5.000000,5.000000,5.000000"},
			    {"local r = mrect(0, 0, 10, 10) local c = r:clipped(mrect(5, 5, 10, 10)) return tostring(r) .. ' ' .. tostring(c)",
			     "0.000000,0.000000,10.000000,10.000000 5.000000,5.000000,5.000000,5.000000"},
			    {"local r = mrect(0, 0, 2, 2) r:clip(mrect(5, 5, 1, 1)) return r.w <= 0 and r.h <= 0", "true"},
			    {"local r = mrect(0, 0, 10, 10) r:clip(r) return tostring(r)", "0.000000,0.000000,10.000000,10.000000"},
			});
		}
	} // namespace
} // namespace bindra::test
