#pragma once

#include "vessaui/Object.h"

namespace vessaui
{
	// Lets code outside the library draw (in the object's pivot frame, transform and clip applied)
	// and update through two plain functions.
	class CallbackObject : public Object
	{
	public:
		using DrawCallback = void (*)(CallbackObject* object);
		using UpdateCallback = void (*)(float timeDelta);

		explicit CallbackObject(const dstr& name);

		CallbackObject* clone() const override { return new CallbackObject(*this); }
		dstr getClassName() const override { return "CallbackObject"; }
		// The update callback first, then the object's update.
		void update(float timeDelta) override;

		DrawCallback getDrawCallback() const { return this->drawCallback; }
		void setDrawCallback(DrawCallback value) { this->drawCallback = value; }
		UpdateCallback getUpdateCallback() const { return this->updateCallback; }
		void setUpdateCallback(UpdateCallback value) { this->updateCallback = value; }

		static Object* createInstance(const dstr& name);

	protected:
		DrawCallback drawCallback = nullptr;
		UpdateCallback updateCallback = nullptr;

		void _draw() override;
	};
} // namespace vessaui
