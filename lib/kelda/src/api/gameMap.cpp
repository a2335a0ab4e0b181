/*
 * Exposes the level map, its checkout and the group queue to Lua, each in its own namespace with a
 * property table and a row table. Object arguments pass through two shared helpers, one that
 * yields null for a mismatch and one that raises an error. The largest path is customer creation:
 * create makes the customers, then an order is started if they are not permanent, a group is
 * linked if the queue is a multi queue, and finally the customers are handed to the queue. The
 * registration functions at the end declare the classes and publish the checkout's constants.
 */
#include <iterator>

#include "bindra/Rows.h"
#include "bindra/Utility.h"
#include "kelda/LuaText.h"
#include "kelda/data/Checkout.h"
#include "kelda/data/ItemSet.h"
#include "kelda/game/Checkout.h"
#include "kelda/game/Customer.h"
#include "kelda/game/CustomerMultiQueue.h"
#include "kelda/game/CustomerSingleQueue.h"
#include "kelda/game/Map.h"
#include "kelda/game/MapItem.h"
#include "kelda/game/MapItemGenerator.h"
#include "kelda/game/MapItemProcessor.h"
#include "kelda/game/Upgradable.h"
#include "tarvos/game/Interactable.h"
#include "tarvos/game/MapLayer.h"

// The Lua classes of the level map "kelda.game.Map", the checkout "kelda.game.Checkout" and the seat of a
// group "kelda.game.CustomerMultiQueue". Other keys, and writes of a value of another kind, go to the
// superclass.
namespace kelda::game::api
{
	namespace
	{
		const char* const mapClass = "kelda.game.Map";
		const char* const checkoutClass = "kelda.game.Checkout";
		const char* const multiQueueClass = "kelda.game.CustomerMultiQueue";
		const char* const positionClass = "ludra.Position2";

		// The object of argument index as T, or null (nil, or an object of another class).
		template <class T, class C> T* optionalObject(C& c, int index)
		{
			// Native objects arrive as Lua tables, so nil, numbers and strings are turned away
			// here and give null without reaching checkedObject.
			if (c.type(index) != LUA_TTABLE)
			{
				return nullptr;
			}
			void* object = bindra::detail::checkedObject(c.lua(), index, bindra::detail::ObjectKind::Native, "", 0);
			return object != nullptr ? dynamic_cast<T*>(static_cast<bindra::Class*>(object)) : nullptr;
		}

		// Objects of another class raise the argument error instead of reaching the map as null.
		template <class T, class C> T* objectArgument(C& c, int index)
		{
			T* result = optionalObject<T>(c, index);
			if (result == nullptr)
			{
				c.typeError(index, "c");
			}
			return result;
		}

		namespace map
		{
			using M = bindra::Method<Map>;
			using C = bindra::Call<M>;
			using P = bindra::PropertyRow<M>;

			// A string, or a number in its string form.
			bool writeName(C& c, dstr& member)
			{
				// Booleans, tables and nil are refused; the member then keeps its name and the
				// write goes to the superclass.
				if (c.type(2) != LUA_TSTRING && c.type(2) != LUA_TNUMBER)
				{
					return false;
				}
				member = c.string(2);
				return true;
			}

