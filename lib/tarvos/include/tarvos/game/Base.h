#pragma once

#include "dorvik/String.h"
#include "strova/Serializable.h"

namespace tarvos::data
{
	class Base;
}

namespace tarvos::game
{
	// Base of every runtime thing of a level: names the read-only definition it was made from and takes
	// part in the map's frame through advance (a time budget for movement) and update.
	class Base : public strova::Serializable
	{
	public:
		dstr dataName;
		// Not owned and not saved: found again by dataName after loading.
		data::Base* data = nullptr;
		// What the current advance has not spent; the map reads it back.
		float timeBudget = 0.0f;

		Base() = default;
		~Base() override;

		dstr getClassName() const override { return "tarvos::game::Base"; }
		darray<strova::Variable*> getVariables() override;
		// The class name, as getClassName.
		virtual dstr getTypeName() const { return this->getClassName(); }

		void advance(float time);
		virtual void update(float time);
		// dataName and data from the definition, then _applyDataDefaults and _resetFromData.
		virtual void setDataObject(data::Base* definition);
		// data only (dataName stays), then _updateReferences; draws nothing.
		virtual void _rebindDataObject(data::Base* definition);
		virtual void _applyDataDefaults() {}
		virtual void _updateReferences() {}
		virtual void _resetFromData() {}

	protected:
		// Spends what it can of timeBudget.
		virtual void _advance() {}
	};
} // namespace tarvos::game
