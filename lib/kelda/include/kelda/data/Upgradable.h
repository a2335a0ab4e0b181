#pragma once

#include "ludra/Position2.h"
#include "tarvos/data/Interactable.h"

namespace kelda::data
{
	// The definition of a fixture bought up level by level: per level a price, boosts and the
	// decorations shown while it is current. Owns its levels.
	class Upgradable : public tarvos::data::Interactable
	{
	public:
		// One upgrade level. Owns its objects.
		class Level : public tarvos::data::Base
		{
		public:
			// A decoration built from the map-object definition of its name.
			class Object : public tarvos::data::Base
			{
			public:
				dstr imageName;
				// Relative to the upgradable's own map position.
				ludra::Position2 mapPositionOffset;
				int offsetZ = 0;

				Object() = default;
				~Object() override;

				dstr getClassName() const override { return "kelda::data::Upgradable::Level::Object"; }
				darray<strova::Variable*> getVariables() override;

				static strova::Serializable* _create();
			};

			int price = 100;
			float boostItemProcessingSpeed = 1.0f;
			float boostItemOverprocessingSpeed = 1.0f;
			int boostBonusScore = 0;
			float boostCustomerWaitingSpeed = 1.0f;
			// Owned.
			darray<Object*> objects;

			Level() = default;
			~Level() override;
			Level(const Level&) = delete;
			Level& operator=(const Level&) = delete;

			dstr getClassName() const override { return "kelda::data::Upgradable::Level"; }
			darray<strova::Variable*> getVariables() override;

			static strova::Serializable* _create();
		};

		// Owned; level 0 first.
		darray<Level*> levels;

		Upgradable() = default;
		~Upgradable() override;
		Upgradable(const Upgradable&) = delete;
		Upgradable& operator=(const Upgradable&) = delete;

		dstr getClassName() const override { return "kelda::data::Upgradable"; }
		darray<strova::Variable*> getVariables() override;
		dstr getLuaClassName() const override { return "kelda.data.Upgradable"; }
		dstr getLuaMetatableName() const override { return "kelda.data.Upgradable.__class_metatable"; }

		static strova::Serializable* _create();
		static void _registerLuaMethods();
	};
} // namespace kelda::data
