#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "ludra/TempState.h"

namespace vantor
{
	class IObservable;

	// The framework's link of the temporary state chain: the tutorial filter, which lets a running
	// tutorial restrict the clickable UI objects, and the tracked object.
	class TempState : public ludra::TempState
	{
	public:
		// Allowed UI object as path parts (dataset name, object name); empty allows nothing by this list.
		darray<dstr> selectGuiData;
		// A second allowed path; derived states may compare it their own way.
		darray<dstr> selectObjectData;
		// Data for the custom check of derived states.
		darray<dstr> selectCustomData;

		TempState() = default;
		~TempState() override;

		dstr getLuaClassName() const override;
		dstr getLuaMetatableName() const override;
		// Also empties the select lists; loading progress belongs to the loader and stays.
		void clear() override;

		// Derived states of the game framework keep their own; this one is a plain pointer.
		virtual IObservable* getTrackedObject() const { return this->trackedObject; }
		virtual void setTrackedObject(IObservable* value) { this->trackedObject = value; }

		// Whether a click on the object named by the parts is allowed while a tutorial runs.
		virtual bool checkSelect(const darray<dstr>& parts);
		// Copies the tutorial step into the game state while its tutorial is active.
		virtual void increaseTutorialStepIndex();
		void clearSelectData();

		darray<dstr> getSelectGuiData() const { return this->selectGuiData; }
		darray<dstr> getSelectObjectData() const { return this->selectObjectData; }
		darray<dstr> getSelectCustomData() const { return this->selectCustomData; }

		// Registers the script class "vantor.TempState" (after "ludra.TempState").
		static void _registerLuaMethods();

	protected:
		IObservable* trackedObject = nullptr;

		virtual bool _checkSelectGui(darray<dstr> parts);
		virtual bool _checkSelectObject(darray<dstr> parts);
		virtual bool _checkSelectCustom(darray<dstr> parts);
	};
} // namespace vantor
