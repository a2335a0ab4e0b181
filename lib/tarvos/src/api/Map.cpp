/*
 * Lets Lua read and change a map, create and destroy its variables and objects, and convert points
 * through a map or a layer. A property access arrives at __index or __newindex, which look the key
 * up in the properties table and run its reader or writer. A writer returns false for a value of
 * the wrong kind, and the write is then passed on just like one to an unknown key. Creating and
 * destroying map objects also uses the shared dataManager and tempState, and both paths allow for
 * these being null.
 */
#include "tarvos/game/Map.h"

#include <iterator>

#include "api/MapClasses.h"
#include "api/MapValues.h"
#include "dorvik/Log.h"
#include "ludra/pather/Graph.h"
#include "ludra/pather/Node.h"
#include "tarvos/DataManager.h"
#include "tarvos/TempState.h"
#include "tarvos/Variable.h"
#include "tarvos/game/MapLayer.h"
#include "tarvos/game/MapObject.h"
#include "tarvos/tarvos.h"

// The Lua classes "tarvos.game.Map" and "tarvos.game.MapLayer".
namespace tarvos::game::api
{
	namespace
	{
		using M = bindra::Method<Map>;
		using C = bindra::Call<M>;
		using P = bindra::PropertyRow<M>;
		using LayerM = bindra::Method<MapLayer>;
		using LayerC = bindra::Call<LayerM>;
		using tarvos::api::pushPosition;

		const char* const mapClass = "tarvos.game.Map";
		const char* const layerClass = "tarvos.game.MapLayer";
		const char* const viewableClass = "tarvos.game.Viewable";
		const char* const mapObjectClass = "tarvos.game.MapObject";

		// Builds a Lua array, so the first object lands at index 1 and not 0. An empty list gives
		// an empty table, not nil. The table stays on the stack as the result, which pushed()
		// reports to the call.
		template <class T> void pushArray(C& c, const darray<T*>& objects)
		{
			lua_createtable(c.lua(), objects.size(), 0);
			int index = 1;
			for (T* object : objects)
			{
				bindra::pushObject(c.lua(), object);
				// The object just pushed is at -1 and the table below it at -2; lua_rawseti pops
				// the object, so the table is on top again for the next round.
				lua_rawseti(c.lua(), -2, index++);
			}
			c.pushed();
		}

		// A point argument: an "mvec2" value only, else the argument error.
		template <class Call> mvec2 pointArgument(Call& c)
		{
			return *c.template wrap<mvec2>(1, "mvec2");
		}

		// The setter is a template argument, so each property gets a plain function whose address
		// fits the constexpr table. The value is narrowed to float before it is stored.
		template <void (*set)(Map*, float)> bool writeNumber(C& c)
		{
			if (!c.isNumberAt(2))
			{
				return false;
			}
			set(c.receiver(), (float)c.number(2));
			return true;
		}

		// A null writer makes a property read-only: here pivot, its two components and scale can
		// be written, and the lists and names cannot.
		constexpr P properties[] = {
		    {"name", [](C& c) { c.pushString(c.receiver()->name); }, nullptr},
		    {"filepath", [](C& c) { c.pushString(c.receiver()->filepath); }, nullptr},
		    {"size", [](C& c) { pushPosition(c, c.receiver()->size); }, nullptr},
		    {"pivot", [](C& c) { c.pushVector(c.receiver()->pivot); },
		     [](C& c)
		     {
			     // Checked by hand because a wrong value must make the writer return false;
			     // pointArgument would raise an argument error instead and the write could not be
			     // passed on.
			     auto* vector = static_cast<mvec2*>(
			         bindra::detail::checkedObject(c.lua(), 2, bindra::detail::ObjectKind::Wrap, "mvec2", sizeof(mvec2)));
			     if (vector == nullptr)
			     {
				     return false;
			     }
			     c.receiver()->pivot = *vector;
			     return true;
		     }},
		    {"pivot_x", [](C& c) { c.pushNumber(c.receiver()->pivot.x); },
		     &writeNumber<[](Map* map, float value) { map->pivot.x = value; }>},
		    {"pivot_y", [](C& c) { c.pushNumber(c.receiver()->pivot.y); },
		     &writeNumber<[](Map* map, float value) { map->pivot.y = value; }>},
		    {"scale", [](C& c) { c.pushNumber(c.receiver()->scale); }, &writeNumber<[](Map* map, float value) { map->scale = value; }>},
		    {"default_script", [](C& c) { c.pushString(c.receiver()->defaultScript); }, nullptr},
		    {"init_script", [](C& c) { c.pushString(c.receiver()->initScript); }, nullptr},
		    {"variables", [](C& c) { pushArray(c, c.receiver()->variables); }, nullptr},
		    {"map_layers", [](C& c) { pushArray(c, c.receiver()->mapLayers); }, nullptr},
		    {"map_objects", [](C& c) { pushArray(c, c.receiver()->mapObjects); }, nullptr},
		    {"interactables", [](C& c) { pushArray(c, c.receiver()->interactables); }, nullptr},
		};