			constexpr P properties[] = {
			    {"customers", [](C& c) { c.pushNatives(c.receiver()->getCustomers()); }, nullptr},
			    {"upgradables", [](C& c) { c.pushNatives(c.receiver()->getUpgradables()); }, nullptr},
			    {"map_items", [](C& c) { c.pushNatives(c.receiver()->getMapItems()); }, nullptr},
			    {"map_item_generators", [](C& c) { c.pushNatives(c.receiver()->getMapItemGenerators()); }, nullptr},
			    {"map_item_processors", [](C& c) { c.pushNatives(c.receiver()->getMapItemProcessors()); }, nullptr},
			    {"player", [](C& c) { c.pushNative(c.receiver()->player); }, nullptr},
			    {"work_frame_animation_name", [](C& c) { c.pushString(c.receiver()->workFrameAnimationName); },
			     [](C& c) { return writeName(c, c.receiver()->workFrameAnimationName); }},
			    {"fail_frame_animation_name", [](C& c) { c.pushString(c.receiver()->failFrameAnimationName); },
			     [](C& c) { return writeName(c, c.receiver()->failFrameAnimationName); }},
			    {"inventory_full_frame_animation_name", [](C& c) { c.pushString(c.receiver()->inventoryFullFrameAnimationName); },
			     [](C& c) { return writeName(c, c.receiver()->inventoryFullFrameAnimationName); }},
			    {"customer_single_queues", [](C& c) { c.pushNatives(c.receiver()->getCustomerSingleQueues()); }, nullptr},
			    {"customer_multi_queues", [](C& c) { c.pushNatives(c.receiver()->getCustomerMultiQueues()); }, nullptr},
			    {"customer_queues", [](C& c) { c.pushNatives(c.receiver()->getCustomerQueues()); }, nullptr},
			    {"checkout", [](C& c) { c.pushNative(c.receiver()->getCheckout()); }, nullptr},
			};

			// The native creation with the queue and layer of arguments 3 and 4; null when refused.
			bool create(C& c, bool permanent, darray<Customer*>& created, CustomerQueue*& queue)
			{
				// Shared by both creation functions, which differ in the permanent flag. The queue
				// is handed back through the reference because the callers still need it to link
				// and place the customers; created receives them in the order used below, where
				// the first one takes the order.
				const darray<dstr> ids = bindra::getStringArray(c.lua(), 1);
				const darray<dstr> names = bindra::getStringArray(c.lua(), 2);
				auto* layer = objectArgument<tarvos::game::MapLayer>(c, 3);
				queue = objectArgument<CustomerQueue>(c, 4);
				return c.receiver()->createCustomers(ids, names, layer, queue, permanent, &created);
			}

			void createCustomers(C& c)
			{
				// Argument 5 is checked before anything is created, so a wrong kind raises its
				// error while no customer exists yet. A number or a string such as "3" is a count,
				// a table is a list of names, and a string such as "tea" is an error.
				const bool count = c.type(5) == LUA_TNUMBER || (c.type(5) == LUA_TSTRING && c.isNumberAt(5));
				if (!count && c.type(5) != LUA_TTABLE)
				{
					c.typeError(5, "nt");
				}
				darray<Customer*> created;
				CustomerQueue* queue = nullptr;
				if (!create(c, false, created, queue))
				{
					c.pushNil();
					return;
				}
				// Works on a copy, so the extra categories apply to this order only and the queue
				// keeps its own list. A queue list of {"a", "b"} with an argument of {"b", "c"}
				// gives one each of a, b and c.
				darray<dstr> blacklist = queue->orderCategoryBlacklist;
				if (c.count() >= 6)
				{
					blacklist.add(bindra::getStringArray(c.lua(), 6));
					blacklist.removeDuplicates();
				}
				// Only the first customer is given an order, also when a whole group was created.
				// The blacklist limits the counted form; an order given by names is passed on
				// without it.
				if (count)
				{
					created[0]->startOrder(c.integer(5), blacklist);
				}
				else
				{
					created[0]->startOrder(bindra::getStringArray(c.lua(), 5));
				}
				// The group is linked before any member is installed, so the queue never receives
				// customers of a group that is still unlinked. Other queues skip this step.
				if (dynamic_cast<CustomerMultiQueue*>(queue) != nullptr)
				{
					CustomerMultiQueue::_linkGroup(created);
				}
				for (Customer* customer : created)
				{
					queue->installCustomer(customer);
				}
				c.pushNatives(created);
			}

			void createPermanentCustomers(C& c)
			{
				darray<Customer*> created;
				CustomerQueue* queue = nullptr;
				if (!create(c, true, created, queue))
				{
					c.pushNil();
					return;
				}
				if (dynamic_cast<CustomerMultiQueue*>(queue) != nullptr)
				{
					CustomerMultiQueue::_linkGroup(created);
				}
				// Permanent customers are passed to addCustomer, not installCustomer, and get no
				// order here; a script can start one later with startPermanentCustomerOrder.
				for (Customer* customer : created)
				{
					queue->addCustomer(customer);
				}
				c.pushNatives(created);
			}

