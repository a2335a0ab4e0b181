/*
 * Connects a map object to Lua through a table of properties and a table of methods. Small
 * templates produce the readers and writers, parameterised by the field or setter they serve; a
 * writer that returns false has changed nothing, and the metamethods then hand the key on.
 * Movement methods convert their arguments, start the movement on the object and return its moving
 * or jumping state as queried afterwards. Jumps are ordinary movements followed by setting
 * jumpMaxHeight. Variables created here are added to the object, and have to be removed from it
 * before they are deleted.
 */
#include "tarvos/game/MapObject.h"

#include <algorithm>
#include <iterator>

#include "Numbers.h"
#include "api/MapValues.h"
#include "dorvik/Log.h"
#include "ludra/pather/Path.h"
#include "tarvos/Interpreter.h"
#include "tarvos/Variable.h"
#include "tarvos/animator/OffsetZ.h"
#include "tarvos/animator/PositionCenterX.h"
#include "tarvos/animator/PositionCenterY.h"
#include "tarvos/game/FrameAnimation.h"
#include "tarvos/game/MapLayer.h"
#include "tarvos/game/ParticleAnimation.h"
#include "tarvos/tarvos.h"
#include "vessaui/AnimateCall.h"

// The Lua class "tarvos.game.MapObject": the object's state as snake_case properties and its movement,
// animation and variable operations. Keys it does not answer, and writes of another kind, go to
// "tarvos.game.Viewable".
namespace tarvos::game::api
{
	namespace
	{
		using M = bindra::Method<MapObject>;
		using C = bindra::Call<M>;
		using P = bindra::PropertyRow<M>;
		using Function = MapObject::AnimationFunction;
		using tarvos::api::positionArgument;
		using tarvos::api::pushPosition;

		const char* const className = "tarvos.game.MapObject";
		const char* const superclass = "tarvos.game.Viewable";
		const char* const colorClass = "vessa.Color";

		// The one conversion for whole-number arguments, also handed to animateFromCall, so
		// coordinates, distances, heights and directions follow the same rule.
		int integer(C& c, int index)
		{
			return detail::truncateToInt(c.number(index));
		}

		ludra::Direction direction(C& c, int index)
		{
			return ludra::Direction(integer(c, index));
		}

		// The optional final direction of the movement methods.
		ludra::Direction finalDirection(C& c, int index)
		{
			// Compares the argument's position with the number passed: move called with a
			// direction and a distance has two arguments, so index 3 is beyond the end and the
			// result is None.
			return index <= c.count() ? direction(c, index) : ludra::Direction::None;
		}

		// The member pointer is a template argument, so each field gets its own plain function
		// whose address can stand in the constexpr properties table.
		template <dstr MapObject::*field> void readText(C& c)
		{
			c.pushString(c.receiver()->*field);
		}

		template <dstr MapObject::*field> bool writeText(C& c)
		{
			// Argument 2 is the value, as argument 1 is the key. The check comes before the
			// assignment, so a declined write leaves the field as it was.
			if (!c.isStringAt(2))
			{
				return false;
			}
			c.receiver()->*field = c.string(2);
			return true;
		}

		// For fields that must be changed through their setter and not by plain assignment. The
		// forced idle animation names use this one, while the forced move animation names use
		// writeText.
		template <void (MapObject::*setter)(const dstr&)> bool writeTextThrough(C& c)
		{
			if (!c.isStringAt(2))
			{
				return false;
			}
			(c.receiver()->*setter)(c.string(2));
			return true;
		}

		template <bool MapObject::*field> void readFlag(C& c)
		{
			c.pushBool(c.receiver()->*field);
		}

		template <bool MapObject::*field> bool writeFlag(C& c)
		{
			if (!c.isBoolAt(2))
			{
				return false;
			}
			c.receiver()->*field = c.flag(2);
			return true;
		}

		// The field's type is a parameter of its own because both float and int fields are read
		// this way, such as moveSpeed and offsetZ; the member pointer's type depends on it, so it
		// comes first.
		template <class T, T MapObject::*field> void readNumber(C& c)
		{
			c.pushNumber(c.receiver()->*field);
		}

		template <float MapObject::*field> bool writeFloat(C& c)
		{
			if (!c.isNumberAt(2))
			{
				return false;
			}
			c.receiver()->*field = (float)c.number(2);
			return true;
		}

