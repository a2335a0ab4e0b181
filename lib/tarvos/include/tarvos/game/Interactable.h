#pragma once

#include "ludra/pather/Graph.h"
#include "ludra/pather/Node.h"
#include "tarvos/data/Interactable.h"
#include "tarvos/game/MapObject.h"

namespace tarvos::game
{
	// A map object the player activates, a door or a counter: used from a node of the map's path graph,
	// it runs its activation script from the map's folder and counts the activations still in progress.
	class Interactable : public MapObject
	{
	public:
		// Not owned, not saved: the same definition as data.
		data::Interactable* interactableData = nullptr;
		// Not owned: a node of the map's path graph.
		ludra::pather::Graph::Node* activationNode = nullptr;
		// Relative to the map's folder.
		dstr activationScript;
		// Scripts capture and release them; no lower bound.
		int activationLocks = 0;

		Interactable() = default;
		~Interactable() override;

		dstr getClassName() const override { return "tarvos::game::Interactable"; }
		darray<strova::Variable*> getVariables() override;
		dstr getTypeName() const override { return "tarvos::game::Interactable"; }
		// Type key "Interactable"; a definition of another class warns and gives null.
		data::Interactable* _findDataObject(const dstr& name) const override;
		// The activation node's position, else mapPosition.
		virtual ludra::Position2 getActivationMapPosition() const;
		// Own visibility and alpha only, not the owner's.
		virtual bool canActivate() const;
		// Runs the activation script; false without one or when it fails.
		virtual bool _activate();

		dstr getLuaClassName() const override { return "tarvos.game.Interactable"; }
		dstr getLuaMetatableName() const override { return "tarvos.game.Interactable.__class_metatable"; }

		// _activate; on success one more lock and the definition's activation sound. canActivate is
		// the caller's to ask.
		bool activate();

		// The framework's factory for the type key "Interactable".
		static MapObject* _createFromData(data::MapObject* definition);
		static void _registerLuaMethods();

	protected:
		void _setDefinition(data::MapObject* definition) override;
	};
} // namespace tarvos::game