		// Type key, data name, id, layer: nil and an error line when any of them does not fit.
		void createMapObject(C& c)
		{
			const dstr typeKey = c.string(1);
			const dstr dataName = c.string(2);
			const dstr id = c.string(3);
			Map* map = c.receiver();
			// A null dataManager takes the same path as an unknown type or data name: an error
			// line and nil.
			data::MapObject* definition = (dataManager != nullptr ? dataManager->findTypedMapObject(typeKey, dataName) : nullptr);
			if (definition == nullptr)
			{
				dlog::errorf(logTag, "Cannot create MapObject '%s', cannot find: %s", typeKey.c_str(), dataName.c_str());
				c.pushNil();
				return;
			}
			// The ID must be unused within this map. This test and the layer test come before the
			// factory call, so their early returns leave no new object behind.
			if (map->getMapObject(id) != nullptr)
			{
				dlog::errorf(logTag, "Cannot create MapObject '%s' with ID '%s', it already exists!", typeKey.c_str(), id.c_str());
				c.pushNil();
				return;
			}
			// The empty class name and zero size ask only for a native object; the dynamic_cast
			// then decides whether it is a MapLayer. An object of another class ends in the nil
			// result below, not in an argument error.
			void* layerObject = bindra::detail::checkedObject(c.lua(), 4, bindra::detail::ObjectKind::Native, "", 0);
			auto* layer = (layerObject != nullptr ? dynamic_cast<MapLayer*>(static_cast<bindra::Class*>(layerObject)) : nullptr);
			if (layer == nullptr)
			{
				dlog::errorf(logTag, "Cannot create MapObject '%s', MapLayer is NULL!", typeKey.c_str());
				c.pushNil();
				return;
			}
			// The qualification is needed: an unqualified createMapObject would find the Lua
			// binding being defined here, not the factory function.
			MapObject* mapObject = tarvos::createMapObject(typeKey, definition);
			if (mapObject == nullptr)
			{
				dlog::errorf(logTag, "Cannot create MapObject '%s', no factory registered!", typeKey.c_str());
				c.pushNil();
				return;
			}
			// ID and layer are set before addMapObject, so the map receives an object that already
			// has both.
			mapObject->id = id;
			mapObject->mapLayer = layer;
			map->addMapObject(mapObject);
			c.pushNative(mapObject);
		}

		// Does not delete the object: it flags it, drops the references tempState holds to it and
		// hides it. An argument that is not a MapObject raises the argument error before anything
		// is changed.
		void queueDestroyMapObject(C& c)
		{
			MapObject* mapObject = tarvos::api::nativeArgument<MapObject>(c, 1, mapObjectClass);
			mapObject->destructionQueued = true;
			if (tempState != nullptr)
			{
				// A hovered object takes the pushed and selected references with it, whatever they
				// point to. Otherwise hovered is kept: with A hovered and B selected, destroying B
				// clears pushed and selected but leaves A hovered.
				if (tempState->hovered == mapObject)
				{
					tempState->hovered = nullptr;
					tempState->pushed = nullptr;
					tempState->selected = nullptr;
				}
				else if (tempState->pushed == mapObject || tempState->selected == mapObject)
				{
					tempState->pushed = nullptr;
					tempState->selected = nullptr;
				}
			}
			mapObject->visible = false;
		}

		void findNodePosition(C& c)
		{
			const ludra::pather::Graph::Node* node = c.receiver()->graph->getNode(c.string(1));
			// An unknown node name gives nil, which the caller can test for, not an error.
			if (node == nullptr)
			{
				c.pushNil();
				return;
			}
			pushPosition(c, node->position);
		}

		void passOn(C& c)
		{
			c.propertyNotFound(c.string(1));
		}