		template <int MapObject::*field> bool writeInt(C& c)
		{
			if (!c.isNumberAt(2))
			{
				return false;
			}
			c.receiver()->*field = integer(c, 2);
			return true;
		}

		template <ludra::Direction MapObject::*field> void readDirection(C& c)
		{
			// Lua sees a direction as its plain number, the same form writeDirection takes, so a
			// direction read from one object can be written to another.
			c.pushNumber((c.receiver()->*field).value);
		}

		template <ludra::Direction MapObject::*field> bool writeDirection(C& c)
		{
			if (!c.isNumberAt(2))
			{
				return false;
			}
			c.receiver()->*field = direction(c, 2);
			return true;
		}

		// x or y of the map position, the other kept.
		template <bool isX> bool writeMapCoordinate(C& c)
		{
			if (!c.isNumberAt(2))
			{
				return false;
			}
			MapObject* object = c.receiver();
			const int value = integer(c, 2);
			// Writes through setMapPosition and not to the field, as a write of the whole position
			// does. For an object at (4, 7), setting map_position_x to 9 calls it with (9, 7).
			object->setMapPosition(isX ? ludra::Position2(value, object->mapPosition.y) : ludra::Position2(object->mapPosition.x, value));
			return true;
		}

		void readPathPositions(C& c)
		{
			const ludra::pather::Path* path = c.receiver()->path;
			// No path gives nil, while a path without positions gives an empty table, so a caller
			// can tell the two apart.
			if (path == nullptr)
			{
				c.pushNil();
				return;
			}
			lua_createtable(c.lua(), path->positions.size(), 0);
			int index = 1;
			for (const ludra::Position2* position : path->positions)
			{
				bindra::pushWrapObject(c.lua(), position, sizeof(ludra::Position2), tarvos::api::positionClass);
				// Lua arrays start at 1. The call pops the position just pushed and leaves the
				// table on top for the next one.
				lua_rawseti(c.lua(), -2, index++);
			}
			c.pushed();
		}