			void findItemSets(C& c)
			{
				Map::ItemSetMapItems mapItems;
				Map::ItemSetGenerators generators;
				c.receiver()->findItemSets(mapItems, generators);
				darray<data::ItemSet*> sets;
				// The result is the union of both containers' keys, without the items or
				// generators behind them. Sets A and B from the map items and B and C from the
				// generators give A, B and C.
				for (const auto& entry : mapItems)
				{
					sets.add(entry.first);
				}
				for (const auto& entry : generators)
				{
					// A set can have both map items and generators, so it is added only if the
					// first loop has not done so.
					if (!sets.has(entry.first))
					{
						sets.add(entry.first);
					}
				}
				c.pushNatives(sets);
			}

			constexpr bindra::Row<M> rows[] = {
			    {"__index", "s", nullptr, [](C& c) { bindra::readPropertyOrPassOn(c, properties); }, bindra::RowLookup},
			    {"__newindex", "s?", nullptr, [](C& c) { bindra::writePropertyOrPassOn(c, properties); }, bindra::RowLookup},
			    {"findCustomerQueue", "s", nullptr, [](C& c) { c.pushNative(c.receiver()->findCustomerQueue(c.string(1))); }},
			    {"findCustomerSingleQueue", "s", nullptr, [](C& c) { c.pushNative(c.receiver()->findCustomerSingleQueue(c.string(1))); }},
			    {"findCustomerMultiQueue", "s", nullptr, [](C& c) { c.pushNative(c.receiver()->findCustomerMultiQueue(c.string(1))); }},
			    {"createCustomers", "ttcc?t", "56", &createCustomers},
			    {"createPermanentCustomers", "ttcc", nullptr, &createPermanentCustomers},
			    {"findItemSets", "", nullptr, &findItemSets},
			    {"getCurrentItemSetLevel", "c", nullptr,
			     [](C& c) { c.pushNumber(c.receiver()->getCurrentItemSetLevel(objectArgument<data::ItemSet>(c, 1))); }},
			    {"getUpgradeBoostBaseUses", "cs", nullptr,
			     [](C& c)
			     {
				     // Resolved once and kept, because the set is needed twice: to find the boost
				     // by name and as an argument itself. The calculation is static and does not
				     // use the receiver.
				     data::ItemSet* itemSet = objectArgument<data::ItemSet>(c, 1);
				     c.pushNumber(Map::getUpgradeBoostBaseUses(itemSet, itemSet->findUpgradeBoost(c.string(2))));
			     }},
			    {"setItemSetInterchangeableIndex", "cnc", nullptr,
			     [](C& c) {
				     c.receiver()->setItemSetInterchangeableIndex(objectArgument<data::ItemSet>(c, 1), c.integer(2),
				                                                  objectArgument<MapItemBase>(c, 3));
			     }},
			    {"findItemSetInterchangeableIndices", "c", nullptr,
			     [](C& c) { c.pushInts(c.receiver()->findItemSetInterchangeableIndices(objectArgument<data::ItemSet>(c, 1))); }},
			    {"setItemSetInterchangeableIndices", "ct", nullptr,
			     [](C& c)
			     { c.receiver()->setItemSetInterchangeableIndices(objectArgument<data::ItemSet>(c, 1), bindra::getIntArray(c.lua(), 2)); }},
			    {"setItemSetGroupIndex", "cn", nullptr,
			     [](C& c) { c.receiver()->setItemSetGroupIndex(objectArgument<data::ItemSet>(c, 1), c.integer(2)); }},
			};
		} // namespace map

		namespace checkout
		{
			using M = bindra::Method<Checkout>;
			using C = bindra::Call<M>;
			using P = bindra::PropertyRow<M>;

