/*
 * Exposes a customer queue to Lua through one table of properties and one of methods. Property
 * reads and writes go through the shared readProperty and writeProperty helpers, while methods
 * that take an object first resolve it to its native type. Places leave as wrapped positions and
 * directions as plain numbers, in two lists that share the same indices. Of the properties only
 * locked can be written.
 */
#include <iterator>

#include "bindra/Rows.h"
#include "kelda/game/Customer.h"
#include "kelda/game/CustomerQueue.h"
#include "tarvos/game/MapObject.h"

// The Lua class "kelda.game.CustomerQueue": the admission test, processing, a customer's place and the
// queue's properties. Any other key, read or written, raises the property error.
namespace kelda::game::api
{
	namespace
	{
		using M = bindra::Method<CustomerQueue>;
		using C = bindra::Call<M>;
		using P = bindra::PropertyRow<M>;

		const char* const queueClass = "kelda.game.CustomerQueue";
		const char* const positionClass = "ludra.Position2";

		// Objects of another class raise the argument error instead of reaching the queue as null.
		template <class T> T* objectArgument(C& c, int index)
		{
			// The pointer comes back untyped, so it is first cast to the common base
			// bindra::Class; only from there can dynamic_cast check the real class and give null
			// for a mismatch.
			void* object = bindra::detail::checkedObject(c.lua(), index, bindra::detail::ObjectKind::Native, "", 0);
			T* result = object != nullptr ? dynamic_cast<T*>(static_cast<bindra::Class*>(object)) : nullptr;
			if (result == nullptr)
			{
				c.typeError(index, "c");
			}
			return result;
		}

		constexpr P properties[] = {
		    {"data_name", [](C& c) { c.pushString(c.receiver()->dataName); }, nullptr},
		    {"positions",
		     [](C& c)
		     {
			     darray<ludra::Position2> positions;
			     for (const CustomerQueue::Position* position : c.receiver()->positions)
			     {
				     // A map file may hold a null place: it stands nowhere.
				     positions.add(position != nullptr ? position->getMapPosition() : ludra::Position2(-1, -1));
			     }
			     // Pointers are collected in a second pass, once positions has its final size,
			     // because adding to the array could move the elements they point to.
			     darray<ludra::Position2*> pointers;
			     for (ludra::Position2& position : positions)
			     {
				     pointers.add(&position);
			     }
			     bindra::pushWrapObjectArray(c.lua(), pointers, positionClass);
			     c.pushed();
		     },
		     nullptr},
		    {"position_directions",
		     [](C& c)
		     {
			     darray<int> directions;
			     for (const CustomerQueue::Position* position : c.receiver()->positions)
			     {
				     // A null place still adds an entry, None here and (-1, -1) in positions. With
				     // a null second place of three, both lists keep three entries and index 3
				     // means the same place in each.
				     directions.add(position != nullptr ? position->direction.value : ludra::Direction::None.value);
			     }
			     c.pushInts(directions);
		     },
		     nullptr},
		    {"customers", [](C& c) { c.pushNatives(c.receiver()->getCustomers()); }, nullptr},
		    {"locked", [](C& c) { c.pushBool(c.receiver()->locked); },
		     [](C& c)
		     {
			     if (!c.isBoolAt(2))
			     {
				     // Leaves the lock as it was and reports to writeProperty that the value was
				     // not taken.
				     return false;
			     }
			     c.receiver()->locked = c.flag(2);
			     return true;
		     }},
		    {"front_size", [](C& c) { c.pushNumber(c.receiver()->getFrontSize()); }, nullptr},
		    {"front_customers", [](C& c) { c.pushNatives(c.receiver()->getFrontCustomers()); }, nullptr},
		    {"processable_customers", [](C& c) { c.pushNatives(c.receiver()->getProcessableCustomers()); }, nullptr},
		};

		constexpr bindra::Row<M> metaRows[] = {
		    {"__index", "s", nullptr, [](C& c) { bindra::readProperty(c, properties); }, bindra::RowLookup},
		    {"__newindex", "s?", nullptr, [](C& c) { bindra::writeProperty(c, properties); }, bindra::RowLookup},
		};

		constexpr bindra::Row<M> methods[] = {
		    {"canCustomerEnter", "c", nullptr, [](C& c) { c.pushBool(c.receiver()->canCustomerEnter(objectArgument<Customer>(c, 1))); }},
		    {"tryProcessCustomers", "c", nullptr,
		     [](C& c) { c.pushBool(c.receiver()->tryProcessCustomers(objectArgument<tarvos::game::MapObject>(c, 1))); }},
		    {"findPosition", "c", nullptr,
		     [](C& c)
		     {
			     // A customer without a place in this queue gives nil, so scripts have to test the
			     // result before using it as a position.
			     const CustomerQueue::Position* position = c.receiver()->findCustomerPosition(objectArgument<Customer>(c, 1));
			     if (position == nullptr)
			     {
				     c.pushNil();
				     return;
			     }
			     const ludra::Position2 place = position->getMapPosition();
			     c.pushWrap(&place, sizeof(ludra::Position2), positionClass);
		     }},
		};
	} // namespace
} // namespace kelda::game::api

namespace kelda::game
{
	void CustomerQueue::_registerLuaMethods()
	{
		using namespace api;
		// The parent is the common base class, not another game class, which is why the property
		// helpers used above do not pass keys on.
		bindra::declareClass(queueClass, bindra::_classBaseName(), "");
		bindra::registerRows<M, metaRows, std::size(metaRows), &queueClass>();
		bindra::registerRows<M, methods, std::size(methods), &queueClass>();
		bindra::endTable();
	}
} // namespace kelda::game