		// Entries with a null writer are read-only. Reading and writing can take different routes:
		// "awake" is read through isAwake() but written straight to the field, so a read may
		// differ from the value last written.
		constexpr P properties[] = {
		    {"map_layer", [](C& c) { c.pushNative(c.receiver()->mapLayer); },
		     [](C& c)
		     {
			     void* object = bindra::detail::checkedObject(c.lua(), 2, bindra::detail::ObjectKind::Native, "", 0);
			     if (object == nullptr)
			     {
				     return false;
			     }
			     c.receiver()->mapLayer = dynamic_cast<MapLayer*>(static_cast<bindra::Class*>(object));
			     return true;
		     }},
		    {"owner", [](C& c) { c.pushNative(c.receiver()->owner); }, nullptr},
		    {"image_base_name", &readText<&MapObject::imageBaseName>, &writeText<&MapObject::imageBaseName>},
		    {"pose", &readText<&MapObject::pose>, &writeText<&MapObject::pose>},
		    {"expression", &readText<&MapObject::expression>, &writeText<&MapObject::expression>},
		    {"map_position", [](C& c) { pushPosition(c, c.receiver()->mapPosition); },
		     [](C& c)
		     {
			     // checkedObject gives null for a value of another class, which lets the writer
			     // decline and the write go on to the superclass; positionArgument would raise an
			     // error here.
			     auto* position = static_cast<ludra::Position2*>(bindra::detail::checkedObject(
			         c.lua(), 2, bindra::detail::ObjectKind::Wrap, tarvos::api::positionClass, sizeof(ludra::Position2)));
			     if (position == nullptr)
			     {
				     return false;
			     }
			     c.receiver()->setMapPosition(*position);
			     return true;
		     }},
		    {"map_position_x", [](C& c) { c.pushNumber(c.receiver()->mapPosition.x); }, &writeMapCoordinate<true>},
		    {"map_position_y", [](C& c) { c.pushNumber(c.receiver()->mapPosition.y); }, &writeMapCoordinate<false>},
		    {"direction", &readDirection<&MapObject::direction>, &writeDirection<&MapObject::direction>},
		    {"force_direction", &readDirection<&MapObject::forceDirection>, &writeDirection<&MapObject::forceDirection>},
		    {"force_idle_frame_animation_name", &readText<&MapObject::forceIdleFrameAnimationName>,
		     &writeTextThrough<&MapObject::setForceIdleFrameAnimationName>},
		    {"force_idle_particle_animation_name", &readText<&MapObject::forceIdleParticleAnimationName>,
		     &writeTextThrough<&MapObject::setForceIdleParticleAnimationName>},
		    {"force_move_frame_animation_name", &readText<&MapObject::forceMoveFrameAnimationName>,
		     &writeText<&MapObject::forceMoveFrameAnimationName>},
		    {"force_move_particle_animation_name", &readText<&MapObject::forceMoveParticleAnimationName>,
		     &writeText<&MapObject::forceMoveParticleAnimationName>},
		    {"idle_animation_enabled", &readFlag<&MapObject::idleAnimationEnabled>, &writeFlag<&MapObject::idleAnimationEnabled>},
		    {"move_animation_enabled", &readFlag<&MapObject::moveAnimationEnabled>, &writeFlag<&MapObject::moveAnimationEnabled>},
		    {"use_shadow", &readFlag<&MapObject::useShadow>, &writeFlag<&MapObject::useShadow>},
		    {"use_border", &readFlag<&MapObject::useBorder>, &writeFlag<&MapObject::useBorder>},
		    {"awake", [](C& c) { c.pushBool(c.receiver()->isAwake()); }, &writeFlag<&MapObject::awake>},
		    {"border_color",
		     [](C& c)
		     {
			     const vessa::Color color = c.receiver()->getBorderColor();
			     c.pushWrap(&color, sizeof(vessa::Color), colorClass);
		     },
		     [](C& c)
		     {
			     auto* color = static_cast<vessa::Color*>(
			         bindra::detail::checkedObject(c.lua(), 2, bindra::detail::ObjectKind::Wrap, colorClass, sizeof(vessa::Color)));
			     if (color == nullptr)
			     {
				     return false;
			     }
			     MapObject* object = c.receiver();
			     // The object keeps its border colour as four separate fields, so the value is
			     // taken apart. Changing a component of a colour in Lua therefore needs the whole
			     // colour assigned again.
			     object->borderRed = color->r;
			     object->borderGreen = color->g;
			     object->borderBlue = color->b;
			     object->borderAlpha = color->a;
			     return true;
		     }},
		    {"interpreter", [](C& c) { c.pushNative(c.receiver()->interpreter); }, nullptr},
		    {"path_positions", &readPathPositions, nullptr},
		    {"move_speed", &readNumber<float, &MapObject::moveSpeed>, &writeFloat<&MapObject::moveSpeed>},
		    {"force_move_speed", &readNumber<float, &MapObject::forceMoveSpeed>, &writeFloat<&MapObject::forceMoveSpeed>},
		    {"offset_z", &readNumber<int, &MapObject::offsetZ>, &writeInt<&MapObject::offsetZ>},
		    {"progress", &readNumber<float, &MapObject::progress>,
		     [](C& c)
		     {
			     if (!c.isNumberAt(2))
			     {
				     return false;
			     }
			     // Out-of-range values are accepted and limited, not declined: 1.5 is stored as 1
			     // and -0.2 as 0. The cast comes first because std::clamp needs its three
			     // arguments to be of one type.
			     c.receiver()->progress = std::clamp((float)c.number(2), 0.0f, 1.0f);
			     return true;
		     }},
		    {"display_progress", &readFlag<&MapObject::displayProgress>, &writeFlag<&MapObject::displayProgress>},
		    {"progress_offset_y", &readNumber<int, &MapObject::progressOffsetY>, &writeInt<&MapObject::progressOffsetY>},
		    {"current_pose", [](C& c) { c.pushString(c.receiver()->getCurrentPose()); }, nullptr},
		    {"current_expression", [](C& c) { c.pushString(c.receiver()->getCurrentExpression()); }, nullptr},
		    {"map_size", [](C& c) { pushPosition(c, c.receiver()->getMapSize()); }, nullptr},
		    {"map_position_top_left", [](C& c) { pushPosition(c, c.receiver()->getMapPositionTopLeft()); }, nullptr},
		    {"map_position_center", [](C& c) { pushPosition(c, c.receiver()->getMapPositionCenter()); }, nullptr},
		};