		constexpr bindra::Row<M> metaRows[] = {
		    {"__index", "s", nullptr,
		     [](C& c)
		     {
			     const P* property = bindra::detail::findProperty(properties, c.string(1));
			     if (property == nullptr)
			     {
				     passOn(c);
			     }
			     property->read(c);
		     },
		     bindra::RowLookup},
		    {"__newindex", "s?", nullptr,
		     [](C& c)
		     {
			     const P* property = bindra::detail::findProperty(properties, c.string(1));
			     // Three cases are passed on alike: an unknown key, a key with a null writer such
			     // as "name", and a writer that declined the value. The order of the tests
			     // matters, as each one guards the next.
			     if (property == nullptr || property->write == nullptr || !property->write(c))
			     {
				     passOn(c);
			     }
		     },
		     bindra::RowLookup},
		    {"__tostring", "", nullptr,
		     [](C& c) { c.pushString(dorvik::format("<%s '%s'>", c.receiver()->getLuaClassName().c_str(), c.receiver()->name.c_str())); }},
		};

		constexpr bindra::Row<M> methods[] = {
		    {"getVariable", "s", nullptr, [](C& c) { c.pushNative(c.receiver()->getVariable(c.string(1))); }},
		    {"getMapObject", "s", nullptr, [](C& c) { c.pushNative(c.receiver()->getMapObject(c.string(1))); }},
		    {"getMapLayer", "s", nullptr, [](C& c) { c.pushNative(c.receiver()->getMapLayer(c.string(1))); }},
		    {"createVariable", "sn", nullptr,
		     [](C& c)
		     {
			     const dstr name = c.string(1);
			     const Variable::Type type(c.integer(2));
			     Map* map = c.receiver();
			     // Names are unique within the map: a taken name gives nil and leaves the existing
			     // variable and its value alone.
			     if (map->getVariable(name) != nullptr)
			     {
				     c.pushNil();
				     return;
			     }
			     auto* variable = new Variable(name, type);
			     map->addVariable(variable);
			     c.pushNative(variable);
		     }},
		    {"destroyVariable", "s", nullptr,
		     [](C& c)
		     {
			     Map* map = c.receiver();
			     Variable* variable = map->getVariable(c.string(1));
			     if (variable != nullptr)
			     {
				     // The map must let go of the variable before it is deleted, or it would keep
				     // a dangling pointer. The result below only tells whether a variable of that
				     // name was found.
				     map->removeVariable(variable);
				     delete variable;
			     }
			     c.pushBool(variable != nullptr);
		     }},
		    {"createMapObject", "sssc", nullptr, &createMapObject},
		    {"findMapLayerMapObjects", "c", nullptr,
		     [](C& c)
		     {
			     MapLayer* layer = tarvos::api::nativeArgument<MapLayer>(c, 1, layerClass);
			     pushArray(c, c.receiver()->findMapLayerMapObjects(layer));
		     }},
		    {"getDerivedPoint", "l", nullptr, [](C& c) { c.pushVector(c.receiver()->getDerivedPoint(pointArgument(c))); }},
		    {"transformToLocalSpace", "l", nullptr, [](C& c) { c.pushVector(c.receiver()->transformToLocalSpace(pointArgument(c))); }},
		    {"queueDestroyMapObject", "c", nullptr, &queueDestroyMapObject},
		    {"findNodePosition", "s", nullptr, &findNodePosition},
		};

		constexpr bindra::Row<LayerM> layerMethods[] = {
		    {"getDerivedPoint", "l", nullptr, [](LayerC& c) { c.pushVector(c.receiver()->getDerivedPoint(pointArgument(c))); }},
		    {"transformToLocalSpace", "l", nullptr, [](LayerC& c) { c.pushVector(c.receiver()->transformToLocalSpace(pointArgument(c))); }},
		};
	} // namespace
} // namespace tarvos::game::api

namespace tarvos::api
{
	void registerMapClass()
	{
		using namespace game::api;
		// Rows can be registered only between declareClass, which opens the class table, and
		// endTable, which closes it.
		bindra::declareClass(mapClass, bindra::_classBaseName(), "");
		bindra::registerRows<M, metaRows, std::size(metaRows), &mapClass>();
		bindra::registerRows<M, methods, std::size(methods), &mapClass>();
		bindra::endTable();
	}

	void registerMapLayerClass()
	{
		using namespace game::api;
		// Layers bring only the two point conversions themselves and name the viewable class as
		// their superclass.
		bindra::declareRowClass<LayerM, layerMethods, std::size(layerMethods), &layerClass>(viewableClass);
	}

	void registerMapSceneClass()
	{
		// Nothing of its own: the scene's properties and methods answer.
		bindra::declareClass("tarvos.scene.Map", "vantor.scene.Base", "");
		bindra::endTable();
	}
} // namespace tarvos::api
