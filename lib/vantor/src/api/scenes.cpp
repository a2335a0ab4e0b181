#include <iterator>

#include "api/api.h"
#include "api/vantor.h"
#include "bindra/Rows.h"
#include "vantor/SceneManager.h"
#include "vantor/scene/Base.h"
#include "vantor/vantor.h"

// The Lua classes of the scenes: "vantor.scene.Base" with the switch flags, the ready-made scenes
// with nothing of their own.
namespace vantor::api
{
	namespace
	{
		using M = bindra::Method<scene::Base>;
		using C = bindra::Call<M>;

		constexpr bindra::PropertyRow<M> properties[] = {
		    // A scene still loading does not count as running for scripts.
		    {"running", [](C& c) { c.pushBool(c.receiver()->running && (sceneManager == nullptr || !sceneManager->isSceneLoading())); },
		     nullptr},
		    {"finished", [](C& c) { c.pushBool(c.receiver()->finished); }, nullptr},
		    {"playlist_name", [](C& c) { c.pushString(c.receiver()->playlist_name); }, nullptr},
		};

		constexpr bindra::Row<M> metaRows[] = {
		    // Other keys are the context's.
		    {"__index", "s", nullptr,
		     [](C& c)
		     {
			     const dstr key = c.string(1);
			     for (const bindra::PropertyRow<M>& row : properties)
			     {
				     if (key == row.name)
				     {
					     row.read(c);
					     return;
				     }
			     }
			     if (!c.superclass("__index"))
			     {
				     c.propertyNotFound(key);
			     }
		     },
		     bindra::RowLookup},
		};

		constexpr bindra::Row<M> methods[] = {
		    {"isWaitingBeforeSceneSwitch", "", nullptr, [](C& c) { c.pushBool(c.receiver()->waitTime > 0.0f); }},
		};
	} // namespace

	void registerSceneBaseClass()
	{
		bindra::declareClass(sceneBaseClass, contextClass, "");
		bindra::registerRows<M, metaRows, std::size(metaRows), &sceneBaseClass>();
		bindra::registerRows<M, methods, std::size(methods), &sceneBaseClass>();
		bindra::endTable();
	}

	void registerSceneAnimationClass()
	{
		registerEmptyClass(sceneAnimationClass, sceneBaseClass);
	}

	void registerSceneLogosClass()
	{
		registerEmptyClass(sceneLogosClass, sceneBaseClass);
	}

} // namespace vantor::api