		// Serves the three animate methods; the animator class and the object's member function
		// are template arguments. animateFromCall reads the arguments and makes the call. When it
		// gives no animator, nothing is pushed as a result.
		template <class A, A* (MapObject::*animate)(float, float, float, const Function&, float, float, float)> void animatePosition(C& c)
		{
			if (A* animator = vessaui::animateFromCall(c, c.receiver(), animate, &integer, logTag))
			{
				c.pushNative(static_cast<bindra::Class*>(animator));
			}
		}

		// The positions of a table of "ludra.Position2" values in traversal order; any other value
		// raises the argument error.
		darray<ludra::Position2> pathArgument(C& c, int index)
		{
			// Entries are copied by value, so the finished list does not depend on the Lua table
			// or its objects.
			darray<ludra::Position2> positions;
			lua_State* state = c.lua();
			// A nil key starts the traversal. From here on the stack grows, so index has to be an
			// absolute position, as the 1 passed by movePath is; a negative one would point
			// elsewhere after the push.
			lua_pushnil(state);
			while (lua_next(state, index) != 0)
			{
				auto* position = static_cast<ludra::Position2*>(bindra::detail::checkedObject(
				    state, -1, bindra::detail::ObjectKind::Wrap, tarvos::api::positionClass, sizeof(ludra::Position2)));
				if (position == nullptr)
				{
					// Works out the name for the message: an object's class name if the entry is a
					// table that has one, otherwise the Lua type, such as "number" for an entry of
					// 5.
					const int type = lua_type(state, -1);
					const dstr objectClass = bindra::detail::objectClassName(state, -1);
					const dstr kind = (type == LUA_TTABLE && !objectClass.empty() ? objectClass : dstr(lua_typename(state, type)));
					// fail does not return, so the null position is never dereferenced below.
					c.fail(dorvik::format("Error calling %s, passed argument %d holding a %s, expected a table of %s",
					                      c.getCallDescription().c_str(), index, kind.c_str(), tarvos::api::positionClass));
				}
				positions.add(*position);
				// Pops only the value. The key has to stay on the stack, because the next lua_next
				// continues from it.
				lua_pop(state, 1);
			}
			return positions;
		}

		// heightIndex tells where the height stands, and the final direction follows it. jumpFor
		// and jumpTo use two numbers for the place and pass 3, so the direction is argument 4;
		// jumpToPosition uses one position and passes 2, so the direction is argument 3.
		void jumpFor(C& c, const ludra::Position2& offset, int heightIndex)
		{
			MapObject* object = c.receiver();
			const int height = integer(c, heightIndex);
			object->moveFor(offset, finalDirection(c, heightIndex + 1));
			// Set after moveFor has been called, with isJumping() queried last, so the result
			// reflects both the movement and the height.
			object->jumpMaxHeight = height;
			c.pushBool(object->isJumping());
		}

		// The offset from where the object stands: a straight jump, off the map graph.
		ludra::Position2 offsetTo(MapObject* object, const ludra::Position2& target)
		{
			// Measured from positionCenter, not mapPosition. With the centre at (7, 6), the target
			// (10, 4) gives the offset (3, -2), which jumpFor hands to moveFor.
			return target - ludra::Position2(object->positionCenter);
		}

		// Both rows use the OrPassOn helpers: a key missing from the table, or a write that is
		// declined, continues at the superclass.
		constexpr bindra::Row<M> metaRows[] = {
		    {"__index", "s", nullptr, [](C& c) { bindra::readPropertyOrPassOn(c, properties); }, bindra::RowLookup},
		    {"__newindex", "s?", nullptr, [](C& c) { bindra::writePropertyOrPassOn(c, properties); }, bindra::RowLookup},
		};