			constexpr P properties[] = {
			    {"customer_single_queue_name", [](C& c) { c.pushString(c.receiver()->customerSingleQueueName); }, nullptr},
			    {"customer_single_queue", [](C& c) { c.pushNative(c.receiver()->customerSingleQueue); }, nullptr},
			    {"serve_time", [](C& c) { c.pushNumber(c.receiver()->getServeTime()); }, nullptr},
			};

			// There is no __newindex row, so this class handles no writes itself and its three
			// properties are only read here.
			constexpr bindra::Row<M> rows[] = {
			    {"__index", "s", nullptr, [](C& c) { bindra::readPropertyOrPassOn(c, properties); }, bindra::RowLookup},
			};
		} // namespace checkout

		namespace multi
		{
			using M = bindra::Method<CustomerMultiQueue>;
			using C = bindra::Call<M>;
			using P = bindra::PropertyRow<M>;

			constexpr P properties[] = {
			    {"hide_shadows", [](C& c) { c.pushBool(c.receiver()->hideShadows); }, nullptr},
			    {"activation_object", [](C& c) { c.pushNative(c.receiver()->activationObject); }, nullptr},
			    {"activation_map_position",
			     [](C& c)
			     {
				     // Kept in a local variable because pushWrap takes an address and the getter's
				     // result needs a place to live during the call.
				     const ludra::Position2 position = c.receiver()->getActivationMapPosition();
				     c.pushWrap(&position, sizeof(ludra::Position2), positionClass);
			     },
			     nullptr},
			};

			// The canCustomerEnter row differs from the one in CustomerQueue: it accepts any
			// argument and passes null on, where the other raises an argument error.
			constexpr bindra::Row<M> rows[] = {
			    {"__index", "s", nullptr, [](C& c) { bindra::readPropertyOrPassOn(c, properties); }, bindra::RowLookup},
			    {"isReady", "", nullptr, [](C& c) { c.pushBool(c.receiver()->isReady()); }},
			    {"activate", "", nullptr, [](C& c) { c.pushBool(c.receiver()->activate()); }},
			    // Anything but a customer has no group to seat: false.
			    {"canCustomerEnter", "?", nullptr,
			     [](C& c) { c.pushBool(c.receiver()->canCustomerEnter(optionalObject<Customer>(c, 1))); }},
			};
		} // namespace multi
	}     // namespace
} // namespace kelda::game::api

namespace kelda::game
{
	void Map::_registerLuaMethods()
	{
		bindra::declareRowClass<api::map::M, api::map::rows, std::size(api::map::rows), &api::mapClass>("tarvos.game.Map");
	}

	void Checkout::_registerLuaMethods()
	{
		// The class has to be declared first, since the two steps after it assign fields to it by
		// name.
		bindra::declareRowClass<api::checkout::M, api::checkout::rows, std::size(api::checkout::rows), &api::checkoutClass>(
		    "tarvos.game.Interactable");
		bindra::executeString(dorvik::format("%s.combo_bonus_score = %d", api::checkoutClass, CustomerSingleQueue::comboBonusScore));
		_publishCheckoutSoundName();
	}

	void Checkout::_publishCheckoutSoundName()
	{
		// The name becomes part of Lua source between single quotes, so it must be escaped: an
		// apostrophe, as in it's, would otherwise end the literal early. Lua receives the value as
		// it is at this moment; a later change of checkoutSoundName shows there only after another
		// call.
		bindra::executeString(
		    dorvik::format("%s.checkout_sound_name = '%s'", api::checkoutClass, escapeLuaString(checkoutSoundName).c_str()));
	}

	void CustomerMultiQueue::_registerLuaMethods()
	{
		// With CustomerQueue as superclass, keys not listed here, such as locked or front_size,
		// are passed on to that class.
		bindra::declareRowClass<api::multi::M, api::multi::rows, std::size(api::multi::rows), &api::multiQueueClass>(
		    "kelda.game.CustomerQueue");
	}
} // namespace kelda::game
