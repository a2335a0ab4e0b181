#pragma once

#include "kelda/data/Upgradable.h"
#include "tarvos/game/Interactable.h"

namespace kelda::game
{
	// A fixture the player buys up level by level. For every level it keeps ordinary map objects built
	// from the definition's decorations; only the current level's are visible. Level -1 is the state
	// without any Level record (nothing to show).
	class Upgradable : public tarvos::game::Interactable
	{
	public:
		// The map objects that show one level; the level map owns them.
		class Level : public tarvos::game::Base
		{
		public:
			// Not owned.
			darray<tarvos::game::MapObject*> objects;

			Level() = default;
			~Level() override;

			dstr getClassName() const override { return "kelda::game::Upgradable::Level"; }
			dstr getTypeName() const override { return "tarvos::game::Base"; }
			darray<strova::Variable*> getVariables() override;
			darray<tarvos::game::MapObject*> getObjects() const { return this->objects; }

			static strova::Serializable* _create();
		};

		// Not owned, not saved: the same definition as data.
		data::Upgradable* upgradableData = nullptr;
		// Owned; index = level number. Their objects are not owned.
		darray<Level*> levels;
		int level = 0;

		Upgradable() = default;
		~Upgradable() override;
		Upgradable(const Upgradable&) = delete;
		Upgradable& operator=(const Upgradable&) = delete;

		dstr getClassName() const override { return "kelda::game::Upgradable"; }
		darray<strova::Variable*> getVariables() override;
		dstr getTypeName() const override { return "kelda::game::Upgradable"; }
		dstr getLuaClassName() const override { return "kelda.game.Upgradable"; }
		dstr getLuaMetatableName() const override { return "kelda.game.Upgradable.__class_metatable"; }

		using tarvos::game::Interactable::setDataObject;
		// Binds the definition and shows level 0; the level objects come with _updateReferences.
		void setDataObject(data::Upgradable* definition);
		// By dataName through the data manager, then _updateReferences.
		void _resolveDataObject() override;
		// Tears the level objects down and builds them afresh from the definition.
		void _updateReferences() override;
		// Clamped to the Level records; shows only the objects of the current level.
		void setLevel(int value);
		// The price of definition level value; 0 outside the definition's levels.
		int getLevelPrice(int value) const;

		static strova::Serializable* _create();
		static void _registerLuaMethods();

	protected:
		void _setDefinition(tarvos::data::MapObject* definition) override;
		void _destroyLevelObjects();
		// Puts it into a group of its level map when it is in none; false without a level map.
		bool _ensureGroup();
		// Builds the decoration of entry for Level record levelIndex; false (and logged) when none could be made.
		bool _addLevelObject(int levelIndex, const data::Upgradable::Level::Object& entry);
	};
} // namespace kelda::game