		// The two isAny...AnimationRunning rows without "Active" only test whether the object
		// holds an animation; the "Active" ones leave the decision to the object.
		constexpr bindra::Row<M> methods[] = {
		    {"changeDataObject", "s", nullptr, [](C& c) { c.pushBool(c.receiver()->changeDataObject(c.string(1))); }},
		    {"isAnyFrameAnimationRunning", "", nullptr, [](C& c) { c.pushBool(c.receiver()->frameAnimation != nullptr); }},
		    {"isAnyParticleAnimationRunning", "", nullptr, [](C& c) { c.pushBool(c.receiver()->particleAnimation != nullptr); }},
		    {"isAnyActiveFrameAnimationRunning", "", nullptr, [](C& c) { c.pushBool(c.receiver()->isAnyActiveFrameAnimationRunning()); }},
		    {"isAnyActiveParticleAnimationRunning", "", nullptr,
		     [](C& c) { c.pushBool(c.receiver()->isAnyActiveParticleAnimationRunning()); }},
		    {"isHovered", "", nullptr, [](C& c) { c.pushBool(c.receiver()->isHovered()); }},
		    {"isSelected", "", nullptr, [](C& c) { c.pushBool(c.receiver()->isSelected()); }},
		    {"isMoving", "", nullptr, [](C& c) { c.pushBool(c.receiver()->isMoving()); }},
		    {"isJumping", "", nullptr, [](C& c) { c.pushBool(c.receiver()->isJumping()); }},
		    {"clearPath", "", nullptr,
		     [](C& c)
		     {
			     MapObject* object = c.receiver();
			     // Calling it without a path is allowed and does nothing.
			     if (object->path != nullptr)
			     {
				     object->clearPath();
			     }
		     }},
		    {"calcRemainingPathLength", "", nullptr, [](C& c) { c.pushNumber(c.receiver()->calcRemainingPathLength()); }},
		    {"calcRemainingPathDistance", "", nullptr, [](C& c) { pushPosition(c, c.receiver()->calcRemainingPathDistance()); }},
		    {"getVariable", "s", nullptr, [](C& c) { c.pushNative(c.receiver()->getVariable(c.string(1))); }},
		    {"createVariable", "sn", nullptr,
		     [](C& c)
		     {
			     const dstr name = c.string(1);
			     const Variable::Type type(integer(c, 2));
			     MapObject* object = c.receiver();
			     // A taken name gives nil and keeps the existing variable. The test comes before
			     // the allocation, so nothing has to be freed on this path.
			     if (object->getVariable(name) != nullptr)
			     {
				     c.pushNil();
				     return;
			     }
			     auto* variable = new Variable(name, type);
			     object->addVariable(variable);
			     c.pushNative(variable);
		     }},
		    {"destroyVariable", "s", nullptr,
		     [](C& c)
		     {
			     MapObject* object = c.receiver();
			     Variable* variable = object->getVariable(c.string(1));
			     if (variable != nullptr)
			     {
				     // Removed from the object first, as it would otherwise keep a pointer to
				     // deleted memory. An unknown name deletes nothing and gives false.
				     object->removeVariable(variable);
				     delete variable;
			     }
			     c.pushBool(variable != nullptr);
		     }},
		    {"move", "nnn", "23",
		     [](C& c)
		     {
			     MapObject* object = c.receiver();
			     object->move(direction(c, 1), integer(c, 2), finalDirection(c, 3));
			     // The result is the object's state after the call, not a return value of move().
			     // The other movement methods report in the same way, and the jumps with
			     // isJumping().
			     c.pushBool(object->isMoving());
		     }},
		    {"moveFor", "nnn", "23",
		     [](C& c)
		     {
			     MapObject* object = c.receiver();
			     object->moveFor(ludra::Position2(integer(c, 1), integer(c, 2)), finalDirection(c, 3));
			     c.pushBool(object->isMoving());
		     }},
		    {"movePath", "tn", "12",
		     [](C& c)
		     {
			     // The whole table is read before the object is touched, so a wrong entry raises
			     // its error without having started part of the path.
			     const darray<ludra::Position2> positions = pathArgument(c, 1);
			     MapObject* object = c.receiver();
			     object->movePath(positions, finalDirection(c, 2));
			     c.pushBool(object->isMoving());
		     }},
		    {"moveTo", "nnn", "23",
		     [](C& c)
		     {
			     MapObject* object = c.receiver();
			     object->moveTo(ludra::Position2(integer(c, 1), integer(c, 2)), finalDirection(c, 3));
			     c.pushBool(object->isMoving());
		     }},
		    {"moveToPosition", "cn", "12",
		     [](C& c)
		     {
			     // Read first for the same reason: a value that is not a position raises the
			     // argument error before any movement starts. From there on this is the same as
			     // moveTo with two numbers.
			     const ludra::Position2 target = positionArgument(c, 1);
			     MapObject* object = c.receiver();
			     object->moveTo(target, finalDirection(c, 2));
			     c.pushBool(object->isMoving());
		     }},
		    {"jump", "nnnn", "34",
		     [](C& c)
		     {
			     MapObject* object = c.receiver();
			     const int height = integer(c, 3);
			     // Moves by direction and distance, where jumpFor takes an offset, so it cannot
			     // share that helper. The height is argument 3 and the optional final direction
			     // argument 4.
			     object->move(direction(c, 1), integer(c, 2), finalDirection(c, 4));
			     object->jumpMaxHeight = height;
			     c.pushBool(object->isJumping());
		     }},
		    {"jumpFor", "nnnn", "34", [](C& c) { jumpFor(c, ludra::Position2(integer(c, 1), integer(c, 2)), 3); }},
		    {"jumpTo", "nnnn", "34", [](C& c) { jumpFor(c, offsetTo(c.receiver(), ludra::Position2(integer(c, 1), integer(c, 2))), 3); }},
		    {"jumpToPosition", "cnn", "23", [](C& c) { jumpFor(c, offsetTo(c.receiver(), positionArgument(c, 1)), 2); }},
		    {"turnToward", "c", nullptr, [](C& c) { c.receiver()->turnToward(tarvos::api::nativeArgument<MapObject>(c, 1, className)); }},
		    {"isFrameAnimationRunning", "s", nullptr, [](C& c) { c.pushBool(c.receiver()->isFrameAnimationRunning(c.string(1))); }},
		    {"startFrameAnimation", "s", nullptr, [](C& c) { c.receiver()->startFrameAnimation(c.string(1)); }},
		    {"stopFrameAnimation", "", nullptr, [](C& c) { c.receiver()->stopFrameAnimation(); }},
		    {"isParticleAnimationRunning", "s", nullptr, [](C& c) { c.pushBool(c.receiver()->isParticleAnimationRunning(c.string(1))); }},
		    {"startParticleAnimation", "s", nullptr, [](C& c) { c.receiver()->startParticleAnimation(c.string(1)); }},
		    {"stopParticleAnimation", "", nullptr, [](C& c) { c.receiver()->stopParticleAnimation(); }},
		    {"preloadImages", "", nullptr, [](C& c) { c.receiver()->preloadImages(); }},
		    {"getCurrentSpeed", "n", nullptr, [](C& c) { c.pushNumber(c.receiver()->getCurrentSpeed(direction(c, 1))); }},
		    {"animatePositionCenterX", "nnnnnnn", "34567", &animatePosition<animator::PositionCenterX, &MapObject::animatePositionCenterX>},
		    {"animatePositionCenterY", "nnnnnnn", "34567", &animatePosition<animator::PositionCenterY, &MapObject::animatePositionCenterY>},
		    {"animateOffsetZ", "nnnnnnn", "34567", &animatePosition<animator::OffsetZ, &MapObject::animateOffsetZ>},
		    {"animateStopPositionCenterX", "", nullptr, [](C& c) { c.receiver()->animateStopPositionCenterX(); }},
		    {"animateStopPositionCenterY", "", nullptr, [](C& c) { c.receiver()->animateStopPositionCenterY(); }},
		    {"animateStopOffsetZ", "", nullptr, [](C& c) { c.receiver()->animateStopOffsetZ(); }},
		};
		// Stops the build when a row is added or lost by accident; the number has to be changed
		// together with the table.
		static_assert(std::size(methods) == 39);
	} // namespace
} // namespace tarvos::game::api

namespace tarvos::game
{
	void MapObject::_registerLuaMethods()
	{
		// The superclass named here is where the metamethod rows send keys they do not answer.
		// Both sets of rows have to be registered before endTable closes the class table.
		bindra::declareClass(api::className, api::superclass, "");
		bindra::registerRows<api::M, api::metaRows, std::size(api::metaRows), &api::className>();
		bindra::registerRows<api::M, api::methods, std::size(api::methods), &api::className>();
		bindra::endTable();
	}
} // namespace tarvos::game
